/*
 * Fills a driver once, section by section. Fill guards against repetition and hands over to the
 * virtual DoFill; TInternalFilledDriver implements that by walking kSectionsFillOrder and sending
 * each section to its own Fill method. The caller runs Fill on a finished object, since virtual
 * calls made from a base constructor would not reach the descendant.
 */
#include "model/driver.h"

#include "common/exceptions.h"
#include "common/format.h"

namespace kt2 {

void TCustomDriver::Fill() {
    // The std::string wrapper is needed because two C strings cannot be joined with +.
    if (Filled_) throw Exception(std::string(ClassName()) + ".Fill. Недопустимая повторная инициализация драйвера.");
    // Set before the work starts, so a nested Fill is refused, and so is a retry after DoFill has
    // thrown.
    Filled_ = true;
    DoFill();
}

// Throws on an index outside the valid range and names the concrete class through the virtual
// ClassName, so the message shows which driver was misused.
void TCustomDriver::CheckElementIndex(const TIndexedParameter& parameter) const {
    if (!IsValidParameterIndex(parameter.Index()))
        throw Exception(Format("TCustomDriver.SetDriverElement. Ошибочные входные данные. Класс %s.", {ClassName()}));
}

void TInternalFilledDriver::DoFill() {
    // The array decides both order and coverage: a section absent from it is not filled, even if
    // FillSection has a case for it.
    for (TParametersSection section : kSectionsFillOrder) FillSection(section);
}

void TInternalFilledDriver::FillSection(TParametersSection section) {
    // Each case returns directly, so control leaves the switch only for a value that has no case.
    // Without a default label, compilers can warn about a section added to the enumeration but not
    // here.
    switch (section) {
        case psHarmonicsLimits: return FillHarmonicsLimits();
        case psArchiving: return FillArchiving();
        case psUnbalanceLimits: return FillUnbalanceLimits();
        case psMeasuringDurations: return FillMeasuringDurations();
        case psCalibration: return FillCalibration();
        case psCurrentInput: return FillCurrentInput();
        case psDateTime: return FillDateTime();
        case psDeviationsRecorder: return FillDeviationsRecorder();
        case psDisplayGroups: return FillDisplayGroups();
        case psFlickerLimits: return FillFlickerLimits();
        case psFrequencyLimits: return FillFrequencyLimits();
        case psIECChannel1: return FillIECChannel1();
        case psIECChannel2: return FillIECChannel2();
        case psImpulseIO: return FillImpulseIO();
        case psIndication: return FillIndication();
        case psMaxLoadZones: return FillMaxLoadZones();
        case psStatisticsSettings: return FillStatisticsSettings();
        case psMeterConstant: return FillMeterConstant();
        case psModbus: return FillModbus();
        case psDeviceInfo: return FillDeviceInfo();
        case psPasswords: return FillPasswords();
        case psInterfaces: return FillInterfaces();
        case psMaxPower: return FillMaxPower();
        case psSchedules: return FillSchedules();
        case psStartStop: return FillStartStop();
        case psTimeCorrection: return FillTimeCorrection();
        case psTransformationUsage: return FillTransformationUsage();
        case psVoltageInput: return FillVoltageInput();
        case psVoltageLimits: return FillVoltageLimits();
        case psWebPages: return FillWebPages();
        case psWorkRegime: return FillWorkRegime();
        case psNativeAddress: return FillNativeAddress();
        case psNTP: return FillNTP();
        case psTemperature: return FillTemperature();
        case psDeclaredValues: return FillDeclaredValues();
        case psTimeSources: return FillTimeSources();
        case psEmergencyRecorder: return FillEmergencyRecorder();
    }
    // Reached by an unhandled section value, which then fails loudly instead of leaving its
    // elements unfilled.
    throw ECaseOutOfBounds("TInternalFilledDriver.FillSection");
}

}  // namespace kt2
