/*
 * Hands activation down from a tab widget to a single receiver on its current page. When that
 * receiver is another TIxPageControl, its event handler repeats the search on its own page, so one
 * activation can travel through several nested levels before the outer call returns.
 */
#include "ui/ix_page_control.h"

#include <QCoreApplication>
#include <QVariant>

namespace kt2 {

void MarkAsSectionFrame(QWidget* widget) { widget->setProperty(SectionFrameProperty, true); }

bool IsSectionFrame(const QWidget* widget) { return widget->property(SectionFrameProperty).toBool(); }

namespace {

// The event to send to a widget, or QEvent::None when it takes no activation.
QEvent::Type ActivationFor(const QWidget* widget) {
    // The tab widget test comes first, so a tab widget that also carries the frame property gets
    // the page event.
    if (qobject_cast<const QTabWidget*>(widget)) return PageActivateEvent;
    if (IsSectionFrame(widget)) return FrameActivateEvent;
    return QEvent::None;
}

}  // namespace

TIxPageControl::TIxPageControl(QWidget* parent) : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (isVisible()) ActivateCurrentPage();
    });
}

void TIxPageControl::ActivateCurrentPage() {
    QWidget* page = currentWidget();
    if (!page) return;
    QWidget* target = ActivationFor(page) != QEvent::None ? page : nullptr;
    if (!target) {
        for (QObject* child : page->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            // Child windows, such as a dialog parented to the page, are passed over; the first
            // match in child order wins.
            if (widget && !widget->isWindow() && ActivationFor(widget) != QEvent::None) {
                target = widget;
                break;
            }
        }
    }
    if (!target) return;
    // sendEvent delivers synchronously and does not take ownership, so the event can live on the
    // stack.
    QEvent activation(ActivationFor(target));
    QCoreApplication::sendEvent(target, &activation);
}

bool TIxPageControl::event(QEvent* event) {
    if (event->type() == PageActivateEvent) {
        ActivateCurrentPage();
        return true;
    }
    return QTabWidget::event(event);
}

}  // namespace kt2
