/*
 * Decides which pages and commands are open by combining the chosen meter's type with its firmware
 * version. The page gates differ in how they take a missing device, and RequireKnownVersion is the
 * gate that can also show a message.
 */
#include "commands/firmware_gates.h"

#include "common/message_boxes.h"
#include "connections/devices.h"

namespace kt2 {

namespace {

bool Is(const TccnCustomDevice* device, TDeviceType type) { return device != nullptr && device->DeviceType() == type; }

}  // namespace

bool TFirmwareGates::SecondIECSecondsPageAllowed() const {
    const TccnCustomDevice* device = Device();
    return (device == nullptr || Is(device, dtKT2710OMBRA)) && FFirmware.IsFeatureAllowed(kFirmwareSecondIECSeconds);
}

bool TFirmwareGates::IEC61850PageAllowed() const {
    // A null device gets through here, since Is returns false for it.
    return !Is(Device(), dtKT2710L22020) && FFirmware.IsFeatureAllowed(kFirmwareIEC61850);
}

bool TFirmwareGates::EmergencyRecorderAllowed() const {
    const TccnCustomDevice* device = Device();
    // Without a chosen device only the version decides.
    return (device == nullptr || Is(device, dtKT2710OMBRA) || Is(device, dtR9AS2020)) &&
           FFirmware.IsFeatureAllowed(kFirmwareEmergencyRecorder);
}

int TFirmwareGates::MonitoringPage(bool unknownAsMinusOne) const {
    if (!Is(Device(), dtKT2710OMBRA)) return -1;
    if (FFirmware.VersionKnown()) return FFirmware.IsFirmwareAtLeast(kFirmwareMonitoring) ? 1 : 0;
    return unknownAsMinusOne ? -1 : 1;
}

bool TFirmwareGates::RequireKnownVersion(const std::string& message) const {
    if (FFirmware.VersionKnown()) return true;
    if (!message.empty()) MessageBoxes().ShowInformation(message);
    return false;
}

}  // namespace kt2
