// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/guardclock.h"
#include "app/guardrules.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QKeyEvent;
class QMouseEvent;
class QWidget;
class QWindow;

// Input meant for one screen or box never acts on the one that replaces it,
// and input meant for the one on view reaches it. Beginners double-click
// buttons and hold keys down; each switch of the program happens between
// two of their gestures' events, and without this the second half of a
// gesture lands on whatever is now on view: the cover's "&Esci" under the
// result's "&Ritorna", a box's "&Sì" under a held Enter.
//
// One application-wide filter sees every switch (a top-level window shown,
// hidden or first exposed) and every input event before any widget does,
// turns each into a GuardEvent and does what GuardRules decides: lets it
// through, drops it, delivers a double-click event as a plain press, or
// keeps a key's press back until its release.
// Events a test sends straight to a widget bypass it; those that come
// through a window, as the system's do, do not.
class InputGuard : public QObject
{
    Q_OBJECT

public:
    // Guards the whole application; `holdMs` < 0 takes the system's
    // double-click time. The guard reads the time from `clock` when one is
    // given (it must outlive the guard), else from a steady clock of its own.
    explicit InputGuard(int holdMs = -1, const GuardClock *clock = nullptr);
    ~InputGuard() override;
    Q_DISABLE_COPY_MOVE(InputGuard)

    // Whether a key pressed now would be held back if it would press
    // something (see GuardRules).
    bool isHolding() const { return m_rules.isHolding(m_clock.now()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GuardEvent record(GuardEvent::Kind kind) const;
    bool dropsMouse(QWindow *window, QMouseEvent *event);
    bool dropsKey(GuardEvent::Kind kind, QWidget *focus, const QKeyEvent &event, QWindow *window = nullptr);

    GuardRules m_rules;
    GuardClock m_steady;
    const GuardClock &m_clock;
    bool m_replaying = false; // a double-click, or a press that waited, being delivered
    // The press that waits for its key's next event, and the window it came to.
    std::unique_ptr<QKeyEvent> m_waitingPress;
    QPointer<QWindow> m_waitingWindow;
};
