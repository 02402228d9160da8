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

// The platform of a program that opens no window. Where there may be no
// window system, the offscreen one. The staff's report is drawn offscreen
// on Linux, display or not, so its charts are laid out at the same
// resolution wherever it runs; on Windows, where offscreen reads its fonts
// from one folder, the windows platform with FreeType's engine, whose faces
// the PDF embeds each as its own (its own engine gives the program's
// embedded faces one identity, and the PDF drew every text in the bold
// one). Returns the setting the session had, to give back with
// restoreSession() once the application object exists, so that the PDF
// viewer the report starts runs on the session's platform.
struct SessionPlatform
{
    bool set = false;
    QByteArray value;
};

inline SessionPlatform chooseForNoWindow(bool report)
{
    SessionPlatform session{qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), qgetenv("QT_QPA_PLATFORM")};
#ifdef Q_OS_WIN
    if (report)
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#else
    Q_UNUSED(report);
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    return session;
}

// The staff's report asked from the menu says how it went in a window:
// on Windows always, elsewhere when the session has a display (over ssh
// it has none, and the terminal tells instead).
inline bool reportCanShowWindows()
{
#ifdef Q_OS_WIN
    return true;
#else
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

// The platform of the report that shows windows: on Windows the one
// chooseForNoWindow() picks, which has windows and embeds the faces right;
// elsewhere the session's own, as the test's windows get.
inline SessionPlatform chooseForReportWindows()
{
#ifdef Q_OS_WIN
    return chooseForNoWindow(true);
#else
    return {qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), qgetenv("QT_QPA_PLATFORM")};
#endif
}

inline void restoreSession(const SessionPlatform &session)
{
    if (session.set)
        qputenv("QT_QPA_PLATFORM", session.value);
    else
        qunsetenv("QT_QPA_PLATFORM");
}

} // namespace WindowSystem
