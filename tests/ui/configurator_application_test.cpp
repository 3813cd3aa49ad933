/*
 * Checks that an exception leaving a Qt event handler ends up in an error box and that events are
 * still delivered afterwards. One event is sent directly and the other goes through the posted
 * queue, while a recorder installed for the scope of the test collects the boxes.
 */
#include "ui/configurator_application.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include "common/exceptions.h"
#include "common/recording_message_boxes.h"

namespace kt2 {
namespace {

class TThrowingObject : public QObject {
protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) throw ECaseOutOfBounds("TMainForm.SetActiveFrame");
        // An int carries no message, so this one has to produce the general "Неизвестная ошибка"
        // text.
        if (event->type() == QEvent::User + 1) throw 42;
        return QObject::event(event);
    }
};

TEST(ConfiguratorApplicationTest, ExceptionsInEventHandlersAreShownAndTheLoopGoesOn) {
    ASSERT_NE(dynamic_cast<TConfiguratorApplication*>(QCoreApplication::instance()), nullptr);
    TRecordingMessageBoxes boxes;
    TScopedMessageBoxes installed(&boxes);
    TThrowingObject object;

    QEvent sent(QEvent::User);
    // An event whose handler threw counts as not handled.
    EXPECT_FALSE(QCoreApplication::sendEvent(&object, &sent));
    QCoreApplication::postEvent(&object, new QEvent(static_cast<QEvent::Type>(QEvent::User + 1)));
    QCoreApplication::sendPostedEvents(&object);

    ASSERT_EQ(boxes.BoxCount(), 2u);
    const TMessageBoxRequest& first = boxes.Calls()[0].request;
    EXPECT_EQ(first.text,
              "В методе TMainForm.SetActiveFrame оператор case получил параметр вне границ ожидания");
    EXPECT_EQ(first.kind, mtError);
    EXPECT_EQ(first.textMode, tmPlain);
    EXPECT_EQ(boxes.LastBox().request.text, "Неизвестная ошибка");
}

}  // namespace
}  // namespace kt2
