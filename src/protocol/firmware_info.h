#pragma once
// The firmware version of the chosen meter, as far as it is known. Reached from both threads.

#include <mutex>

#include "protocol/firmware_version.h"
#include "protocol/main_window_link.h"

namespace kt2 {

class TConnectionDevSoftVersionInfo {
public:
    explicit TConnectionDevSoftVersionInfo(IMainWindowLink* link = nullptr) : FLink(link) {}

    void SetMainWindowLink(IMainWindowLink* link);
    // Unknown, version 1.
    void Reset();
    // Known from now on; posts WM_DEVICE_INFO_CHANGED.
    void SetVersion(TFirmwareVersion version);

    bool VersionKnown() const;
    TFirmwareVersion Version() const;
    // Known and not below the given version.
    bool IsFirmwareAtLeast(TFirmwareVersion version) const;
    // Unknown, or at least the given version.
    bool IsFeatureAllowed(TFirmwareVersion version) const;

private:
    mutable std::mutex FLock;
    IMainWindowLink* FLink;
    bool FVersionKnown = false;
    TFirmwareVersion FVersion = 1;
};

}  // namespace kt2
