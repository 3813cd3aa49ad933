/*
 * Saves test drivers from writing out the section-filling operations that a driver base class
 * demands. The template derives from the given base, inherits its constructors and sends each
 * operation to one virtual function together with the section it stands for. A fake that doesn't
 * care about sections overrides nothing, and one that does overrides OnSection alone.
 */
#pragma once
// Test drivers: the 37 section-filling operations forwarded to one hook.

#include "model/driver.h"

namespace kt2 {

// Implements the 37 section-filling operations by calling OnSection.
template <class TBase>
class TSectionsHook : public TBase {
public:
    using TBase::TBase;

protected:
    // Does nothing by default, so filling such a driver succeeds and creates no elements through
    // this hook. An override receives the section as its only argument.
    virtual void OnSection(TParametersSection) {}

// Because of override, a name that the base doesn't declare as virtual fails to compile instead of
// adding an unrelated function.
#define KT2_SECTION(Name, Section) \
    void Name() override { OnSection(Section); }
    // Each row pairs an operation with its section. A wrong pair still compiles and would report
    // the wrong section to OnSection.
    KT2_SECTION(FillHarmonicsLimits, psHarmonicsLimits)
    KT2_SECTION(FillArchiving, psArchiving)
    KT2_SECTION(FillUnbalanceLimits, psUnbalanceLimits)
    KT2_SECTION(FillMeasuringDurations, psMeasuringDurations)
    KT2_SECTION(FillCalibration, psCalibration)
    KT2_SECTION(FillCurrentInput, psCurrentInput)
    KT2_SECTION(FillDateTime, psDateTime)
    KT2_SECTION(FillDeviationsRecorder, psDeviationsRecorder)
    KT2_SECTION(FillDisplayGroups, psDisplayGroups)
    KT2_SECTION(FillFlickerLimits, psFlickerLimits)
    KT2_SECTION(FillFrequencyLimits, psFrequencyLimits)
    KT2_SECTION(FillIECChannel1, psIECChannel1)
    KT2_SECTION(FillIECChannel2, psIECChannel2)
    KT2_SECTION(FillImpulseIO, psImpulseIO)
    KT2_SECTION(FillIndication, psIndication)
    KT2_SECTION(FillMaxLoadZones, psMaxLoadZones)
    KT2_SECTION(FillStatisticsSettings, psStatisticsSettings)
    KT2_SECTION(FillMeterConstant, psMeterConstant)
    KT2_SECTION(FillModbus, psModbus)
    KT2_SECTION(FillDeviceInfo, psDeviceInfo)
    KT2_SECTION(FillPasswords, psPasswords)
    KT2_SECTION(FillInterfaces, psInterfaces)
    KT2_SECTION(FillMaxPower, psMaxPower)
    KT2_SECTION(FillSchedules, psSchedules)
    KT2_SECTION(FillStartStop, psStartStop)
    KT2_SECTION(FillTimeCorrection, psTimeCorrection)
    KT2_SECTION(FillTransformationUsage, psTransformationUsage)
    KT2_SECTION(FillVoltageInput, psVoltageInput)
    KT2_SECTION(FillVoltageLimits, psVoltageLimits)
    KT2_SECTION(FillWebPages, psWebPages)
    KT2_SECTION(FillWorkRegime, psWorkRegime)
    KT2_SECTION(FillNativeAddress, psNativeAddress)
    KT2_SECTION(FillNTP, psNTP)
    KT2_SECTION(FillTemperature, psTemperature)
    KT2_SECTION(FillDeclaredValues, psDeclaredValues)
    KT2_SECTION(FillTimeSources, psTimeSources)
    KT2_SECTION(FillEmergencyRecorder, psEmergencyRecorder)
#undef KT2_SECTION
};

}  // namespace kt2
