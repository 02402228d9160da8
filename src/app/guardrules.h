// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QPoint>
#include <QSet>
#include <QtGlobal>

// One thing the input guard is told of, as plain data: a switch of the
// program (a window shown, hidden or on view at last) or one input event.
// The guard's Qt side fills these in from the toolkit's events.
struct GuardEvent
{
    enum class Kind {
        Shown, // a screen, box or menu came
        Hidden, // ... or went
        OnView, // a window was exposed; `onView` says whether it can be seen
        Press,
        DoubleClick, // the toolkit's double-click event, after its press
        Release,
        Move,
        KeyPress,
        KeyRelease,
        ShortcutOverride, // comes to the focus before a press may trigger a shortcut
        Composed, // text an input method composed
    };
    // What lies under the pointer, or has the focus.
    enum class Control {
        Other,
        Button, // clicks on a press and its release
        Label, // clicks likewise, as the answers' labels do
        TextBox,
    };

    Kind kind = Kind::Press;
    quint64 at = 0; // the guard's clock when the event came, ms
    quint64 stamp = 0; // the window system's time of an input event, ms
    quintptr window = 0; // the window it comes to, or that came or went
    bool tooltip = false; // the window shown or hidden comes and goes by itself
    bool onView = true;

    Control controlKind = Control::Other; // under the pointer, or the focus
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons; // the buttons down once the event is over
    QPoint global; // the pointer, in screen coordinates

    int key = 0;
    quint32 scanCode = 0; // the keyboard's own code, 0 when the system gives none
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat = false;
};

// The input guard's decisions, over a stream of GuardEvents alone: no
// widget, no window, no clock of its own, so every rule can be played as a
// table of events.
//
// Keys. For `holdMs` after a switch (and after a window shown is first on
// view, which under a window manager can be well after it was shown) a key
// that would press something is dropped: every key when the focus is not a
// text box, and in a text box Enter, Escape and anything with Alt, Ctrl or
// Meta, and a Space before anything has been typed since the switch. The
// candidate pressed it for what was on view before: a second Enter on "Sì",
// a second Space on "&Avanti", a key still on its way when the time ran
// out. Keys that type or edit reach the focused text box at once, blanks
// included, as composed text does, and Tab and Shift+Tab move between the
// boxes as always: a fast typist's "De Luca", Tab, "Anna" must keep its
// blank and its two names apart. A held key's
// repeats act nowhere but in a text box, and there only if they edit and
// the key's press typed in a text box too. A
// key whose press was dropped has its release dropped too, matched by the
// scan code, as the modifiers may change in between.
//
// Windows marks a key's press as a repeat when its release never came, and
// Wine loses the release of a key whose window went (the Enter that closes
// a box). A press marked as a repeat that is the first event of its key
// since its press, with a switch between, may be such a press of its own,
// or the first repeat of a key held through the switch: it waits. A held
// key repeats again at the keyboard's rate, and its waiting press is
// dropped with the repeats; a press of its own is released with no repeat
// between, and acts just before its release does.
//
// Mouse. A press is the second half of a gesture only as the system makes
// a double-click: the same button, within `doubleClickMs` and within
// `doubleClickDistance` of the press before. Such a press is dropped, with
// its double-click, its moves and its releases:
// - when it comes to another window than the gesture's first press, with
//   a switch between: it was aimed at what has gone ("&Ritorna" over the
//   cover's "&Esci");
// - when the gesture has clicked a button or label of that window already,
//   and it falls on one: a double- or triple-click is one click, even
//   across the edge between two controls.
// Any other press is the candidate's own, and on a button or label its
// double-click event is taken as a plain press, so that a double-click
// whose first half missed the control still clicks it once.
class GuardRules
{
public:
    enum class Decision {
        Admit,
        Drop,
        AsPress, // deliver the double-click event as a plain press
        Wait, // keep the key's press back: its key's next event tells what it was
        PressFirst, // deliver the press kept back, then this release
    };

    GuardRules(int holdMs, int doubleClickMs, int doubleClickDistance);

    Decision decide(const GuardEvent &event);
    // Whether keys are held back at `now` (the guard's clock).
    bool isHolding(quint64 now) const;

private:
    void noteSwitch(const GuardEvent &event);
    Decision decideMouse(const GuardEvent &event);
    Decision decideKey(const GuardEvent &event);
    bool isSecondHalf(const GuardEvent &press) const;
    bool repeats(const GuardEvent &key) const;
    bool pressesFromTextBox(const GuardEvent &key) const;
    static bool mayBeLostRelease(const GuardEvent &key, bool switchedSincePress);

    int m_holdMs;
    int m_doubleClickMs;
    int m_doubleClickDistance;

    bool m_held = false;
    quint64 m_holdFrom = 0;
    bool m_typedSinceSwitch = false; // a key or composed text has typed in a text box
    QSet<quintptr> m_awaitingView; // shown, not yet on view

    // The press before, to which the next one may be the second half.
    struct Press
    {
        quint64 stamp = 0;
        Qt::MouseButton button = Qt::NoButton;
        QPoint global;
        bool valid = false;
    };
    Press m_lastPress;
    // The last press that was let through: where the gesture acted.
    quintptr m_actedWindow = 0;
    GuardEvent::Control m_actedKind = GuardEvent::Control::Other;
    bool m_switchedSinceActed = false;
    bool m_droppingGesture = false;

    // The last key release, by its key and the window system's time: a held
    // key repeats as a release and a press of one same moment.
    quint64 m_releasedKey = 0;
    quint64 m_releasedAt = 0;
    bool m_releasedTyping = false;
    quint64 m_pressedAt = 0; // the window system's time of the last key press, 0 when unknown
    // Keys pressed (not marked as repeats) with no event of theirs since,
    // each with whether a switch came since its press.
    QHash<quint64, bool> m_pressedOnly;
    bool m_waiting = false; // a press of m_waitingKey waits for its key's next event
    quint64 m_waitingKey = 0;
    QSet<quint64> m_droppedPresses; // keys still down whose press was dropped
    QSet<quint64> m_typing; // keys still down whose press typed in a text box
};
