/*
 * Builds the storage elements for the parameter indexes and gives some of them starting values.
 * The base class's DoFill runs the section methods, which create elements at fixed indexes, and
 * TDriverStorage::DoFill then sets further defaults through the typed accessors. The element class
 * chosen for an index is a contract: an accessor naming another class raises EInvalidCast, so a
 * change of class here must be matched wherever that index is read. A value can be set only once
 * its element exists, and creating an element again discards the value it held.
 */
#include "model/driver_storage.h"

#include "model/parameter_indexes.h"

#include "common/exceptions.h"

namespace kt2 {

void TCustomDriverStorage::GetValuesFromStorage(const TParametersList& list, const TCustomDriverStorage& source) {
    for (const TIndexedParameter* parameter : list) {
        TDriverElementStorage* target = ReturnDriverElement(*parameter);
        const TDriverElementStorage* from = source.ReturnDriverElement(*parameter);
        // Both slots are checked before the copy, but one parameter at a time: when a later one
        // throws, the values already copied stay in this storage.
        if (!target || !from) throw EArgumentError("TCustomDriverStorage.GetValuesFromStorage");
        target->Assign(*from);
    }
}

int64_t TCustomDriverStorage::TotalDataSize() const {
    int64_t total = 0;
    // Walks the slots rather than a list, so an empty slot simply adds nothing to the total.
    for (int32_t i = 0; i < kParametersCount; ++i)
        if (const TDriverElementStorage* e = ReturnDriverElement(i)) total += e->DataSize();
    return total;
}

// IEC groups and records.

int32_t TDriverStorageIECHelperFactory::CreateFourParameterGroup(int32_t first) {
    SetDriverElement<TElementStorageBoolean>(first);
    SetDriverElement<TElementStorageByte>(first + 1);
    SetDriverElement<TElementStorageFloat>(first + 2);
    SetDriverElement<TElementStorageFloat>(first + 3);
    // The result is the index after the group, which lets calls be chained: first = 100 creates
    // 100 to 103 and returns 104, where the next group begins.
    return first + 4;
}

int32_t TDriverStorageIECHelperFactory::CreateThreeParameterGroup(int32_t first) {
    SetDriverElement<TElementStorageBoolean>(first);
    SetDriverElement<TElementStorageByte>(first + 1);
    SetDriverElement<TElementStorageFloat>(first + 2);
    return first + 3;
}

int32_t TDriverStorageIECHelperFactory::CreateTwoParameterGroup(int32_t first) {
    SetDriverElement<TElementStorageBoolean>(first);
    SetDriverElement<TElementStorageByte>(first + 1);
    return first + 2;
}

int32_t TDriverStorageIECHelperFactory::CreateIEC101Settings(int32_t first) {
    SetDriverElement<TElementStorageByte>(first);
    SetDriverElement<TElementStorageWord>(first + 1);
    SetDriverElement<TElementStorageByte>(first + 2);
    SetDriverElement<TElementStorageByte>(first + 3);
    SetDriverElement<TElementStorageByte>(first + 4);
    SetDriverElement<TElementStorageWord>(first + 5);
    // The step comes from the constant and not from the lines above. They fill first to first + 5,
    // so the constant has to be 6 for the result to be the next free index.
    return first + kIEC101SettingsCount;
}

int32_t TDriverStorageIECHelperFactory::CreateIEC104Settings(int32_t first) {
    SetDriverElement<TElementStorageByte>(first);
    SetDriverElement<TElementStorageWord>(first + 1);
    SetDriverElement<TElementStorageLongword>(first + 2);
    SetDriverElement<TElementStorageLongword>(first + 3);
    SetDriverElement<TElementStorageLongword>(first + 4);
    SetDriverElement<TElementStorageWord>(first + 5);
    SetDriverElement<TElementStorageWord>(first + 6);
    // Seven elements are created, first to first + 6, and the constant has to agree with that
    // count.
    return first + kIEC104SettingsCount;
}

int32_t TDriverStorageIECHelperFactory::CreateMaxPowerTriple(int32_t first) {
    SetDriverElement<TElementStorageFloat>(first);
    SetDriverElement<TElementStorageDateTime>(first + 1);
    SetDriverElement<TElementStorageBoolean>(first + 2);
    return first + 3;
}

void TDriverStorageIECHelperFactory::CreateIECChannel(int32_t first) {
    for (const TIECTableLayout& table : kIECChannelTables) {
        // The index restarts from each table's own offset instead of running on from the previous
        // table, while groups inside a table follow without gaps. With first = 1000, an offset of
        // 40 and two four-parameter groups, the table takes 1040 to 1047.
        int32_t index = first + table.Offset;
        for (int32_t g = 0; g < table.Groups; ++g) {
            // There is no default branch: a kind without a case would create nothing and leave the
            // index where it was, so a new kind needs its own case here.
            switch (table.Kind) {
                case igkFourParameters: index = CreateFourParameterGroup(index); break;
                case igkThreeParameters: index = CreateThreeParameterGroup(index); break;
                case igkTwoParameters: index = CreateTwoParameterGroup(index); break;
            }
        }
    }
}

// The index map.

void TDriverStorage::DoFill() {
    // Has to run first, because the typed accessors below raise EInvalidCast on an empty slot.
    TDriverStorageWithTypedElements::DoFill();
    // A fresh model must pass the meter's own bounds; these values are those of a meter as it leaves
    // the factory (57.7/100 V, 50 Hz, direct inputs).
    const TTypedStorageElements& typed = TypedElements();
    typed.Byte(pidx::MonthStartDay).SetValue(1);
    typed.Byte(pidx::DisplayTime).SetValue(10);
    typed.Float(pidx::VoltageTransformerRatio).SetValue(1.0f);
    typed.Float(pidx::NominalPhaseVoltage).SetValue(57.7f);
    typed.Float(pidx::NominalLineVoltage).SetValue(100.0f);
    typed.Float(pidx::NominalFrequency).SetValue(50.0f);
    typed.Float(pidx::CurrentTransformerRatio).SetValue(1.0f);
    // The accessor must match the class created in FillInterfaces, which makes 41393 a Word; the
    // same holds for the other indexes set below and their sections.
    typed.Word(41393).SetValue(600);  // PPP connection time, s
    typed.Byte(41395).SetValue(1);    // Modbus device address
    // Covers nine of the eleven bytes made by FillStatisticsSettings; 41396 and 41397 keep the
    // value they were created with.
    for (int32_t i = 41398; i <= 41406; ++i) typed.Byte(i).SetValue(1);  // statistics intervals
    typed.Word(41419).SetValue(1);    // device address of the native protocol
    // 14400 s is 4 hours.
    typed.Word(41423).SetValue(14400);  // NTP: allowed run time after losing the server, s
    typed.Byte(41426).SetValue(1);    // declared values: kind of the measured quantities
}

// CreateRange includes both ends, so this makes 368 - 171 + 1 = 198 elements.
void TDriverStorage::FillHarmonicsLimits() { CreateRange<TElementStorageFloat>(171, 368); }

void TDriverStorage::FillArchiving() {
    // Index 23 has a class of its own, while the four after it share another, so the two need
    // different accessors.
    SetDriverElement<TElementStorageArchivingSeconds>(23);
    CreateRange<TElementStorageArchivingMinPkeHistograms>(24, 27);
}

void TDriverStorage::FillUnbalanceLimits() { CreateRange<TElementStorageFloat>(167, 170); }

void TDriverStorage::FillMeasuringDurations() { CreateRange<TElementStorageByte>(377, 380); }

void TDriverStorage::FillCalibration() {
    SetDriverElement<TElementStorageCalibrationCoefficients>(28);
    SetDriverElement<TElementStorageByte>(29);
}

void TDriverStorage::FillCurrentInput() {
    SetDriverElement<TElementStorageByte>(369);
    SetDriverElement<TElementStorageFloat>(370);
    SetDriverElement<TElementStorageByte>(371);
}

void TDriverStorage::FillDateTime() {
    CreateRange<TElementStorageDeviceDateTime>(2, 3);
    SetDriverElement<TElementStorageByte>(4);
    CreateRange<TElementStorageDeviceDateTime>(5, 6);
    CreateRange<TElementStorageByte>(7, 11);
    // Breaks the run of bytes: 7 to 11 are read with Byte, but Byte(12) would raise EInvalidCast.
    SetDriverElement<TElementStorageShortint>(12);
    CreateRange<TElementStorageDeviceDateTime>(13, 14);
}

void TDriverStorage::FillDeviationsRecorder() { SetDriverElement<TElementStorageDeviations>(53); }

void TDriverStorage::FillDisplayGroups() { CreateRange<TElementStorageDisplayOneGroup>(32, 39); }

void TDriverStorage::FillFlickerLimits() { CreateRange<TElementStorageFloat>(373, 376); }

void TDriverStorage::FillFrequencyLimits() { CreateRange<TElementStorageFloat>(162, 166); }

void TDriverStorage::FillIECChannel1() {
    // Each of the three blocks starts from its own entry in a start table, so the next index
    // returned by the settings helpers is not needed.
    CreateIECChannel(kIECChannelStart[0]);
    CreateIEC101Settings(kIEC101Start[0]);
    CreateIEC104Settings(kIEC104Start[0]);
}

void TDriverStorage::FillIECChannel2() {
    // Same layout as the first channel; only the start indexes differ, so a change in the shared
    // helpers affects both channels.
    CreateIECChannel(kIECChannelStart[1]);
    CreateIEC101Settings(kIEC101Start[1]);
    CreateIEC104Settings(kIEC104Start[1]);
}

void TDriverStorage::FillImpulseIO() {
    SetDriverElement<TElementStorageImpulseIOTypes>(49);
    SetDriverElement<TElementStorageImpulseIOTelemetry>(50);
    SetDriverElement<TElementStorageImpulseIOTelealarm>(51);
}

void TDriverStorage::FillIndication() { CreateRange<TElementStorageByte>(40, 43); }

void TDriverStorage::FillMaxLoadZones() { CreateRange<TElementStorageMaxLoadZones>(385, 386); }

void TDriverStorage::FillStatisticsSettings() {
    // Eleven bytes, then twelve Booleans up to 41418; the next index, 41419, belongs to
    // FillNativeAddress.
    CreateRange<TElementStorageByte>(41396, 41406);
    CreateRange<TElementStorageBoolean>(41407, 41418);
}

void TDriverStorage::FillMeterConstant() { SetDriverElement<TElementStorageMeterConstant>(52); }

void TDriverStorage::FillModbus() { CreateRange<TElementStorageByte>(41394, 41395); }

void TDriverStorage::FillDeviceInfo() {
    CreateRange<TElementStorageChars5>(15, 16);
    SetDriverElement<TElementStorageChars8>(17);
    SetDriverElement<TElementStorageChars11>(18);
    SetDriverElement<TElementStorageChars8>(19);
    SetDriverElement<TElementStorageChars2>(20);
    SetDriverElement<TElementStorageChar>(21);
    SetDriverElement<TElementStorageChars64>(22);
}

void TDriverStorage::FillPasswords() { CreateRange<TElementStoragePassword>(30, 31); }

void TDriverStorage::FillInterfaces() {
    // The section lies in two distant stretches, 44 to 47 and 41381 to 41393. The second has no
    // gaps and ends just before the first index of FillModbus.
    CreateRange<TElementStorageInterfaceOnePort>(44, 47);
    CreateRange<TElementStorageIPAddress>(41381, 41383);
    CreateRange<TElementStorageInterfaceOnePortAdd>(41384, 41387);
    CreateRange<TElementStorageChars9>(41388, 41389);
    CreateRange<TElementStorageChars64>(41390, 41391);
    SetDriverElement<TElementStorageChars16>(41392);
    SetDriverElement<TElementStorageWord>(41393);
}

void TDriverStorage::FillMaxPower() {
    int32_t index = pidx::MaxPower.First;
    // Each triple begins where the last one ended: First, First + 3, First + 6 and so on. The loop
    // therefore takes 3 * kMaxPowerTriples indexes, and that product must fit the range that
    // starts at First.
    for (int32_t t = 0; t < kMaxPowerTriples; ++t) index = CreateMaxPowerTriple(index);
}

void TDriverStorage::FillSchedules() {
    SetDriverElement<TElementStorageScheduleDays>(381);
    SetDriverElement<TElementStorageScheduleWeeks>(382);
    SetDriverElement<TElementStorageScheduleSeasons>(383);
    SetDriverElement<TElementStorageScheduleEspecials>(384);
}

void TDriverStorage::FillStartStop() { CreateRange<TElementStorageDeviceDateTime>(0, 1); }

void TDriverStorage::FillTimeCorrection() { CreateRange<TElementStorageShortint>(387, 388); }

void TDriverStorage::FillTransformationUsage() { SetDriverElement<TElementStorageByte>(372); }

void TDriverStorage::FillVoltageInput() {
    SetDriverElement<TElementStorageByte>(54);
    CreateRange<TElementStorageFloat>(55, 57);
    CreateRange<TElementStorageByte>(58, 59);
}

void TDriverStorage::FillVoltageLimits() { CreateRange<TElementStorageFloat>(60, 161); }

void TDriverStorage::FillWebPages() { CreateRange<TElementStorageChars64>(41375, 41380); }

void TDriverStorage::FillWorkRegime() { SetDriverElement<TElementStorageR9DeviceStatus>(48); }

void TDriverStorage::FillNativeAddress() { SetDriverElement<TElementStorageWord>(41419); }

void TDriverStorage::FillNTP() {
    SetDriverElement<TElementStorageBoolean>(41420);
    SetDriverElement<TElementStorageIPAddress>(41421);
    CreateRange<TElementStorageWord>(41422, 41423);
    // SetDriverElement returns the new element with its own type, so the default can be set
    // directly, without an accessor.
    SetDriverElement<TElementStorageBoolean>(41424)->SetValue(true);
}

void TDriverStorage::FillTemperature() { SetDriverElement<TElementStorageFloat>(41425); }

void TDriverStorage::FillDeclaredValues() {
    SetDriverElement<TElementStorageByte>(41426);
    CreateRange<TElementStorageFloat>(41427, 41428);
}

void TDriverStorage::FillTimeSources() {
    SetDriverElement<TElementStorageLongint>(41429);
    SetDriverElement<TElementStorageByte>(41430);
    SetDriverElement<TElementStorageLongint>(41431);
    SetDriverElement<TElementStorageByte>(41432);
    SetDriverElement<TElementStorageLongint>(41433);
    SetDriverElement<TElementStorageByte>(41434);
    SetDriverElement<TElementStorageWord>(41435);
    // The accessors look up the slot on every call, so they already work in the middle of filling,
    // provided the element was created beforehand, as 41435 was just above.
    TypedElements().Word(41435).SetValue(14400);
}

void TDriverStorage::FillEmergencyRecorder() {
    // The four ranges join without gaps: 37 + 5 + 5 + 3 = 50 elements, from 41436 to 41485.
    CreateRange<TElementStorageFloat>(41436, 41472);
    CreateRange<TElementStorageByte>(41473, 41477);
    CreateRange<TElementStorageFloat>(41478, 41482);
    CreateRange<TElementStorageByte>(41483, 41485);

    const TTypedStorageElements& typed = TypedElements();
    // Goes through the Float accessor, so an index that strays into one of the byte ranges raises
    // EInvalidCast instead of storing a wrong value.
    auto setFloat = [&typed](int32_t index, float value) { typed.Float(index).SetValue(value); };
    setFloat(41436, 49.2f);
    setFloat(41437, 51.0f);
    // Each pair is a lower threshold at i and an upper one at i + 1. The step of 2 gives six
    // pairs, the last at 41448 and 41449.
    for (int32_t i = 41438; i <= 41449; i += 2) {  // phase and phase-to-phase voltages
        setFloat(i, 80.0f);
        setFloat(i + 1, 120.0f);
    }
    // Three pairs in the same lower and upper order, ending at 41454 and 41455.
    for (int32_t i = 41450; i <= 41455; i += 2) {  // phase currents
        setFloat(i, 1.0f);
        setFloat(i + 1, 200.0f);
    }
    setFloat(41456, 80.0f);
    setFloat(41457, 120.0f);
    setFloat(41458, 6.0f);
    setFloat(41459, 8.0f);
    // Positive-sequence current: the same thresholds as the phase currents.
    setFloat(41460, 1.0f);
    setFloat(41461, 200.0f);
    setFloat(41462, 10.0f);
    setFloat(41463, 10.0f);
    setFloat(41464, 0.02f);
    const float hystereses[] = {2.0f, 2.0f, 2.0f, 1.0f, 1.0f, 2.0f, 1.0f, 1.0f};
    // Eight values fill 41465 to 41472, exactly the end of the first Float range. A ninth would
    // land on 41473, which is a Byte, and raise EInvalidCast; the array and the loop bound have to
    // change together.
    for (int32_t i = 0; i < 8; ++i) setFloat(41465 + i, hystereses[i]);
    // Only the last byte of 41473 to 41477 gets a default; the other four stay as created.
    typed.Byte(41477).SetValue(31);
    const float durations[] = {0.1f, 4.0f, 12.0f, 60.0f, 0.5f};
    // Fills the whole second Float range, 41478 to 41482.
    for (int32_t i = 0; i < 5; ++i) setFloat(41478 + i, durations[i]);
    // 41484 and 41485 get no default here.
    typed.Byte(41483).SetValue(3);
}

}  // namespace kt2
