// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <sys/types.h>

// A private desktop session for the start-up measurements, as a school PC's
// desktop has one: an Xvfb server with the openbox window manager (so
// windows are framed and placed as on a desktop), from scripts/x-display.sh,
// a D-Bus session bus and a runtime folder. Without the bus the toolkit
// would try to launch one at every start, and the measurements would time
// that; it is left out when dbus-daemon is not installed. All of it ends
// with the session.
class BenchSession
{
public:
    BenchSession() = default;
    ~BenchSession();
    Q_DISABLE_COPY_MOVE(BenchSession)

    // False, with the reason in `error`, when the display did not come up.
    bool start(QString *error);

    QByteArray display() const { return m_display; }
    // What a program started in the session finds in its environment.
    QByteArrayList environment() const;
    QString description() const;

private:
    bool startDisplay(QString *error);
    void startBus();

    pid_t m_displayHelper = -1;
    int m_helperInput = -1; // closed, it ends the display
    pid_t m_bus = -1;
    QByteArray m_display;
    QByteArray m_busAddress;
    QByteArray m_runtimeDir;
};
