/*
 * Carries parameter values between the page controls, the edit storage and the exchange storage,
 * verifying them on the way. Before a write, values go from the controls into the edit storage,
 * are verified there, and only then does the commands driver prepare. After a read the path runs
 * back: exchange storage, edit storage, verifier, then a post to the main window, whose answer
 * through DisplayParameters fills the controls.
 */
#include "model/drivers_manager.h"

#include <vector>

#include "common/contracts.h"
#include "common/exceptions.h"

namespace kt2 {

namespace {

// Driver pointers stay null until their Init step has run, so the pointer is tested here, under
// the calling operation's name, before it is dereferenced.
template <class T>
T& Required(T* driver, const char* where) {
    CheckPreConditions(driver != nullptr, where);
    return *driver;
}

}  // namespace

TExecuteCommandsList& TDriversManager::GetExecuteCommandsList() const {
    return Required(Drivers_->Commands(), "TDriversManager.GetExecuteCommandsList").GetExecuteCommandsList();
}

bool TDriversManager::PrepareReading(const TParametersList& list) {
    Required(Drivers_->Commands(), "TDriversManager.PrepareReading").PrepareReading(list);
    return true;
}

bool TDriversManager::PrepareWriting(const TParametersList& list) {
    // Looked up before the controls are read, so a missing commands driver is noticed before the
    // edit storage changes.
    TCustomDriverCommands& commands = Required(Drivers_->Commands(), "TDriversManager.PrepareWriting");
    if (!TakeAndVerifyForWriting(list)) return false;
    commands.PrepareWriting(list);
    return true;
}

bool TDriversManager::TakeAndVerifyForWriting(const TParametersList& list) {
    TCustomDriverVerifier& verifier = Required(Drivers_->Verifier(), "TDriversManager.TakeAndVerifyForWriting");
    // The verifier is bound to the edit storage, so the control values must get there first;
    // otherwise it would judge the old ones.
    Drivers_->GetValuesFromControls(list);
    std::string message;
    const bool passed = verifier.VerifyBeforeWriting(list, message);
    if (!passed && MainWindow_) MainWindow_->PostVerificationFail(vfkBeforeWriting, message);
    return passed;
}

bool TDriversManager::VerifyAndShow(const TParametersList& list, bool refresh) {
    TCustomDriverVerifier& verifier = Required(Drivers_->Verifier(), "TDriversManager.VerifyAndShow");
    std::vector<std::string> failures;
    auto display = std::make_unique<TParametersList>();
    const bool passed = verifier.VerifyAfterReading(list, *display, failures);
    // Without a window the verification has still run, but its results are dropped. The returned
    // true does not tell whether the values passed.
    if (!MainWindow_) return true;
    if (!passed) {
        for (std::string& text : failures) MainWindow_->PostVerificationFail(vfkAfterReading, std::move(text));
        MainWindow_->PostVerificationFail(vfkSummary, kVerificationSummary);
    }
    MainWindow_->PostShowValues(std::move(display), refresh);
    return true;
}

void TDriversManager::CopyWrittenParamsToExchange(const TParametersList& writtenParams) {
    TCustomDriverStorage& exchange = Required(Drivers_->ExchangeStorage(), "TDriversManager.CopyWrittenParamsToExchange");
    // The receiving storage makes the call and the source is the argument; ApplyReadResults does
    // the same with the two storages swapped.
    exchange.GetValuesFromStorage(writtenParams, Required(Drivers_->EditStorage(), "TDriversManager.CopyWrittenParamsToExchange"));
}

void TDriversManager::ApplyReadResults() {
    TCustomDriverCommands& commands = Required(Drivers_->Commands(), "TDriversManager.ApplyReadResults");
    TParametersList list;
    commands.ReturnExecutedReadParams(list);
    // Nothing read means no copy, no verification and no post, so the display stays as it was.
    if (list.Empty()) return;
    Required(Drivers_->EditStorage(), "TDriversManager.ApplyReadResults")
        .GetValuesFromStorage(list, Required(Drivers_->ExchangeStorage(), "TDriversManager.ApplyReadResults"));
    VerifyAndShow(list, false);
}

bool TDriversManager::WriteDataFile(const std::string& fileName, const TParametersList& list, const std::string& dataSetKind) {
    return Required(Drivers_->FileDriver(), "TDriversManager.WriteDataFile").WriteData(fileName, list, dataSetKind);
}

bool TDriversManager::ReadDataFile(const std::string& fileName, TParametersList& list, std::string& dataSetKind) {
    return Required(Drivers_->FileDriver(), "TDriversManager.ReadDataFile").ReadData(fileName, list, dataSetKind);
}

bool TDriversManager::ReadDataFileTitle(const std::string& fileName, std::string& dataSetKind) {
    return Required(Drivers_->FileDriver(), "TDriversManager.ReadDataFileTitle").ReadTitleDataOnly(fileName, dataSetKind);
}

void TDriversManager::DisplayParameters(int message, std::unique_ptr<TParametersList> list) {
    if (message != kWMShowValues) throw Exception("TDriversManager.DisplayParameters.Неверный номер сообщения");
    // A null list is ignored; otherwise the list is freed on return, since this method owns it.
    if (list) Drivers_->SetValuesIntoControls(*list);
}

}  // namespace kt2
