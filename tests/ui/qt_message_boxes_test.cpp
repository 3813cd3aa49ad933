/*
 * Opens real modal boxes and the wait window and operates them as a user would. A modal call
 * blocks the test, so a TModalDriver created just before it acts from a timer inside the box's own
 * event loop; what it sees is stored in locals and checked once the call returns. The wait window
 * does not block and is driven directly. Its deletion is deferred, so those tests deliver the
 * pending delete events themselves.
 */
#include "ui/qt_message_boxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "common/recording_message_boxes.h"
#include "ui/ix_label.h"
#include "ui/message_dialog.h"

namespace kt2 {
namespace {

// Runs `action` on the modal window once it opens; a window still open 3 s later is closed, so that
// no test can hang. Lives on the stack around the call that opens the box.
class TModalDriver {
public:
    explicit TModalDriver(std::function<void(QWidget*)> action) : FAction(std::move(action)) {
        // The clock starts with the driver, not with the window, so the 3 seconds include the time
        // before the box opens.
        FClock.start();
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
        FTimer.start(10);
    }

private:
    // Runs every 10 ms while an event loop is active. The first modal window seen gets the action;
    // later ticks only watch the time.
    void Tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (!FDone) {
            // Set before the action runs, because the action may process events and let the timer
            // fire again.
            FDone = true;
            FAction(modal);
        } else if (FClock.elapsed() > 3000) {
            modal->close();
            // A window may refuse close(), so it is hidden as well, which ends a dialog's modal
            // loop.
            modal->hide();
        }
    }

    std::function<void(QWidget*)> FAction;
    QTimer FTimer;
    QElapsedTimer FClock;
    bool FDone = false;
};

// Clicks the first button with this caption. If there is none the failure is only recorded and the
// box stays open until the driver closes it.
void PressButton(QWidget* window, const char* caption) {
    for (auto* button : window->findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(caption)) return button->click();
    ADD_FAILURE() << "no button " << caption;
}

struct TEscapeCase {
    const char* Name;
    TMsgDlgButtons Buttons;
    TModalResult Result;
};

TEST(QtMessageBoxesTest, EscapeAndCloseButton) {
    const TEscapeCase cases[] = {
        {"Yes/No: Esc is No", mbYesNo, mrNo},
        {"Yes/No/Cancel: Esc is Cancel", mbYesNoCancel, mrCancel},
        {"OK: Esc is OK", mbOKOnly, mrOk},
        {"Abort/Retry/Ignore: Esc does nothing, the close button cancels", mbAbortRetryIgnore, mrCancel},
    };
    for (const TEscapeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMessageBoxRequest request;
        request.text = "Текст";
        request.buttons = c.Buttons;
        TMessageDialog dialog(request);
        TModalDriver escape([](QWidget* modal) {
            QWidget* focus = QApplication::focusWidget();
            // The key goes to the widget with the focus, as real typing would, but only if that
            // widget belongs to this dialog; otherwise the dialog itself gets it.
            QTest::keyClick(focus && focus->window() == modal ? focus : modal, Qt::Key_Escape);
            // Abort/Retry/Ignore is still open after Esc, so here the close button produces its
            // mrCancel.
            if (modal->isVisible()) modal->close();
        });
        EXPECT_EQ(dialog.Execute(), c.Result);
    }
}

TEST(QtMessageBoxesTest, AskYesNoThroughTheInterface) {
    TQtMessageBoxes boxes;
    TScopedMessageBoxes installed(&boxes);

    QStringList captions;
    QString title;
    TModalDriver yesNoEsc([&](QWidget* modal) {
        title = modal->windowTitle();
        for (auto* button : modal->findChildren<QPushButton*>()) captions << button->text();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(MessageBoxes().AskYesNo("Удалить?"), mrNo);
    EXPECT_EQ(captions, (QStringList{"Да", "Нет"}));
    EXPECT_EQ(title.toStdString(), ApplicationTitle());

    // The earlier driver is still alive, but its action is spent, so it leaves this box alone
    // unless 3 seconds have passed since it was created.
    TModalDriver yesNoClose([](QWidget* modal) { modal->close(); });
    EXPECT_EQ(MessageBoxes().AskYesNo("Удалить?"), mrNo);

    TModalDriver yesNoYes([](QWidget* modal) { PressButton(modal, "Да"); });
    EXPECT_EQ(MessageBoxes().AskYesNo("Удалить?"), mrYes);
}

TEST(QtMessageBoxesTest, TextIsIndexedUnlessPlain) {
    TQtMessageBoxes boxes;
    std::string indexed;
    int indexedWidth = 0;
    TModalDriver readIndexed([&](QWidget* modal) {
        // Looked up by type and object name: an indexed text must be in a TIxLabel, whereas the
        // plain box below has to use a QLabel.
        if (auto* label = modal->findChild<TIxLabel*>("MainMessage")) {
            indexed = label->Caption();
            indexedWidth = label->width();
        }
        PressButton(modal, "OK");
    });
    EXPECT_EQ(boxes.ShowMessageBox("U~1 вне диапазона", mtError, mbOKOnly), mrOk);
    EXPECT_EQ(indexed, "U~1 вне диапазона");
    EXPECT_GT(indexedWidth, 0);

    QString plain;
    bool noIndexedLabel = false;
    TModalDriver readPlain([&](QWidget* modal) {
        noIndexedLabel = modal->findChild<TIxLabel*>() == nullptr;
        if (auto* label = modal->findChild<QLabel*>("MainMessage")) plain = label->text();
        PressButton(modal, "OK");
    });
    // In a file name "~1" is ordinary text; with indexes enabled it would be drawn as a subscript,
    // so the caller asks for tmPlain.
    boxes.ShowMessageBox("C:\\PROGRA~1\\a.kt2710sc", mtError, mbOKOnly, std::string("Ошибка"), tmPlain);
    EXPECT_EQ(plain.toStdString(), "C:\\PROGRA~1\\a.kt2710sc");
    EXPECT_TRUE(noIndexedLabel);
}

TEST(QtMessageBoxesTest, RepeatOptionFlagSurvivesTheCloseButton) {
    TQtMessageBoxes boxes;
    bool flag = false;
    bool started = true;
    TModalDriver tick([&](QWidget* modal) {
        auto* check = modal->findChild<QCheckBox*>();
        // Inside the lambda this returns from the lambda only, and the driver then closes the box
        // after its time limit.
        ASSERT_NE(check, nullptr);
        started = check->isChecked();
        EXPECT_EQ(check->text().toStdString(), "Больше не показывать это сообщение");
        check->click();
        modal->close();
    });
    // The flag works both ways: it gives the check box its initial state and receives the final
    // one, here although the box is closed without a button.
    boxes.ShowMessageWithRepeatOption("Текст", "Заголовок", flag);
    EXPECT_FALSE(started);
    EXPECT_TRUE(flag);

    TModalDriver keep([&](QWidget* modal) {
        started = modal->findChild<QCheckBox*>()->isChecked();
        PressButton(modal, "OK");
    });
    boxes.ShowMessageWithRepeatOption("Текст", "Заголовок", flag);
    EXPECT_TRUE(started);
    EXPECT_TRUE(flag);
}

TEST(QtMessageBoxesTest, WaitWindowClosesOnlyWhenTheProgramSays) {
    TQtMessageBoxes boxes;
    boxes.ShowWaitMessage(MakeWaitMessage(10, "Подождите..."));
    // A QPointer turns null when the form is deleted, which is what the last check of this test
    // relies on.
    QPointer<TMessageForm> form = boxes.WaitMessage();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form->findChildren<QPushButton*>().isEmpty());

    // Neither closing nor Esc by the user may remove the window; CloseWaitMessage() below does.
    form->close();
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());

    // Dragging the caption bar moves the window.
    auto* bar = form->findChild<QLabel*>("CaptionBar");
    ASSERT_NE(bar, nullptr);
    const QPoint start = form->pos();
    const QPoint grab = bar->mapToGlobal(QPoint(5, 5));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(grab), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    // The pointer moves by 40 and 20 pixels, from (5, 5) to (45, 25) within the bar, and the
    // global position moves by the same amount. The window must follow exactly.
    QMouseEvent move(QEvent::MouseMove, QPointF(45, 25), QPointF(grab + QPoint(40, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    EXPECT_EQ(form->pos(), start + QPoint(40, 20));

    boxes.CloseWaitMessage();
    // No event loop is running here, so the deferred deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
}

TEST(QtMessageBoxesTest, WaitWindowButtonGivesItsResult) {
    TForMyMessage message;
    message.kind = mmkQuestion;
    message.text = "Продолжить?";
    message.buttons = {"Да", "Нет"};
    // Allocated with new and not deleted here, because the form arranges its own deletion when it
    // finishes.
    auto* form = new TMessageForm(message);
    int finished = -1;
    QObject::connect(form, &TMessageForm::Finished, [&](int r) { finished = r; });
    form->ShowMessage();
    const auto buttons = form->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->x(), 60);
    // The buttons are 88 pixels apart: 60 + 88 = 148.
    EXPECT_EQ(buttons[1]->x(), 148);
    buttons[1]->click();
    EXPECT_EQ(finished, mrNo);
    // The form can still be read at this point because its deletion waits for the call below.
    EXPECT_FALSE(form->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace kt2
