// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/taskbar.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef QUIZ_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie
            = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}
} // namespace
#endif

void Taskbar::keepOff(QWidget *window)
{
#ifdef QUIZ_HAVE_XCB
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    // The state of a window not yet mapped is set by the client itself; the
    // toolkit keeps what it finds there when it maps the window.
    const xcb_atom_t states[]
            = {atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"), atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
    xcb_flush(connection);
#elif defined(Q_OS_WIN)
    // A tool window has no task-bar button on Windows. Under Wine with an X
    // window manager, though, an unowned tool window is a normal window kept
    // off the task bar, which openbox never gives the keyboard, on showing
    // it or when a box over it closes, while Windows says it is in front: the
    // keys went nowhere until a click. An owned one is a dialog to the window
    // manager, given the keyboard as it comes. Owned windows have no
    // task-bar button either, and an owner never shown changes nothing else.
    // The owner lives as long as the process: a screen may be on view to the
    // end.
    if (QGuiApplication::platformName() != QStringLiteral("windows"))
        return;
    static QWindow *const owner = [] {
        auto *w = new QWindow;
        w->create();
        return w;
    }();
    window->winId();
    window->windowHandle()->setTransientParent(owner);
#else
    Q_UNUSED(window);
#endif
}
