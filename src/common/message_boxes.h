#pragma once
// The message boxes of the program behind an interface. The Qt side implements IMessageBoxes;
// core code and tests never open a real modal box. Used on the user-interface thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kt2 {

// Message kinds, each shown with its standard icon.
enum TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : uint8_t { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };

// A set of buttons: one bit per TMsgDlgBtn.
using TMsgDlgButtons = uint16_t;
constexpr TMsgDlgButtons MsgDlgButton(TMsgDlgBtn b) { return static_cast<TMsgDlgButtons>(1u << b); }
constexpr bool HasButton(TMsgDlgButtons set, TMsgDlgBtn b) { return (set & MsgDlgButton(b)) != 0; }
constexpr TMsgDlgButtons mbOKOnly = MsgDlgButton(mbOK);
constexpr TMsgDlgButtons mbYesNo = MsgDlgButton(mbYes) | MsgDlgButton(mbNo);
constexpr TMsgDlgButtons mbYesNoCancel = mbYesNo | MsgDlgButton(mbCancel);
constexpr TMsgDlgButtons mbOKCancel = MsgDlgButton(mbOK) | MsgDlgButton(mbCancel);
constexpr TMsgDlgButtons mbAbortRetryIgnore = MsgDlgButton(mbAbort) | MsgDlgButton(mbRetry) | MsgDlgButton(mbIgnore);

// The result of a box: the pressed button. A box closed without a button (Esc, the close button)
// returns mrCancel.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

// The result of a button; mbHelp has none (mrNone).
TModalResult ButtonResult(TMsgDlgBtn button);
// The Russian caption of a button by its result ("OK", "Отмена", ..., "Да Всем"); "" for mrNone.
std::string ButtonCaption(TModalResult result);
// The same by button, including mbHelp ("Помощь").
std::string ButtonCaption(TMsgDlgBtn button);

// How the text of a box is shown. Indexed text draws the markup ("~" subscript, "^" superscript,
// "@" Greek letter); a text that carries user data (a file name such as "PROGRA~1", an exception
// message) must be shown as plain text.
enum TMessageTextMode : uint8_t { tmIndexed, tmPlain };

struct TMessageBoxRequest {
    std::string text;
    TMsgDlgType kind = mtInformation;
    TMsgDlgButtons buttons = mbOKOnly;
    std::optional<std::string> caption;  // the application title when absent
    TMessageTextMode textMode = tmIndexed;
};

// Kinds of the wait window.
enum TMyMessageKind : uint8_t { mmkError = 0, mmkInformation = 1, mmkQuestion = 2, mmkWait = 3 };

// The record of the wait window.
struct TForMyMessage {
    int top = 0;  // top offset of the text and icon, pixels
    std::string caption;
    std::string text;
    TMyMessageKind kind = mmkWait;
    std::vector<std::string> buttons;  // zero, one or two captions
};

// The caption of the program's boxes ("Конфигуратор KT2-7.10(R9) M" until set otherwise).
std::string ApplicationTitle();
void SetApplicationTitle(std::string_view title);
// The main window stores its caption here at start-up for the wait window.
std::string MainWindowCaption();
void SetMainWindowCaption(std::string_view caption);

// A wait record: kind wait, no buttons, the main window's caption.
TForMyMessage MakeWaitMessage(int top, std::string_view text);

class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;

    // Shows a modal box and returns the pressed button's result.
    virtual TModalResult ExecuteMessageBox(const TMessageBoxRequest& request) = 0;
    // The box with "Больше не показывать это сообщение": the check box starts with `flag`, and
    // after the box closes (in any way) `flag` holds its final state.
    virtual void ShowMessageWithRepeatOption(const std::string& text, const std::string& caption, bool& flag) = 0;
    // The wait window the user cannot close: shown without waiting, closed by the program.
    // A second show replaces the first window.
    virtual void ShowWaitMessage(const TForMyMessage& message) = 0;
    virtual void CloseWaitMessage() = 0;

    TModalResult ShowMessageBox(std::string_view text, TMsgDlgType kind, TMsgDlgButtons buttons,
                                std::optional<std::string> caption = std::nullopt,
                                TMessageTextMode textMode = tmIndexed);
    void ShowWarning(std::string_view text, TMessageTextMode textMode = tmIndexed);
    void ShowError(std::string_view text, TMessageTextMode textMode = tmIndexed);
    void ShowInformation(std::string_view text, TMessageTextMode textMode = tmIndexed);
    // Yes or No; a box closed without a button counts as No. Any other result raises
    // kt2::Exception "Выход кода результата за диапазон допустимых значений.".
    TModalResult AskYesNo(std::string_view text, TMessageTextMode textMode = tmIndexed);
};

// The process-wide message boxes (not owned). MessageBoxes() fails an assertion when none is set.
void SetMessageBoxes(IMessageBoxes* boxes);
IMessageBoxes& MessageBoxes();
bool HasMessageBoxes();

}  // namespace kt2
