// SPDX-License-Identifier: GPL-3.0-or-later
#include "xinput.h"

#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

// Plays mouse and keyboard gestures into an X server over its own xcb connection, apart from the
// program's. A gesture method looks up keycodes at once and hands its presses and releases to
// later(), whose timers run them in order; each step queues XTest requests through fake() and then
// waits in sync() until the server has taken them. The count of unplayed steps is what isIdle()
// reads. If the display can't be opened, m_connection stays null and isOpen() is false.
XInput::XInput()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even on failure, and that object must be
    // disconnected too.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

XInput::~XInput()
{
    // Timers still waiting cannot run after this, since they are tied to m_steps, which is
    // destroyed with the object.
    if (m_connection)
        xcb_disconnect(m_connection);
}

void XInput::fake(std::uint8_t type, std::uint8_t detail, QPoint at)
{
    // The request is just queued here; sync() flushes it. The position counts for motion events
    // alone.
    xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, m_root, std::int16_t(at.x()),
                        std::int16_t(at.y()), 0);
}

// Returns once the server has taken every request so far, so the events
// they make are on their way to the program.
void XInput::sync()
{
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void XInput::later(int afterMs, std::function<void()> step)
{
    // Counted before the timer starts, so isIdle() is false as soon as a gesture method returns:
    // click(2, 80) leaves two steps pending.
    ++m_pending;
    QTimer::singleShot(afterMs, &m_steps, [this, step = std::move(step)] {
        step();
        sync();
        --m_pending;
    });
}

void XInput::moveTo(QPoint global)
{
    fake(XCB_MOTION_NOTIFY, 0, global);
    sync();
}

void XInput::click(int times, int gapMs)
{
    for (int i = 0; i < times; ++i) {
        later(i * gapMs, [this] {
            fake(XCB_BUTTON_PRESS, 1);
            fake(XCB_BUTTON_RELEASE, 1);
        });
    }
}

void XInput::clicks(const QList<Click> &clicks, int gapMs)
{
    int at = 0;
    for (const Click &c : clicks) {
        later(at, [this, c] {
            // A null point is (0,0), so that corner can't be asked for as a target.
            if (!c.at.isNull())
                fake(XCB_MOTION_NOTIFY, 0, c.at);
            fake(XCB_BUTTON_PRESS, c.button);
            fake(XCB_BUTTON_RELEASE, c.button);
        });
        at += gapMs;
    }
}

void XInput::keyDown(std::uint32_t keysym)
{
    fake(XCB_KEY_PRESS, keycode(keysym));
    sync();
}

void XInput::keyUp(std::uint32_t keysym)
{
    fake(XCB_KEY_RELEASE, keycode(keysym));
    sync();
}

void XInput::tap(std::uint32_t keysym, int times, int gapMs)
{
    // Looked up once, so no step waits for the keyboard mapping.
    const std::uint8_t code = keycode(keysym);
    for (int i = 0; i < times; ++i) {
        later(i * gapMs, [this, code] {
            fake(XCB_KEY_PRESS, code);
            fake(XCB_KEY_RELEASE, code);
        });
    }
}

void XInput::hold(std::uint32_t keysym, int ms)
{
    const std::uint8_t code = keycode(keysym);
    later(0, [this, code] { fake(XCB_KEY_PRESS, code); });
    later(ms, [this, code] { fake(XCB_KEY_RELEASE, code); });
}

void XInput::holdWithAlt(char letter, int ms)
{
    const std::uint8_t alt = keycode(AltL);
    const std::uint8_t code = keycode(std::uint32_t(static_cast<unsigned char>(letter)));
    later(0, [this, alt, code] {
        fake(XCB_KEY_PRESS, alt);
        fake(XCB_KEY_PRESS, code);
    });
    later(ms, [this, alt, code] {
        // Released in reverse order, so Alt is down for as long as the letter is.
        fake(XCB_KEY_RELEASE, code);
        fake(XCB_KEY_RELEASE, alt);
    });
}

void XInput::type(const char *text, int gapMs, int afterMs)
{
    // With afterMs 100 and gapMs 20, "ab" is pressed at 100 and 120 ms.
    int at = afterMs;
    for (const char *c = text; *c; ++c, at += gapMs) {
        const std::uint8_t code = keycode(std::uint32_t(static_cast<unsigned char>(*c)));
        later(at, [this, code] {
            fake(XCB_KEY_PRESS, code);
            fake(XCB_KEY_RELEASE, code);
        });
    }
}

std::uint8_t XInput::keycode(std::uint32_t keysym) const
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const std::uint8_t first = setup->min_keycode;
    const std::uint8_t count = std::uint8_t(setup->max_keycode - first + 1);
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, first, count), nullptr);
    std::uint8_t found = 0;
    if (mapping) {
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(mapping);
        const int perCode = mapping->keysyms_per_keycode;
        for (int code = 0; code < count && !found; ++code) {
            for (int i = 0; i < perCode && !found; ++i) {
                // Any column matches, so shifted symbols are found but sent without Shift. Zero
                // means no key has the symbol.
                if (syms[code * perCode + i] == keysym)
                    found = std::uint8_t(first + code);
            }
        }
        std::free(mapping);
    }
    return found;
}
