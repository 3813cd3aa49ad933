/*
 * Maps sections to their index ranges and indexes back to their section. One constant table,
 * kSections, is the source for both directions: the forward lookups read a row directly, while the
 * reverse lookup uses a byte table expanded from the rows on first use. Arguments are checked
 * before either table is read, and a bad one raises an exception.
 */
#include "model/parameter_indexes.h"

#include <vector>

#include "common/exceptions.h"

namespace kt2 {

namespace {

struct TSectionInfo {
    const char* Name;
    TSectionRanges Ranges;
};

// Last lies below First, so Count() is 0 and Contains() is false for every index.
constexpr TIndexRange kNone = {0, -1};

// Rows are found by section value, so their order must match TParametersSection. Together the
// ranges cover 0..41485 without gaps or overlaps; a changed range must keep that, or some index
// loses its section or goes to the later row.
const TSectionInfo kSections[kParametersSectionsCount] = {
    {"FillHarmonicsLimits", {{{{171, 368}, kNone, kNone}}, 1}},
    {"FillArchiving", {{{{23, 27}, kNone, kNone}}, 1}},
    {"FillUnbalanceLimits", {{{{167, 170}, kNone, kNone}}, 1}},
    {"FillMeasuringDurations", {{{{377, 380}, kNone, kNone}}, 1}},
    {"FillCalibration", {{{{28, 29}, kNone, kNone}}, 1}},
    {"FillCurrentInput", {{{{369, 371}, kNone, kNone}}, 1}},
    {"FillDateTime", {{{{2, 14}, kNone, kNone}}, 1}},
    {"FillDeviationsRecorder", {{{{53, 53}, kNone, kNone}}, 1}},
    {"FillDisplayGroups", {{{{32, 39}, kNone, kNone}}, 1}},
    {"FillFlickerLimits", {{{{373, 376}, kNone, kNone}}, 1}},
    {"FillFrequencyLimits", {{{{162, 166}, kNone, kNone}}, 1}},
    {"FillIECChannel1", {{{{389, 20820}, {41253, 41258}, {41265, 41271}}}, 3}},
    {"FillIECChannel2", {{{{20821, 41252}, {41259, 41264}, {41272, 41278}}}, 3}},
    {"FillImpulseIO", {{{{49, 51}, kNone, kNone}}, 1}},
    {"FillIndication", {{{{40, 43}, kNone, kNone}}, 1}},
    {"FillMaxLoadZones", {{{{385, 386}, kNone, kNone}}, 1}},
    {"FillStatisticsSettings", {{{{41396, 41418}, kNone, kNone}}, 1}},
    {"FillMeterConstant", {{{{52, 52}, kNone, kNone}}, 1}},
    {"FillModbus", {{{{41394, 41395}, kNone, kNone}}, 1}},
    {"FillDeviceInfo", {{{{15, 22}, kNone, kNone}}, 1}},
    {"FillPasswords", {{{{30, 31}, kNone, kNone}}, 1}},
    {"FillInterfaces", {{{{44, 47}, {41381, 41393}, kNone}}, 2}},
    {"FillMaxPower", {{{{41279, 41374}, kNone, kNone}}, 1}},
    {"FillSchedules", {{{{381, 384}, kNone, kNone}}, 1}},
    {"FillStartStop", {{{{0, 1}, kNone, kNone}}, 1}},
    {"FillTimeCorrection", {{{{387, 388}, kNone, kNone}}, 1}},
    {"FillTransformationUsage", {{{{372, 372}, kNone, kNone}}, 1}},
    {"FillVoltageInput", {{{{54, 59}, kNone, kNone}}, 1}},
    {"FillVoltageLimits", {{{{60, 161}, kNone, kNone}}, 1}},
    {"FillWebPages", {{{{41375, 41380}, kNone, kNone}}, 1}},
    {"FillWorkRegime", {{{{48, 48}, kNone, kNone}}, 1}},
    {"FillNativeAddress", {{{{41419, 41419}, kNone, kNone}}, 1}},
    {"FillNTP", {{{{41420, 41424}, kNone, kNone}}, 1}},
    {"FillTemperature", {{{{41425, 41425}, kNone, kNone}}, 1}},
    {"FillDeclaredValues", {{{{41426, 41428}, kNone, kNone}}, 1}},
    {"FillTimeSources", {{{{41429, 41435}, kNone, kNone}}, 1}},
    {"FillEmergencyRecorder", {{{{41436, 41485}, kNone, kNone}}, 1}},
};

const std::vector<uint8_t>& SectionByIndex() {
    // Built once, on the first call; initialization of a function-local static is thread-safe.
    static const std::vector<uint8_t> table = [] {
        // 0xFF marks an index no range has claimed. Section values run to 36, so they fit a byte
        // and cannot collide with it.
        std::vector<uint8_t> t(kParametersCount, 0xFF);
        for (int s = 0; s < kParametersSectionsCount; ++s)
            for (int r = 0; r < kSections[s].Ranges.Count; ++r)
                for (int32_t i = kSections[s].Ranges.Ranges[r].First; i <= kSections[s].Ranges.Ranges[r].Last; ++i)
                    t[static_cast<size_t>(i)] = static_cast<uint8_t>(s);
        // As an example, 41260 lies in the second range of FillIECChannel2, so its entry is 12,
        // the value of psIECChannel2.
        return t;
    }();
    return table;
}

void CheckSection(TParametersSection section, const char* where) {
    // The enum is based on int, so a cast can produce any value, including a negative one.
    if (section < 0 || section >= kParametersSectionsCount) throw ECaseOutOfBounds(where);
}

}  // namespace

const char* SectionFillName(TParametersSection section) {
    CheckSection(section, "SectionFillName");
    return kSections[section].Name;
}

const TSectionRanges& SectionRanges(TParametersSection section) {
    CheckSection(section, "SectionRanges");
    return kSections[section].Ranges;
}

TParametersSection SectionOfIndex(int32_t index) {
    // The check precedes the unchecked vector access; a negative index cast to size_t would become
    // a huge subscript.
    if (!IsValidParameterIndex(index)) throw EArgumentError("SectionOfIndex");
    return static_cast<TParametersSection>(SectionByIndex()[static_cast<size_t>(index)]);
}

}  // namespace kt2
