#include "screenflow.h"

#include "screen.h"

#include "../platform/taskbar.h"

#include <QThread>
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

Screen *ScreenFlow::load(ScreenId id)
{
    Q_ASSERT(m_factories[slot(id)]);
    Screen *screen = m_factories[slot(id)](*this).release();
    m_screens[slot(id)] = screen;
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
    collectRetired();
    if (m_ended)
        return;
    Screen *screen = m_screens[slot(id)];
    if (!screen && !(screen = load(id)))
        return;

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

// A screen leaves at once, but is deleted only once control is back in the
// event loop, since the handler that unloads it may still be on the stack.
// Until then it can run nothing: its timers are stopped and it takes no
// input.
void ScreenFlow::retire(Screen *screen)
{
    const QList<QTimer *> timers = screen->findChildren<QTimer *>();
    for (QTimer *timer : timers)
        timer->stop();
    screen->setEnabled(false);
    screen->hide();
    m_retired.append(screen);
    collectRetired();
}

// A screen unloaded by a timer while a modal box is open may have a handler
// of its own waiting for that box to return: deleting it inside the box's
// event loop would pull the screen from under that handler. So retired
// screens are handed for deletion only from the main loop (or outside any);
// one retired inside a nested loop waits for the next switch of screens.
void ScreenFlow::collectRetired()
{
    if (QThread::currentThread()->loopLevel() > 1)
        return;
    for (const QPointer<Screen> &s : std::as_const(m_retired)) {
        if (s)
            s->deleteLater();
    }
    m_retired.removeIf([](const QPointer<Screen> &s) { return s.isNull(); });
}
