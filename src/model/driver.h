#pragma once
// The driver framework: a driver holds one element of its own kind per parameter index.
//
// Construction is two-phase: construct the driver, then call Fill once (TDrivers does both).
// An internally filled driver fills itself section by section; an externally filled driver is
// completed from outside.

#include <cstdint>
#include <type_traits>
#include <utility>

#include "model/communication_catalogue.h"
#include "model/indexed_parameter.h"
#include "model/parameter_indexes.h"
#include "model/parameters_structure_wrapper.h"

namespace kt2 {

class TCustomDriver : public TParametersStructureWrapper {
public:
    explicit TCustomDriver(TCommunicationCatalogue& catalogue) : Catalogue_(&catalogue) {}
    const char* ClassName() const override { return "TCustomDriver"; }
    // The base class of every element of this driver kind.
    virtual const char* ElementClassName() const { return "TDriverElement"; }

    // Creates the elements. A second call raises
    // "<class>.Fill. Недопустимая повторная инициализация драйвера.": other drivers and pages keep
    // pointers to the elements, so they are never rebuilt.
    void Fill();
    bool Filled() const { return Filled_; }

    TCommunicationCatalogue& Catalogue() const { return *Catalogue_; }
    // The element in the slot of the parameter's index, or nullptr.
    TDriverElement* DriverElement(const TIndexedParameter& parameter) const { return ElementAt(parameter.Index()); }
    TDriverElement* ElementAt(int32_t index) const { return static_cast<TDriverElement*>(Slot(index)); }

protected:
    virtual void DoFill() = 0;
    // The catalogue object of an index, the parameter passed to SetDriverElement.
    TIndexedParameter& Param(int32_t index) const { return Catalogue_->Parameter(index); }

    // Creates T(parameter's index, args...) in the slot, freeing the element already there; the
    // last call for an index wins. Driver kinds expose it as SetDriverElement (TDriverOfKind).
    template <class T, class... Args>
    T* EmplaceElement(const TIndexedParameter& parameter, Args&&... args) {
        static_assert(std::is_base_of_v<TDriverElement, T>);
        CheckElementIndex(parameter);
        return EmplaceSlot<T>(parameter.Index(), std::forward<Args>(args)...);
    }

private:
    // "TCustomDriver.SetDriverElement. Ошибочные входные данные. Класс %s." for an index out of range.
    void CheckElementIndex(const TIndexedParameter& parameter) const;

    TCommunicationCatalogue* Catalogue_;
    bool Filled_ = false;
};

// A driver that fills itself: Fill calls the 37 section-filling operations in kSectionsFillOrder
// (declaration order, FillFrequencyLimits before FillFlickerLimits). Each creates the elements of one
// section (SectionRanges) and configures them.
class TInternalFilledDriver : public TCustomDriver {
public:
    using TCustomDriver::TCustomDriver;
    const char* ClassName() const override { return "TInternalFilledDriver"; }

protected:
    void DoFill() override;
    void FillSection(TParametersSection section);

    virtual void FillHarmonicsLimits() = 0;
    virtual void FillArchiving() = 0;
    virtual void FillUnbalanceLimits() = 0;
    virtual void FillMeasuringDurations() = 0;
    virtual void FillCalibration() = 0;
    virtual void FillCurrentInput() = 0;
    virtual void FillDateTime() = 0;
    virtual void FillDeviationsRecorder() = 0;
    virtual void FillDisplayGroups() = 0;
    virtual void FillFlickerLimits() = 0;
    virtual void FillFrequencyLimits() = 0;
    virtual void FillIECChannel1() = 0;
    virtual void FillIECChannel2() = 0;
    virtual void FillImpulseIO() = 0;
    virtual void FillIndication() = 0;
    virtual void FillMaxLoadZones() = 0;
    virtual void FillStatisticsSettings() = 0;
    virtual void FillMeterConstant() = 0;
    virtual void FillModbus() = 0;
    virtual void FillDeviceInfo() = 0;
    virtual void FillPasswords() = 0;
    virtual void FillInterfaces() = 0;
    virtual void FillMaxPower() = 0;
    virtual void FillSchedules() = 0;
    virtual void FillStartStop() = 0;
    virtual void FillTimeCorrection() = 0;
    virtual void FillTransformationUsage() = 0;
    virtual void FillVoltageInput() = 0;
    virtual void FillVoltageLimits() = 0;
    virtual void FillWebPages() = 0;
    virtual void FillWorkRegime() = 0;
    virtual void FillNativeAddress() = 0;
    virtual void FillNTP() = 0;
    virtual void FillTemperature() = 0;
    virtual void FillDeclaredValues() = 0;
    virtual void FillTimeSources() = 0;
    virtual void FillEmergencyRecorder() = 0;
};

// A driver whose contents are completed from outside; DoFill creates what it starts with.
class TExternalFilledDriver : public TCustomDriver {
public:
    using TCustomDriver::TCustomDriver;
    const char* ClassName() const override { return "TExternalFilledDriver"; }
};

// Typed element access of one driver kind whose elements all derive from TElement:
//   class TCustomDriverNames : public TDriverOfKind<TDriverElementNames, TInternalFilledDriver> ...
// SetDriverElement accepts only classes that inherit from TElement, so ReturnDriverElement can cast.
template <class TElement, class TBase>
class TDriverOfKind : public TBase {
    static_assert(std::is_base_of_v<TDriverElement, TElement>);
    static_assert(std::is_base_of_v<TCustomDriver, TBase>);

public:
    using ElementType = TElement;
    using TBase::TBase;

    // The element of the parameter's index, or nullptr when the slot is empty.
    TElement* ReturnDriverElement(const TIndexedParameter& parameter) const {
        return static_cast<TElement*>(this->Slot(parameter.Index()));
    }
    TElement* ReturnDriverElement(int32_t index) const { return static_cast<TElement*>(this->Slot(index)); }

    template <class T, class... Args>
    T* SetDriverElement(const TIndexedParameter& parameter, Args&&... args) {
        static_assert(std::is_base_of_v<TElement, T>, "the element class must inherit from the driver's");
        return this->template EmplaceElement<T>(parameter, std::forward<Args>(args)...);
    }
    template <class T, class... Args>
    T* SetDriverElement(int32_t index, Args&&... args) {
        return SetDriverElement<T>(this->Param(index), std::forward<Args>(args)...);
    }
};

}  // namespace kt2
