// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Scripts of plain events for the input guard's rules: each step an event
// and the decision it must get, written as a candidate's hands make them.
#include "app/guardrules.h"

#include <QList>

namespace GuardScript {
using Kind = GuardEvent::Kind;
using Control = GuardEvent::Control;
using Decision = GuardRules::Decision;

inline constexpr int holdMs = 400;
inline constexpr int doubleClickMs = 400;
inline constexpr int doubleClickDistance = 5;

// Two windows.
inline constexpr quintptr A = 1;
// Window numbers only need to differ from each other; 99 is already taken by tooltip().
inline constexpr quintptr B = 2;

struct Step
{
    GuardEvent event;
    Decision expected;
};
using Script = QList<Step>;

// Sets the guard's time `at` but not `stamp`, which keeps the default of GuardEvent; the mouse and
// key builders set both.
inline GuardEvent windowEvent(Kind kind, quintptr window, quint64 at)
{
    GuardEvent e;
    e.kind = kind;
    e.window = window;
    e.at = at;
    return e;
}

inline GuardEvent shown(quintptr window, quint64 at)
{
    return windowEvent(Kind::Shown, window, at);
}

inline GuardEvent hidden(quintptr window, quint64 at)
{
    return windowEvent(Kind::Hidden, window, at);
}

// Coming into view and going out of it share one kind, so a step for a window that is covered
// passes false for `onView`.
inline GuardEvent exposed(quintptr window, quint64 at, bool onView = true)
{
    GuardEvent e = windowEvent(Kind::OnView, window, at);
    e.onView = onView;
    return e;
}

inline GuardEvent tooltip(Kind kind, quint64 at)
{
    // 99 is neither A nor B, so a tooltip is never mistaken for one of the script's two windows.
    GuardEvent e = windowEvent(kind, 99, at);
    e.tooltip = true;
    return e;
}

// A mouse event at `stamp`, on a control of `controlKind` in `window`, at `at` on the screen.
inline GuardEvent mouse(Kind kind, quint64 stamp, quintptr window, Control controlKind,
                        QPoint at = {100, 100}, Qt::MouseButton button = Qt::LeftButton)
{
    GuardEvent e;
    e.kind = kind;
    e.stamp = stamp;
    // Both clocks read the same, as if the event were delivered the moment it happened; a step
    // about late delivery has to change `at` afterwards.
    e.at = stamp;
    e.window = window;
    e.controlKind = controlKind;
    e.global = at;
    e.button = kind == Kind::Move ? Qt::NoButton : button;
    // The buttons still down after the event, as Qt reports them: a left press gives button Left
    // and buttons Left, its release gives button Left and buttons none. A move has neither, so a
    // drag needs `buttons` set by hand.
    e.buttons = kind == Kind::Press || kind == Kind::DoubleClick ? Qt::MouseButtons(button) : Qt::NoButton;
    return e;
}

inline GuardEvent press(quint64 stamp, quintptr window, Control kind, QPoint at = {100, 100},
                        Qt::MouseButton button = Qt::LeftButton)
{
    return mouse(Kind::Press, stamp, window, kind, at, button);
}

// Takes no control kind and reports Control::Other, so a step that depends on what lies under the
// release must set `controlKind` itself.
inline GuardEvent release(quint64 stamp, quintptr window, QPoint at = {100, 100},
                          Qt::MouseButton button = Qt::LeftButton)
{
    return mouse(Kind::Release, stamp, window, Control::Other, at, button);
}

inline GuardEvent doubleClick(quint64 stamp, quintptr window, Control kind, QPoint at = {100, 100})
{
    return mouse(Kind::DoubleClick, stamp, window, kind, at);
}

inline GuardEvent move(quint64 stamp, quintptr window, QPoint at)
{
    return mouse(Kind::Move, stamp, window, Control::Other, at);
}

// A key event at `at`, both on the guard's clock and the system's, to a
// focus of `focus`'s kind.
inline GuardEvent key(Kind kind, quint64 at, int k, Control focus = Control::Button,
                      Qt::KeyboardModifiers mods = {}, quint32 scanCode = 0, bool autoRepeat = false)
{
    GuardEvent e;
    e.kind = kind;
    e.at = at;
    e.stamp = at;
    // Keys go to window A whatever the step; one meant for B needs `window` changed on the
    // returned event.
    e.window = A;
    e.controlKind = focus;
    e.key = k;
    e.scanCode = scanCode;
    e.modifiers = mods;
    e.autoRepeat = autoRepeat;
    return e;
}

// Leaves the scan code 0 and auto-repeat off; steps that tell keys apart by scan code call key()
// directly.
inline GuardEvent down(quint64 at, int k, Control focus = Control::Button, Qt::KeyboardModifiers mods = {})
{
    return key(Kind::KeyPress, at, k, focus, mods);
}

inline GuardEvent up(quint64 at, int k, Control focus = Control::Button, Qt::KeyboardModifiers mods = {})
{
    return key(Kind::KeyRelease, at, k, focus, mods);
}

// Takes the kind because a held key can repeat its releases as well as its presses.
inline GuardEvent repeat(Kind kind, quint64 at, int k, Control focus, Qt::KeyboardModifiers mods = {})
{
    return key(kind, at, k, focus, mods, 0, true);
}

inline GuardEvent composed(quint64 at, Control focus)
{
    return key(Kind::Composed, at, 0, focus);
}

inline const Decision in = Decision::Admit;
inline const Decision out = Decision::Drop;
inline const Decision waits = Decision::Wait;

inline const char *name(Decision d)
{
    // Without a default label, compilers can warn when a Decision is added but not named here; the
    // return below covers values outside the enumeration.
    switch (d) {
    case Decision::Admit:
        return "admitted";
    case Decision::Drop:
        return "dropped";
    case Decision::AsPress:
        return "taken as a press";
    case Decision::Wait:
        return "kept waiting";
    case Decision::PressFirst:
        return "delivered after the press that waited";
    }
    return "?";
}
} // namespace GuardScript
