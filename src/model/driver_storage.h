#pragma once
// The storage driver: the value of every parameter in a typed storage element.
// Two drivers of the same class exist, the exchange storage and the edit storage.

#include <cstdint>

#include "model/driver.h"
#include "model/parameters_list.h"
#include "model/storage_elements.h"

namespace kt2 {

class TCustomDriverStorage : public TDriverOfKind<TDriverElementStorage, TInternalFilledDriver> {
public:
    using TDriverOfKind::TDriverOfKind;
    const char* ClassName() const override { return "TCustomDriverStorage"; }
    const char* ElementClassName() const override { return "TDriverElementStorage"; }

    // For each parameter of the list in order, this driver's element takes a copy of the value of the
    // source driver's element of the same index (Assign).
    void GetValuesFromStorage(const TParametersList& list, const TCustomDriverStorage& source);
    // The sum of the data sizes of all elements.
    int64_t TotalDataSize() const;
};

// Typed access to the elements of one storage driver: each accessor returns the element of the
// parameter cast to its class, or raises EInvalidCast when the element is of another class.
class TTypedStorageElements {
public:
    explicit TTypedStorageElements(const TCustomDriverStorage& storage) : Storage_(&storage) {}

    template <class T>
    T& Get(const TIndexedParameter& parameter) const {
        return Get<T>(parameter.Index());
    }
    template <class T>
    T& Get(int32_t index) const {
        TDriverElementStorage* element = Storage_->ReturnDriverElement(index);
        if (!element) throw EInvalidCast();
        return StorageCast<T>(*element);
    }

#define KT2_TYPED_ACCESSOR(Kind)                                                                  \
    TElementStorage##Kind& Kind(const TIndexedParameter& p) const { return Get<TElementStorage##Kind>(p); } \
    TElementStorage##Kind& Kind(int32_t index) const { return Get<TElementStorage##Kind>(index); }
    KT2_TYPED_ACCESSOR(Boolean)
    KT2_TYPED_ACCESSOR(Byte)
    KT2_TYPED_ACCESSOR(Shortint)
    KT2_TYPED_ACCESSOR(Word)
    KT2_TYPED_ACCESSOR(Longword)
    KT2_TYPED_ACCESSOR(Longint)
    KT2_TYPED_ACCESSOR(Float)
    KT2_TYPED_ACCESSOR(DateTime)
    KT2_TYPED_ACCESSOR(Char)
    KT2_TYPED_ACCESSOR(Chars2)
    KT2_TYPED_ACCESSOR(Chars5)
    KT2_TYPED_ACCESSOR(Chars8)
    KT2_TYPED_ACCESSOR(Chars9)
    KT2_TYPED_ACCESSOR(Chars11)
    KT2_TYPED_ACCESSOR(Chars16)
    KT2_TYPED_ACCESSOR(Chars64)
    KT2_TYPED_ACCESSOR(Password)
    KT2_TYPED_ACCESSOR(IPAddress)
    KT2_TYPED_ACCESSOR(MeterConstant)
    KT2_TYPED_ACCESSOR(DeviceDateTime)
    KT2_TYPED_ACCESSOR(R9DeviceStatus)
    KT2_TYPED_ACCESSOR(ArchivingSeconds)
    KT2_TYPED_ACCESSOR(ArchivingMinPkeHistograms)
    KT2_TYPED_ACCESSOR(CalibrationCoefficients)
    KT2_TYPED_ACCESSOR(DisplayOneGroup)
    KT2_TYPED_ACCESSOR(InterfaceOnePort)
    KT2_TYPED_ACCESSOR(InterfaceOnePortAdd)
    KT2_TYPED_ACCESSOR(ImpulseIOTypes)
    KT2_TYPED_ACCESSOR(ImpulseIOTelemetry)
    KT2_TYPED_ACCESSOR(ImpulseIOTelealarm)
    KT2_TYPED_ACCESSOR(Deviations)
    KT2_TYPED_ACCESSOR(ScheduleDays)
    KT2_TYPED_ACCESSOR(ScheduleWeeks)
    KT2_TYPED_ACCESSOR(ScheduleSeasons)
    KT2_TYPED_ACCESSOR(ScheduleEspecials)
    KT2_TYPED_ACCESSOR(MaxLoadZones)
#undef KT2_TYPED_ACCESSOR

private:
    const TCustomDriverStorage* Storage_;
};

class TDriverStorageRelationFactory : public TCustomDriverStorage {
public:
    using TCustomDriverStorage::TCustomDriverStorage;
    const char* ClassName() const override { return "TDriverStorageRelationFactory"; }
};

// Creation of the IEC table groups, the general IEC settings and the power-maximum triples.
class TDriverStorageIECHelperFactory : public TDriverStorageRelationFactory {
public:
    using TDriverStorageRelationFactory::TDriverStorageRelationFactory;
    const char* ClassName() const override { return "TDriverStorageIECHelperFactory"; }

protected:
    // Each creates the elements of consecutive indexes from first; they return the index after the record.
    int32_t CreateFourParameterGroup(int32_t first);   // Boolean, Byte, Float, Float
    int32_t CreateThreeParameterGroup(int32_t first);  // Boolean, Byte, Float
    int32_t CreateTwoParameterGroup(int32_t first);    // Boolean, Byte
    int32_t CreateIEC101Settings(int32_t first);       // Byte, Word, Byte, Byte, Byte, Word
    int32_t CreateIEC104Settings(int32_t first);       // Byte, Word, Longword x3, Word, Word
    int32_t CreateMaxPowerTriple(int32_t first);       // Float, DateTime, Boolean
    // The whole channel block from its first index, in table order.
    virtual void CreateIECChannel(int32_t first);
};

class TDriverStorageWithTypedElements : public TDriverStorageIECHelperFactory {
public:
    explicit TDriverStorageWithTypedElements(TCommunicationCatalogue& catalogue)
        : TDriverStorageIECHelperFactory(catalogue), TypedElements_(*this) {}
    const char* ClassName() const override { return "TDriverStorageWithTypedElements"; }
    const TTypedStorageElements& TypedElements() const { return TypedElements_; }

private:
    TTypedStorageElements TypedElements_;
};

// The storage driver of the system: the index map and the defaults.
class TDriverStorage : public TDriverStorageWithTypedElements {
public:
    using TDriverStorageWithTypedElements::TDriverStorageWithTypedElements;
    const char* ClassName() const override { return "TDriverStorage"; }

protected:
    // The sections, then the factory values of the settings whose zero the meter refuses.
    void DoFill() override;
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
    template <class T>
    void CreateRange(int32_t first, int32_t last) {
        for (int32_t i = first; i <= last; ++i) SetDriverElement<T>(i);
    }
};

}  // namespace kt2
