#include "ui/ix_page_control.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kt2 {
namespace {

std::vector<std::string> gLog;

// A section frame that logs the activations it receives.
class TLoggingFrame : public QWidget {
public:
    TLoggingFrame(const char* name, QWidget* parent = nullptr) : QWidget(parent), FName(name) {
        MarkAsSectionFrame(this);
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == FrameActivateEvent) {
            gLog.push_back(FName);
            return true;
        }
        return QWidget::event(event);
    }

private:
    std::string FName;
};

TEST(IxPageControlTest, ActivationCascadesToTheVisibleFrame) {
    gLog.clear();
    TIxPageControl outer;
    // 0: a label and two frames on a page; the first frame is the one.
    auto* page0 = new QWidget;
    new QLabel("x", page0);
    new TLoggingFrame("first", page0);
    new TLoggingFrame("second", page0);
    outer.addTab(page0, "0");
    // 1: a nested page control whose pages are frames themselves.
    auto* page1 = new QWidget;
    auto* inner = new TIxPageControl(page1);
    inner->addTab(new TLoggingFrame("inner a"), "a");
    inner->addTab(new TLoggingFrame("inner b"), "b");
    outer.addTab(page1, "1");
    // 2: nothing to activate.
    outer.addTab(new QLabel("empty"), "2");
    EXPECT_TRUE(gLog.empty()) << "a hidden control passes nothing on";

    outer.show();
    outer.setCurrentIndex(1);
    outer.setCurrentIndex(2);
    outer.setCurrentIndex(0);
    inner->setCurrentIndex(1);  // on a hidden page: nothing
    outer.setCurrentIndex(1);
    inner->setCurrentIndex(0);
    EXPECT_EQ(gLog, (std::vector<std::string>{"inner a", "first", "inner b", "inner a"}));

    gLog.clear();
    QEvent activate(PageActivateEvent);
    QCoreApplication::sendEvent(&outer, &activate);
    EXPECT_EQ(gLog, (std::vector<std::string>{"inner a"}));
}

TEST(IxPageControlTest, PlainWidgetsAreNotFrames) {
    QWidget plain;
    EXPECT_FALSE(IsSectionFrame(&plain));
    MarkAsSectionFrame(&plain);
    EXPECT_TRUE(IsSectionFrame(&plain));
}

}  // namespace
}  // namespace kt2
