// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/inputguard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QExposeEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

namespace {
int doubleClickMs()
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

QWidget *widgetOf(QWindow *window)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->windowHandle() == window)
            return w;
    }
    return nullptr;
}

// Screens, boxes and menus count as switches; a tooltip comes and goes by
// itself and changes nothing under the candidate's hands.
bool isSwitch(const QWidget *widget)
{
    return widget->isWindow() && widget->windowType() != Qt::ToolTip;
}
} // namespace

InputGuard::InputGuard(int holdMs, QObject *parent)
    : QObject(parent)
    , m_keys(holdMs < 0 ? doubleClickMs() : holdMs)
    , m_doubleClickMs(doubleClickMs())
{
    qApp->installEventFilter(this);
}

InputGuard::~InputGuard()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool InputGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
        if (watched->isWidgetType() && isSwitch(static_cast<QWidget *>(watched)))
            noteSwitch(static_cast<QWidget *>(watched), event->type() == QEvent::Show);
        break;
    case QEvent::Expose:
        // The window the candidate will read is on view only now, which
        // under a window manager can be well after it was shown.
        if (watched->isWindowType() && m_awaitingExpose.removeAll(static_cast<QWindow *>(watched)) > 0
            && static_cast<QWindow *>(watched)->isExposed())
            m_keys.restart();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        // Judged once, where the system hands the event to the window.
        if (watched->isWindowType())
            return !admitsMouse(static_cast<QWindow *>(watched), static_cast<QMouseEvent *>(event));
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (watched->isWindowType())
            return !admitsKey(watched, event);
        break;
    case QEvent::ShortcutOverride:
        // Comes to the focused widget before the press it stands for; taken
        // here, it keeps the press from triggering an access key, and the
        // press itself is then dropped at the window.
        if (!admitsKey(watched, event)) {
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void InputGuard::noteSwitch(QWidget *window, bool shown)
{
    m_switchedSincePress = true;
    m_keys.restart();
    if (shown && window->windowHandle())
        m_awaitingExpose.append(window->windowHandle());
    m_awaitingExpose.removeAll(nullptr);
}

bool InputGuard::admitsMouse(QWindow *window, QMouseEvent *event)
{
    const bool press
            = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (!press) {
        if (!m_droppingGesture)
            return true;
        // The rest of a dropped gesture goes with it, up to its last release.
        if (event->type() == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton)
            m_droppingGesture = false;
        return false;
    }
    if (m_droppingGesture)
        return false;

    QWidget *top = widgetOf(window);
    QWidget *under = top ? top->childAt(event->position().toPoint()) : nullptr;
    QAbstractButton *button = qobject_cast<QAbstractButton *>(under);

    // The window's clock, not ours: both presses carry a time of it.
    const quint64 time = event->timestamp();
    const bool quick = m_lastPress.valid && time - m_lastPress.time <= quint64(m_doubleClickMs);
    const bool aimedAtWhatWent = quick && m_switchedSincePress && m_lastPress.window != window;
    const bool secondOnButton
            = quick && button && m_lastPress.window == window && m_lastPress.button == button;
    m_lastPress.time = time;
    m_lastPress.valid = true;
    if (aimedAtWhatWent || secondOnButton) {
        m_droppingGesture = true;
        return false;
    }
    m_lastPress.window = window;
    m_lastPress.button = button;
    m_switchedSincePress = false;
    return true;
}

bool InputGuard::admitsKey(QObject *receiver, QEvent *event)
{
    // A key goes to the focus of the window it comes to; a shortcut
    // override comes to that focus itself.
    QObject *focus = receiver;
    if (receiver->isWindowType()) {
        QWidget *top = widgetOf(static_cast<QWindow *>(receiver));
        focus = top ? top->focusWidget() : nullptr;
    }
    const bool toTextBox = qobject_cast<QLineEdit *>(focus) != nullptr;
    return m_keys.admits(*static_cast<QKeyEvent *>(event), toTextBox);
}
