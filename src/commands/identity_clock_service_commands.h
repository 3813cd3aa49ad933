#pragma once
// Commands that identify the meter, set and read its clocks and time keeping, set passwords, read
// the temperature and the calibration data, switch the work regime and restart the meter.
// Offsets and sizes are of the command's data block; multi-byte fields little-endian.

#include <cstdint>

#include "commands/protocol_command.h"

namespace kt2 {

// Parameter indexes carried by these commands.
namespace qzp {
constexpr int32_t kStartDateTimeWanted = 0;
constexpr int32_t kStopDateTimeWanted = 1;
constexpr int32_t kCurrentDateTime = 2;
constexpr int32_t kStartDateTime = 3;
constexpr int32_t kSeasonKind = 4;
constexpr int32_t kSummerShift = 5;
constexpr int32_t kWinterShift = 6;
constexpr int32_t kSummerAuto = 7;
constexpr int32_t kWinterAuto = 8;
constexpr int32_t kDayStartHour = 9;
constexpr int32_t kWeekStartDay = 10;
constexpr int32_t kMonthStartDay = 11;
constexpr int32_t kTimeZone = 12;
constexpr int32_t kSummerShiftCalculated = 13;
constexpr int32_t kWinterShiftCalculated = 14;
constexpr int32_t kFirmwareVersion = 15;
constexpr int32_t kDspFirmwareVersion = 16;
constexpr int32_t kFirmwareBuildTime = 17;
constexpr int32_t kFirmwareBuildDate = 18;
constexpr int32_t kDspFirmwareBuildDate = 19;
constexpr int32_t kModification = 20;
constexpr int32_t kDesign = 21;
constexpr int32_t kModificationFull = 22;
constexpr int32_t kCalibrationCoefficients = 28;
constexpr int32_t kCalibrationLock = 29;
constexpr int32_t kPassword1 = 30;
constexpr int32_t kPassword2 = 31;
constexpr int32_t kWorkRegime = 48;
constexpr int32_t kCurrentInput = 369;
constexpr int32_t kAutoTimeCorrection = 387;
constexpr int32_t kProgramTimeCorrection = 388;
constexpr int32_t kNtpEnabled = 41420;
constexpr int32_t kNtpServerAddress = 41421;
constexpr int32_t kNtpPort = 41422;
constexpr int32_t kNtpRunTimeAfterLoss = 41423;
constexpr int32_t kNtpQualityControl = 41424;
constexpr int32_t kTemperature = 41425;
constexpr int32_t kTimeSourcesFirst = 41429;  // 41429..41435
constexpr int32_t kTimeSourcesLast = 41435;
}  // namespace qzp

// Cmd1 1, 12 bytes: wanted start (0) and stop (6) date-times.
class TQZCommandStartStopDateTime : public TQZProtocolCommand {
public:
    TQZCommandStartStopDateTime(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    const char* ClassName() const override { return "TQZCommandStartStopDateTime"; }
    void GatherParameters() override;
    void ParseParameters() override;
    uint32_t DataSize() const override { return 12; }
};

// Cmd1 2, 105 bytes, read only: start date-time, firmware texts, modification, current input.
class TQZCommandSystemDataRead : public TQZProtocolCommand {
public:
    TQZCommandSystemDataRead(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    const char* ClassName() const override { return "TQZCommandSystemDataRead"; }
    void GatherParameters() override;
    void ParseParameters() override;
    uint32_t DataSize() const override { return kSize; }

    static constexpr uint32_t kSize = 105;
    static constexpr size_t kFirmwareVersionOffset = 30;  // five characters "dd.dd"
};

// The system-data read that leaves the storage untouched; temporary.
class TQZCommandResetPostNum : public TQZProtocolCommandSolo {
public:
    TQZCommandResetPostNum(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    const char* ClassName() const override { return "TQZCommandResetPostNum"; }
    void GatherParameters() override { RaiseGatherNotAllowed(); }
    void ParseParameters() override {}
    uint32_t DataSize() const override { return TQZCommandSystemDataRead::kSize; }
};

// Cmd1 72, 64 bytes, read only, firmware 14.97: the full modification text.
class TQZCommandDevModificationFull : public TQZProtocolCommand {
public:
    TQZCommandDevModificationFull(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    const char* ClassName() const override { return "TQZCommandDevModificationFull"; }
    void InitMinVersion() override { SetMinVersion(14, 97); }
    void GatherParameters() override;
    void ParseParameters() override;
    uint32_t DataSize() const override { return 64; }
};

// Module 0, Cmd1 1, 10 bytes, read only, firmware 11.72: the design character at offset 9.
class TQZCommandDevModificationExt : public TQZProtocolCommand {
public:
    TQZCommandDevModificationExt(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    const char* ClassName() const override { return "TQZCommandDevModificationExt"; }
    void InitMinVersion() override { SetMinVersion(11, 72); }
    void GatherParameters() override;
    void ParseParameters() override;
    uint32_t DataSize() const override { return 10; }
};

// Cmd1 50, 7 bytes: current date-time (0) and time zone (6, signed).
class TQZCommandDateTimeData : public TQZProtocolCommand {
public:
    TQZCommandDateTimeData(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    const char* ClassName() const override { return "TQZCommandDateTimeData"; }
    void GatherParameters() override;
    void ParseParameters() override;
    uint32_t DataSize() const override { return 7; }
};

// Cmd1 48 read, 27 bytes: the season settings and the calculated transition times.
class TQZCommandSeasonTimeShiftRead : public TQZProtocolCommand {
public:
    TQZCommandSeasonTimeShiftRead(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    const char* ClassName() const override { return "TQZCommandSeasonTimeShiftRead"; }
    void GatherParameters() override;
    void ParseParameters() override;
    uint32_t DataSize() const override { return 27; }
};

// Cmd1 48 write, 15 bytes; reads before writing with the read class.
class TQZCommandSeasonTimeShiftWrite : public TQZProtocolCommand {
public:
    TQZCommandSeasonTimeShiftWrite(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    const char* ClassName() const override { return "TQZCommandSeasonTimeShiftWrite"; }
    void GatherParameters() override;
    void ParseParameters() override;
    uint32_t DataSize() const override { return 15; }
};

// Cmd1 49, 3 bytes: hour the day starts, day the week starts, day the month starts.
class TQZCommandStartMeasuringInterval : public TQZProtocolCommand {
public:
    TQZCommandStartMeasuringInterval(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    const char* ClassName() const override { return "TQZCommandStartMeasuringInterval"; }
    void GatherParameters() override;
    void ParseParameters() override;
    uint32_t DataSize() const override { return 3; }
};

// Cmd1 23, 2 bytes: automatic and programmed time correction (signed).
class TQZCommandTimeCorrection : public TQZProtocolCommand {
public:
    TQZCommandTimeCorrection(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    const char* ClassName() const override { return "TQZCommandTimeCorrection"; }
    void GatherParameters() override;
    void ParseParameters() override;
    uint32_t DataSize() const override { return 2; }
};

// Cmd1 60: 10 bytes while the version is unknown or from 22.13, else 9 (no quality-control flag).
class TQZCommandNTP : public TQZProtocolCommand {
public:
    TQZCommandNTP(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    const char* ClassName() const override { return "TQZCommandNTP"; }
    void GatherParameters() override;
    void ParseParameters() override;
    uint32_t DataSize() const override;
    uint32_t DataBufferSize() const override { return 10; }
};

// Cmd1 73, read only, firmware 15.03: 17 bytes while the version is unknown, else 19 from 22.32,
// 17 from 22.27, 16 before.
class TQZCommandTrueTimeSourceInfo : public TQZProtocolCommand {
public:
    TQZCommandTrueTimeSourceInfo(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    const char* ClassName() const override { return "TQZCommandTrueTimeSourceInfo"; }
    void InitMinVersion() override { SetMinVersion(15, 3); }
    void GatherParameters() override { RaiseGatherNotAllowed(); }
    void ParseParameters() override;
    uint32_t DataSize() const override;
    uint32_t DataBufferSize() const override { return 19; }
};

// Cmd1 64, 2 bytes, read only: hundredths of a degree, signed.
class TQZCommandTemperatureInsideDevice : public TQZProtocolCommand {
public:
    TQZCommandTemperatureInsideDevice(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    const char* ClassName() const override { return "TQZCommandTemperatureInsideDevice"; }
    void GatherParameters() override;
    void ParseParameters() override;
    uint32_t DataSize() const override { return 2; }
};

// Cmd1 10, 1 byte: the work regime.
class TQZCommandWorkRegime : public TQZProtocolCommand {
public:
    TQZCommandWorkRegime(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    const char* ClassName() const override { return "TQZCommandWorkRegime"; }
    void GatherParameters() override;
    void ParseParameters() override;
    uint32_t DataSize() const override { return 1; }
};

// Cmd1 4, 112 bytes: the calibration coefficients, copied unchanged.
class TQZCommandCalibrationCoeffs : public TQZProtocolCommand {
public:
    TQZCommandCalibrationCoeffs(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    const char* ClassName() const override { return "TQZCommandCalibrationCoeffs"; }
    void GatherParameters() override;
    void ParseParameters() override;
    uint32_t DataSize() const override { return 112; }
};

// Cmd1 59, 1 byte: the calibration lock flag.
class TQZCommandFlagDisableCalibration : public TQZProtocolCommand {
public:
    TQZCommandFlagDisableCalibration(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue);
    const char* ClassName() const override { return "TQZCommandFlagDisableCalibration"; }
    void GatherParameters() override;
    void ParseParameters() override;
    uint32_t DataSize() const override { return 1; }
};

// Setting a password, write only: the characters followed by one zero byte (buffer of 9).
class TQZCommandPasswordsAncestor : public TQZProtocolCommand {
public:
    TQZCommandPasswordsAncestor(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue,
                                uint8_t cmd1, int32_t parameter);
    const char* ClassName() const override { return "TQZCommandPasswordsAncestor"; }
    void GatherParameters() override;
    void ParseParameters() override { RaiseParseNotAllowed(); }
    // The length of the stored password text plus one.
    uint32_t DataSize() const override;
    uint32_t DataBufferSize() const override { return 9; }
    int32_t Parameter() const { return Parameter_; }

private:
    int32_t Parameter_;
};

// Cmd1 6, parameter 30.
class TQZCommandPasswordFirstSet : public TQZCommandPasswordsAncestor {
public:
    TQZCommandPasswordFirstSet(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue)
        : TQZCommandPasswordsAncestor(storage, catalogue, 6, qzp::kPassword1) {}
    const char* ClassName() const override { return "TQZCommandPasswordFirstSet"; }
};

// Cmd1 45, parameter 31.
class TQZCommandPasswordSecondSet : public TQZCommandPasswordsAncestor {
public:
    TQZCommandPasswordSecondSet(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue)
        : TQZCommandPasswordsAncestor(storage, catalogue, 45, qzp::kPassword2) {}
    const char* ClassName() const override { return "TQZCommandPasswordSecondSet"; }
};

// The guard word the restart commands carry unless another is configured.
constexpr uint16_t kQZResetGuardDefault = 0xA55A;

// Restart, write only, 2 bytes (the guard word), firmware 11.30; temporary.
class TQZCommandResetService : public TQZProtocolCommandSolo {
public:
    TQZCommandResetService(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue, uint8_t cmd1,
                           uint16_t guard);
    const char* ClassName() const override { return "TQZCommandResetService"; }
    void InitMinVersion() override { SetMinVersion(11, 30); }
    void GatherParameters() override;
    void ParseParameters() override;
    uint32_t DataSize() const override { return 2; }
    uint16_t Guard() const { return Guard_; }

private:
    uint16_t Guard_;
};

// Cmd1 65: restarts the meter.
class TQZCommandResetDevice : public TQZCommandResetService {
public:
    TQZCommandResetDevice(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue,
                          uint16_t guard = kQZResetGuardDefault)
        : TQZCommandResetService(storage, catalogue, 65, guard) {}
    const char* ClassName() const override { return "TQZCommandResetDevice"; }
};

// Cmd1 66: restarts the communication interfaces and protocols.
class TQZCommandResetInterfacesProtocols : public TQZCommandResetService {
public:
    TQZCommandResetInterfacesProtocols(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue,
                                       uint16_t guard = kQZResetGuardDefault)
        : TQZCommandResetService(storage, catalogue, 66, guard) {}
    const char* ClassName() const override { return "TQZCommandResetInterfacesProtocols"; }
};

}  // namespace kt2
