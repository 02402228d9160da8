// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/keyguard.h"

#include <QKeyEvent>

namespace {
// What a held key may do in a text box: type, delete, move the cursor.
// Enter, Tab, Escape and anything with Alt, Ctrl or Meta act on controls
// or shortcuts, so they never repeat.
bool editsText(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
        return false;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return false;
    default:
        return true;
    }
}
} // namespace

KeyGuard::KeyGuard(int holdMs)
    : m_holdMs(holdMs)
{
}

void KeyGuard::restart()
{
    m_sinceSwitch.start();
}

bool KeyGuard::isHolding() const
{
    return m_sinceSwitch.isValid() && !m_sinceSwitch.hasExpired(m_holdMs);
}

// The system marks the repeats of a held key, but X11 can only tell a
// repeat by the press that follows its release at the same moment; when
// that press had not come in yet, the pair arrives unmarked. A press at
// the very moment of the last release of its key is such a repeat.
bool KeyGuard::repeats(const QKeyEvent &event) const
{
    if (event.isAutoRepeat())
        return true;
    return event.type() != QEvent::KeyRelease && event.timestamp() != 0 && event.key() == m_releasedKey
            && event.timestamp() == m_releasedAt;
}

bool KeyGuard::admits(const QKeyEvent &event, bool toTextBox)
{
    if (repeats(event))
        return toTextBox && editsText(event);

    switch (event.type()) {
    case QEvent::KeyRelease:
        m_releasedKey = event.key();
        m_releasedAt = event.timestamp();
        return !m_droppedPresses.remove(event.key());
    case QEvent::KeyPress:
        if (isHolding()) {
            m_droppedPresses.insert(event.key());
            return false;
        }
        m_droppedPresses.remove(event.key());
        return true;
    default: // the shortcut override that comes before a press
        return !isHolding();
    }
}
