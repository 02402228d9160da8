// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/keyguard.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QMouseEvent;
class QWidget;
class QWindow;

// Input meant for one screen or box never acts on the one that replaces it.
// Beginners double-click buttons and hold keys down; each switch of the
// program happens between two of their gestures' events, and without this
// the second half of a gesture lands on whatever is now on view: the
// cover's "&Esci" under the result's "&Ritorna", a box's "&Sì" under a
// held Enter. One application-wide filter sees every switch (a top-level
// window shown or hidden) and every input event before any widget does:
// - a mouse press that follows, within a double-click's time, a press on
//   a window other than its own, with a switch between the two, is the
//   second half of a gesture aimed at what has gone: that press, its
//   double-click and its release are dropped;
// - the second press of a double-click on a push button is dropped with
//   its release, so a double-click is one click, as on the answer labels;
// - keys go through a KeyGuard, restarted at every switch and when the new
//   window is first on view, for as long as a double-click lasts.
// Events a test sends straight to a widget bypass it; those that come
// through a window, as the system's do, do not.
class InputGuard : public QObject
{
    Q_OBJECT

public:
    // Guards the whole application; `holdMs` < 0 takes the system's
    // double-click time.
    explicit InputGuard(int holdMs = -1, QObject *parent = nullptr);
    ~InputGuard() override;
    Q_DISABLE_COPY_MOVE(InputGuard)

    const KeyGuard &keys() const { return m_keys; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void noteSwitch(QWidget *window, bool shown);
    bool admitsMouse(QWindow *window, QMouseEvent *event);
    bool admitsKey(QObject *receiver, QEvent *event);

    struct Press
    {
        QPointer<QWindow> window;
        QPointer<QWidget> button; // the push button pressed, if any
        quint64 time = 0;
        bool valid = false;
    };

    KeyGuard m_keys;
    int m_doubleClickMs;
    Press m_lastPress;
    bool m_switchedSincePress = false;
    bool m_droppingGesture = false;
    QList<QPointer<QWindow>> m_awaitingExpose; // shown, not yet on view
};
