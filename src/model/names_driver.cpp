/*
 * Fills the names driver with a name element for parameter indexes, taking the texts from constant
 * tables. Plain names are looked up by index, while limits, maximum power and IEC names are laid
 * out in consecutive blocks by the factory methods. Related parameters form a family: its first
 * element, the host, holds the base text and the others point to it. Many factories return the
 * next free index, so the Fill methods chain them, and the layout depends on the order of the
 * calls and of the table rows.
 */
#include "model/names_driver.h"

#include <algorithm>

#include "common/exceptions.h"

namespace kt2 {

namespace nt = names_table;

namespace {

TNameText Static(std::string_view text) {
    return TNameText::Static(text);
}

// Builds a text that exists in no table, such as a prefix joined to an order number. The result
// owns its characters, so the pieces may be temporaries. The third piece may be left out.
std::string Concat(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string text;
    text.reserve(a.size() + b.size() + c.size());
    text.append(a).append(b).append(c);
    return text;
}

}  // namespace

// TCustomDriverNames

std::string TCustomDriverNames::GetName(const TIndexedParameter& parameter) const {
    return GetName(parameter.Index());
}

std::string TCustomDriverNames::GetName(int32_t index) const {
    const TDriverElementNames* element = ReturnDriverElement(index);
    // An index without an element gives an empty string, so callers need no null test.
    return element != nullptr ? element->GetName() : std::string();
}

// TDriverNamesIndividualFactory

TElementNameSimple* TDriverNamesIndividualFactory::CreateNameSimple(int32_t index, TNameText text) {
    auto* element = SetDriverElement<TElementNameSimple>(index);
    element->SetText(std::move(text));
    return element;
}

TElementNameWithUnion* TDriverNamesIndividualFactory::CreateNameWithUnion(int32_t index, TNameText unionText,
                                                                          TNameText text) {
    auto* element = SetDriverElement<TElementNameWithUnion>(index);
    element->SetUnion(std::move(unionText));
    element->SetText(std::move(text));
    return element;
}

TElementNameIEC* TDriverNamesIndividualFactory::CreateNameIEC(int32_t index, TNameText channel,
                                                              TNameText table, TNameText iecName,
                                                              TNameText attribute) {
    auto* element = SetDriverElement<TElementNameIEC>(index);
    element->SetChannel(std::move(channel));
    element->SetTable(std::move(table));
    element->SetIECName(std::move(iecName));
    element->SetAttribute(std::move(attribute));
    return element;
}

// TDriverNamesRelativeFactory

int32_t TDriverNamesRelativeFactory::CreateLimNormFamily(int32_t first, TNameText baseText) {
    // The limit element comes first and is the host with the base text; the normal element follows
    // and refers to it. With first = 10 the host is 10, its partner is 11 and 12 is returned for
    // the next family. The host must be created first because the partner stores its pointer.
    auto* host = SetDriverElement<TElementNameParamLimNorm>(first);
    host->SetLimNorm(lnLimit);
    host->SetBaseText(std::move(baseText));
    auto* normal = SetDriverElement<TElementNameParamLimNorm>(first + 1);
    normal->SetHostParamName(host);
    normal->SetLimNorm(lnNormal);
    return first + 2;
}

int32_t TDriverNamesRelativeFactory::CreateUpDownFamily(int32_t first, TNameText baseText) {
    // The row order is the index order: lower limit, lower normal, upper limit, upper normal.
    // Reordering the rows would give parameters the wrong names without changing the number of
    // indexes used.
    static constexpr struct {
        TLimNorm LimNorm;
        TUpDown UpDown;
    } kMembers[] = {{lnLimit, udLower}, {lnNormal, udLower}, {lnLimit, udUpper}, {lnNormal, udUpper}};
    TElementNameParamUpDown* host = nullptr;
    for (const auto& member : kMembers) {
        auto* element = SetDriverElement<TElementNameParamUpDown>(first);
        // Only the first pass takes this branch, so baseText is moved from once. The host gets no
        // host pointer of its own, and the later three members point to it.
        if (host == nullptr) {
            host = element;
            host->SetBaseText(std::move(baseText));
        } else {
            element->SetHostParamName(host);
        }
        element->SetLimNorm(member.LimNorm);
        element->SetUpDown(member.UpDown);
        ++first;
    }
    // Has advanced by four: a family starting at 20 fills 20 to 23 and returns 24.
    return first;
}

TElementNameMaxPowerParamWithProfile* TDriverNamesRelativeFactory::CreateMaxPowerFamily(
    int32_t first, TNameText baseText, uint8_t interval, TElementNameMaxPowerParamWithProfile* intervalHost,
    uint8_t profile, TElementNameMaxPowerParamWithProfile* profileHost) {
    // Three consecutive indexes per family: the value, its time and its reset flag. The value
    // element is the host and the one returned, so callers can pass it on as the interval or
    // profile host of later families.
    static constexpr TMaxPowerAttribute kAttributes[] = {mpaValue, mpaTime, mpaResetFlag};
    TElementNameMaxPowerParamWithProfile* host = nullptr;
    for (TMaxPowerAttribute attribute : kAttributes) {
        auto* element = SetDriverElement<TElementNameMaxPowerParamWithProfile>(first++);
        if (host == nullptr) {
            host = element;
            host->SetBaseText(std::move(baseText));
            // A null intervalHost or profileHost means this family is itself the first of its
            // interval or profile, so the host's link is left unset instead of pointing to itself.
            if (intervalHost != nullptr)
                host->SetHostInterval(intervalHost);
            if (profileHost != nullptr)
                host->SetHostProfile(profileHost);
            // The interval and profile numbers are stored on the host alone; the other two members
            // receive links.
            host->SetInterval(interval);
            host->SetProfile(profile);
        } else {
            element->SetHostParamName(host);
            // Unlike the host, the time and reset flag elements get both links each time: when no
            // outer host was passed, they fall back to the host of their own family.
            element->SetHostInterval(intervalHost != nullptr ? intervalHost : host);
            element->SetHostProfile(profileHost != nullptr ? profileHost : host);
        }
        element->SetAttributeKind(attribute);
    }
    return host;
}

// TDriverNamesIECHelperFactory

int32_t TDriverNamesIECHelperFactory::NameIECTable(int32_t first, int channel,
                                                   const nt::TIECTableNames& table) {
    // The group kind selects the attribute row in reverse: 4 takes row 0, 3 takes row 1. A kind
    // above 4 would give an index far out of range.
    const auto& attributes = nt::kIECAttributes[static_cast<size_t>(4 - table.GroupKind)];
    const std::string_view channelName = nt::kIECChannels[static_cast<size_t>(channel)];
    // Attributes vary fastest: a table with 3 group names and 4 attributes uses 12 indexes, the
    // first four belonging to the first group. The parameter indexes must follow this same order.
    for (std::string_view groupName : table.GroupNames) {
        for (std::string_view attribute : attributes) {
            CreateNameIEC(first++, Static(channelName), Static(table.Table), Static(groupName),
                          Static(attribute));
        }
    }
    return first;
}

void TDriverNamesIECHelperFactory::NameIECChannel(int channel) {
    // The channel is counted from zero and selects the start index as well as the channel texts.
    const int32_t start = kIECChannelStart[channel];
    int32_t index = start;
    for (const auto& table : nt::kIECTables)
        index = NameIECTable(index, channel, table);
    // The tables must fill the channel's block exactly. A row or attribute too many or too few
    // would shift the names after it, and this comparison exposes that.
    Assert(index == start + kIECChannelBlockSize, "TDriverNamesIECHelperFactory.NameIECChannel");

    index = kIEC101Start[channel];
    for (std::string_view text : nt::kIEC101Texts)
        CreateNameWithUnion(index++, Static(nt::kIECGeneralUnions[static_cast<size_t>(channel)]),
                            Static(text));
    // The union texts are stored with the two 101 entries first and the two 104 entries after
    // them, hence the offset: channel 0 uses entries 0 and 2, channel 1 uses entries 1 and 3.
    index = kIEC104Start[channel];
    for (std::string_view text : nt::kIEC104Texts)
        CreateNameWithUnion(index++, Static(nt::kIECGeneralUnions[static_cast<size_t>(2 + channel)]),
                            Static(text));
}

// TDriverNames

void TDriverNames::NameSingles(TParametersSection section) {
    const TSectionRanges& ranges = SectionRanges(section);
    for (int r = 0; r < ranges.Count; ++r) {
        const TIndexRange range = ranges.Ranges[static_cast<size_t>(r)];
        // The binary search needs kSingleNames sorted by ascending index. For a range 100 to 103
        // and table indexes 98, 100, 102, 105, it starts at 100, names 100 and 102, and stops at
        // 105. Indexes absent from the table get no element here.
        auto it =
            std::lower_bound(nt::kSingleNames.begin(), nt::kSingleNames.end(), range.First,
                             [](const nt::TIndexedName& name, int32_t index) { return name.Index < index; });
        for (; it != nt::kSingleNames.end() && it->Index <= range.Last; ++it)
            CreateNameSimple(it->Index, Static(it->Text));
    }
}

void TDriverNames::FillHarmonicsLimits() {
    // The distortion family takes the first two indexes, then come all harmonics and after them
    // all interharmonics, two indexes per order. Both order bounds are inclusive, so orders 2 to 4
    // would use six indexes.
    int32_t index = CreateLimNormFamily(pidx::HarmonicsLimits.First, Static(nt::kDistortionBase));
    for (const nt::TNumberedBase* bases : {&nt::kHarmonicBases, &nt::kInterharmonicBases}) {
        for (int order = bases->First; order <= bases->Last; ++order)
            index = CreateLimNormFamily(index, Concat(bases->Prefix, SubscriptNumber(order), bases->Suffix));
    }
    // Last is inclusive, so a complete fill ends one past it.
    Assert(index == pidx::HarmonicsLimits.Last + 1, "TDriverNames.FillHarmonicsLimits");
}

void TDriverNames::FillUnbalanceLimits() {
    int32_t index = pidx::UnbalanceLimits.First;
    // Each base text takes two consecutive indexes, so the order of the table decides which
    // parameter gets which name.
    for (std::string_view base : nt::kUnbalanceBases)
        index = CreateLimNormFamily(index, Static(base));
}

void TDriverNames::FillFlickerLimits() {
    int32_t index = pidx::FlickerLimits.First;
    for (std::string_view base : nt::kFlickerBases)
        index = CreateLimNormFamily(index, Static(base));
}

void TDriverNames::FillFrequencyLimits() {
    NameSingles(psFrequencyLimits);
    // The four indexes from First form an up/down family; the section's table names are set before
    // it.
    CreateUpDownFamily(pidx::FrequencyLimits.First, Static(nt::kFrequencyDeviationBase));
}

void TDriverNames::FillVoltageLimits() {
    int32_t index = pidx::VoltageLimits.First;
    // Each set uses 4 + 4 + 2 + 2 = 12 indexes. A set starting at 0 has its up/down families at 0
    // and 4 and its lim/norm families at 8 and 10. The simple names of a group follow its last
    // set, before the next group begins.
    for (size_t group = 0; group < nt::kVoltageGroupPrefix.size(); ++group) {
        const std::string_view prefix = nt::kVoltageGroupPrefix[group];
        for (const auto& bases : nt::kVoltageSetBases) {
            // The first two bases of a set are up/down families, the last two lim/norm families.
            index = CreateUpDownFamily(index, Concat(prefix, bases[0]));
            index = CreateUpDownFamily(index, Concat(prefix, bases[1]));
            index = CreateLimNormFamily(index, Concat(prefix, bases[2]));
            index = CreateLimNormFamily(index, Concat(prefix, bases[3]));
        }
        for (std::string_view name : nt::kVoltageSimpleNames[group])
            CreateNameSimple(index++, Static(name));
    }
    Assert(index == pidx::VoltageLimits.Last + 1, "TDriverNames.FillVoltageLimits");
}

void TDriverNames::FillIECChannel1() {
    // Channel numbers in the tables start at zero, so the first channel passes 0 and the second
    // passes 1.
    NameIECChannel(0);
}
void TDriverNames::FillIECChannel2() {
    NameIECChannel(1);
}

void TDriverNames::FillMaxPower() {
    for (int profile = 0; profile < kMaxPowerProfiles; ++profile) {
        // Reset for each profile, while intervalHost is reset for each interval, so links never
        // cross into another profile. The first family of interval 1 has no interval host yet, but
        // already links to the profile's first family, made at interval 0, quantity 0.
        TElementNameMaxPowerParamWithProfile* profileHost = nullptr;
        for (int interval = 0; interval < kMaxPowerIntervals; ++interval) {
            TElementNameMaxPowerParamWithProfile* intervalHost = nullptr;
            for (int quantity = 0; quantity < kMaxPowerQuantities; ++quantity) {
                auto* family = CreateMaxPowerFamily(MaxPowerTripleIndex(profile, interval, quantity),
                                                    Static(nt::kMaxPowerBases[static_cast<size_t>(quantity)]),
                                                    static_cast<uint8_t>(interval), intervalHost,
                                                    static_cast<uint8_t>(profile), profileHost);
                // Set only after the family exists, so the first one is created with null and acts
                // as its own host. Later quantities of the interval then receive it.
                if (intervalHost == nullptr)
                    intervalHost = family;
                if (profileHost == nullptr)
                    profileHost = family;
            }
        }
    }
}

// From here on a section is named wholly from kSingleNames; its index ranges, possibly several,
// come from SectionRanges.
void TDriverNames::FillArchiving() {
    NameSingles(psArchiving);
}
void TDriverNames::FillMeasuringDurations() {
    NameSingles(psMeasuringDurations);
}
void TDriverNames::FillCalibration() {
    NameSingles(psCalibration);
}
void TDriverNames::FillCurrentInput() {
    NameSingles(psCurrentInput);
}
void TDriverNames::FillDateTime() {
    NameSingles(psDateTime);
}
void TDriverNames::FillDeviationsRecorder() {
    NameSingles(psDeviationsRecorder);
}
void TDriverNames::FillDisplayGroups() {
    NameSingles(psDisplayGroups);
}
void TDriverNames::FillImpulseIO() {
    NameSingles(psImpulseIO);
}
void TDriverNames::FillIndication() {
    NameSingles(psIndication);
}
void TDriverNames::FillMaxLoadZones() {
    NameSingles(psMaxLoadZones);
}
void TDriverNames::FillStatisticsSettings() {
    NameSingles(psStatisticsSettings);
}
void TDriverNames::FillMeterConstant() {
    NameSingles(psMeterConstant);
}
void TDriverNames::FillModbus() {
    NameSingles(psModbus);
}
void TDriverNames::FillDeviceInfo() {
    NameSingles(psDeviceInfo);
}
// A new name in such a section needs only a table row, but the row must be inserted in index order
// or the binary search may miss it and its neighbours.
void TDriverNames::FillPasswords() {
    NameSingles(psPasswords);
}
void TDriverNames::FillInterfaces() {
    NameSingles(psInterfaces);
}
void TDriverNames::FillSchedules() {
    NameSingles(psSchedules);
}
void TDriverNames::FillStartStop() {
    NameSingles(psStartStop);
}
void TDriverNames::FillTimeCorrection() {
    NameSingles(psTimeCorrection);
}
void TDriverNames::FillTransformationUsage() {
    NameSingles(psTransformationUsage);
}
void TDriverNames::FillVoltageInput() {
    NameSingles(psVoltageInput);
}
void TDriverNames::FillWebPages() {
    NameSingles(psWebPages);
}
void TDriverNames::FillWorkRegime() {
    NameSingles(psWorkRegime);
}
void TDriverNames::FillNativeAddress() {
    NameSingles(psNativeAddress);
}
void TDriverNames::FillNTP() {
    NameSingles(psNTP);
}
void TDriverNames::FillTemperature() {
    NameSingles(psTemperature);
}
void TDriverNames::FillDeclaredValues() {
    NameSingles(psDeclaredValues);
}
void TDriverNames::FillTimeSources() {
    NameSingles(psTimeSources);
}
void TDriverNames::FillEmergencyRecorder() {
    NameSingles(psEmergencyRecorder);
}

}  // namespace kt2
