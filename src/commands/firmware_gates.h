#pragma once
// The firmware gates that enable pages and commands for the chosen meter. "Allowed" holds while the
// version is unknown or at least the threshold; "at least" needs the version known.

#include <string>

#include "connections/connection.h"
#include "protocol/firmware_info.h"

namespace kt2 {

inline constexpr TFirmwareVersion kFirmwareRestart = MakeVersion(11, 30);
inline constexpr TFirmwareVersion kFirmwareDeclaredValues = MakeVersion(11, 88);
inline constexpr TFirmwareVersion kFirmwareSecondIECSeconds = MakeVersion(12, 54);
inline constexpr TFirmwareVersion kFirmwareIECEnergy = MakeVersion(14, 13);
inline constexpr TFirmwareVersion kFirmwareIECDay = MakeVersion(14, 78);
inline constexpr TFirmwareVersion kFirmwareDateTimePage = MakeVersion(15, 3);
inline constexpr TFirmwareVersion kFirmwareMonitoring = MakeVersion(20, 0);
inline constexpr TFirmwareVersion kFirmwareIEC61850 = MakeVersion(20, 64);
inline constexpr TFirmwareVersion kFirmwareTimeSources2202 = MakeVersion(22, 2);
inline constexpr TFirmwareVersion kFirmwareNTPQuality = MakeVersion(22, 13);
inline constexpr TFirmwareVersion kFirmwareTimeSources2222 = MakeVersion(22, 22);
inline constexpr TFirmwareVersion kFirmware2227 = MakeVersion(22, 27);
inline constexpr TFirmwareVersion kFirmwareTimeSources2231 = MakeVersion(22, 31);
inline constexpr TFirmwareVersion kFirmware2232 = MakeVersion(22, 32);
inline constexpr TFirmwareVersion kFirmwareEmergencyRecorder = MakeVersion(22, 35);

// The text of the information box when a page needs a test exchange first.
inline constexpr const char* kNeedTestExchange =
    "Для контроля возможности выполнения операции необходимо выполнить тестовый обмен с прибором: "
    "Проверка связи, Чтение любых данных";

class TFirmwareGates {
public:
    // chosen: the chosen connection (nullptr: none); the firmware information belongs to it.
    TFirmwareGates(const TConnectionDevSoftVersionInfo& firmware, const TccnConnection* chosen)
        : FFirmware(firmware), FChosen(chosen) {}

    bool RestartAllowed() const { return FFirmware.IsFeatureAllowed(kFirmwareRestart); }
    bool DeclaredValuesAllowed() const { return FFirmware.IsFeatureAllowed(kFirmwareDeclaredValues); }
    bool SecondIECSecondsPageAllowed() const;
    bool IECEnergyPageAllowed() const { return FFirmware.IsFeatureAllowed(kFirmwareIECEnergy); }
    bool IECDayPageAllowed() const { return FFirmware.IsFeatureAllowed(kFirmwareIECDay); }
    bool DateTimePageAllowed() const { return FFirmware.IsFeatureAllowed(kFirmwareDateTimePage); }
    bool IEC61850PageAllowed() const;
    bool EmergencyRecorderAllowed() const;
    // OMBRA: 1 when the version is known and at least 20.00, 0 when it is known and lower, otherwise
    // -1 when unknownAsMinusOne, else 1. Other meters (and none): -1.
    int MonitoringPage(bool unknownAsMinusOne) const;

    // True when the version is known; otherwise the message (when not empty) is shown as information.
    bool RequireKnownVersion(const std::string& message = kNeedTestExchange) const;

private:
    // The device class of the chosen connection, nullptr when none.
    const TccnCustomDevice* Device() const { return FChosen ? FChosen->CustomDevice() : nullptr; }

    const TConnectionDevSoftVersionInfo& FFirmware;
    const TccnConnection* FChosen;
};

}  // namespace kt2
