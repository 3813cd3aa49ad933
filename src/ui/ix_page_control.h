#pragma once
// A tab widget that passes page activation down: after a page change, and on the page-activation
// event, it sends the first page control or section frame on its current page the page-activation
// (to a page control) or frame-activation (to a frame) event.

#include <QEvent>
#include <QTabWidget>

namespace kt2 {

// The activation messages, user message base 1024 + 1 and + 2.
constexpr int WM_PAGE_ACTIVATE = 1025;
constexpr int WM_FRAME_ACTIVATE = 1026;

// Their event types.
constexpr QEvent::Type PageActivateEvent = static_cast<QEvent::Type>(QEvent::User + WM_PAGE_ACTIVATE);
constexpr QEvent::Type FrameActivateEvent = static_cast<QEvent::Type>(QEvent::User + WM_FRAME_ACTIVATE);

// A section frame declares itself with this dynamic property set to true.
inline constexpr const char* SectionFrameProperty = "kt2SectionFrame";
void MarkAsSectionFrame(QWidget* widget);
bool IsSectionFrame(const QWidget* widget);

class TIxPageControl : public QTabWidget {
    Q_OBJECT

public:
    explicit TIxPageControl(QWidget* parent = nullptr);

    // Sends the activation on: the current page itself when it is a page control or a frame,
    // otherwise the first such widget among its direct children. A hidden control sends nothing on a
    // page change (only a visible one can be changed by the user); the activation event always works.
    void ActivateCurrentPage();

protected:
    bool event(QEvent* event) override;
};

}  // namespace kt2
