/*
 * Holds the firmware version together with a flag that says whether it is known, both guarded by
 * one mutex so that a reader never sees one without the other. SetVersion also notifies the main
 * window.
 */
#include "protocol/firmware_info.h"

namespace kt2 {

void TConnectionDevSoftVersionInfo::SetMainWindowLink(IMainWindowLink* link) {
    std::lock_guard lock(FLock);
    FLink = link;
}

void TConnectionDevSoftVersionInfo::Reset() {
    std::lock_guard lock(FLock);
    FVersionKnown = false;
    FVersion = 1;
}

void TConnectionDevSoftVersionInfo::SetVersion(TFirmwareVersion version) {
    IMainWindowLink* link;
    {
        std::lock_guard lock(FLock);
        FVersion = version;
        FVersionKnown = true;
        link = FLink;
    }
    // Posted after the lock is released: FLock is not recursive, so a receiver that asked for the
    // version during the call would otherwise deadlock.
    if (link != nullptr) link->Post({WM_DEVICE_INFO_CHANGED, 0, 0, {}, false});
}

bool TConnectionDevSoftVersionInfo::VersionKnown() const {
    std::lock_guard lock(FLock);
    return FVersionKnown;
}

TFirmwareVersion TConnectionDevSoftVersionInfo::Version() const {
    std::lock_guard lock(FLock);
    return FVersion;
}

bool TConnectionDevSoftVersionInfo::IsFirmwareAtLeast(TFirmwareVersion version) const {
    std::lock_guard lock(FLock);
    return FVersionKnown && CompareVersions(FVersion, version) >= 0;
}

bool TConnectionDevSoftVersionInfo::IsFeatureAllowed(TFirmwareVersion version) const {
    std::lock_guard lock(FLock);
    // An unknown version allows the feature here, whereas IsFirmwareAtLeast answers false for it.
    return !FVersionKnown || CompareVersions(FVersion, version) >= 0;
}

}  // namespace kt2
