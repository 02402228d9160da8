// SPDX-License-Identifier: GPL-3.0-or-later
// The kiosk's real keyboard hook on Windows: keys sent as the keyboard
// sends them (SendInput) reach the window in front or not, as the rules
// say. Elsewhere there is no hook to install.
#include "platform/keyboardhook.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {
class KeyWindow final : public QWidget
{
public:
    QList<int> pressed;

protected:
    void keyPressEvent(QKeyEvent *event) override { pressed.append(event->key()); }
};

#ifdef Q_OS_WIN
void send(std::initializer_list<std::pair<WORD, bool>> keys)
{
    QList<INPUT> inputs;
    for (const auto &[key, down] : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        inputs.append(input);
    }
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}
#endif
} // namespace

class TestKeyboardHook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowsKey_eatenPlainKeyPassed();
};

void TestKeyboardHook::windowsKey_eatenPlainKeyPassed()
{
#ifndef Q_OS_WIN
    QVERIFY(!KeyboardHook::install());
    QSKIP("the low-level keyboard hook is Windows's");
#else
    if (QGuiApplication::platformName() != u"windows")
        QSKIP("needs the windows platform, not offscreen");
    KeyWindow window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Without the hook the Windows key reaches the window.
    send({{VK_LWIN, true}, {VK_LWIN, false}, {'A', true}, {'A', false}});
    QTRY_VERIFY(window.pressed.contains(Qt::Key_A));
    // Else the check with the hook would prove nothing.
    QVERIFY(window.pressed.contains(Qt::Key_Meta));
    window.pressed.clear();

    QVERIFY(KeyboardHook::install());
    send({{VK_LWIN, true}, {VK_LWIN, false}, {'A', true}, {'A', false}});
    QTRY_VERIFY(window.pressed.contains(Qt::Key_A));
    QVERIFY2(!window.pressed.contains(Qt::Key_Meta), qPrintable(QString::number(window.pressed.size())));
    KeyboardHook::remove();
#endif
}

QTEST_MAIN(TestKeyboardHook)
#include "tst_keyboardhook.moc"
