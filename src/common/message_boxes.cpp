/*
 * Holds the process-wide pointer to the message box implementation and the two window titles, and
 * builds the requests passed to that implementation. The Show methods and AskYesNo all go through
 * ShowMessageBox to the virtual ExecuteMessageBox, so an implementation handles modal boxes in one
 * place. SetMessageBoxes must have been called before MessageBoxes is used. One mutex guards both
 * titles, while the pointer is atomic.
 */
#include "common/message_boxes.h"

#include <atomic>
#include <mutex>

#include "common/exceptions.h"

namespace kt2 {

namespace {

// The atomic covers only the pointer. Whoever installs the object must keep it alive until it is
// replaced.
std::atomic<IMessageBoxes*> gMessageBoxes{nullptr};

// A function-local static is built on first use, so the titles also work during static
// initialization of other files.
std::mutex& TitlesMutex() {
    static std::mutex m;
    return m;
}

std::string& ApplicationTitleSlot() {
    static std::string s = "Конфигуратор KT2-7.10(R9) M";
    return s;
}

// Copies the application title once, on first use; a later SetApplicationTitle does not change
// this caption. Call it with TitlesMutex held, since it reads the other slot.
std::string& MainWindowCaptionSlot() {
    static std::string s = ApplicationTitleSlot();
    return s;
}

}  // namespace

TModalResult ButtonResult(TMsgDlgBtn button) {
    switch (button) {
        case mbYes: return mrYes;
        case mbNo: return mrNo;
        case mbOK: return mrOk;
        case mbCancel: return mrCancel;
        case mbAbort: return mrAbort;
        case mbRetry: return mrRetry;
        case mbIgnore: return mrIgnore;
        case mbAll: return mrAll;
        case mbNoToAll: return mrNoToAll;
        case mbYesToAll: return mrYesToAll;
        case mbHelp: return mrNone;
    }
    return mrNone;
}

std::string ButtonCaption(TModalResult result) {
    switch (result) {
        case mrOk: return "OK";
        case mrCancel: return "Отмена";
        case mrAbort: return "Завершить";
        case mrRetry: return "Повтор";
        case mrIgnore: return "Игнорировать";
        case mrYes: return "Да";
        case mrNo: return "Нет";
        case mrAll: return "Все";
        case mrNoToAll: return "Нет Всем";
        case mrYesToAll: return "Да Всем";
        case mrNone: break;
    }
    return "";
}

// mbHelp needs its own case: its result is mrNone, whose caption is empty.
std::string ButtonCaption(TMsgDlgBtn button) {
    return button == mbHelp ? "Помощь" : ButtonCaption(ButtonResult(button));
}

// Returns a copy made under the lock, so no reference to the shared string leaves it.
std::string ApplicationTitle() {
    std::lock_guard lock(TitlesMutex());
    return ApplicationTitleSlot();
}

void SetApplicationTitle(std::string_view title) {
    std::lock_guard lock(TitlesMutex());
    ApplicationTitleSlot() = std::string(title);
}

std::string MainWindowCaption() {
    std::lock_guard lock(TitlesMutex());
    return MainWindowCaptionSlot();
}

void SetMainWindowCaption(std::string_view caption) {
    std::lock_guard lock(TitlesMutex());
    MainWindowCaptionSlot() = std::string(caption);
}

// The caption is taken at the time of the call; a later caption change does not reach the record.
TForMyMessage MakeWaitMessage(int top, std::string_view text) {
    TForMyMessage m;
    m.top = top;
    m.caption = MainWindowCaption();
    m.text = std::string(text);
    m.kind = mmkWait;
    return m;
}

// An absent caption is passed on as absent, leaving the choice of the application title to
// ExecuteMessageBox.
TModalResult IMessageBoxes::ShowMessageBox(std::string_view text, TMsgDlgType kind, TMsgDlgButtons buttons,
                                           std::optional<std::string> caption, TMessageTextMode textMode) {
    TMessageBoxRequest r;
    r.text = std::string(text);
    r.kind = kind;
    r.buttons = buttons;
    r.caption = std::move(caption);
    r.textMode = textMode;
    return ExecuteMessageBox(r);
}

void IMessageBoxes::ShowWarning(std::string_view text, TMessageTextMode textMode) {
    ShowMessageBox(text, mtWarning, mbOKOnly, std::nullopt, textMode);
}

void IMessageBoxes::ShowError(std::string_view text, TMessageTextMode textMode) {
    ShowMessageBox(text, mtError, mbOKOnly, std::nullopt, textMode);
}

void IMessageBoxes::ShowInformation(std::string_view text, TMessageTextMode textMode) {
    ShowMessageBox(text, mtInformation, mbOKOnly, std::nullopt, textMode);
}

TModalResult IMessageBoxes::AskYesNo(std::string_view text, TMessageTextMode textMode) {
    switch (ShowMessageBox(text, mtConfirmation, mbYesNo, std::nullopt, textMode)) {
        case mrYes: return mrYes;
        case mrNo:
        case mrCancel:  // closed without a button
            return mrNo;
        // Reached when an implementation returns a result such as mrOk, which the Yes/No box does
        // not offer.
        default: throw Exception("Выход кода результата за диапазон допустимых значений.");
    }
}

void SetMessageBoxes(IMessageBoxes* boxes) { gMessageBoxes.store(boxes); }

// The reference is valid only while the installed object lives, so fetch it anew rather than
// storing it.
IMessageBoxes& MessageBoxes() {
    IMessageBoxes* boxes = gMessageBoxes.load();
    Assert(boxes != nullptr, "Не заданы окна сообщений");
    return *boxes;
}

bool HasMessageBoxes() { return gMessageBoxes.load() != nullptr; }

}  // namespace kt2
