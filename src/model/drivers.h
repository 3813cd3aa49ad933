#pragma once
// The driver set: the two storages and the commands, file, GUI, names and verifier drivers.
//
// The drivers are created once, in the fixed order of Init (later drivers take earlier ones as
// arguments), and never rebuilt: a second initialisation of any driver is refused, because other
// drivers and pages keep pointers into it. They are freed in the reverse order.
//
// The concrete classes come from their layers, so the initialisations are templates:
//   drivers.Init<TDriverStorage, TDriverCommandsQZ, TDriverFile, TDriverGUI, TDriverNames, TDriverVerifier>();

#include <functional>
#include <memory>
#include <type_traits>

#include "common/contracts.h"
#include "common/exceptions.h"
#include "model/communication_catalogue.h"
#include "model/driver_commands.h"
#include "model/driver_file.h"
#include "model/driver_storage.h"
#include "model/driver_verifier.h"
#include "model/parameters_list.h"

namespace kt2 {

class TCustomDriverNames;
class TCustomDriverGUI;

class TDrivers {
public:
    explicit TDrivers(TCommunicationCatalogue& catalogue) : Catalogue_(&catalogue) {}
    ~TDrivers();
    TDrivers(const TDrivers&) = delete;
    TDrivers& operator=(const TDrivers&) = delete;

    const char* ClassName() const { return "TDrivers"; }

    // Exchange storage, then edit storage, both of class T.
    template <class T>
    void InitStorageDrivers() {
        static_assert(std::is_base_of_v<TCustomDriverStorage, T>);
        if (ExchangeStorage_ || EditStorage_)
            throw Exception("TDrivers. Недопустимая повторная инициализация драйвера хранилища.");
        auto exchange = Build<T>(*Catalogue_);
        auto edit = Build<T>(*Catalogue_);
        ExchangeStorage_ = exchange.get();
        EditStorage_ = edit.get();
        Own(std::move(exchange));
        Own(std::move(edit));
    }
    // T(exchange storage, catalogue).
    template <class T>
    void InitCommandsDriver() {
        static_assert(std::is_base_of_v<TCustomDriverCommands, T>);
        RefuseReinitialisation(Commands_ != nullptr, "драйвера команд");
        CheckPreConditions(ExchangeStorage_ != nullptr, "TDrivers.InitCommandsDriver");
        auto driver = Build<T>(*ExchangeStorage_, *Catalogue_);
        Commands_ = driver.get();
        Own(std::move(driver));
    }
    // T(edit storage, catalogue).
    template <class T>
    void InitFileDriver() {
        static_assert(std::is_base_of_v<TCustomDriverFile, T>);
        RefuseReinitialisation(FileDriver_ != nullptr, "драйвера файла");
        CheckPreConditions(EditStorage_ != nullptr, "TDrivers.InitFileDriver");
        auto driver = Build<T>(*EditStorage_, *Catalogue_);
        FileDriver_ = driver.get();
        Own(std::move(driver));
    }
    // T(catalogue); T offers GetValuesFromControls / SetValuesIntoControls (const TParametersList&).
    template <class T>
    void InitGUIDriver() {
        RefuseReinitialisation(GUI_ != nullptr, "драйвера GUI");
        auto driver = Build<T>(*Catalogue_);
        T* gui = driver.get();
        GUI_ = gui;
        GetValuesFromControls_ = [gui](const TParametersList& list) { gui->GetValuesFromControls(list); };
        SetValuesIntoControls_ = [gui](const TParametersList& list) { gui->SetValuesIntoControls(list); };
        Own(std::move(driver));
    }
    // T(catalogue).
    template <class T>
    void InitNamesDriver() {
        RefuseReinitialisation(Names_ != nullptr, "драйвера имен");
        auto driver = Build<T>(*Catalogue_);
        Names_ = driver.get();
        Own(std::move(driver));
    }
    // T(edit storage, catalogue, names driver).
    template <class T>
    void InitVerifierDriver() {
        static_assert(std::is_base_of_v<TCustomDriverVerifier, T>);
        RefuseReinitialisation(Verifier_ != nullptr, "драйвера верификации");
        CheckPreConditions(EditStorage_ != nullptr && Names_ != nullptr, "TDrivers.InitVerifierDriver");
        auto driver = Build<T>(*EditStorage_, *Catalogue_, *Names_);
        Verifier_ = driver.get();
        Own(std::move(driver));
    }

    // The whole set in its fixed order.
    template <class TStorage, class TCommands, class TFile, class TGUI, class TNames, class TVerifier>
    void Init() {
        InitStorageDrivers<TStorage>();
        InitCommandsDriver<TCommands>();
        InitFileDriver<TFile>();
        InitGUIDriver<TGUI>();
        InitNamesDriver<TNames>();
        InitVerifierDriver<TVerifier>();
    }

    // nullptr until initialised.
    TCommunicationCatalogue& Catalogue() const { return *Catalogue_; }
    TCustomDriverCommands* Commands() const { return Commands_; }
    TCustomDriverStorage* ExchangeStorage() const { return ExchangeStorage_; }
    TCustomDriverFile* FileDriver() const { return FileDriver_; }
    TCustomDriverGUI* GUI() const { return GUI_; }
    TCustomDriverNames* Names() const { return Names_; }
    TCustomDriverStorage* EditStorage() const { return EditStorage_; }
    TCustomDriverVerifier* Verifier() const { return Verifier_; }

    // The GUI driver's transfers between the controls and the edit storage (nothing without a GUI driver).
    void GetValuesFromControls(const TParametersList& list) const;
    void SetValuesIntoControls(const TParametersList& list) const;

private:
    template <class T, class... Args>
    static std::unique_ptr<T> Build(Args&... args) {
        static_assert(std::is_base_of_v<TCustomDriver, T>);
        auto driver = std::make_unique<T>(args...);
        driver->Fill();
        return driver;
    }
    // "TDrivers. Недопустимая повторная инициализация <what>."
    static void RefuseReinitialisation(bool initialised, const char* what);
    void Own(std::unique_ptr<TCustomDriver> driver) { Owned_.push_back(std::move(driver)); }

    TCommunicationCatalogue* Catalogue_;
    TCustomDriverCommands* Commands_ = nullptr;
    TCustomDriverStorage* ExchangeStorage_ = nullptr;
    TCustomDriverFile* FileDriver_ = nullptr;
    TCustomDriverGUI* GUI_ = nullptr;
    TCustomDriverNames* Names_ = nullptr;
    TCustomDriverStorage* EditStorage_ = nullptr;
    TCustomDriverVerifier* Verifier_ = nullptr;
    std::function<void(const TParametersList&)> GetValuesFromControls_;
    std::function<void(const TParametersList&)> SetValuesIntoControls_;
    // In creation order; freed in reverse.
    std::vector<std::unique_ptr<TCustomDriver>> Owned_;
};

}  // namespace kt2
