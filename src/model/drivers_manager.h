#pragma once
// The operations that move values between the drivers: after reading from the meter, before writing
// to it, when a data file is opened or saved.

#include <memory>
#include <string>

#include "model/drivers.h"
#include "model/parameters_list.h"

namespace kt2 {

// Message numbers shared with the main window.
inline constexpr int kWMShowValues = 1113;
inline constexpr int kWMVerificationFail = 1122;

enum TVerificationFailKind : int {
    vfkAfterReading = 0,   // one failure line after reading
    vfkBeforeWriting = 1,  // the failure before writing
    vfkSummary = 2,        // the summary after reading
};

// The main window as the model sees it. Both calls are posts: the window handles them later, on its
// own thread, in the order posted.
class IParametersMainWindow {
public:
    virtual ~IParametersMainWindow() = default;
    // WM_SHOW_VALUES: show these parameters' values (the receiver owns the list); refresh is true when the
    // values came from a data file. The window answers by calling TDriversManager::DisplayParameters.
    virtual void PostShowValues(std::unique_ptr<TParametersList> list, bool refresh) = 0;
    // WM_VERIFICATION_FAIL.
    virtual void PostVerificationFail(TVerificationFailKind kind, std::string text) = 0;
};

class TDriversManager {
public:
    explicit TDriversManager(TDrivers& drivers) : Drivers_(&drivers) {}
    TDriversManager(const TDriversManager&) = delete;
    TDriversManager& operator=(const TDriversManager&) = delete;

    const char* ClassName() const { return "TDriversManager"; }
    TDrivers& Drivers() const { return *Drivers_; }

    // The window that receives the notifications (not owned; nullptr: none are sent).
    void SetMainWindow(IParametersMainWindow* window) { MainWindow_ = window; }
    IParametersMainWindow* MainWindow() const { return MainWindow_; }

    TExecuteCommandsList& GetExecuteCommandsList() const;
    // Lets the commands driver prepare reading of the list; true.
    bool PrepareReading(const TParametersList& list);
    // TakeAndVerifyForWriting; only when it passes, the commands driver prepares writing. The verification result.
    bool PrepareWriting(const TParametersList& list);
    // Takes the list's values from the page controls into the edit storage and verifies them there;
    // on failure posts WM_VERIFICATION_FAIL kind 1 with the text. The verification result.
    bool TakeAndVerifyForWriting(const TParametersList& list);
    // Verifies the list in the edit storage after the values arrived and posts the parameters that passed
    // for display (failure lines, then the summary, then WM_SHOW_VALUES). True.
    bool VerifyAndShow(const TParametersList& list, bool refresh);
    // Before a write entry gathers its data: the values of the parameters it writes go from the edit
    // storage into the exchange storage.
    void CopyWrittenParamsToExchange(const TParametersList& writtenParams);
    // End of an exchange: the values read by executed entries go from the exchange storage into the edit
    // storage, then VerifyAndShow (refresh false). Nothing happens when nothing was read.
    void ApplyReadResults();

    bool WriteDataFile(const std::string& fileName, const TParametersList& list, const std::string& dataSetKind);
    bool ReadDataFile(const std::string& fileName, TParametersList& list, std::string& dataSetKind);
    bool ReadDataFileTitle(const std::string& fileName, std::string& dataSetKind);

    // The handler of WM_SHOW_VALUES: shows the list through the GUI driver and frees it. Another message
    // number raises "TDriversManager.DisplayParameters.Неверный номер сообщения".
    void DisplayParameters(int message, std::unique_ptr<TParametersList> list);

    static constexpr const char* kVerificationSummary =
        "Полученные данные не прошли верификацию. Подробности на закладке \"Протокол работы\".";

private:
    TDrivers* Drivers_;
    IParametersMainWindow* MainWindow_ = nullptr;
};

}  // namespace kt2
