// SPDX-License-Identifier: GPL-3.0-or-later
// The input guard's rules as streams of plain events, each with the
// decision it must get: one row per rule, so that a rule taken away fails
// its row. How the toolkit's events become these is in tst_inputguard, and
// the real hands on a real display in tst_x11_gestures.
#include "support/guardscript.h"

#include <QTest>

using namespace GuardScript;

// Feeds scripts of timed events to GuardRules and compares each decision with the one written
// beside the event. The key rows and the mouse rows both go through play(), which builds new rules
// for every row and gives them the events in order. Time is only a number carried by each event,
// so limits can be tested to the millisecond without waiting. A decision rests on the events
// before it, so a step taken out or moved can change what the later steps of its row should get.
Q_DECLARE_METATYPE(GuardScript::Script)

class TestGuardRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys_data();
    // The two kinds of rows share one body; what tells them apart is the data alone.
    void keys() { play(); }
    void mouse_data();
    void mouse() { play(); }

private:
    void play();
};

// The first wrong decision ends the row, because QVERIFY2 returns from the function. The steps
// after it would start from a state the script did not mean, so their results would say little.
void TestGuardRules::play()
{
    QFETCH(Script, script);
    // New rules for each row: keys still down, a running hold or a first click from one row must
    // not reach the next.
    GuardRules rules(holdMs, doubleClickMs, doubleClickDistance);
    for (qsizetype i = 0; i < script.size(); ++i) {
        // decide() is asked once per step and its answer is kept, since asking again would feed
        // the same event to the rules twice.
        const Decision got = rules.decide(script.at(i).event);
        // Steps are counted from 1 in the message, as one counts them in the script, and both
        // decisions are given by name.
        QVERIFY2(got == script.at(i).expected,
                 qPrintable(QStringLiteral("step %1: %2, expected %3")
                                    .arg(i + 1)
                                    .arg(QLatin1StringView(name(got)),
                                         QLatin1StringView(name(script.at(i).expected)))));
    }
}

// In a step the first number is the time in milliseconds, followed by the key, the control with
// the focus and the modifiers. The decision "in" lets the event through and "out" drops it.
// "waits" keeps a press back, and PressFirst tells that a press kept back must be delivered before
// the release in hand. A window shown or hidden opens a hold of 400 ms, in which keys are dropped
// unless they type in a text box or move on from it.
void TestGuardRules::keys_data()
{
    // The rows are laid out as the events come: a press beside its release.
    // clang-format off
    QTest::addColumn<Script>("script");
    // The focus on a text box is what lets typing through, so most rules have to be tried with
    // this control and with a button.
    const auto T = Control::TextBox;
    const auto Bt = Control::Button;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Qt reports the keypad's Enter as its own key with this modifier. A rule that expected no
    // modifiers at all would miss it.
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;

    // A key meant for what was on view before: a second Enter on "Sì".
    QTest::addRow("in the hold, keys that act on a control are dropped, with their releases")
            << Script{{shown(B, 1000), in},
                      {down(1100, Qt::Key_Return), out},        {up(1120, Qt::Key_Return), out},
                      {down(1130, Qt::Key_Enter), out},         {up(1140, Qt::Key_Enter), out},
                      {down(1150, Qt::Key_Space), out},         {up(1160, Qt::Key_Space), out},
                      {down(1170, Qt::Key_Escape), out},        {down(1180, Qt::Key_Tab), out},
                      {down(1185, Qt::Key_Backtab, Bt, shift), out},
                      {key(Kind::ShortcutOverride, 1190, Qt::Key_V, Bt, alt), out},
                      {down(1190, Qt::Key_V, Bt, alt), out},    {up(1195, Qt::Key_V, Bt, alt), out}};
    // The switch at 1000 holds until 1400. Return at 1399 is dropped together with its release,
    // and at 1400 it acts, so the limit itself is already outside. The switch here is a window
    // hidden, which opens a hold just as a window shown does. The shortcut at 1420 gets through as
    // well.
    QTest::addRow("the hold lasts its time from the switch, then keys act at once")
            << Script{{hidden(A, 1000), in},
                      {down(1399, Qt::Key_Return), out}, {up(1399, Qt::Key_Return), out},
                      {down(1400, Qt::Key_Return), in},  {up(1410, Qt::Key_Return), in},
                      {key(Kind::ShortcutOverride, 1420, Qt::Key_V, Bt, alt), in}};
    // The expose at 1250 moves the end from 1400 to 1650, so Space at 1649 is still dropped. Qt
    // sends ShortcutOverride ahead of the key press, and it has to be dropped too, or the key
    // could still act as a shortcut while its press is held back.
    QTest::addRow("the hold lasts its time from the window's coming on view, to the ms")
            << Script{{shown(B, 1000), in}, {exposed(B, 1250), in},
                      {key(Kind::ShortcutOverride, 1649, Qt::Key_Space), out},
                      {down(1649, Qt::Key_Space), out},  {up(1649, Qt::Key_Space), out},
                      {key(Kind::ShortcutOverride, 1650, Qt::Key_Space), in},
                      {down(1650, Qt::Key_Space), in},   {up(1660, Qt::Key_Space), in}};
    // A letter or a digit types nothing on a button or another control but may press something
    // there, so it gets no exception. Text composed by an input method comes without a key press,
    // and for that reason has a step of its own. By 1500 the hold from 1000 is over and both get
    // through.
    QTest::addRow("in the hold, every key is dropped when the focus is no text box")
            << Script{{shown(B, 1000), in},
                      {down(1100, Qt::Key_R), out}, {up(1110, Qt::Key_R), out},
                      {down(1120, Qt::Key_1), out}, {composed(1130, Control::Other), out},
                      {down(1500, Qt::Key_R), in},  {composed(1510, Control::Other), in}};
    // A fast typist's surname right after "&Avanti".
    QTest::addRow("in the hold, keys that type or edit reach the text box")
            << Script{{shown(B, 1000), in},
                      {key(Kind::ShortcutOverride, 1050, Qt::Key_R, T), in},
                      {down(1050, Qt::Key_R, T), in},           {up(1060, Qt::Key_R, T), in},
                      {down(1070, Qt::Key_O, T, shift), in},    {down(1080, Qt::Key_1, T), in},
                      {down(1090, Qt::Key_Comma, T), in},       {down(1100, Qt::Key_Backspace, T), in},
                      {down(1110, Qt::Key_Delete, T), in},      {down(1120, Qt::Key_Left, T), in},
                      {composed(1130, T), in}};
    // The focus in a text box is no excuse for a key that does not type. Return, Enter and Escape
    // are dropped, and so is anything with Alt, Ctrl or Meta, even a Tab. The last two steps show
    // that typing a letter at 1180 does not open the way for Return at 1190, which is still in the
    // hold.
    QTest::addRow("in the hold, keys that press something are dropped in a text box too")
            << Script{{shown(B, 1000), in},
                      {down(1100, Qt::Key_Return, T), out},     {down(1110, Qt::Key_Enter, T, keypad), out},
                      {key(Kind::ShortcutOverride, 1115, Qt::Key_Enter, T, keypad), out},
                      {down(1120, Qt::Key_Tab, T, alt), out},   {down(1130, Qt::Key_Escape, T), out},
                      {down(1140, Qt::Key_C, T, alt), out}, {down(1150, Qt::Key_V, T, Qt::ControlModifier), out},
                      {down(1160, Qt::Key_V, T, Qt::MetaModifier), out},
                      {key(Kind::ShortcutOverride, 1170, Qt::Key_S, T, alt), out},
                      {down(1180, Qt::Key_D, T), in},           {down(1190, Qt::Key_Return, T), out}};
    // "De Luca", Tab, "Anna" typed at once after "&Avanti"; Shift+Tab back.
    QTest::addRow("in the hold, a text box takes the blanks typed and Tab moves on from it")
            << Script{{shown(B, 1000), in},
                      {down(1050, Qt::Key_D, T), in},          {up(1060, Qt::Key_D, T), in},
                      {down(1070, Qt::Key_E, T), in},          {up(1080, Qt::Key_E, T), in},
                      {key(Kind::ShortcutOverride, 1090, Qt::Key_Space, T), in},
                      {down(1090, Qt::Key_Space, T), in},      {up(1100, Qt::Key_Space, T), in},
                      {down(1110, Qt::Key_L, T, shift), in},   {up(1120, Qt::Key_L, T), in},
                      {key(Kind::ShortcutOverride, 1130, Qt::Key_Tab, T), in},
                      {down(1130, Qt::Key_Tab, T), in},        {up(1140, Qt::Key_Tab, T), in},
                      {down(1150, Qt::Key_A, T), in},          {up(1160, Qt::Key_A, T), in},
                      {down(1170, Qt::Key_Backtab, T, shift), in}, {up(1180, Qt::Key_Backtab, T, shift), in},
                      {down(1190, Qt::Key_Tab, T, shift), in}};
    // Tab needs no letter typed before it, unlike Space, which a text box takes in the hold only
    // after something was typed there. The last step has the focus on a button, where the same Tab
    // is dropped at 1090.
    QTest::addRow("in the hold, Tab and Shift+Tab move between the boxes before anything is typed")
            << Script{{shown(B, 1000), in},
                      {down(1050, Qt::Key_Tab, T), in},               {up(1060, Qt::Key_Tab, T), in},
                      {down(1070, Qt::Key_Backtab, T, shift), in},    {up(1080, Qt::Key_Backtab, T, shift), in},
                      {down(1090, Qt::Key_Tab, Bt), out}};
    // "&Avanti" pressed with Space twice: the second Space comes to the
    // registration's surname box.
    QTest::addRow("in the hold, a Space before anything is typed is dropped in a text box")
            << Script{{down(900, Qt::Key_Space), in},          {up(910, Qt::Key_Space), in},
                      {shown(B, 1000), in},
                      {key(Kind::ShortcutOverride, 1020, Qt::Key_Space, T), out},
                      {down(1020, Qt::Key_Space, T), out},     {up(1030, Qt::Key_Space, T), out},
                      {down(1040, Qt::Key_Tab, T), in},        {down(1050, Qt::Key_Space, T), out},
                      {down(1060, Qt::Key_R, T), in},          {down(1070, Qt::Key_Space, T), in},
                      {hidden(A, 2000), in},                   {down(2050, Qt::Key_Space, T), out},
                      {composed(2060, T), in},                 {down(2070, Qt::Key_Space, T), in},
                      {shown(A, 3000), in},                    {down(3400, Qt::Key_Space, T), in}};
    // Under a window manager a window is on view well after it is shown.
    QTest::addRow("the hold starts again when the window shown is first on view")
            << Script{{shown(B, 1000), in}, {exposed(B, 1300), in},
                      {down(1600, Qt::Key_Return), out}, {down(1700, Qt::Key_Space), in}};
    // The false marks an expose that leaves the window unseen. If it counted as the coming on
    // view, the hold would end at 1500 and Return at 1600 would act. Since the expose at 1300 is
    // the one that counts, the hold runs until 1700, when Space gets through.
    QTest::addRow("an expose that leaves the window unseen is not its coming on view")
            << Script{{shown(B, 1000), in}, {exposed(B, 1100, false), in}, {exposed(B, 1300), in},
                      {down(1600, Qt::Key_Return), out}, {down(1700, Qt::Key_Space), in}};
    // A box shown and closed again before the window manager put it on
    // view; its expose comes late, or for the window it was.
    QTest::addRow("a window hidden before it came on view starts no hold when exposed")
            << Script{{shown(B, 1000), in}, {hidden(B, 1100), in}, {exposed(B, 1600), in},
                      {down(1700, Qt::Key_Return), in}};
    // The first expose at 1100 sets the end at 1500. If the later one at 1450 counted, the hold
    // would last until 1850, and a window repainted often could keep the keys locked. The expose
    // of A, which was not shown anew, changes nothing either, so Return acts at 1500.
    QTest::addRow("an expose of a window on view already holds nothing back")
            << Script{{shown(B, 1000), in}, {exposed(B, 1100), in}, {exposed(B, 1450), in},
                      {exposed(A, 1460), in}, {down(1500, Qt::Key_Return), in}};
    // Both keys come 100 ms after the tooltip's event, well inside 400 ms, so any hold it had
    // opened would drop them.
    QTest::addRow("a tooltip coming or going is no switch")
            << Script{{tooltip(Kind::Shown, 1000), in}, {down(1100, Qt::Key_Return), in},
                      {tooltip(Kind::Hidden, 1200), in}, {down(1300, Qt::Key_Space), in}};
    // A release is judged by what happened to its press and not by the hold it falls in. Space
    // went down at 900 and was let through; dropping its release at 1100 would leave the button
    // held down.
    QTest::addRow("a press before the switch keeps its release")
            << Script{{down(900, Qt::Key_Space), in}, {hidden(A, 1000), in}, {up(1100, Qt::Key_Space), in}};
    // Shift+1 is "!" when pressed; Shift let go first, its release is "1".
    QTest::addRow("a dropped press's release is known by its scan code")
            << Script{{key(Kind::KeyPress, 900, Qt::Key_Shift, Bt, {}, 50), in}, {shown(B, 1000), in},
                      {key(Kind::KeyPress, 1100, Qt::Key_Exclam, Bt, shift, 10), out},
                      {key(Kind::KeyRelease, 1150, Qt::Key_Shift, Bt, shift, 50), in},
                      {key(Kind::KeyRelease, 1500, Qt::Key_1, Bt, {}, 10), out},
                      {key(Kind::KeyPress, 1600, Qt::Key_1, Bt, {}, 10), in},
                      {key(Kind::KeyRelease, 1610, Qt::Key_1, Bt, {}, 10), in}};
    // No window is shown or hidden in this row, so being a repeat is the sole ground for dropping.
    // The repeats of Space and R, whose presses are not in the row, are dropped as well. The real
    // release at 5600 gets through and lets the button go.
    QTest::addRow("a held key's repeats press nothing")
            << Script{{down(5000, Qt::Key_Return), in},
                      {repeat(Kind::KeyRelease, 5500, Qt::Key_Return, Bt), out},
                      {repeat(Kind::ShortcutOverride, 5500, Qt::Key_Return, Bt), out},
                      {repeat(Kind::KeyPress, 5500, Qt::Key_Return, Bt), out},
                      {repeat(Kind::KeyPress, 5530, Qt::Key_Space, Bt), out},
                      {repeat(Kind::KeyPress, 5560, Qt::Key_R, Bt), out},
                      {up(5600, Qt::Key_Return), in}};
    // Letters, Backspace and Space go on typing while held, and the releases that come paired with
    // repeats follow them. Return and Tab act once: a held Tab would run through the boxes and a
    // held Return would press again and again. Alt+V is dropped at its first press already, so its
    // repeats have nothing to continue.
    QTest::addRow("a held key's repeats type and delete in a text box, and nothing more")
            << Script{{down(5000, Qt::Key_X, T), in},
                      {repeat(Kind::KeyRelease, 5500, Qt::Key_X, T), in},
                      {repeat(Kind::KeyPress, 5500, Qt::Key_X, T), in},          {up(5510, Qt::Key_X, T), in},
                      {down(5520, Qt::Key_Backspace, T), in},
                      {repeat(Kind::KeyPress, 5530, Qt::Key_Backspace, T), in},  {up(5540, Qt::Key_Backspace, T), in},
                      {down(5550, Qt::Key_Space, T), in},
                      {repeat(Kind::KeyPress, 5560, Qt::Key_Space, T), in},      {up(5570, Qt::Key_Space, T), in},
                      {down(5580, Qt::Key_Return, T), in},
                      {repeat(Kind::KeyPress, 5590, Qt::Key_Return, T), out},    {up(5600, Qt::Key_Return, T), in},
                      {down(5610, Qt::Key_Tab, T), in},
                      {repeat(Kind::KeyPress, 5620, Qt::Key_Tab, T), out},       {up(5630, Qt::Key_Tab, T), in},
                      {down(5640, Qt::Key_V, T, alt), out},
                      {repeat(Kind::KeyPress, 5650, Qt::Key_V, T, alt), out}};
    // Alt let go before the A of "&Avanti": the A's repeats come to the
    // registration's surname box.
    QTest::addRow("a held key's repeats type only where its press typed")
            << Script{{down(5000, Qt::Key_A, Bt, alt), in}, {shown(B, 5100), in},
                      {repeat(Kind::KeyPress, 5600, Qt::Key_A, T), out},
                      {repeat(Kind::KeyRelease, 5630, Qt::Key_A, T), out},
                      {repeat(Kind::KeyPress, 5630, Qt::Key_A, T), out},
                      {key(Kind::KeyPress, 6000, Qt::Key_X, T, {}, 53), in},
                      {key(Kind::KeyRelease, 6500, Qt::Key_X, T, {}, 53), in},
                      {key(Kind::KeyPress, 6500, Qt::Key_X, T, {}, 53), in},
                      {key(Kind::KeyPress, 6530, Qt::Key_X, T, {}, 53, true), in}};
    // The first press of each acts and its repeats do not, though both come in a text box. A
    // repeat's own release at 5500 is dropped with it, while the real releases at 5510 and 6110
    // pass, so each press let through gets exactly one release. The modifiers are those a keyboard
    // sends with these keys, and must not hide the keys from the rule.
    QTest::addRow("a held Shift+Tab or keypad Enter repeats nothing in a text box")
            << Script{{down(5000, Qt::Key_Backtab, T, shift), in},
                      {repeat(Kind::KeyRelease, 5500, Qt::Key_Backtab, T, shift), out},
                      {repeat(Kind::KeyPress, 5500, Qt::Key_Backtab, T, shift), out},
                      {up(5510, Qt::Key_Backtab, T, shift), in},
                      {down(5600, Qt::Key_Enter, T, keypad), in},
                      {repeat(Kind::KeyPress, 6100, Qt::Key_Enter, T, keypad), out},
                      {up(6110, Qt::Key_Enter, T, keypad), in}};
    // Windows repeats a held key as presses alone, with no release between.
    QTest::addRow("repeats that come as presses only act as the paired ones do")
            << Script{{down(5000, Qt::Key_Return), in},
                      {repeat(Kind::ShortcutOverride, 5500, Qt::Key_Return, Bt), out},
                      {repeat(Kind::KeyPress, 5500, Qt::Key_Return, Bt), out},
                      {repeat(Kind::KeyPress, 5533, Qt::Key_Return, Bt), out},
                      {up(5550, Qt::Key_Return), in},
                      {down(6000, Qt::Key_X, T), in},
                      {repeat(Kind::KeyPress, 6500, Qt::Key_X, T), in},
                      {repeat(Kind::KeyPress, 6533, Qt::Key_X, T), in},     {up(6550, Qt::Key_X, T), in},
                      {down(7000, Qt::Key_Tab, T), in},
                      {repeat(Kind::KeyPress, 7500, Qt::Key_Tab, T), out},  {up(7510, Qt::Key_Tab, T), in},
                      {down(8000, Qt::Key_A, Bt, alt), in},                 {shown(B, 8100), in},
                      {repeat(Kind::KeyPress, 8500, Qt::Key_A, T), out},
                      {repeat(Kind::KeyPress, 8533, Qt::Key_A, T), out}};
    // Shift+1 types "!"; Shift let go, the key repeats as "1".
    QTest::addRow("a key whose release differs from its press types on, known by its scan code")
            << Script{{key(Kind::KeyPress, 5000, Qt::Key_Shift, T, {}, 50), in},
                      {key(Kind::KeyPress, 5100, Qt::Key_Exclam, T, shift, 10), in},
                      {key(Kind::KeyRelease, 5200, Qt::Key_Shift, T, shift, 50), in},
                      {key(Kind::KeyRelease, 5600, Qt::Key_1, T, {}, 10, true), in},
                      {key(Kind::KeyPress, 5600, Qt::Key_1, T, {}, 10, true), in},
                      {key(Kind::KeyRelease, 5640, Qt::Key_1, T, {}, 10), in},
                      {key(Kind::KeyPress, 6000, Qt::Key_Exclam, Bt, shift, 10, true), out}};
    // "Rossi", then Alt+C, Alt+X, Alt+E, none of them an access key of
    // the registration screen, must not make it "Rossicxe". AltGr (Ctrl+Alt
    // on Windows) types "@" as always.
    QTest::addRow("out of the hold, Alt with a letter that is no access key types nothing")
            << Script{{down(5000, Qt::Key_S, T), in},             {up(5010, Qt::Key_S, T), in},
                      {key(Kind::ShortcutOverride, 5100, Qt::Key_C, T, alt), in},
                      {down(5100, Qt::Key_C, T, alt), out},       {up(5110, Qt::Key_C, T, alt), out},
                      {down(5120, Qt::Key_5, T, alt), out},       {down(5130, Qt::Key_Space, T, alt), out},
                      {down(5140, Qt::Key_At, T, alt | Qt::ControlModifier), in},
                      {down(5150, Qt::Key_Left, T, alt), in},     {down(5160, Qt::Key_E, Bt, alt), in},
                      {down(5170, Qt::Key_E, T), in}};
    // The S typed at first, so its plain repeat types on. Once Alt is down the same repeat could
    // press the button whose access key is S, without a new press by the user. The
    // ShortcutOverride has to be dropped along with the press, since shortcuts are tried on it
    // first.
    QTest::addRow("a letter held in a text box, then Alt, repeats no access key")
            << Script{{down(5000, Qt::Key_S, T), in},
                      {repeat(Kind::KeyPress, 5500, Qt::Key_S, T), in},
                      {repeat(Kind::ShortcutOverride, 5530, Qt::Key_S, T, alt), out},
                      {repeat(Kind::KeyPress, 5530, Qt::Key_S, T, alt), out}};
    // A box's plain letters press its buttons: "S" is "&Sì".
    QTest::addRow("a letter held in a text box repeats nothing once the focus has left it")
            << Script{{down(5000, Qt::Key_S, T), in},
                      {repeat(Kind::KeyPress, 5500, Qt::Key_S, T), in},
                      {shown(B, 5510), in},
                      {repeat(Kind::KeyPress, 5530, Qt::Key_S, Bt), out},
                      {repeat(Kind::KeyPress, 6000, Qt::Key_S, Bt), out}};
    // A blank typed in the surname; the notice box closes; the next Space,
    // dropped, is held down.
    QTest::addRow("a key's release ends its typing")
            << Script{{down(5000, Qt::Key_Space, T), in}, {up(5010, Qt::Key_Space, T), in},
                      {hidden(B, 6000), in},
                      {down(6050, Qt::Key_Space, T), out},
                      {repeat(Kind::KeyPress, 6550, Qt::Key_Space, T), out},
                      {repeat(Kind::KeyPress, 6580, Qt::Key_Space, T), out},
                      {up(6600, Qt::Key_Space, T), out}};
    // Its release went to another program, or the system lost it.
    QTest::addRow("a key whose release was lost types again only where its next press typed")
            << Script{{down(4000, Qt::Key_A, T), in},
                      {down(5000, Qt::Key_A, Bt, alt), in}, {shown(B, 5100), in},
                      {repeat(Kind::KeyPress, 5600, Qt::Key_A, T), out},
                      {repeat(Kind::KeyPress, 5630, Qt::Key_A, T), out}};
    // The press dropped at 1100 never gets its release, so the rules still remember it at 3000.
    // The new press must wipe that memory; otherwise the release at 3100 would be dropped as the
    // old one's, and the button would stay down.
    QTest::addRow("a dropped press whose release was lost leaves the next press its release")
            << Script{{shown(B, 1000), in}, {down(1100, Qt::Key_Space), out},
                      {down(3000, Qt::Key_Space), in}, {up(3100, Qt::Key_Space), in}};
    // X11 marks a repeat only when its press has come in with its release.
    QTest::addRow("an unmarked press at the moment of its key's release is a repeat")
            << Script{{key(Kind::KeyPress, 1000, Qt::Key_Return, Bt, {}, 36), in},
                      {key(Kind::KeyRelease, 1600, Qt::Key_Return, Bt, {}, 36), in},
                      {key(Kind::ShortcutOverride, 1600, Qt::Key_Return, Bt, {}, 36), out},
                      {key(Kind::KeyPress, 1600, Qt::Key_Return, Bt, {}, 36), out},
                      {key(Kind::KeyRelease, 1640, Qt::Key_Return, Bt, {}, 36), in},
                      {key(Kind::KeyPress, 1700, Qt::Key_Return, Bt, {}, 36), in},
                      {key(Kind::KeyRelease, 1800, Qt::Key_Return, Bt, {}, 36), in},
                      {key(Kind::KeyPress, 1800, Qt::Key_A, Bt, {}, 38), in}};
    // Wine loses the release of the Enter that closes a box; Windows then
    // marks the next Enter, on the next box, as a repeat.
    QTest::addRow("a press marked as a repeat over 1.1 s after the last press is a press of its own")
            << Script{{key(Kind::KeyPress, 1000, Qt::Key_Return, Bt, {}, 28), in},
                      {shown(B, 1050), in},
                      {key(Kind::ShortcutOverride, 2101, Qt::Key_Return, Bt, {}, 28, true), in},
                      {key(Kind::KeyPress, 2101, Qt::Key_Return, Bt, {}, 28, true), in},
                      {key(Kind::KeyPress, 3300, Qt::Key_Space, Bt, {}, 57, true), in}};
    // Enter closes a box and its release is lost; Alt+I brings the next box,
    // and 0.6 s after it Windows marks the next Enter as a repeat, though
    // nothing repeats it.
    QTest::addRow("a press marked as a repeat alone after a switch acts just before its release")
            << Script{{key(Kind::KeyPress, 1000, Qt::Key_Return, Bt, {}, 28), in},
                      {hidden(B, 1010), in},
                      {key(Kind::KeyPress, 2000, Qt::Key_Alt, Bt, {}, 56), in},
                      {key(Kind::KeyPress, 2010, Qt::Key_I, Bt, alt, 23), in},
                      {key(Kind::KeyRelease, 2020, Qt::Key_I, Bt, alt, 23), in},
                      {key(Kind::KeyRelease, 2030, Qt::Key_Alt, Bt, alt, 56), in},
                      {shown(B, 2050), in},
                      {key(Kind::ShortcutOverride, 2650, Qt::Key_Return, Bt, {}, 28, true), out},
                      {key(Kind::KeyPress, 2650, Qt::Key_Return, Bt, {}, 28, true), waits},
                      {key(Kind::KeyRelease, 2750, Qt::Key_Return, Bt, {}, 28), Decision::PressFirst},
                      {key(Kind::KeyPress, 3500, Qt::Key_Return, Bt, {}, 28), in},
                      {key(Kind::KeyRelease, 3600, Qt::Key_Return, Bt, {}, 28), in}};
    // Enter held on "Inizia il Test": the box comes, then the repeats at
    // the keyboard's rate; on X11 paired with releases of the same moment.
    QTest::addRow("a key held through a switch acts once, its first repeat kept waiting")
            << Script{{key(Kind::KeyPress, 1000, Qt::Key_Return, Bt, {}, 28), in},
                      {shown(B, 1010), in},
                      {key(Kind::ShortcutOverride, 1500, Qt::Key_Return, Bt, {}, 28, true), out},
                      {key(Kind::KeyPress, 1500, Qt::Key_Return, Bt, {}, 28, true), waits},
                      {key(Kind::KeyPress, 1533, Qt::Key_Return, Bt, {}, 28, true), out},
                      {key(Kind::KeyPress, 1566, Qt::Key_Return, Bt, {}, 28, true), out},
                      {key(Kind::KeyRelease, 1580, Qt::Key_Return, Bt, {}, 28), in},
                      {key(Kind::KeyPress, 3000, Qt::Key_Return, Bt, {}, 36), in},
                      {shown(A, 3010), in},
                      {key(Kind::KeyRelease, 3500, Qt::Key_Return, Bt, {}, 36, true), out},
                      {key(Kind::KeyPress, 3500, Qt::Key_Return, Bt, {}, 36, true), out},
                      {key(Kind::KeyRelease, 3600, Qt::Key_Return, Bt, {}, 36), in}};
    // Three times a marked Return is kept waiting, 650, 650 and 650 ms after its last press and
    // with the hold over. Then Space, a click or a window hidden comes before its release. Each of
    // them makes the wait void, so the release passes by itself as "in" and not as PressFirst.
    // Delivering the old press at that point would act on something the user has already moved on
    // from.
    QTest::addRow("a press that waits is dropped once another key, a click or a switch comes")
            << Script{{key(Kind::KeyPress, 1000, Qt::Key_Return, Bt, {}, 28), in}, {shown(B, 1010), in},
                      {key(Kind::KeyPress, 1650, Qt::Key_Return, Bt, {}, 28, true), waits},
                      {key(Kind::KeyPress, 1700, Qt::Key_Space, Bt, {}, 57), in},
                      {key(Kind::KeyRelease, 1750, Qt::Key_Return, Bt, {}, 28), in},
                      {key(Kind::KeyPress, 2000, Qt::Key_Return, Bt, {}, 28), in}, {shown(A, 2010), in},
                      {key(Kind::KeyPress, 2650, Qt::Key_Return, Bt, {}, 28, true), waits},
                      {press(2700, A, Bt), in},
                      {key(Kind::KeyRelease, 2750, Qt::Key_Return, Bt, {}, 28), in},
                      {key(Kind::KeyPress, 3000, Qt::Key_Return, Bt, {}, 28), in}, {shown(B, 3010), in},
                      {key(Kind::KeyPress, 3650, Qt::Key_Return, Bt, {}, 28, true), waits},
                      {hidden(B, 3700), in},
                      {key(Kind::KeyRelease, 3750, Qt::Key_Return, Bt, {}, 28), in}};
    // With no switch the release went nowhere else; in the hold the press
    // is dropped as any other; a typing key's repeats type in a text box.
    QTest::addRow("a press marked as a repeat waits only after a switch, and out of the hold")
            << Script{{key(Kind::KeyPress, 1000, Qt::Key_Return, Bt, {}, 28), in},
                      {key(Kind::KeyPress, 1650, Qt::Key_Return, Bt, {}, 28, true), out},
                      {key(Kind::KeyRelease, 1750, Qt::Key_Return, Bt, {}, 28), in},
                      {key(Kind::KeyPress, 2000, Qt::Key_Return, Bt, {}, 28), in}, {shown(B, 2300), in},
                      {key(Kind::KeyPress, 2650, Qt::Key_Return, Bt, {}, 28, true), out},
                      {key(Kind::KeyRelease, 2750, Qt::Key_Return, Bt, {}, 28), in},
                      {key(Kind::KeyPress, 4000, Qt::Key_X, Control::TextBox, {}, 45), in},
                      {shown(B, 4010), in},
                      {key(Kind::KeyPress, 4650, Qt::Key_X, Control::TextBox, {}, 45, true), in}};
    // A key held since before the program started.
    QTest::addRow("a press marked as a repeat before any press is a repeat")
            << Script{{key(Kind::KeyPress, 5000, Qt::Key_Space, Bt, {}, 57, true), out}};
    // The limit is included: 2100 less 1000 is 1100, still a repeat. The time runs from the latest
    // press, repeats among them, so the one at 3200 is also a repeat, though 2200 ms have passed
    // since the key first went down. Counted from the first press, a key held long enough would
    // begin to act again. The marked release at 4500 is dropped however late it is.
    QTest::addRow("a press marked as a repeat up to 1.1 s after the last press is a repeat")
            << Script{{key(Kind::KeyPress, 1000, Qt::Key_Return, Bt, {}, 28), in},
                      {key(Kind::ShortcutOverride, 2100, Qt::Key_Return, Bt, {}, 28, true), out},
                      {key(Kind::KeyPress, 2100, Qt::Key_Return, Bt, {}, 28, true), out},
                      {key(Kind::KeyPress, 3200, Qt::Key_Return, Bt, {}, 28, true), out},
                      {key(Kind::KeyRelease, 4500, Qt::Key_Return, Bt, {}, 28, true), out}};
    // clang-format on
}

// A press names its time, its window and the control under it; the point and the button follow
// where they matter. The second half of a double-click comes as a press and a doubleClick of the
// same moment, so both need a decision. AsPress hands the double-click on as a plain press. The
// hold does not apply to the mouse: in a row below, a press 139 ms after a window was hidden gets
// through.
void TestGuardRules::mouse_data()
{
    // clang-format off
    QTest::addColumn<Script>("script");
    // On a button or a label a double-click has no meaning of its own, so its second half is
    // dropped when the first one has already clicked.
    const auto Bt = Control::Button;
    const auto L = Control::Label;
    // The offsets in the rows are measured from this point. Along either axis 5 px still belongs
    // to a double-click, and 6 px does not.
    const QPoint p{100, 100};
    // The other buttons are here to show that pairs are made of left clicks.
    const auto right = Qt::RightButton;

    // The result's "&Ritorna" brings the cover, whose "&Esci" lies under it.
    QTest::addRow("the second half of a gesture aimed at a window that went is dropped, all of it")
            << Script{{press(1000, A, Bt), in}, {release(1010, A), in},
                      {shown(B, 1011), in},              {hidden(A, 1012), in},
                      {press(1080, B, Bt), out}, {doubleClick(1080, B, Bt), out},
                      {move(1085, B, p + QPoint(30, 0)), out}, {release(1090, B), out},
                      {move(1100, B, p + QPoint(60, 0)), in},
                      {press(2000, B, Bt), in}, {release(2010, B), in}};
    // A word selected with a double-click while a box came and went.
    QTest::addRow("a second half on the window of the first is no aim at what went")
            << Script{{press(1000, A, Control::TextBox), in}, {release(1010, A), in},
                      {shown(B, 1020), in},              {hidden(B, 1030), in},
                      {press(1080, A, Control::TextBox), in},
                      {doubleClick(1080, A, Control::TextBox), in}, {release(1090, A), in}};
    // B was on view before the first press, so the user could see it and aim at it. The two
    // presses are 80 ms apart at one place, and it is the missing switch between them that saves
    // the second.
    QTest::addRow("with no switch since the press before, a press on another window is its own")
            << Script{{shown(B, 500), in},
                      {press(1000, A, Control::Other), in}, {release(1010, A), in},
                      {press(1080, B, Bt), in}};
    // The toolkit pairs the clicks by time and place and sends a doubleClick to B. Since B has had
    // no click before, that event is passed on as a press and its button is clicked once, as A's
    // was. The window shown at 500 came before both presses and so is no switch between them.
    QTest::addRow("a click on one window's button, then the second half on another's, is two")
            << Script{{shown(B, 500), in},
                      {press(1000, A, Bt), in}, {release(1010, A), in},
                      {press(1080, B, Bt), in}, {doubleClick(1080, B, Bt), Decision::AsPress},
                      {release(1090, B), in}};
    // The second half is dropped as a whole, press, double-click and release; a release let
    // through alone would have no press to end. The press at 1600 is 520 ms after the one before
    // it, beyond the 400 ms, and clicks again.
    QTest::addRow("a double-click on a button is one click")
            << Script{{press(1000, A, Bt), in}, {release(1010, A), in},
                      {press(1080, A, Bt), out}, {doubleClick(1080, A, Bt), out},
                      {release(1090, A), out},
                      {press(1600, A, Bt), in}, {release(1610, A), in}};
    // A second click on the label of a highlighted answer takes the highlight away. If both halves
    // got through, a double-click would choose the answer and undo the choice at once.
    QTest::addRow("a double-click on a label is one click")
            << Script{{press(1000, A, L), in}, {release(1010, A), in},
                      {press(1080, A, L), out}, {doubleClick(1080, A, L), out},
                      {release(1090, A), out}};
    // The third press comes without a doubleClick event, so it has to be known by its time and
    // place alone. If it got through, three quick clicks would count as two and leave a
    // highlighted answer without its highlight.
    QTest::addRow("a triple-click on a label is one click")
            << Script{{press(1000, A, L), in},  {release(1010, A), in},
                      {press(1080, A, L), out}, {doubleClick(1080, A, L), out},
                      {release(1090, A), out},
                      {press(1160, A, L), out}, {release(1170, A), out}};
    // The second half lands 3 px away on a label and is dropped, because the gesture was aimed at
    // the button. The third press, 5 px from the start, is on a text box. It gets through, as a
    // text box is given all the clicks of a series.
    QTest::addRow("a double-click across two controls clicks the first one only")
            << Script{{press(1000, A, Bt), in}, {release(1010, A), in},
                      {press(1080, A, L, p + QPoint(3, 0)), out},
                      {doubleClick(1080, A, L, p + QPoint(3, 0)), out},
                      {release(1090, A), out},
                      {press(1160, A, Control::TextBox, p + QPoint(5, 0)), in}};
    // A double-click selects a word in a text box, so the rules must leave the second half alone
    // there. The same goes for Control::Other, tried 2 seconds later so that the two pairs stay
    // apart.
    QTest::addRow("a double-click in a text box or on the guide is theirs")
            << Script{{press(1000, A, Control::TextBox), in}, {release(1010, A), in},
                      {press(1080, A, Control::TextBox), in},
                      {doubleClick(1080, A, Control::TextBox), in}, {release(1090, A), in},
                      {press(3000, A, Control::Other), in}, {release(3010, A), in},
                      {press(3080, A, Control::Other), in},
                      {doubleClick(3080, A, Control::Other), in}};
    // The next question's answer clicked right after "Sì", away from it.
    QTest::addRow("a press beyond the double-click distance is no second half")
            << Script{{press(1000, B, Bt), in}, {release(1010, B), in}, {hidden(B, 1011), in},
                      {press(1150, A, L, p + QPoint(6, 0)), in}, {release(1160, A), in},
                      {press(1230, A, L, p + QPoint(6, 5)), out}};
    // The system measures the distance along each axis: 4, 4 px apart is a
    // double-click, though 8 px as a finger would count it.
    QTest::addRow("a press within the double-click distance along both axes is a second half")
            << Script{{press(1000, A, Bt), in}, {release(1010, A), in},
                      {press(1080, A, Bt, p + QPoint(4, 4)), out},
                      {doubleClick(1080, A, Bt, p + QPoint(4, 4)), out}, {release(1090, A), out},
                      {press(2000, A, Bt), in}, {release(2010, A), in},
                      {press(2080, A, Bt, p - QPoint(5, 5)), out}};
    // The pointer is back at its start when the second press comes, 80 ms after the first and at
    // the same point. The trip of 6 px in between is what counts, so the rules have to watch the
    // moves and not just the places of the presses.
    QTest::addRow("a move beyond the double-click distance ends the double-click")
            << Script{{press(1000, A, Bt), in}, {release(1010, A), in},
                      {move(1030, A, p + QPoint(0, 6)), in}, {move(1050, A, p), in},
                      {press(1080, A, Bt), in}};
    // 1399 is 399 ms after the first press and still a second half. 1799 is exactly 400 ms after
    // the dropped press and is new, so the limit itself lies outside the double-click time.
    QTest::addRow("past the double-click time a press is new")
            << Script{{press(1000, A, Bt), in},  {release(1010, A), in},
                      {press(1399, A, Bt), out}, {release(1409, A), out},
                      {press(1799, A, Bt), in}};
    // Both orders are tried at one place and within 400 ms: right then left, and left then middle.
    // A rule that looked at time and distance alone would drop the second press of each pair.
    QTest::addRow("another button's click is no half of a left double-click")
            << Script{{press(1000, A, Bt, p, right), in}, {release(1010, A, p, right), in},
                      {press(1150, A, Bt), in}, {release(1160, A), in},
                      {press(1300, A, Bt, p, Qt::MiddleButton), in}};
    // The first half 2 px above "&Avanti", on the picture.
    QTest::addRow("a double-click whose first half missed the button clicks it once")
            << Script{{press(1000, A, Control::Other, p - QPoint(0, 2)), in}, {release(1010, A), in},
                      {press(1080, A, Bt, p + QPoint(0, 1)), in},
                      {doubleClick(1080, A, Bt, p + QPoint(0, 1)), Decision::AsPress},
                      {release(1090, A), in},
                      {press(1160, A, Bt, p + QPoint(0, 1)), out}, {release(1170, A), out}};
    // The first press was on a control where it clicked nothing, so dropping the second would lose
    // the click altogether. The label must still get an ordinary press, and for that the
    // doubleClick is turned into one. The row before tries the same on a button and adds a third
    // press, which is dropped because the button has had its click by then.
    QTest::addRow("a double-click whose first half missed the label clicks it once")
            << Script{{press(1000, A, Control::Other, p - QPoint(0, 2)), in}, {release(1010, A), in},
                      {press(1080, A, L), in}, {doubleClick(1080, A, L), Decision::AsPress},
                      {release(1090, A), in}};
    // The release went to another program, or its window was gone.
    QTest::addRow("a dropped gesture ends wherever its release went")
            << Script{{press(1000, A, Bt), in}, {release(1010, A), in},
                      {press(1080, A, Bt), out},
                      {press(3000, A, Bt), in}, {release(3010, A), in}};
    // The left button's second press is dropped at 1080, and then the right one joins in. Nothing
    // of the gesture may get through until no button is down, not even the move at 1130 between
    // the two releases. The move at 1150 shows that the dropping has ended.
    QTest::addRow("a dropped gesture ends at its last release")
            << Script{{press(1000, A, Bt), in}, {release(1010, A), in},
                      {press(1080, A, Bt), out},
                      {[&] {
                           // The right button goes down 20 ms into the dropped gesture. It is no
                           // half of a left double-click, yet it is dropped as part of what is
                           // already going on.
                           GuardEvent both = press(1100, A, Bt, p, right);
                           // buttons tells which buttons are down at the moment of the event, here
                           // both, while the event itself is about the right one.
                           both.buttons = Qt::LeftButton | Qt::RightButton;
                           return both;
                       }(),
                       out},
                      {[&] {
                           // The right button is let go first, so this release does not end the
                           // gesture.
                           GuardEvent first = release(1120, A, p, right);
                           // The left button is still down. A rule that ended the gesture at any
                           // release, without looking here, would let the next move through.
                           first.buttons = Qt::LeftButton;
                           return first;
                       }(),
                       out},
                      {move(1130, A, p + QPoint(20, 0)), out},
                      {release(1140, A), out}, {move(1150, A, p), in}};
    // clang-format on
}

// The rules take plain events and need no window or event loop, so no application object is
// created and the test can run without a display.
QTEST_APPLESS_MAIN(TestGuardRules)
#include "tst_guardrules.moc"
