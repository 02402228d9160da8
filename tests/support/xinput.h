// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>

#include <cstdint>
#include <functional>

struct xcb_connection_t;

// Real input on the X display, through the XTest extension as xdotool
// sends it: the server turns it into the same events a mouse and keyboard
// make, with their timestamps, double-clicks and key auto-repeat, and the
// program under test reads them from its own connection.
//
// A gesture is played out in time by the event loop that happens to run,
// which may be a box's: the call returns at once, and between the presses
// the program goes on as it would between a candidate's fingers. isIdle()
// tells when the whole gesture has been sent.
class XInput
{
public:
    // X keysyms of the keys the tests press.
    enum Key : std::uint32_t {
        Return = 0xff0d,
        Tab = 0xff09,
        Space = 0x20,
        AltL = 0xffe9,
    };

    XInput();
    ~XInput();
    XInput(const XInput &) = delete;
    XInput &operator=(const XInput &) = delete;

    bool isOpen() const { return m_connection != nullptr; }
    bool isIdle() const { return m_pending == 0; }

    void moveTo(QPoint global);
    // `times` clicks of the left button, `gapMs` apart, as
    // `xdotool click --repeat times --delay gapMs 1`.
    void click(int times = 1, int gapMs = 80);
    // One click: `button` (1 left, 2 middle, 3 right) at `at`, or where
    // the pointer is when `at` is null.
    struct Click
    {
        QPoint at;
        std::uint8_t button = 1;
    };
    // Clicks `gapMs` apart, the pointer moved to each one's place first.
    void clicks(const QList<Click> &clicks, int gapMs = 80);
    void keyDown(std::uint32_t keysym);
    void keyUp(std::uint32_t keysym);
    // Down and up again, `times` times, `gapMs` apart.
    void tap(std::uint32_t keysym, int times = 1, int gapMs = 80);
    // Held down for `ms`, long enough for the server to repeat it.
    void hold(std::uint32_t keysym, int ms);
    // Alt held with a letter for `ms`, as a candidate holds an access key.
    void holdWithAlt(char letter, int ms);
    // Lower-case letters and blanks, `gapMs` apart, as `xdotool type`,
    // the first one `afterMs` from now.
    void type(const char *text, int gapMs = 20, int afterMs = 0);

private:
    // Runs `step` `afterMs` from now, in whatever event loop runs then.
    void later(int afterMs, std::function<void()> step);
    void fake(std::uint8_t type, std::uint8_t detail, QPoint at = {});
    void sync();
    std::uint8_t keycode(std::uint32_t keysym) const;

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    int m_pending = 0;
    QObject m_steps; // owns the steps not yet played
};
