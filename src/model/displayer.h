#pragma once
// GUI displayers: bind one edit-storage element to whatever control a page shows it in. The page
// installs two callbacks; the model never sees the control. A displayer registers itself with the
// GUI element of its parameter when created and unregisters itself when freed.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/driver_storage.h"
#include "model/gui_driver.h"
#include "model/storage_elements.h"

namespace kt2 {

class TGUIDisplayer;

// What a displayer class needs before it exists: its name and the storage class it works with.
struct TGUIDisplayerClass {
    const char* Name;
    const char* StorageClassName;
    bool (*AcceptsStorage)(const TDriverElementStorage& element);
};

class TGUIDisplayer {
public:
    using TCallback = std::function<void(TGUIDisplayer& sender)>;

    virtual ~TGUIDisplayer();
    TGUIDisplayer(const TGUIDisplayer&) = delete;
    TGUIDisplayer& operator=(const TGUIDisplayer&) = delete;

    const char* ClassName() const { return Class_->Name; }
    // The storage element class the displayer works with.
    const char* GetStorageElementClass() const { return Class_->StorageClassName; }

    // nullptr once the GUI element has been freed.
    TDriverElementGUI* GUIElement() const { return GUIElement_; }
    TDriverElementStorage* StorageElement() const { return StorageElement_; }
    // The element must be an instance of the storage class (or a descendant), else
    // "TGUIDisplayer.SetDriverElementStorage. Ожидается объект класса %s вместо %s.".
    void SetDriverElementStorage(TDriverElementStorage* element);

    // A reference left for the page.
    void* Tag() const { return Tag_; }
    void SetTag(void* tag) { Tag_ = tag; }

    const TCallback& OnGetValueFromControl() const { return OnGetValueFromControl_; }
    const TCallback& OnSetValueIntoControl() const { return OnSetValueIntoControl_; }
    void SetOnGetValueFromControl(TCallback callback) { OnGetValueFromControl_ = std::move(callback); }
    void SetOnSetValueIntoControl(TCallback callback) { OnSetValueIntoControl_ = std::move(callback); }

    // Run the callback when it is set.
    void GetValueFromControl();
    void SetValueIntoControl();

protected:
    // "TGUIDisplayer.Create. Ошибочные входные данные. Класс %s." when either element is null; then
    // binds the storage element and registers with the GUI element.
    TGUIDisplayer(TDriverElementGUI* guiElement, TDriverElementStorage* storageElement,
                  const TGUIDisplayerClass& cls);

private:
    friend class TDriverElementGUI;

    const TGUIDisplayerClass* Class_;
    TDriverElementGUI* GUIElement_ = nullptr;
    TDriverElementStorage* StorageElement_ = nullptr;
    void* Tag_ = nullptr;
    TCallback OnGetValueFromControl_;
    TCallback OnSetValueIntoControl_;
};

// The class record of a displayer class D with D::kClassName and D::TStorage.
template <class D>
const TGUIDisplayerClass& GUIDisplayerClassOf() {
    static constexpr TGUIDisplayerClass cls{
        D::kClassName, D::TStorage::kClassName, [](const TDriverElementStorage& element) {
            return dynamic_cast<const typename D::TStorage*>(&element) != nullptr;
        }};
    return cls;
}

// A displayer of storage class S with typed access to its element.
template <class S>
class TGUIDisplayerOf : public TGUIDisplayer {
public:
    using TStorage = S;
    S& Element() const { return static_cast<S&>(*StorageElement()); }

protected:
    using TGUIDisplayer::TGUIDisplayer;
};

#define KT2_GUI_DISPLAYER(Name, Base)                                          \
public:                                                                        \
    static constexpr const char* kClassName = #Name;                           \
    Name(TDriverElementGUI* guiElement, TDriverElementStorage* storageElement) \
        : Base(guiElement, storageElement, GUIDisplayerClassOf<Name>()) {}     \
                                                                               \
protected:                                                                     \
    Name(TDriverElementGUI* guiElement, TDriverElementStorage* storageElement, \
         const TGUIDisplayerClass& cls)                                        \
        : Base(guiElement, storageElement, cls) {}                             \
                                                                               \
public:

#define KT2_SIMPLE_GUI_DISPLAYER(Name, Storage)           \
    class Name : public TGUIDisplayerOf<Storage> {        \
        KT2_GUI_DISPLAYER(Name, TGUIDisplayerOf<Storage>) \
    };

KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerBoolean, TElementStorageBoolean)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerByte, TElementStorageByte)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerShortint, TElementStorageShortint)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerWord, TElementStorageWord)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerLongint, TElementStorageLongint)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerFloat, TElementStorageFloat)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerChar, TElementStorageChar)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerChars2, TElementStorageChars2)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerChars5, TElementStorageChars5)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerChars8, TElementStorageChars8)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerChars9, TElementStorageChars9)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerChars11, TElementStorageChars11)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerChars16, TElementStorageChars16)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerChars64, TElementStorageChars64)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerDeviceDateTime, TElementStorageDeviceDateTime)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerR9DeviceStatus, TElementStorageR9DeviceStatus)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerArchivingSeconds, TElementStorageArchivingSeconds)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerArchivingMinPkeHistograms, TElementStorageArchivingMinPkeHistograms)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerCalibrationCoefficients, TElementStorageCalibrationCoefficients)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerPassword, TElementStoragePassword)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerInterfaceOnePort, TElementStorageInterfaceOnePort)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerInterfaceOnePortAdd, TElementStorageInterfaceOnePortAdd)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerIPAddress, TElementStorageIPAddress)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerImpulseIOTypes, TElementStorageImpulseIOTypes)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerImpulseIOTelemetry, TElementStorageImpulseIOTelemetry)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerImpulseIOTelealarm, TElementStorageImpulseIOTelealarm)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerMeterConstant, TElementStorageMeterConstant)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerDeviations, TElementStorageDeviations)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerScheduleDays, TElementStorageScheduleDays)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerScheduleWeeks, TElementStorageScheduleWeeks)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerScheduleSeasons, TElementStorageScheduleSeasons)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerScheduleEspecials, TElementStorageScheduleEspecials)
KT2_SIMPLE_GUI_DISPLAYER(TGUIDisplayerMaxLoadZones, TElementStorageMaxLoadZones)

#undef KT2_SIMPLE_GUI_DISPLAYER

// Displayers with one 32-bit value for the page (zero at creation).
#define KT2_GUI_DISPLAYER_WITH_VALUE(Name, Base)                 \
    class Name : public Base {                                   \
        KT2_GUI_DISPLAYER(Name, Base)                            \
        int32_t PageValue() const { return PageValue_; }         \
        void SetPageValue(int32_t value) { PageValue_ = value; } \
                                                                 \
    private:                                                     \
        int32_t PageValue_ = 0;                                  \
    };

KT2_GUI_DISPLAYER_WITH_VALUE(TGUIDisplayerDisplayOneGroup, TGUIDisplayerOf<TElementStorageDisplayOneGroup>)
KT2_GUI_DISPLAYER_WITH_VALUE(TGUIDisplayerAnharmonicityOneHarmonic, TGUIDisplayerFloat)
KT2_GUI_DISPLAYER_WITH_VALUE(TGUIDisplayerMaxPower, TGUIDisplayerFloat)
KT2_GUI_DISPLAYER_WITH_VALUE(TGUIDisplayerMaxPowerReset, TGUIDisplayerBoolean)

#undef KT2_GUI_DISPLAYER_WITH_VALUE

// Owns every displayer it creates and frees them all when destroyed. Each page owns one.
class TGUIDisplayersFactory {
public:
    TGUIDisplayersFactory() = default;
    ~TGUIDisplayersFactory();
    TGUIDisplayersFactory(const TGUIDisplayersFactory&) = delete;
    TGUIDisplayersFactory& operator=(const TGUIDisplayersFactory&) = delete;

    template <class D>
    D* CreateDisplayer(TDriverElementGUI* guiElement, TDriverElementStorage* storageElement) {
        static_assert(std::is_base_of_v<TGUIDisplayer, D>);
        auto displayer = std::make_unique<D>(guiElement, storageElement);
        D* result = displayer.get();
        Displayers_.push_back(std::move(displayer));
        return result;
    }

    // The displayer of a parameter: its GUI element and its element in the storage driver.
    template <class D>
    D* CreateDisplayer(const TCustomDriverGUI& gui, const TCustomDriverStorage& storage,
                       const TIndexedParameter& parameter) {
        return CreateDisplayer<D>(gui.ReturnDriverElement(parameter), storage.ReturnDriverElement(parameter));
    }

    int Count() const { return static_cast<int>(Displayers_.size()); }
    TGUIDisplayer* Displayers(int position) const {
        return Displayers_.at(static_cast<size_t>(position)).get();
    }

private:
    std::vector<std::unique_ptr<TGUIDisplayer>> Displayers_;
};

}  // namespace kt2
