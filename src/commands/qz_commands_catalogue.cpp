/*
 * Builds the permanent commands and gathers them into one flat list. Each holder owns what it
 * creates through Make, while the catalogue also copies its sub-holders' pointers with Adopt, so
 * one walk over Commands() reaches both its own commands and theirs. The named members are
 * non-owning shortcuts to the same objects.
 */
#include "commands/qz_commands_catalogue.h"

namespace kt2 {

// Frees the commands in Owned_ only; adopted pointers in Commands_ belong to the sub-holders, so
// nothing is deleted twice.
TQZCommandsHolder::~TQZCommandsHolder() = default;

TQZCommandPasswordsHolder::TQZCommandPasswordsHolder(TCustomDriverStorage& storage,
                                                     const TCommunicationCatalogue& catalogue,
                                                     const TQZCommandContext* context)
    : TQZCommandsHolder(storage, catalogue, context) {
    First = Make<TQZCommandPasswordFirstSet>();
    Second = Make<TQZCommandPasswordSecondSet>();
}

TQZCommandSeasonTimeShiftHolder::TQZCommandSeasonTimeShiftHolder(TCustomDriverStorage& storage,
                                                                 const TCommunicationCatalogue& catalogue,
                                                                 const TQZCommandContext* context)
    : TQZCommandsHolder(storage, catalogue, context) {
    Read = Make<TQZCommandSeasonTimeShiftRead>();
    Write = Make<TQZCommandSeasonTimeShiftWrite>();
    // Both commands belong to this holder, so the link stays valid for as long as the holder
    // lives.
    Write->SetReadCommand(Read);
}

TQZCommandsCatalogue::TQZCommandsCatalogue(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue,
                                           const TQZCommandContext* context)
    : TQZCommandsHolder(storage, catalogue, context),
      Passwords(storage, catalogue, context),
      SeasonTimeShift(storage, catalogue, context),
      IEC(storage, catalogue, context),
      EmergencyRecorder(storage, catalogue, context) {
    // The order of the Make calls sets the order of Commands().
    StartStopDateTime = Make<TQZCommandStartStopDateTime>();
    SystemDataRead = Make<TQZCommandSystemDataRead>();
    DevModificationFull = Make<TQZCommandDevModificationFull>();
    DevModificationExt = Make<TQZCommandDevModificationExt>();
    DateTimeData = Make<TQZCommandDateTimeData>();
    StartMeasuringInterval = Make<TQZCommandStartMeasuringInterval>();
    TimeCorrection = Make<TQZCommandTimeCorrection>();
    NTP = Make<TQZCommandNTP>();
    TrueTimeSourceInfo = Make<TQZCommandTrueTimeSourceInfo>();
    TemperatureInsideDevice = Make<TQZCommandTemperatureInsideDevice>();
    WorkRegime = Make<TQZCommandWorkRegime>();
    CalibrationCoeffs = Make<TQZCommandCalibrationCoeffs>();
    FlagDisableCalibration = Make<TQZCommandFlagDisableCalibration>();
    // Adopt copies the list as it stands, so it must follow the creation of the sub-holder's
    // commands. The 13 commands above take positions 0 to 12, the passwords 13 and 14, the time
    // shift 15 and 16.
    Adopt(Passwords);
    Adopt(SeasonTimeShift);
    Adopt(IEC);
    Adopt(EmergencyRecorder);
}

}  // namespace kt2
