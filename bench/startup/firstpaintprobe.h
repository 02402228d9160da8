// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QString>

#include <optional>

struct xcb_connection_t;
struct xcb_damage_notify_event_t;

// Measures a program's start from outside, on an X display: the time from
// starting the process to the first drawing into a window of its own, and
// the process's peak resident memory until then. No code in the program
// takes part. The probe watches the display through the DAMAGE extension:
// every new top-level window gets a damage object, and the first damage
// reported on a window whose _NET_WM_PID is the child's, after which the
// window shows more than one flat colour, is its first paint (the toolkit
// gives its windows no background, so mapping alone draws nothing). The
// child is then killed, and the kernel's account of it gives the peak
// memory.
class FirstPaintProbe
{
public:
    struct Sample
    {
        double milliseconds; // from the start to the first paint
        double cpuMilliseconds; // user and system time, every thread, until killed
        double peakMegabytes;
    };

    explicit FirstPaintProbe(const QByteArray &display);
    ~FirstPaintProbe();
    Q_DISABLE_COPY_MOVE(FirstPaintProbe)

    // False, with the reason, when the display or its DAMAGE extension is missing.
    bool isReady(QString *error) const;

    // Starts `argv` with `environment`, waits for its first paint (at most
    // `timeoutMs`), ends it.
    std::optional<Sample> measure(const QByteArrayList &argv, const QByteArrayList &environment,
                                  int timeoutMs, QString *error);

private:
    void drainEvents();
    void watch(unsigned window);
    bool ownedBy(unsigned window, int pid);
    bool holdsAPicture(const xcb_damage_notify_event_t &damage);

    QByteArray m_display;
    xcb_connection_t *m_connection = nullptr;
    unsigned m_root = 0;
    int m_rootWidth = 0;
    int m_rootHeight = 0;
    unsigned m_pidAtom = 0;
    int m_damageEvent = -1;
    QHash<unsigned, int> m_windowPids; // windows already asked for their process
};
