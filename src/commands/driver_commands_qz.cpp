/*
 * Ties each supported parameter to the protocol commands that carry it and turns a parameter list
 * into an execution list. The Fill methods create one element per parameter slot and must have run
 * before a preparation, which throws for an unbound index. A preparation first marks the elements
 * with a state and collects their commands without repeats, then adds read or write entries. The
 * states stay in the elements afterwards, and the commands' registrars answer from them, so
 * results have to be gathered before the next preparation resets them.
 */
#include "commands/driver_commands_qz.h"

#include "commands/command_name_provider.h"
#include "common/exceptions.h"
#include "common/format.h"

namespace kt2 {

// Context_ is declared before CommandsCatalogue_ in the class, so it already exists when its raw
// pointer goes to the catalogue. Swapping the two declarations would hand over an unconstructed
// pointer.
TDriverCommandsQZ::TDriverCommandsQZ(TCustomDriverStorage& storage, TCommunicationCatalogue& catalogue)
    : TCustomDriverCommands(storage, catalogue),
      Context_(std::make_unique<TQZCommandContext>()),
      CommandsCatalogue_(std::make_unique<TQZCommandsCatalogue>(storage, catalogue, Context_.get())) {
    // The device object names commands from the code table from now on.
    InstallCommandNameProvider();
}

TDriverCommandsQZ::~TDriverCommandsQZ() {
    // Elements unbind from their commands, so they go before the catalogue.
    ExecuteList_.Clear();
    // The base destructor runs only after this class's members are gone, so slots left to it would
    // reach the registrars of freed commands.
    for (int32_t i = 0; i < kParametersCount; ++i)
        if (Slot(i)) ClearSlot(i);
}

void TDriverCommandsQZ::SelectCommands(const TParametersList& list, uint8_t state, const char* where) {
    ExecuteList_.Clear();
    Selected_.Clear();
    // All elements are reset, not just the listed ones: a write state left from an earlier
    // preparation would make a partly selected group look complete.
    for (int32_t i = 0; i < kParametersCount; ++i)
        if (TCustomDriverElementCommands* element = CommandElement(i)) element->ResetState();
    for (const TIndexedParameter* parameter : list) {
        // An unbound index stops the preparation midway. ExecuteList_ is still empty then,
        // although Selected_ may hold the commands of earlier parameters.
        TCustomDriverElementCommands* element = CommandElement(parameter->Index());
        if (!element)
            throw Exception(Format("%s.%s. Параметр с индексом %d не связан с командами протокола.",
                                   {ClassName(), where, parameter->Index()}));
        // The state comes first because GetCommandList throws while nothing is selected, and an
        // element with separate read and write lists chooses by it. A state the element does not
        // allow throws here.
        element->SetState(state);
        // Parameters sharing a command yield it once: kCurrentDateTime and kTimeZone together add
        // a single DateTimeData.
        for (TProtocolCommand* command : element->GetCommandList()) Selected_.Add(command);
    }
}

void TDriverCommandsQZ::PrepareReading(const TParametersList& list) {
    SelectCommands(list, kStateRead, "PrepareReading");
    // The cast is unchecked, so only commands derived from TQZProtocolCommand may be bound to
    // elements.
    for (TProtocolCommand* command : Selected_) ExecuteList_.Add(static_cast<TQZProtocolCommand*>(command), cdRead);
}

void TDriverCommandsQZ::PrepareWriting(const TParametersList& list) {
    SelectCommands(list, kStateWrite, "PrepareWriting");
    for (TProtocolCommand* command : Selected_) {
        int read = -1;
        // A command sends its whole group, so values not selected for writing must first be read
        // from the device. Writing kTimeZone alone leaves kCurrentDateTime in state 0, so
        // DateTimeData gets a read entry and then a write entry; with both selected, the write
        // stands alone and keeps -1.
        if (!command->Registrar().AllBoundInWriteState()) {
            // A command without a separate read counterpart does the reading itself.
            TProtocolCommand* reader = command->ReadCommand() ? command->ReadCommand() : command;
            read = ExecuteList_.Add(static_cast<TQZProtocolCommand*>(reader), cdRead);
        }
        const int write = ExecuteList_.Add(static_cast<TQZProtocolCommand*>(command), cdWrite);
        ExecuteList_.Items(write).ReadBeforeWrite = read;
    }
}

void TDriverCommandsQZ::ReturnExecutedReadParams(TParametersList& list) {
    TParametersList params;
    for (int i = 0; i < ExecuteList_.Count(); ++i) {
        const TCommandToExecute& entry = ExecuteList_.Items(i);
        // Entries that failed or were not run contribute nothing. Direction needs no test: after
        // PrepareWriting the selected elements are in the write state, so the read-state filter
        // below leaves them out.
        if (entry.Result != crExecuted) continue;
        entry.Command->Registrar().ReturnWrittenParams(params, StateSet({kStateRead}));
        list.AddParams(params);
    }
}

TDriverElementCommandsSame* TDriverCommandsQZ::BindSame(int32_t index, TProtocolCommand* command) {
    // The slot receives a new element with the default read-write states, so any restriction must
    // be set after binding and is lost on rebinding.
    auto* element = SetDriverElement<TDriverElementCommandsSame>(index);
    element->Bind(command);
    return element;
}

TDriverElementCommandsSame* TDriverCommandsQZ::BindSame(int32_t index, std::span<TProtocolCommand* const> commands) {
    auto* element = SetDriverElement<TDriverElementCommandsSame>(index);
    element->Bind(commands);
    return element;
}

void TDriverCommandsQZ::BindSameRun(int32_t first, int32_t last, TProtocolCommand* command) {
    // Both ends are included, and every index between them is bound, so a constant inserted into
    // the run joins this command.
    for (int32_t i = first; i <= last; ++i) BindSame(i, command);
}

TDriverElementCommandsDiff* TDriverCommandsQZ::BindDiff(int32_t index, TProtocolCommand* read,
                                                        TProtocolCommand* write) {
    auto* element = SetDriverElement<TDriverElementCommandsDiff>(index);
    element->BindRead(read);
    element->BindWrite(write);
    return element;
}

TDriverElementCommandsDiff* TDriverCommandsQZ::BindDiff(int32_t index, std::span<TProtocolCommand* const> read,
                                                        std::span<TProtocolCommand* const> write) {
    auto* element = SetDriverElement<TDriverElementCommandsDiff>(index);
    element->BindRead(read);
    element->BindWrite(write);
    return element;
}

void TDriverCommandsQZ::SetAllowedStates(int32_t first, int32_t last, TCommandStateSet states) {
    // Indexes in the range that have no element are skipped silently.
    for (int32_t i = first; i <= last; ++i)
        if (TCustomDriverElementCommands* element = CommandElement(i)) element->SetAllowedStates(states);
}

// --- sections of the identity, clock and service commands -------------------------------------

void TDriverCommandsQZ::FillCalibration() {
    TQZCommandsCatalogue& c = *CommandsCatalogue_;
    BindSame(qzp::kCalibrationCoefficients, c.CalibrationCoeffs);
    BindSame(qzp::kCalibrationLock, c.FlagDisableCalibration);
    SetAllowedStates(qzp::kCalibrationCoefficients, qzp::kCalibrationLock, kStatesReadOnly);
}

void TDriverCommandsQZ::FillCurrentInput() {
    BindSame(qzp::kCurrentInput, CommandsCatalogue_->SystemDataRead);
    SetAllowedStates(qzp::kCurrentInput, qzp::kCurrentInput, kStatesReadOnly);
}

void TDriverCommandsQZ::FillDateTime() {
    TQZCommandsCatalogue& c = *CommandsCatalogue_;
    BindSame(qzp::kCurrentDateTime, c.DateTimeData);
    BindSame(qzp::kTimeZone, c.DateTimeData);
    BindSame(qzp::kStartDateTime, c.SystemDataRead);
    // The start time arrives with the system data, which is a read command, so selecting it for
    // writing has to fail in SetState.
    SetAllowedStates(qzp::kStartDateTime, qzp::kStartDateTime, kStatesReadOnly);
    for (int32_t i = qzp::kSeasonKind; i <= qzp::kWinterAuto; ++i)
        BindDiff(i, c.SeasonTimeShift.Read, c.SeasonTimeShift.Write);
    // The calculated shifts come back with the season reply but have no write command. Without the
    // read-only limit below, an element of this kind would offer the read command for writing too.
    BindSame(qzp::kSummerShiftCalculated, c.SeasonTimeShift.Read);
    BindSame(qzp::kWinterShiftCalculated, c.SeasonTimeShift.Read);
    SetAllowedStates(qzp::kSummerShiftCalculated, qzp::kWinterShiftCalculated, kStatesReadOnly);
    BindSameRun(qzp::kDayStartHour, qzp::kMonthStartDay, c.StartMeasuringInterval);
}

void TDriverCommandsQZ::FillDeviceInfo() {
    TQZCommandsCatalogue& c = *CommandsCatalogue_;
    BindSameRun(qzp::kFirmwareVersion, qzp::kModification, c.SystemDataRead);
    BindSame(qzp::kDesign, c.DevModificationExt);
    BindSame(qzp::kModificationFull, c.DevModificationFull);
    // One range covers the three bindings above only while the index of kDesign lies between the
    // two ends.
    SetAllowedStates(qzp::kFirmwareVersion, qzp::kModificationFull, kStatesReadOnly);
}

void TDriverCommandsQZ::FillPasswords() {
    // Each password has its own command with no other parameter bound here, so writing one leaves
    // no unselected neighbour that would call for a prior read. Reading is refused by the
    // write-only set.
    BindSame(qzp::kPassword1, CommandsCatalogue_->Passwords.First);
    BindSame(qzp::kPassword2, CommandsCatalogue_->Passwords.Second);
    SetAllowedStates(qzp::kPassword1, qzp::kPassword2, kStatesWriteOnly);
}

void TDriverCommandsQZ::FillStartStop() {
    // The wanted times stay writable and share one command, so writing only one of them is
    // preceded by a read that supplies the other.
    BindSameRun(qzp::kStartDateTimeWanted, qzp::kStopDateTimeWanted, CommandsCatalogue_->StartStopDateTime);
}

void TDriverCommandsQZ::FillTimeCorrection() {
    BindSameRun(qzp::kAutoTimeCorrection, qzp::kProgramTimeCorrection, CommandsCatalogue_->TimeCorrection);
}

void TDriverCommandsQZ::FillWorkRegime() { BindSame(qzp::kWorkRegime, CommandsCatalogue_->WorkRegime); }

void TDriverCommandsQZ::FillNTP() {
    BindSameRun(qzp::kNtpEnabled, qzp::kNtpQualityControl, CommandsCatalogue_->NTP);
}

void TDriverCommandsQZ::FillTemperature() {
    BindSame(qzp::kTemperature, CommandsCatalogue_->TemperatureInsideDevice);
    SetAllowedStates(qzp::kTemperature, qzp::kTemperature, kStatesReadOnly);
}

void TDriverCommandsQZ::FillTimeSources() {
    BindSameRun(qzp::kTimeSourcesFirst, qzp::kTimeSourcesLast, CommandsCatalogue_->TrueTimeSourceInfo);
    SetAllowedStates(qzp::kTimeSourcesFirst, qzp::kTimeSourcesLast, kStatesReadOnly);
}

}  // namespace kt2
