// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/inputguard.h"

#include "widgets/captionlabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

namespace {
using Kind = GuardEvent::Kind;

// The top-level widget shown in a native window, found by comparing window handles, or null when
// no widget owns it; the callers then judge the event as one over no known control.
QWidget *widgetOf(QWindow *window)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->windowHandle() == window)
            return w;
    }
    return nullptr;
}

// A null control falls through every cast to Other. Only a QLineEdit counts as a text box: during
// a hold, keys going to any other kind of editor are dropped like keys going to a button.
GuardEvent::Control controlKind(const QObject *control)
{
    if (qobject_cast<const QLineEdit *>(control))
        return GuardEvent::Control::TextBox;
    if (qobject_cast<const QAbstractButton *>(control))
        return GuardEvent::Control::Button;
    if (qobject_cast<const CaptionLabel *>(control))
        return GuardEvent::Control::Label;
    return GuardEvent::Control::Other;
}

// A negative hold stands for the system's double-click interval; 0 stays 0, which leaves isHolding
// false at once.
int holdOrDoubleClick(int holdMs)
{
    return holdMs < 0 ? QGuiApplication::styleHints()->mouseDoubleClickInterval() : holdMs;
}
} // namespace

// GuardClock cannot be copied, so m_clock refers to the caller's clock, which must outlive the
// guard; with null it refers to the guard's own m_steady.
InputGuard::InputGuard(int holdMs, const GuardClock *clock)
    : m_rules(holdOrDoubleClick(holdMs), QGuiApplication::styleHints()->mouseDoubleClickInterval(),
              QGuiApplication::styleHints()->mouseDoubleClickDistance())
    , m_clock(clock ? *clock : m_steady)
{
    // Installed on the application, the filter sees an input event first at its QWindow and again
    // at the widgets it is passed on to, which is why the cases below check what kind of object is
    // watched.
    qApp->installEventFilter(this);
}

InputGuard::~InputGuard()
{
    // The application object may already be gone when the guard is destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
}

GuardEvent InputGuard::record(GuardEvent::Kind kind) const
{
    GuardEvent e;
    e.kind = kind;
    e.at = m_clock.now();
    return e;
}

bool InputGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
        // Only whole windows make a switch: a child widget shown or hidden inside one starts no
        // hold.
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
            auto *window = static_cast<QWidget *>(watched);
            GuardEvent e = record(event->type() == QEvent::Show ? Kind::Shown : Kind::Hidden);
            // The native window's address is what Expose and mouse events carry too, so the rules
            // can match them with this switch.
            e.window = window->windowHandle() ? quintptr(window->windowHandle()) : quintptr(window);
            e.tooltip = window->windowType() == Qt::ToolTip;
            m_rules.decide(e);
        }
        break;
    case QEvent::Expose:
        if (watched->isWindowType()) {
            GuardEvent e = record(Kind::OnView);
            e.window = quintptr(watched);
            // An expose event also comes when a window stops being visible, so its arrival alone
            // proves nothing.
            e.onView = static_cast<QWindow *>(watched)->isExposed();
            m_rules.decide(e);
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        // Judged once, where the system hands the event to the window.
        if (watched->isWindowType() && !m_replaying)
            return dropsMouse(static_cast<QWindow *>(watched), static_cast<QMouseEvent *>(event));
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (watched->isWindowType() && !m_replaying) {
            // A key goes to the focus of the window it comes to.
            auto *window = static_cast<QWindow *>(watched);
            QWidget *top = widgetOf(window);
            return dropsKey(event->type() == QEvent::KeyPress ? Kind::KeyPress : Kind::KeyRelease,
                            top ? top->focusWidget() : nullptr, *static_cast<QKeyEvent *>(event), window);
        }
        break;
    case QEvent::ShortcutOverride:
        // Comes to the focused widget (and on to its parents) before the
        // press it stands for; taken here, it keeps the press from
        // triggering an access key, and the press itself is then dropped at
        // the window.
        if (dropsKey(Kind::ShortcutOverride, QApplication::focusWidget(), *static_cast<QKeyEvent *>(event))) {
            // The accepted flag is what tells the toolkit not to try its shortcuts; filtering the
            // event out would not be enough.
            event->accept();
            return true;
        }
        break;
    case QEvent::InputMethod:
        if (watched->isWidgetType()) {
            // Judged by the widget that receives the text. With no key and no modifiers set, it is
            // dropped only during a hold and outside a text box.
            GuardEvent e = record(Kind::Composed);
            e.controlKind = controlKind(watched);
            return m_rules.decide(e) == GuardRules::Decision::Drop;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Returns true when the event must go no further, either dropped or already delivered in another
// form.
bool InputGuard::dropsMouse(QWindow *window, QMouseEvent *event)
{
    GuardEvent e = record(event->type() == QEvent::MouseButtonPress              ? Kind::Press
                                  : event->type() == QEvent::MouseButtonDblClick ? Kind::DoubleClick
                                  : event->type() == QEvent::MouseButtonRelease  ? Kind::Release
                                                                                 : Kind::Move);
    // The window's clock, not ours: the presses of a gesture carry a time of it.
    e.stamp = event->timestamp();
    e.window = quintptr(window);
    e.button = event->button();
    e.buttons = event->buttons();
    // Screen coordinates keep the distance between two presses meaningful when they fall on
    // different windows.
    e.global = event->globalPosition().toPoint();
    // The rules read the control only for these two kinds, so moves and releases skip the search.
    if (e.kind == Kind::Press || e.kind == Kind::DoubleClick) {
        if (QWidget *top = widgetOf(window)) {
            QWidget *under = top->childAt(event->position().toPoint());
            e.controlKind = controlKind(under);
        }
    }

    switch (m_rules.decide(e)) {
    case GuardRules::Decision::Admit:
        return false;
    case GuardRules::Decision::Drop:
        return true;
    case GuardRules::Decision::Wait: // only a key waits
    case GuardRules::Decision::PressFirst:
        return false;
    case GuardRules::Decision::AsPress:
        break;
    }
    // The toolkit hands a widget the second press of a double-click only as
    // the double-click event, which a label takes as no click at all.
    QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(),
                      event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                      event->pointingDevice());
    press.setTimestamp(event->timestamp());
    // sendEvent passes through this same filter before it returns. Judged again, the press would
    // have the stamp of the one just admitted, a gap of 0 ms on the same button, and would be
    // dropped as a second half.
    m_replaying = true;
    QCoreApplication::sendEvent(window, &press);
    m_replaying = false;
    // The double-click event itself stops here, or the control would get both.
    return true;
}

// Only a KeyPress can be told to wait, so the shortcut override may come without a window.
bool InputGuard::dropsKey(GuardEvent::Kind kind, QWidget *focus, const QKeyEvent &event, QWindow *window)
{
    GuardEvent e = record(kind);
    e.stamp = event.timestamp();
    e.controlKind = controlKind(focus);
    e.key = event.key();
    e.scanCode = event.nativeScanCode();
    e.modifiers = event.modifiers();
    e.autoRepeat = event.isAutoRepeat();
    switch (m_rules.decide(e)) {
    case GuardRules::Decision::Admit:
    case GuardRules::Decision::AsPress:
        return false;
    case GuardRules::Decision::Drop:
        return true;
    // The event lives only as long as its delivery, so a copy is kept. If a switch, a click or
    // another key's event ends the wait, the copy is never sent and the next wait replaces it.
    case GuardRules::Decision::Wait:
        // As a press of its own, not marked as a repeat.
        m_waitingPress = std::make_unique<QKeyEvent>(
                QEvent::KeyPress, event.key(), event.modifiers(), event.nativeScanCode(),
                event.nativeVirtualKey(), event.nativeModifiers(), event.text(), false, event.count(),
                event.device());
        m_waitingPress->setTimestamp(event.timestamp());
        m_waitingWindow = window;
        return true;
    case GuardRules::Decision::PressFirst:
        // The kept press goes out first, and returning false then lets the release follow it, so
        // the control sees a whole keystroke in order.
        if (m_waitingPress && m_waitingWindow) {
            m_replaying = true;
            QCoreApplication::sendEvent(m_waitingWindow, m_waitingPress.get());
            m_replaying = false;
        }
        m_waitingPress.reset();
        return false;
    }
    return false;
}
