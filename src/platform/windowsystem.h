// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

// The screens are centred and kept out of the task bar, which a Wayland
// compositor allows no client to do. So on a Wayland session the program
// runs on X11 through XWayland when the session offers it, unless the user
// has chosen a platform; should X11 not answer (XWayland missing, a stale
// DISPLAY), the toolkit falls back to Wayland rather than not starting. Header-only: it must run before the
// application object exists, and it is all the platform choice there is.
namespace WindowSystem {

// The toolkit tries the platforms of a list in turn.
inline constexpr char x11ThenWayland[] = "xcb;wayland";

// Chooses X11 for the application object about to be built, if the session
// is Wayland with XWayland and the user has not set QT_QPA_PLATFORM. True
// when it chose.
inline bool preferX11()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    qputenv("QT_QPA_PLATFORM", QByteArray(x11ThenWayland));
    return true;
#else
    return false;
#endif
}

// Takes the choice back out of the environment once the application object
// exists, so the programs this one starts (the guide's viewer) run on the
// platform the session picks for them.
inline void forgetChoice()
{
    qunsetenv("QT_QPA_PLATFORM");
}

} // namespace WindowSystem
