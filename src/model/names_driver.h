#pragma once
// The names driver: one name element per parameter index.
// Chain: TCustomDriverNames -> TDriverNamesIndividualFactory (simple, with-union and IEC names)
// -> TDriverNamesRelativeFactory (lim/norm, up/down and power-maximum families with host links)
// -> TDriverNamesIECHelperFactory (whole IEC tables) -> TDriverNames (the section-filling operations).

#include <cstdint>
#include <string>

#include "model/driver.h"
#include "model/names_elements.h"
#include "model/parameter_names_table.h"

namespace kt2 {

class TCustomDriverNames : public TDriverOfKind<TDriverElementNames, TInternalFilledDriver> {
public:
    using TDriverOfKind::TDriverOfKind;
    const char* ClassName() const override { return "TCustomDriverNames"; }
    const char* ElementClassName() const override { return "TDriverElementNames"; }

    // The display name of a parameter; empty when its slot holds no element.
    std::string GetName(const TIndexedParameter& parameter) const;
    std::string GetName(int32_t index) const;
};

class TDriverNamesIndividualFactory : public TCustomDriverNames {
public:
    using TCustomDriverNames::TCustomDriverNames;
    const char* ClassName() const override { return "TDriverNamesIndividualFactory"; }

protected:
    TElementNameSimple* CreateNameSimple(int32_t index, TNameText text);
    TElementNameWithUnion* CreateNameWithUnion(int32_t index, TNameText unionText, TNameText text);
    TElementNameIEC* CreateNameIEC(int32_t index, TNameText channel, TNameText table, TNameText iecName,
                                   TNameText attribute);
};

class TDriverNamesRelativeFactory : public TDriverNamesIndividualFactory {
public:
    using TDriverNamesIndividualFactory::TDriverNamesIndividualFactory;
    const char* ClassName() const override { return "TDriverNamesRelativeFactory"; }

protected:
    // Two parameters from first: limit, normal. Returns the index after the family.
    int32_t CreateLimNormFamily(int32_t first, TNameText baseText);
    // Four parameters from first: limit lower, normal lower, limit upper, normal upper.
    int32_t CreateUpDownFamily(int32_t first, TNameText baseText);
    // Three parameters from first: value, time, reset flag. The interval and the profile are stored in
    // intervalHost / profileHost when given (members of the same period / profile), else in the new
    // family's first member. Returns that first member.
    TElementNameMaxPowerParamWithProfile* CreateMaxPowerFamily(
        int32_t first, TNameText baseText, uint8_t interval,
        TElementNameMaxPowerParamWithProfile* intervalHost, uint8_t profile,
        TElementNameMaxPowerParamWithProfile* profileHost);
};

class TDriverNamesIECHelperFactory : public TDriverNamesRelativeFactory {
public:
    using TDriverNamesRelativeFactory::TDriverNamesRelativeFactory;
    const char* ClassName() const override { return "TDriverNamesIECHelperFactory"; }

protected:
    // Names the groups of one table from first. Returns the index after the table.
    int32_t NameIECTable(int32_t first, int channel, const names_table::TIECTableNames& table);
    // The whole data block of a channel (0 or 1), then its IEC-101 and IEC-104 general settings.
    void NameIECChannel(int channel);
};

class TDriverNames : public TDriverNamesIECHelperFactory {
public:
    using TDriverNamesIECHelperFactory::TDriverNamesIECHelperFactory;
    const char* ClassName() const override { return "TDriverNames"; }

protected:
    void FillHarmonicsLimits() override;
    void FillArchiving() override;
    void FillUnbalanceLimits() override;
    void FillMeasuringDurations() override;
    void FillCalibration() override;
    void FillCurrentInput() override;
    void FillDateTime() override;
    void FillDeviationsRecorder() override;
    void FillDisplayGroups() override;
    void FillFlickerLimits() override;
    void FillFrequencyLimits() override;
    void FillIECChannel1() override;
    void FillIECChannel2() override;
    void FillImpulseIO() override;
    void FillIndication() override;
    void FillMaxLoadZones() override;
    void FillStatisticsSettings() override;
    void FillMeterConstant() override;
    void FillModbus() override;
    void FillDeviceInfo() override;
    void FillPasswords() override;
    void FillInterfaces() override;
    void FillMaxPower() override;
    void FillSchedules() override;
    void FillStartStop() override;
    void FillTimeCorrection() override;
    void FillTransformationUsage() override;
    void FillVoltageInput() override;
    void FillVoltageLimits() override;
    void FillWebPages() override;
    void FillWorkRegime() override;
    void FillNativeAddress() override;
    void FillNTP() override;
    void FillTemperature() override;
    void FillDeclaredValues() override;
    void FillTimeSources() override;
    void FillEmergencyRecorder() override;

private:
    // Simple names of the single parameters that lie in the section's ranges.
    void NameSingles(TParametersSection section);
};

}  // namespace kt2
