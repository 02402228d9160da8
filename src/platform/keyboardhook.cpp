// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyboardhook.h"

#include "core/kioskkeys.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace KeyboardHook {

#ifdef Q_OS_WIN

namespace {
HHOOK hook = nullptr;

bool programInFront()
{
    DWORD process = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &process);
    return process == GetCurrentProcessId();
}

// Runs on the program's own thread, between its messages: it must answer
// at once, or Windows drops the hook.
LRESULT CALLBACK filter(int code, WPARAM message, LPARAM data)
{
    if (code == HC_ACTION) {
        const auto *key = reinterpret_cast<const KBDLLHOOKSTRUCT *>(data);
        const bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
        if (KioskKeys::eats(
                    {quint32(key->vkCode), (key->flags & LLKHF_ALTDOWN) != 0, ctrl, programInFront()}))
            return 1;
    }
    return CallNextHookEx(hook, code, message, data);
}
} // namespace

bool install()
{
    if (!hook)
        hook = SetWindowsHookExW(WH_KEYBOARD_LL, filter, GetModuleHandleW(nullptr), 0);
    return hook != nullptr;
}

void remove()
{
    if (hook)
        UnhookWindowsHookEx(hook);
    hook = nullptr;
}

#else

bool install()
{
    return false;
}

void remove() { }

#endif

} // namespace KeyboardHook
