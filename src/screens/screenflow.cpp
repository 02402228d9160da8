// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/screenflow.h"

#include "screens/screen.h"

#include "platform/taskbar.h"

#include <QDialog>
#include <QTimer>

namespace {
std::size_t slot(ScreenId id)
{
    return std::size_t(id);
}

// The first control in tab order that can take the focus.
QWidget *firstFocusable(QWidget *window)
{
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window))
            return w;
    }
    return nullptr;
}
} // namespace

ScreenFlow::ScreenFlow() = default;

ScreenFlow::~ScreenFlow()
{
    for (const QPointer<Screen> &s : m_screens)
        delete s.data();
    for (const QPointer<Screen> &s : m_retired)
        delete s.data();
}

void ScreenFlow::setFactory(ScreenId id, Factory factory)
{
    m_factories[slot(id)] = std::move(factory);
}

Screen *ScreenFlow::screen(ScreenId id) const
{
    return m_screens[slot(id)].data();
}

Screen *ScreenFlow::onView() const
{
    for (const QPointer<Screen> &s : m_screens) {
        if (s && s->isVisible())
            return s.data();
    }
    return nullptr;
}

Screen *ScreenFlow::load(ScreenId id)
{
    Q_ASSERT(m_factories[slot(id)]);
    Screen *screen = m_factories[slot(id)](*this).release();
    m_screens[slot(id)] = screen;
    if (m_keepAbove)
        screen->setWindowFlag(Qt::WindowStaysOnTopHint);
    screen->setObjectName(screen->metaObject()->className());
    screen->centreOnScreen();
    screen->Load();
    // The load handler may have ended its own screen's life already.
    if (m_screens[slot(id)] != screen)
        return nullptr;
    if (QWidget *first = firstFocusable(screen))
        first->setFocus(Qt::OtherFocusReason);
    return screen;
}

void ScreenFlow::show(ScreenId id)
{
    if (m_ended)
        return;
    Screen *screen = m_screens[slot(id)];
    if (!screen && !(screen = load(id)))
        return;

    // A window manager slower than the program may activate a screen after
    // it was hidden again; the toolkit then moves the hidden screen's focus
    // to a control of its own choosing (on the cover, "&Esci", where the next
    // candidate's Enter would end the program). Shown again, the focus is
    // where the candidate left it.
    if (QWidget *focus = m_focusWhenHidden[slot(id)];
        focus && focus->isEnabled() && focus->window() == screen)
        focus->setFocus(Qt::OtherFocusReason);
    m_focusWhenHidden[slot(id)] = nullptr;
    Taskbar::keepOff(screen);
    screen->show();
    screen->raise();
    screen->activateWindow();
    screen->centreOnceFramed();
    if (m_active != screen) {
        m_active = screen;
        screen->Activate();
    }
}

void ScreenFlow::hide(ScreenId id)
{
    if (Screen *screen = m_screens[slot(id)]) {
        m_focusWhenHidden[slot(id)] = screen->focusWidget();
        screen->hide();
        if (m_active == screen)
            m_active = nullptr;
    }
}

void ScreenFlow::unload(ScreenId id)
{
    Screen *screen = m_screens[slot(id)];
    if (!screen)
        return;
    m_screens[slot(id)] = nullptr;
    if (m_active == screen)
        m_active = nullptr;
    retire(screen);
    // A box that closed with the screen held the activation; give it back
    // to the screen now on view.
    if (m_active && m_active->isVisible())
        m_active->activateWindow();
}

void ScreenFlow::endProgram()
{
    if (m_ended)
        return;
    m_ended = true;
    for (QPointer<Screen> &s : m_screens) {
        if (Screen *screen = s.data())
            retire(screen);
        s = nullptr;
    }
    m_active = nullptr;
    Q_EMIT programEnded();
}

// A screen leaves at once. It can run nothing more: its timers stop, its
// controls take no input and any box still open over it closes, answering
// nothing. It is deleted once control is back in an event loop, but never
// while a handler of its own waits in one of its boxes: that handler still
// holds the screen (and the box is its child), so the last box to return
// hands it over for deletion instead.
void ScreenFlow::retire(Screen *screen)
{
    screen->m_unloaded = true;
    const QList<QTimer *> timers = screen->findChildren<QTimer *>();
    for (QTimer *timer : timers)
        timer->stop();
    // The controls, not the screen: a disabled window would pass its state
    // on to the boxes it owns and leave them frozen on view.
    const QList<QWidget *> controls = screen->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls) {
        if (!control->isWindow())
            control->setEnabled(false);
    }
    const QList<QDialog *> boxes = screen->findChildren<QDialog *>();
    for (QDialog *box : boxes) {
        if (box->isVisible())
            box->done(0);
    }
    screen->hide();
    m_retired.append(screen);
    m_retired.removeIf([](const QPointer<Screen> &s) { return s.isNull(); });
    if (screen->m_openBoxes == 0)
        screen->deleteLater();
}
