// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/guardrules.h"

#include <algorithm>
#include <optional>
#include <cstdlib>

namespace {
using Kind = GuardEvent::Kind;
using Control = GuardEvent::Control;

// Keys that act on a control or a shortcut wherever the focus is; a held
// one never repeats.
bool isCommand(const GuardEvent &e)
{
    if (e.modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
        return true;
    switch (e.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

// Tab and Shift+Tab (which comes as Backtab): in a text box they only move
// to the next box or the one before.
bool movesBetweenBoxes(const GuardEvent &e)
{
    return !(e.modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
            && (e.key == Qt::Key_Tab || e.key == Qt::Key_Backtab);
}

// Controls that a click acts on, so that a second click on them acts twice.
bool clicks(Control c)
{
    return c == Control::Button || c == Control::Label;
}

// The system's measure of a double-click's distance: along either axis.
int distance(QPoint a, QPoint b)
{
    return std::max(std::abs(a.x() - b.x()), std::abs(a.y() - b.y()));
}

// A key by the keyboard's code, which its press and its release share
// whatever the modifiers did in between; by its key where there is none.
quint64 keyId(const GuardEvent &e)
{
    return e.scanCode != 0 ? quint64(e.scanCode) : (quint64(1) << 32) | quint32(e.key);
}
} // namespace

GuardRules::GuardRules(int holdMs, int doubleClickMs, int doubleClickDistance)
    : m_holdMs(holdMs)
    , m_doubleClickMs(doubleClickMs)
    , m_doubleClickDistance(doubleClickDistance)
{
}

bool GuardRules::isHolding(quint64 now) const
{
    return m_held && now < m_holdFrom + quint64(std::max(m_holdMs, 0));
}

GuardRules::Decision GuardRules::decide(const GuardEvent &e)
{
    switch (e.kind) {
    case Kind::Shown:
    case Kind::Hidden:
        // A tooltip comes and goes by itself and changes nothing under the
        // candidate's hands.
        if (!e.tooltip)
            noteSwitch(e);
        return Decision::Admit;
    case Kind::OnView:
        // The window the candidate will read is on view only now; an
        // expose that leaves it unseen is not that moment.
        if (e.onView && m_awaitingView.remove(e.window)) {
            m_held = true;
            m_holdFrom = e.at;
        }
        return Decision::Admit;
    case Kind::Press:
    case Kind::DoubleClick:
    case Kind::Release:
    case Kind::Move:
        return decideMouse(e);
    case Kind::KeyPress:
    case Kind::KeyRelease:
    case Kind::ShortcutOverride:
    case Kind::Composed:
        return decideKey(e);
    }
    return Decision::Admit;
}

void GuardRules::noteSwitch(const GuardEvent &e)
{
    m_switchedSinceActed = true;
    for (bool &switched : m_pressedOnly)
        switched = true;
    m_waiting = false;
    m_typedSinceSwitch = false;
    m_held = true;
    m_holdFrom = e.at;
    if (e.kind == Kind::Shown)
        m_awaitingView.insert(e.window);
    else
        m_awaitingView.remove(e.window);
}

bool GuardRules::isSecondHalf(const GuardEvent &press) const
{
    return m_lastPress.valid && press.button == m_lastPress.button && press.stamp >= m_lastPress.stamp
            && press.stamp - m_lastPress.stamp < quint64(m_doubleClickMs)
            && distance(press.global, m_lastPress.global) <= m_doubleClickDistance;
}

GuardRules::Decision GuardRules::decideMouse(const GuardEvent &e)
{
    if (e.kind == Kind::Press)
        m_waiting = false; // the key that waited was held under the click
    switch (e.kind) {
    case Kind::Press: {
        // With no other button down a new gesture begins: the last dropped
        // one has ended, wherever its release went.
        if (e.buttons == e.button)
            m_droppingGesture = false;
        else if (m_droppingGesture)
            return Decision::Drop;
        const bool second = isSecondHalf(e);
        m_lastPress = {e.stamp, e.button, e.global, true};
        if (second) {
            const bool aimedAtWhatWent = m_switchedSinceActed && e.window != m_actedWindow;
            // The gesture has clicked a button or label of this window,
            // this one or the one beside it.
            const bool clickedAlready
                    = e.window == m_actedWindow && clicks(m_actedKind) && clicks(e.controlKind);
            if (aimedAtWhatWent || clickedAlready) {
                m_droppingGesture = true;
                return Decision::Drop;
            }
        }
        m_actedWindow = e.window;
        m_actedKind = e.controlKind;
        m_switchedSinceActed = false;
        return Decision::Admit;
    }
    case Kind::DoubleClick:
        if (m_droppingGesture)
            return Decision::Drop;
        // The press let through was the candidate's own: a button or a
        // label takes it as one, not as the second half of something else.
        return clicks(e.controlKind) ? Decision::AsPress : Decision::Admit;
    case Kind::Release:
        if (!m_droppingGesture)
            return Decision::Admit;
        if (e.buttons == Qt::NoButton)
            m_droppingGesture = false;
        return Decision::Drop;
    default: // a move: one that goes far ends the chance of a double-click
        if (m_lastPress.valid && distance(e.global, m_lastPress.global) > m_doubleClickDistance)
            m_lastPress.valid = false;
        return m_droppingGesture ? Decision::Drop : Decision::Admit;
    }
}

// Windows marks a press as a repeat when no release has come since the key's
// press, so one release lost on the way (Wine loses the Enter that closes a
// box) would make every later press of the key a repeat. A held key repeats
// at most its keyboard's longest delay after the press before: 1 s on
// Windows, then at least twice a second; a press marked later than that,
// with the clock's coarse ticks, is a press of its own.
constexpr quint64 longestRepeatGapMs = 1100;

// X11 marks a repeat only when its press has come in with its release; the
// pair it could not mark still shares one moment.
bool GuardRules::repeats(const GuardEvent &e) const
{
    if (e.autoRepeat)
        return e.kind == Kind::KeyRelease || m_pressedAt == 0 || e.stamp <= m_pressedAt + longestRepeatGapMs;
    return e.kind != Kind::KeyRelease && e.stamp != 0 && keyId(e) == m_releasedKey && e.stamp == m_releasedAt;
}

// A letter, digit or sign with Alt that reaches a text box as a press is no
// access key, since an access key is taken as a shortcut before any press
// comes; the box would type its letter ("Rossi", then Alt+C for "&Conferma"
// on the wrong screen, gives "Rossic"). With Ctrl too it is AltGr on
// Windows, which types "@" and "#" on an Italian keyboard.
namespace {
bool altTypes(const GuardEvent &e)
{
    return (e.modifiers & Qt::AltModifier) && !(e.modifiers & Qt::ControlModifier)
            && e.key >= Qt::Key_Space && e.key <= Qt::Key_ydiaeresis;
}
} // namespace

// In a text box the hold keeps back only what presses something: Enter,
// Escape, an access key or a shortcut. Tab and Shift+Tab move between the
// boxes as always, and Space types its blank, "De Luca" as typed; but a
// Space that comes before anything has been typed since the switch is the
// second press of one that pressed the button before ("&Avanti" twice), and
// would put a blank in front of the surname.
bool GuardRules::pressesFromTextBox(const GuardEvent &e) const
{
    if (isCommand(e))
        return !movesBetweenBoxes(e);
    return e.key == Qt::Key_Space && !m_typedSinceSwitch;
}

// Only a press that would act waits: in a text box a typing key's repeats
// type as they are, and the hold drops what it drops.
bool GuardRules::mayBeLostRelease(const GuardEvent &e, bool switchedSincePress)
{
    return e.kind == Kind::KeyPress && e.autoRepeat && switchedSincePress
            && (e.controlKind != Control::TextBox || isCommand(e));
}

GuardRules::Decision GuardRules::decideKey(const GuardEvent &e)
{
    const bool toTextBox = e.controlKind == Control::TextBox;
    const bool holdsBack = isHolding(e.at) && (!toTextBox || pressesFromTextBox(e));
    if (e.kind == Kind::Composed) {
        if (holdsBack)
            return Decision::Drop;
        m_typedSinceSwitch = m_typedSinceSwitch || toTextBox;
        return Decision::Admit;
    }
    const quint64 id = keyId(e);
    const bool repeat = repeats(e);
    // Any event of a key but the shortcut override before a press tells
    // what a press that waits was.
    const bool waited = m_waiting && id == m_waitingKey;
    // Whether this is the first event of its key since its press, and a
    // switch came between.
    std::optional<bool> firstSincePress;
    if (e.kind != Kind::ShortcutOverride) {
        m_waiting = false;
        if (const auto pressed = m_pressedOnly.constFind(id); pressed != m_pressedOnly.cend()) {
            firstSincePress = *pressed;
            m_pressedOnly.erase(pressed);
        }
        if (e.kind == Kind::KeyPress && !e.autoRepeat)
            m_pressedOnly.insert(id, false);
    }
    // The shortcut override comes before its press, and is judged alike.
    if (e.kind == Kind::KeyPress)
        m_pressedAt = e.stamp;
    if (repeat) {
        // An unmarked repeat came with a release that took its key out.
        if (!e.autoRepeat && m_releasedTyping)
            m_typing.insert(id);
        // Only a key that typed keeps typing: one held since an access key
        // or since the screen before must not fill the next text box.
        if (toTextBox && !isCommand(e) && m_typing.contains(id))
            return Decision::Admit;
        if (firstSincePress && mayBeLostRelease(e, *firstSincePress) && !holdsBack
            && !(toTextBox && altTypes(e))) {
            m_waiting = true;
            m_waitingKey = id;
            m_droppedPresses.remove(id);
            return Decision::Wait;
        }
        return Decision::Drop;
    }

    switch (e.kind) {
    case Kind::KeyRelease:
        m_releasedKey = id;
        m_releasedAt = e.stamp;
        m_releasedTyping = m_typing.remove(id);
        if (waited)
            return Decision::PressFirst;
        return m_droppedPresses.remove(id) ? Decision::Drop : Decision::Admit;
    case Kind::KeyPress:
        if (holdsBack || (toTextBox && altTypes(e))) {
            m_droppedPresses.insert(id);
            return Decision::Drop;
        }
        m_droppedPresses.remove(id);
        if (toTextBox && !isCommand(e)) {
            m_typing.insert(id);
            m_typedSinceSwitch = true;
        } else {
            m_typing.remove(id);
        }
        return Decision::Admit;
    default: // the shortcut override that comes before a press
        return holdsBack ? Decision::Drop : Decision::Admit;
    }
}
