/*
 * Checks the message box calls through TRecordingMessageBoxes, which takes its answers from the
 * test and keeps each request, caption and result for inspection. An answer has to be set before
 * the call that uses it. The last test covers the process-wide access through MessageBoxes(),
 * where scoped installers nest.
 */
#include "common/message_boxes.h"

#include <gtest/gtest.h>

#include "common/exceptions.h"
#include "common/recording_message_boxes.h"

namespace kt2 {
namespace {

TEST(MessageBoxes, ButtonCaptions) {
    const std::pair<TMsgDlgBtn, const char*> table[] = {
        {mbOK, "OK"},          {mbCancel, "Отмена"},   {mbAbort, "Завершить"}, {mbRetry, "Повтор"},
        {mbIgnore, "Игнорировать"}, {mbYes, "Да"},     {mbNo, "Нет"},          {mbAll, "Все"},
        {mbNoToAll, "Нет Всем"}, {mbYesToAll, "Да Всем"}, {mbHelp, "Помощь"},
    };
    for (auto [button, caption] : table) {
        EXPECT_EQ(ButtonCaption(button), caption);
        // Help has no result of its own: ButtonResult gives mrNone, whose caption is empty, so the
        // trip from button to result and back cannot work for it.
        if (button != mbHelp) {
            EXPECT_EQ(ButtonCaption(ButtonResult(button)), caption);
        }
    }
    EXPECT_EQ(ButtonResult(mbHelp), mrNone);
    EXPECT_EQ(ButtonCaption(mrNone), "");
}

TEST(MessageBoxes, AskYesNoMapsTheResults) {
    TRecordingMessageBoxes boxes;
    const std::pair<TModalResult, TModalResult> table[] = {
        {mrYes, mrYes}, {mrNo, mrNo}, {mrCancel, mrNo},  // closed with Esc or the close button
    };
    for (auto [answer, expected] : table) {
        boxes.Answer(answer);
        EXPECT_EQ(boxes.AskYesNo("Удалить подключение?"), expected);
    }
    // Holds the box from the last round of the loop above.
    const auto& box = boxes.LastBox();
    EXPECT_EQ(box.request.kind, mtConfirmation);
    EXPECT_EQ(box.request.buttons, mbYesNo);
    // AskYesNo must throw on a result outside its three expected ones instead of taking it for a
    // No.
    for (TModalResult other : {mrOk, mrAbort, mrNone, mrYesToAll}) {
        boxes.Answer(other);
        try {
            boxes.AskYesNo("?");
            ADD_FAILURE() << other;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Выход кода результата за диапазон допустимых значений.");
        }
    }
}

TEST(MessageBoxes, RecordsKindsCaptionsAndPlainText) {
    TRecordingMessageBoxes boxes;
    boxes.ShowWarning("U~н~о~м");
    // The path has a '~' of its own, so the call asks for tmPlain. The warning above names no mode
    // and must be recorded as tmIndexed, with its '~' marks kept in the text.
    boxes.ShowError("Файл C:\\PROGRA~1\\a.ccnn не найден", tmPlain);
    boxes.ShowInformation("Готово");
    // No answer was set, so the recorder picks mrAbort by itself.
    EXPECT_EQ(boxes.ShowMessageBox("Повторить?", mtWarning, mbAbortRetryIgnore, std::string("Связь")), mrAbort);
    // Fatal, because the checks below index four calls.
    ASSERT_EQ(boxes.BoxCount(), 4u);
    const auto& c = boxes.Calls();
    EXPECT_EQ(c[0].request.kind, mtWarning);
    EXPECT_EQ(c[0].request.textMode, tmIndexed);
    EXPECT_EQ(c[1].request.kind, mtError);
    EXPECT_EQ(c[1].request.textMode, tmPlain);
    // A call without a caption takes the application title; the fourth call brings its own.
    EXPECT_EQ(c[1].caption, ApplicationTitle());
    EXPECT_EQ(c[2].result, mrOk);
    EXPECT_EQ(c[3].caption, "Связь");
    EXPECT_EQ(ApplicationTitle(), "Конфигуратор KT2-7.10(R9) M");
    EXPECT_EQ(boxes.Texts().front(), "U~н~о~м");
}

TEST(MessageBoxes, RepeatOptionAndWaitWindow) {
    TRecordingMessageBoxes boxes;
    bool flag = false;
    boxes.AnswerRepeatOption(true);
    boxes.ShowMessageWithRepeatOption("Текст", "Заголовок", flag);
    EXPECT_TRUE(flag);
    // The answer given above serves one call, so this one leaves the flag as it was.
    boxes.ShowMessageWithRepeatOption("Текст", "Заголовок", flag);  // no answer: unchanged
    EXPECT_TRUE(flag);
    // flagIn is the value on entry, true here because the first call had set it.
    EXPECT_TRUE(boxes.Calls()[1].flagIn);

    SetMainWindowCaption("Главное окно");
    const TForMyMessage wait = MakeWaitMessage(20, "Подождите...");
    EXPECT_EQ(wait.kind, mmkWait);
    EXPECT_EQ(wait.caption, "Главное окно");
    EXPECT_EQ(wait.top, 20);
    EXPECT_TRUE(wait.buttons.empty());
    boxes.ShowWaitMessage(wait);
    EXPECT_TRUE(boxes.WaitMessageShown());
    boxes.CloseWaitMessage();
    EXPECT_FALSE(boxes.WaitMessageShown());
}

TEST(MessageBoxes, ProcessWideInstaller) {
    // Needs a process in which no earlier test has left an implementation installed.
    ASSERT_FALSE(HasMessageBoxes());
    EXPECT_THROW(MessageBoxes(), EAssertionFailed);
    // Declared before the scopes, so both recorders outlive the installers that point to them.
    TRecordingMessageBoxes outer, inner;
    {
        TScopedMessageBoxes a(&outer);
        {
            TScopedMessageBoxes b(&inner);
            MessageBoxes().ShowError("x");
        }
        // The end of the inner scope brought the outer recorder back, so "x" went to inner and "y"
        // goes to outer.
        MessageBoxes().ShowError("y");
    }
    EXPECT_FALSE(HasMessageBoxes());
    EXPECT_EQ(inner.Texts(), std::vector<std::string>{"x"});
    EXPECT_EQ(outer.Texts(), std::vector<std::string>{"y"});
}

}  // namespace
}  // namespace kt2
