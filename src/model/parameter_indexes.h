/*
 * Fixes the numbering of the parameters as compile-time constants that the drivers and the section
 * lookups share. Indexes are grouped in two ways: by section, for filling, and by the named
 * constants and ranges in pidx. The two large IEC channel blocks and the power maximums are too
 * regular to name one by one, so their indexes are computed from a table layout and a formula. The
 * numbers depend on each other, and the assertions at the end tie the main blocks together, so
 * inserting a parameter means shifting everything after it.
 */
#pragma once
// Parameter indexes: every meter parameter is one index 0..41485, the same slot in every driver.

#include <array>
#include <cstdint>

namespace kt2 {

// One more than the last index of EmergencyRecorder. It also sizes the reverse lookup table, so
// the section ranges must stay below it.
inline constexpr int32_t kParametersCount = 41486;
inline constexpr int32_t kMaxParameterIndex = kParametersCount - 1;

// Takes 64 bits so that a wide value is tested before it is narrowed; 4294967296 is refused here,
// though its low 32 bits are 0.
constexpr bool IsValidParameterIndex(int64_t index) { return index >= 0 && index <= kMaxParameterIndex; }

// A closed range of indexes.
struct TIndexRange {
    int32_t First;
    int32_t Last;
    // Both ends belong to the range, hence the +1: {60, 161} holds 102 indexes, and the unused
    // entry {0, -1} holds 0.
    constexpr int32_t Count() const { return Last - First + 1; }
    constexpr bool Contains(int32_t index) const { return index >= First && index <= Last; }
};

// Sections of the parameter model, in the declaration order of the section-filling operations.
enum TParametersSection : int {
    // Values start at 0 and run without gaps because they serve as row numbers in the section
    // table. Moving an enumerator requires moving its row as well.
    psHarmonicsLimits,
    psArchiving,
    psUnbalanceLimits,
    psMeasuringDurations,
    psCalibration,
    psCurrentInput,
    psDateTime,
    psDeviationsRecorder,
    psDisplayGroups,
    psFlickerLimits,
    psFrequencyLimits,
    // The channel sections have three ranges each: the data block, the IEC-101 settings and the
    // IEC-104 settings lie apart in the numbering.
    psIECChannel1,
    psIECChannel2,
    psImpulseIO,
    psIndication,
    psMaxLoadZones,
    psStatisticsSettings,
    psMeterConstant,
    psModbus,
    psDeviceInfo,
    psPasswords,
    psInterfaces,
    psMaxPower,
    psSchedules,
    psStartStop,
    psTimeCorrection,
    psTransformationUsage,
    psVoltageInput,
    psVoltageLimits,
    psWebPages,
    psWorkRegime,
    psNativeAddress,
    psNTP,
    psTemperature,
    psDeclaredValues,
    psTimeSources,
    // A section added after this one also needs a new kParametersSectionsCount, a row in the
    // section table and a place in kSectionsFillOrder.
    psEmergencyRecorder,
};
// Must equal the number of enumerators above; it sizes the fill order and bounds the section
// checks.
inline constexpr int kParametersSectionsCount = 37;

// The order in which an internally filled driver fills its sections: the declaration order,
// except that the frequency limits come before the flicker limits.
inline constexpr std::array<TParametersSection, kParametersSectionsCount> kSectionsFillOrder = {
    psHarmonicsLimits,   psArchiving,        psUnbalanceLimits,     psMeasuringDurations,   psCalibration,
    psCurrentInput,      psDateTime,         psDeviationsRecorder,  psDisplayGroups,        psFrequencyLimits,
    psFlickerLimits,     psIECChannel1,      psIECChannel2,         psImpulseIO,            psIndication,
    psMaxLoadZones,      psStatisticsSettings, psMeterConstant,     psModbus,               psDeviceInfo,
    psPasswords,         psInterfaces,       psMaxPower,            psSchedules,            psStartStop,
    psTimeCorrection,    psTransformationUsage, psVoltageInput,     psVoltageLimits,        psWebPages,
    psWorkRegime,        psNativeAddress,    psNTP,                 psTemperature,          psDeclaredValues,
    psTimeSources,       psEmergencyRecorder,
};

// Name of the section-filling operation of a section ("FillHarmonicsLimits", ...).
const char* SectionFillName(TParametersSection section);

// The index ranges of a section (one to three ranges; unused entries are {0, -1}).
struct TSectionRanges {
    std::array<TIndexRange, 3> Ranges;
    // Number of leading entries of Ranges in use; loops should stop here.
    int Count;
};
// The reference points into a constant static table, so it may be kept. A value outside the enum
// raises ECaseOutOfBounds.
const TSectionRanges& SectionRanges(TParametersSection section);
// The section an index belongs to.
TParametersSection SectionOfIndex(int32_t index);

// Single parameters and ranges named by the rest of the program.
namespace pidx {

inline constexpr int32_t StartDateTime = 0;
inline constexpr int32_t StopDateTime = 1;
inline constexpr int32_t CurrentDateTime = 2;
inline constexpr int32_t DeviceStartDateTime = 3;
inline constexpr int32_t SeasonalTimeKind = 4;
inline constexpr int32_t SummerTransition = 5;
inline constexpr int32_t WinterTransition = 6;
inline constexpr int32_t AutoSummerTransition = 7;
inline constexpr int32_t AutoWinterTransition = 8;
inline constexpr int32_t DayStartHour = 9;
inline constexpr int32_t WeekStartDay = 10;
inline constexpr int32_t MonthStartDay = 11;
inline constexpr int32_t TimeZone = 12;
inline constexpr int32_t AutoSummerTransitionCalculated = 13;
inline constexpr int32_t AutoWinterTransitionCalculated = 14;
inline constexpr int32_t FirmwareVersion = 15;
inline constexpr int32_t DspFirmwareVersion = 16;
inline constexpr int32_t FirmwareBuildTime = 17;
inline constexpr int32_t FirmwareBuildDate = 18;
inline constexpr int32_t DspFirmwareBuildDate = 19;
inline constexpr int32_t DeviceModification = 20;
inline constexpr int32_t DesignVariant = 21;
inline constexpr int32_t DeviceModificationFull = 22;
inline constexpr int32_t ArchivingSeconds = 23;
// Four indexes that follow ArchivingSeconds; the two together make up psArchiving.
inline constexpr TIndexRange ArchivingMinPkeHistograms = {24, 27};
inline constexpr int32_t CalibrationCoefficients = 28;
inline constexpr int32_t CalibrationLock = 29;
inline constexpr int32_t PasswordLevel1 = 30;
inline constexpr int32_t PasswordLevel2 = 31;
inline constexpr TIndexRange DisplayGroups = {32, 39};
inline constexpr int32_t DisplayTime = 40;
inline constexpr int32_t Contrast = 41;
inline constexpr int32_t Backlight = 42;
inline constexpr int32_t ContrastUntilPowerOff = 43;
inline constexpr TIndexRange InterfacePorts = {44, 47};
inline constexpr int32_t WorkRegime = 48;
inline constexpr int32_t ImpulseIOTypes = 49;
inline constexpr int32_t ImpulseIOTelemetry = 50;
inline constexpr int32_t ImpulseIOTelealarm = 51;
inline constexpr int32_t MeterConstant = 52;
inline constexpr int32_t DeviationsRecorder = 53;
inline constexpr int32_t VoltageInput = 54;
inline constexpr int32_t VoltageTransformerRatio = 55;
inline constexpr int32_t NominalPhaseVoltage = 56;
inline constexpr int32_t NominalLineVoltage = 57;
inline constexpr int32_t ConnectionScheme = 58;
inline constexpr int32_t DipSwellNominalVoltage = 59;
// The next two ranges split this one into equal halves of 51 indexes, so a phase limit and its
// line counterpart by position are 51 apart.
inline constexpr TIndexRange VoltageLimits = {60, 161};
inline constexpr TIndexRange PhaseVoltageLimits = {60, 110};
inline constexpr TIndexRange LineVoltageLimits = {111, 161};
// Belongs to psFrequencyLimits although the FrequencyLimits range starts one index later.
inline constexpr int32_t NominalFrequency = 162;
inline constexpr TIndexRange FrequencyLimits = {163, 166};
inline constexpr TIndexRange UnbalanceLimits = {167, 170};
inline constexpr TIndexRange HarmonicsLimits = {171, 368};
inline constexpr int32_t CurrentInput = 369;
inline constexpr int32_t CurrentTransformerRatio = 370;
inline constexpr int32_t CurrentInputSignals = 371;
inline constexpr int32_t TransformationUsage = 372;
inline constexpr TIndexRange FlickerLimits = {373, 376};
inline constexpr TIndexRange MeasuringDurations = {377, 380};
inline constexpr int32_t ScheduleDays = 381;
inline constexpr int32_t ScheduleWeeks = 382;
inline constexpr int32_t ScheduleSeasons = 383;
inline constexpr int32_t ScheduleEspecials = 384;
inline constexpr TIndexRange MaxLoadZones = {385, 386};
inline constexpr int32_t AutomaticTimeCorrection = 387;
inline constexpr int32_t ProgrammedTimeCorrection = 388;
// Holds 20432 indexes, as kIECChannelBlockSize requires; the block of channel 2 follows directly.
inline constexpr TIndexRange IECChannel1Block = {389, 20820};
inline constexpr TIndexRange IECChannel2Block = {20821, 41252};
// First of six consecutive settings. The order is IEC-101 for both channels and then IEC-104 for
// both, so the settings of one channel are not adjacent.
inline constexpr int32_t IEC101Channel1 = 41253;
inline constexpr int32_t IEC101Channel2 = 41259;
inline constexpr int32_t IEC104Channel1 = 41265;
inline constexpr int32_t IEC104Channel2 = 41272;
// 96 indexes, that is 32 triples of 3. MaxPowerTripleIndex gives the place inside.
inline constexpr TIndexRange MaxPower = {41279, 41374};
inline constexpr TIndexRange WebPages = {41375, 41380};
inline constexpr int32_t EthernetIPAddress = 41381;
inline constexpr int32_t EthernetSubnetMask = 41382;
inline constexpr int32_t EthernetGateway = 41383;
// Four indexes, as many as InterfacePorts, but in the second range of psInterfaces, far from the
// first.
inline constexpr TIndexRange InterfacePortsAdd = {41384, 41387};
inline constexpr int32_t PPPLogin = 41388;
inline constexpr int32_t PPPPassword = 41389;
inline constexpr int32_t PPPModemInit = 41390;
inline constexpr int32_t PPPModemInitAdd = 41391;
inline constexpr int32_t PPPPhoneNumber = 41392;
inline constexpr int32_t PPPConnectionTime = 41393;
inline constexpr int32_t ModbusMode = 41394;
inline constexpr int32_t ModbusAddress = 41395;
inline constexpr int32_t SyncAveragingInterval = 41396;
inline constexpr int32_t PkeInterval = 41397;
inline constexpr TIndexRange StatisticsIntervals = {41398, 41406};
// Follows StatisticsIntervals without a gap: 9 and 12 indexes, which with the two single
// parameters before them fill psStatisticsSettings.
inline constexpr TIndexRange StatisticsMarkedValues = {41407, 41418};
inline constexpr int32_t NativeAddress = 41419;
inline constexpr int32_t NTPEnabled = 41420;
inline constexpr int32_t NTPServerAddress = 41421;
inline constexpr int32_t NTPPort = 41422;
inline constexpr int32_t NTPRunTimeAfterLoss = 41423;
inline constexpr int32_t NTPQualityControl = 41424;
inline constexpr int32_t Temperature = 41425;
inline constexpr int32_t DeclaredFrequencyMeasurand = 41426;
inline constexpr int32_t DeclaredVoltageThreshold = 41427;
inline constexpr int32_t DeclaredCurrentThreshold = 41428;
inline constexpr int32_t CorrectionByIEC = 41429;
inline constexpr int32_t NTPLinkFlag = 41430;
inline constexpr int32_t CorrectionByNTP = 41431;
inline constexpr int32_t GPSLinkFlag = 41432;
inline constexpr int32_t CorrectionByGPS = 41433;
inline constexpr int32_t CurrentCorrectionSource = 41434;
inline constexpr int32_t RemainingRunTimeAfterLoss = 41435;
// The whole recorder section. The entries below divide its 50 indexes completely: 28 + 9 + 4 + 1 +
// 5 + 3 singles.
inline constexpr TIndexRange EmergencyRecorder = {41436, 41485};
inline constexpr TIndexRange EmergencyThresholds = {41436, 41463};
inline constexpr TIndexRange EmergencyHystereses = {41464, 41472};
inline constexpr TIndexRange EmergencyImpulseInputLevels = {41473, 41476};
inline constexpr int32_t EmergencyMonitoredGroups = 41477;
inline constexpr TIndexRange EmergencyDurations = {41478, 41482};
inline constexpr int32_t EmergencyForcedStartStop = 41483;
inline constexpr int32_t EmergencyWorkMode = 41484;
// The highest index of the model, equal to kMaxParameterIndex.
inline constexpr int32_t EmergencyRecordingState = 41485;

}  // namespace pidx

// Layout of one IEC 60870-5-101/104 channel block, as offsets from the channel's first index.
enum TIECGroupKind : int {
    igkFourParameters,   // activity, transmission mode, lower limit, upper limit
    igkThreeParameters,  // activity, transmission mode, increment
    igkTwoParameters,    // activity, transmission mode
};
// Any kind other than the first two counts as 2, so a new kind needs its own branch here.
constexpr int IECGroupSize(TIECGroupKind kind) { return kind == igkFourParameters ? 4 : kind == igkThreeParameters ? 3 : 2; }

struct TIECTableLayout {
    // To reach a parameter, add the channel start, Offset, group number times group size, and the
    // position in the group. For subscript 1, ietEnergy, group 2, position 2 this is 20821 + 14148
    // + 2 * 3 + 2 = 34977.
    int32_t Offset;  // from the channel's first index
    int32_t Groups;
    TIECGroupKind Kind;
    constexpr int32_t ParametersCount() const { return Groups * IECGroupSize(Kind); }
};

enum TIECTable : int {
    // The values are subscripts of kIECChannelTables, so both lists must keep the same order.
    ietTenPeriod,
    ietSeconds1,
    ietSeconds2,
    ietEnergy,
    ietEnergyDay,
    ietEnergyPeriod,
    ietEnergyCorrection,
    ietEnergyCorrectionDay,
    ietEnergyCorrectionPeriod,
    ietPower,
    ietStatistics,
    ietDynamicEvents,
    ietFlicker,
};
inline constexpr int kIECTablesCount = 13;

// Each offset is the previous offset plus the previous table's size: 220 + 1741 * 4 = 7184. After
// changing a group count or kind, recompute all later offsets by hand, because the assertions
// compare only the end of the last table with the block size.
inline constexpr std::array<TIECTableLayout, kIECTablesCount> kIECChannelTables = {{
    {0, 55, igkFourParameters},
    {220, 1741, igkFourParameters},
    {7184, 1741, igkFourParameters},
    {14148, 21, igkThreeParameters},
    {14211, 20, igkThreeParameters},
    {14271, 20, igkThreeParameters},
    {14331, 21, igkThreeParameters},
    {14394, 20, igkThreeParameters},
    {14454, 20, igkThreeParameters},
    {14514, 70, igkTwoParameters},
    {14654, 2793, igkTwoParameters},
    {20240, 84, igkTwoParameters},
    {20408, 12, igkTwoParameters},
}};

inline constexpr int32_t kIECChannelBlockSize = 20432;
// Subscripts are 0 and 1 for the channels named 1 and 2, here and in the two arrays below.
inline constexpr int32_t kIECChannelStart[2] = {pidx::IECChannel1Block.First, pidx::IECChannel2Block.First};
inline constexpr int32_t kIEC101Start[2] = {pidx::IEC101Channel1, pidx::IEC101Channel2};
inline constexpr int32_t kIEC104Start[2] = {pidx::IEC104Channel1, pidx::IEC104Channel2};
// Equals the distance between the two IEC-101 starts, 41259 - 41253.
inline constexpr int32_t kIEC101SettingsCount = 6;
// From 41272, seven settings end at 41278, right before the power maximums.
inline constexpr int32_t kIEC104SettingsCount = 7;

// Power maximums: 32 triples (value, time, reset flag): profile A then B, in each the day period then
// the billing period, in each the eight quantities P+, P-, Q(1) quadrants 1..4, S+, S-.
inline constexpr int32_t kMaxPowerProfiles = 2;
inline constexpr int32_t kMaxPowerIntervals = 2;
inline constexpr int32_t kMaxPowerQuantities = 8;
inline constexpr int32_t kMaxPowerTriples = kMaxPowerProfiles * kMaxPowerIntervals * kMaxPowerQuantities;
// Returns the value index of a triple; the time is at +1 and the reset flag at +2. For profile 1,
// interval 0, quantity 3 the result is 41279 + 3 * ((1 * 2 + 0) * 8 + 3) = 41336. Arguments are
// zero-based and not checked: quantity 8 would land on the first triple of the next interval.
constexpr int32_t MaxPowerTripleIndex(int profile, int interval, int quantity) {
    return pidx::MaxPower.First + 3 * ((profile * kMaxPowerIntervals + interval) * kMaxPowerQuantities + quantity);
}

// The last table must end exactly at the block size: 20408 + 12 * 2 = 20432.
static_assert(kIECChannelTables.back().Offset + kIECChannelTables.back().ParametersCount() == kIECChannelBlockSize);
// Channel 2 must start where channel 1 ends, 389 + 20432 = 20821.
static_assert(kIECChannelStart[0] + kIECChannelBlockSize == kIECChannelStart[1]);
static_assert(kIECChannelStart[1] + kIECChannelBlockSize == pidx::IEC101Channel1);
// The reset flag of the last triple closes the range: 41279 + 3 * 31 + 2 = 41374.
static_assert(MaxPowerTripleIndex(1, 1, 7) + 2 == pidx::MaxPower.Last);

}  // namespace kt2
