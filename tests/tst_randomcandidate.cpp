// SPDX-License-Identifier: GPL-3.0-or-later
// A candidate who does anything at all, at random but reproducibly: clicks
// on every control, keys, replies to boxes, the clock ticking at any moment
// (also while a box is open), close boxes on every screen. After every event
// the rules of the program must still hold.
//
// QUIZ_RANDOM_SEED picks the session, QUIZ_RANDOM_EVENTS its length.
#include "app/program.h"
#include "core/module1.h"
#include "platform/fonts.h"
#include "screens/frmrisultato.h"
#include "screens/frmtest.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "support/fakeservices.h"
#include "support/guitest.h"
#include "widgets/captionlabel.h"

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <random>

namespace {
// onView() returns the first visible screen in this order. broken() walks the same list to count
// how many are visible, so a screen left out here would escape both.
constexpr std::array<ScreenId, 4> allScreens
        = {ScreenId::Copertina, ScreenId::Dati, ScreenId::Test, ScreenId::Risultato};
// A passed slot may hold -1 up to answersPerQuestion - 1, so 99 fails the range check in broken()
// as soon as domandesvolte reaches a slot that was skipped.
constexpr qint16 unwritten = 99; // what a slot holds until this test writes it

// The score of the test just ended, worked out here from the quiz state.
struct Expected
{
    // A sum of marks, not a count of answers: a position left without an answer adds nothing to
    // it.
    int score = 0;
    int right = 0;
};

// Types text key by key; letters beyond ASCII arrive as the text of a key,
// as a keyboard layout delivers them.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // QTest::keyClicks turns ASCII characters into keys. A letter such as è has to go through
        // sendKeyEvent, which takes the text apart from the key code.
        if (c.unicode() < 128) {
            QTest::keyClicks(widget, QString(c));
        } else {
            // Key_A is just a carrier here: with no modifier held, a line edit inserts the text of
            // the event, whatever the key code says.
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_A, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_A, QString(c), Qt::NoModifier);
        }
    }
}

// Recomputes the marks from the state alone, without asking the result screen, so that broken()
// has an independent figure to compare. Positions count from 1, and slot 0 is not read.
Expected scoreOf(const Module1 &quiz)
{
    Expected e;
    // When the time has run out, only the positions already passed count: with minutirimasti at 0
    // and domandesvolte at 7, slots 1 to 7 are marked and the later ones are ignored. With minutes
    // left, the full length of the test is marked.
    const int last = quiz.minutirimasti == 0 ? quiz.domandesvolte : TestRules::questionsPerTest;
    for (int i = 1; i <= last; ++i) {
        const qint16 given = quiz.rispostedate[i];
        // -1 stands for no answer: it earns neither markRight nor markWrong.
        if (given == -1)
            continue;
        // Two lookups: estratte turns the position into a question number, and esatte gives that
        // question's right answer. With estratte[3] = 12 and esatte[12] = 2, a 2 in
        // rispostedate[3] is right.
        if (given == quiz.esatte[quiz.estratte[i]]) {
            e.score += TestRules::markRight;
            ++e.right;
        } else {
            e.score += TestRules::markWrong;
        }
    }
    return e;
}
} // namespace

// Drives the whole program through a long random session and stops at the first broken rule.
// randomSession() loops: play() finds the screen on view and hands it to the matching play
// function, which logs the event, queues a reply for a box it expects and sends the input;
// broken() then compares screens, boxes and quiz state. A reply must be queued before the input
// that opens the box, because the box is answered while that input is still being handled. The log
// and the totals outlive a restart by startProgram(), while the program and its state do not.
class TestRandomCandidate : public GuiTest
{
    Q_OBJECT

private Q_SLOTS:
    void randomSession();

private:
    void startProgram();
    void play();
    void playCover(Screen *s);
    void playDati(Screen *s);
    void playTest(frmtest *s);
    void playResult(frmrisultato *s);
    QString broken();
    // Both bounds of the distribution are inclusive, so pick(4) gives 0 to 3; n must be at least
    // 1. The standard fixes the numbers of mt19937 but not those of the distributions, so a seed
    // may give another session with another standard library.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_random); }
    void note(const QString &event) { m_events.append(event); }
    void accessKey(Screen *s, Qt::Key key);
    Screen *onView() const;

    // Source of the choices made by the play functions. One draw more or less shifts the ones
    // after it, so adding an event changes what a known seed replays.
    std::mt19937 m_random;
    // Grows for the whole session, across restarts; a failure prints just its tail.
    QStringList m_events;
    // Becomes null when the test screen is deleted. A plain pointer could equal the address of the
    // next test screen, and broken() would then take a new test for the old one.
    QPointer<frmtest> m_test;
    // Raised by the factory in startProgram() and set back to 0 when broken() sees a new test
    // screen.
    int m_resultsOfThisTest = 0;
    QString m_resultFault;
    // Totals for the session, which randomSession() uses at the end to tell whether it got far
    // enough.
    int m_tests = 0;
    int m_results = 0;
};

// Used for the first start and for each restart. The factory is set after rebuild(), on the flow
// of the new program; a restart that bypassed this method would leave the result screens
// uncounted.
void TestRandomCandidate::startProgram()
{
    // The school starts the program again: a new program, a new state.
    rebuild();
    // Takes over the creation of the result screen in order to count it: one call is one result
    // screen made.
    flow().setFactory(ScreenId::Risultato, [this](ScreenFlow &flow) {
        ++m_resultsOfThisTest;
        ++m_results;
        auto result = std::make_unique<frmrisultato>(Screen::Context{flow, state(), fakes().services});
        // Checked once the screen has loaded: see broken().
        return result;
    });
}

// Looks no further than the first visible screen. Whether a second one is visible too is for
// broken() to find.
Screen *TestRandomCandidate::onView() const
{
    for (ScreenId id : allScreens) {
        if (Screen *s = screen(id); s && s->isVisible())
            return s;
    }
    return nullptr;
}

void TestRandomCandidate::randomSession()
{
    // A value that is not a number reads as 0: the seed is then 0, and an event count of 0 skips
    // the loop and fails the checks on the totals.
    const unsigned seed = qEnvironmentVariableIsSet("QUIZ_RANDOM_SEED")
            ? unsigned(qEnvironmentVariableIntValue("QUIZ_RANDOM_SEED"))
            : 20051222u;
    const int events = qEnvironmentVariableIsSet("QUIZ_RANDOM_EVENTS")
            ? qEnvironmentVariableIntValue("QUIZ_RANDOM_EVENTS")
            : 20000;
    m_random.seed(seed);
    // These values are for the program's own random source, apart from m_random, and are in place
    // before the program starts.
    fakes().random.feed({0.3f, 0.8f, 0.55f, 0.1f, 0.97f, 0.42f});
    startProgram();

    for (int n = 0; n < events; ++n) {
        play();
        QCoreApplication::processEvents();
        // processEvents() does not deliver deferred deletions posted at this loop level. Without
        // this line a screen released with deleteLater() would still exist when broken() looks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString fault = broken();
        if (!fault.isEmpty()) {
            // Keeps the last 40 entries: with 100 logged it starts at 60, with 12 the maximum
            // holds the start at 0.
            const QStringList last = m_events.mid(std::max<qsizetype>(0, m_events.size() - 40));
            QFAIL(qPrintable(QStringLiteral("seed %1, event %2: %3\nlast events:\n  %4")
                                     .arg(seed)
                                     .arg(n)
                                     .arg(fault, last.join(QStringLiteral("\n  ")))));
        }
    }
    qInfo("%d events, %d tests, %d results", events, m_tests, m_results);
    // A session stuck on one screen could break no rule and still prove nothing, so it must have
    // met at least 11 tests and 6 results. A very small QUIZ_RANDOM_EVENTS therefore fails here.
    QVERIFY(m_tests > 10);
    QVERIFY(m_results > 5);
}

// Performs one event. Without a visible screen it does nothing, and broken() then reports 0
// screens on view.
void TestRandomCandidate::play()
{
    Screen *s = onView();
    if (!s)
        return;
    // One event in fifty is the close box, whatever the screen. It returns straight afterwards,
    // since the screen may be unloaded by then and must not be played on.
    if (chance(0.02)) {
        note(QStringLiteral("close box of ") + s->objectName());
        s->close();
        if (flow().hasEnded()) {
            // Closing the cover leaves the program, as "Esci" does; the
            // school starts it again.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            startProgram();
        }
        return;
    }
    // The test and the result are told apart by type, the registration by its object name;
    // whatever remains is played as the cover.
    if (auto *t = qobject_cast<frmtest *>(s))
        playTest(t);
    else if (auto *r = qobject_cast<frmrisultato *>(s))
        playResult(r);
    else if (s->objectName() == QStringLiteral("frmdati"))
        playDati(s);
    else
        playCover(s);
}

// An access key presses its button a moment later (the toolkit animates the
// click), so the event loop runs until it has.
void TestRandomCandidate::accessKey(Screen *s, Qt::Key key)
{
    note(QStringLiteral("Alt+") + QKeySequence(key).toString());
    QTest::keyClick(s, key, Qt::AltModifier);
    // A button pressed by its access key is released after 100 ms, so 130 leaves a margin. This is
    // real waiting time: if each of 20000 events did it, the session would take over 43 minutes,
    // which is why callers choose it rarely.
    QTest::qWait(130);
}

void TestRandomCandidate::playCover(Screen *s)
{
    if (chance(0.005)) {
        accessKey(s, chance(0.9) ? Qt::Key_A : Qt::Key_E);
        // One of the two keys leaves the program and the other moves on, so the flow is asked. The
        // "Esci" branch below restarts without asking.
        if (flow().hasEnded()) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            startProgram();
        }
    } else if (chance(0.02)) {
        note(QStringLiteral("Esci"));
        QTest::mouseClick(control(ScreenId::Copertina, QStringLiteral("cmdesci")), Qt::LeftButton);
        // Delivers the pending deletions of the ended program before startProgram() builds the
        // next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The school starts the program again for the next candidate.
        startProgram();
    } else if (chance(0.1)) {
        note(QStringLiteral("Tab on the cover"));
        QTest::keyClick(s, Qt::Key_Tab);
    } else {
        note(QStringLiteral("Avanti"));
        QTest::mouseClick(control(ScreenId::Copertina, QStringLiteral("cmdavanti")), Qt::LeftButton);
    }
}

void TestRandomCandidate::playDati(Screen *s)
{
    static const QStringList words
            = {QStringLiteral("rossi"), QStringLiteral("D&Amico"),  QStringLiteral("  "),
               QStringLiteral("è à"),   QStringLiteral("<b>x</b>"), QStringLiteral("Luca")};
    // Drawn before the access key is considered, so it uses up a number even when it is not
    // needed. Values 4 and 5 both fall to the last branch, which makes "Inizia il Test" twice as
    // likely as each other kind.
    const int what = pick(6);
    if (chance(0.005)) {
        // The refusal box is due only when surname and name are both empty; blanks count as typed
        // and the origin plays no part. A reply queued without a box, or a box without a reply,
        // would be reported by broken().
        const bool empty = control<QLineEdit>(ScreenId::Dati, QStringLiteral("txtcognome"))->text().isEmpty()
                && control<QLineEdit>(ScreenId::Dati, QStringLiteral("txtnome"))->text().isEmpty();
        if (empty)
            fakes().messages.answerNext(MessageBoxes::Ok);
        accessKey(s, Qt::Key_I);
    } else if (what == 0) {
        const QString word = words.at(pick(int(words.size())));
        note(QStringLiteral("type \"%1\"").arg(word));
        // Typing lands in a text box; on a button a blank would press it,
        // which the other events already do.
        if (auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            typeText(box, word);
    } else if (what == 1) {
        if (chance(0.5)) {
            note(QStringLiteral("Tab on the registration"));
            QTest::keyClick(s, Qt::Key_Tab);
        } else {
            static const char *const boxes[] = {"txtcognome", "txtnome", "txtprovenienza"};
            const char *box = boxes[pick(3)];
            note(QStringLiteral("click ") + QLatin1StringView(box));
            QTest::mouseClick(control(ScreenId::Dati, QLatin1StringView(box)), Qt::LeftButton);
        }
    } else if (what == 2) {
        note(QStringLiteral("clear the boxes"));
        for (QLineEdit *box : s->findChildren<QLineEdit *>())
            box->clear();
    } else if (what == 3) {
        note(QStringLiteral("double-click the guide"));
        QTest::mouseDClick(control(ScreenId::Dati, QStringLiteral("OLE1")), Qt::LeftButton);
    } else {
        // Read before the click, because the reply must already be waiting when the click opens
        // the box.
        const bool empty = control<QLineEdit>(ScreenId::Dati, QStringLiteral("txtcognome"))->text().isEmpty()
                && control<QLineEdit>(ScreenId::Dati, QStringLiteral("txtnome"))->text().isEmpty();
        note(QStringLiteral("Inizia il Test") + (empty ? QStringLiteral(" (empty)") : QString()));
        if (empty)
            fakes().messages.answerNext(MessageBoxes::Ok);
        QTest::mouseClick(control(ScreenId::Dati, QStringLiteral("cmdavanti")), Qt::LeftButton);
    }
}

// Plays one event on the test screen. The delicate part is predicting whether a box will open and
// of which kind: "Annulla" asks yes or no, an enabled "Conferma" asks yes or no while tentativi()
// is 0 and shows an OK box afterwards, and a disabled one opens nothing.
void TestRandomCandidate::playTest(frmtest *s)
{
    auto reply = [this] { return chance(0.6) ? MessageBoxes::Yes : MessageBoxes::No; };
    // While a box is open, the clock may tick once, or run out altogether.
    auto whileOpen = [this, s]() -> std::function<void()> {
        // An empty function means that nothing happens while the box is open, the case for 85 % of
        // them. Of the rest, 30 % run the clock out: 4.5 % of the boxes, against 10.5 % with a
        // single tick.
        if (!chance(0.15))
            return {};
        const bool allOut = chance(0.3);
        // A tick can end the test and delete the screen while the box is open; the guarded pointer
        // lets the function notice.
        QPointer<frmtest> screen = s;
        note(allOut ? QStringLiteral("  the time runs out while the box is open")
                    : QStringLiteral("  a tick while the box is open"));
        return [this, screen, allOut] {
            // Ticks at least once. When the time is to run out, it goes on until the screen is
            // unloaded or deleted, so it relies on the last minute unloading the test.
            do {
                if (screen && !screen->isUnloaded())
                    fakes().minutePasses(screen);
            } while (allOut && screen && !screen->isUnloaded());
        };
    };
    if (chance(0.005)) {
        if (chance(0.5)) {
            // A disabled button opens no box, and a reply queued for it would stay pending and be
            // reported as a missing box.
            if (control(ScreenId::Test, QStringLiteral("cmdconferma"))->isEnabled())
                fakes().messages.answerNext(s->tentativi() == 0 ? reply() : MessageBoxes::Ok, whileOpen());
            accessKey(s, Qt::Key_C);
        } else {
            fakes().messages.answerNext(reply(), whileOpen());
            accessKey(s, Qt::Key_A);
        }
        return;
    }
    // Out of nine, buttons, labels and "Conferma" get two shares each; the keyboard, "Annulla" and
    // the tick get one each.
    switch (pick(9)) {
    case 0:
    case 1: {
        const int i = pick(4);
        note(QStringLiteral("click button %1").arg(i));
        QTest::mouseClick(control(ScreenId::Test, QStringLiteral("cmdpulsante(%1)").arg(i)), Qt::LeftButton);
        break;
    }
    case 2:
    case 3: {
        const int i = pick(4);
        QWidget *label = control(ScreenId::Test, QStringLiteral("lblrisposta(%1)").arg(i));
        if (chance(0.1)) {
            // A double-click as the system delivers it.
            note(QStringLiteral("double-click label %1").arg(i));
            // The sequence is press, release, double-click, release: the second press arrives as
            // the double-click event itself, so the label must cope with it in place of a press.
            QTest::mouseClick(label, Qt::LeftButton);
            QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(10, 10),
                               label->mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
            QApplication::sendEvent(label, &second);
            QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(10, 10));
        } else {
            note(QStringLiteral("click label %1").arg(i));
            QTest::mouseClick(label, Qt::LeftButton);
        }
        break;
    }
    case 4: {
        // With no focused widget the key goes to the screen itself.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : s;
        if (chance(0.5)) {
            note(QStringLiteral("Tab"));
            QTest::keyClick(focus, Qt::Key_Tab);
            break;
        }
        const bool enter = chance(0.3);
        note((enter ? QStringLiteral("Enter on ") : QStringLiteral("Space on ")) + focus->objectName());
        // Space and Enter press "Conferma" or "Annulla" when they have the
        // focus.
        if (focus->objectName() == QStringLiteral("cmdannulla"))
            fakes().messages.answerNext(reply(), whileOpen());
        else if (focus->objectName() == QStringLiteral("cmdconferma") && focus->isEnabled())
            fakes().messages.answerNext(s->tentativi() == 0 ? reply() : MessageBoxes::Ok, whileOpen());
        // The reply is queued for Enter as well as for Space, so a focused button that ignored
        // either key would leave it pending and be reported.
        QTest::keyClick(focus, enter ? Qt::Key_Return : Qt::Key_Space);
        break;
    }
    case 5:
    case 6: {
        auto *conferma = control<QPushButton>(ScreenId::Test, QStringLiteral("cmdconferma"));
        note(QStringLiteral("Conferma")
             + (conferma->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
        if (conferma->isEnabled())
            fakes().messages.answerNext(s->tentativi() == 0 ? reply() : MessageBoxes::Ok, whileOpen());
        // Clicked even when disabled: no reply was queued then, so a box that opened all the same
        // would count as unexpected.
        QTest::mouseClick(conferma, Qt::LeftButton);
        break;
    }
    case 7:
        note(QStringLiteral("Annulla"));
        fakes().messages.answerNext(reply(), whileOpen());
        QTest::mouseClick(control(ScreenId::Test, QStringLiteral("cmdannulla")), Qt::LeftButton);
        break;
    default:
        note(QStringLiteral("tick"));
        // No reply is queued, so a box opened by the clock itself would be reported. Enough of
        // these ticks end the test by time.
        fakes().minutePasses(s);
        break;
    }
}

void TestRandomCandidate::playResult(frmrisultato *s)
{
    if (chance(0.02)) {
        accessKey(s, Qt::Key_R);
        return;
    }
    switch (pick(4)) {
    case 0:
        note(QStringLiteral("blink on"));
        // The blink handlers are called directly, in random order and number, instead of waiting
        // for their timers. The verdict must still read the same after each.
        s->Aspettaeaccendi_Timer();
        break;
    case 1:
        note(QStringLiteral("blink off"));
        s->Aspettaespegni_Timer();
        break;
    case 2:
        note(QStringLiteral("Space on the result"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : s, Qt::Key_Space);
        break;
    default:
        note(QStringLiteral("Ritorna"));
        QTest::mouseClick(control(ScreenId::Risultato, QStringLiteral("cmdritorna")), Qt::LeftButton);
        break;
    }
}

// Every rule that must hold between two events; empty when all do.
QString TestRandomCandidate::broken()
{
    // Boxes are checked first: a missing or extra one explains the faults that would follow from
    // it further down.
    if (fakes().messages.pending() != 0)
        return QStringLiteral("a box that was due never opened");
    if (!fakes().messages.unexpected().isEmpty())
        return QStringLiteral("an unexpected box: ") + fakes().messages.unexpected().join(u'|');

    int visible = 0;
    Screen *shown = nullptr;
    for (ScreenId id : allScreens) {
        if (Screen *s = screen(id); s && s->isVisible()) {
            ++visible;
            shown = s;
        }
    }
    // Must come before the next check, which uses shown: with 0 screens visible that pointer is
    // null.
    if (visible != 1)
        return QStringLiteral("%1 screens on view").arg(visible);
    if (QApplication::activeWindow() != shown)
        return QStringLiteral("%1 is on view but not active").arg(shown->objectName());
    if (QApplication::activeModalWidget())
        return QStringLiteral("a box is still open");

    Module1 &quiz = state();
    auto *test = static_cast<frmtest *>(screen(ScreenId::Test));
    // Runs once per test, straight after the event that opened it and before a position can be
    // passed. Doing it later would overwrite real answers with the marker.
    if (test && test != m_test) {
        // A new test: slots no passed position has written yet hold a value
        // no answer can have, so a slot passed but never written shows.
        m_test = test;
        m_resultsOfThisTest = 0;
        ++m_tests;
        for (int i = 1; i <= TestRules::questionsPerTest; ++i)
            quiz.rispostedate[i] = unwritten;
    }
    if (test) {
        int highlighted = 0;
        int which = -1;
        for (int i = 0; i < TestRules::answersPerQuestion; ++i) {
            if (control<CaptionLabel>(ScreenId::Test, QStringLiteral("lblrisposta(%1)").arg(i))->backStyle()
                != 0) {
                ++highlighted;
                which = i;
            }
        }
        const bool enabled = control(ScreenId::Test, QStringLiteral("cmdconferma"))->isEnabled();
        // Enabled with none or two highlighted is a fault, and so is disabled with exactly one.
        if (enabled != (highlighted == 1))
            return QStringLiteral("Conferma %1 with %2 highlighted").arg(enabled).arg(highlighted);
        // Compared only while enabled: the check above has then proved that one label is
        // highlighted, so which is its index.
        if (enabled && test->scelta() != which)
            return QStringLiteral("scelta %1, highlighted %2").arg(test->scelta()).arg(which);
        // numdom() counts from 1 and names the position on view: at position 8, seven have been
        // passed.
        if (quiz.domandesvolte != test->numdom() - 1)
            return QStringLiteral("domandesvolte %1 at numdom %2")
                    .arg(quiz.domandesvolte)
                    .arg(test->numdom());
        // Each tick must move both figures by one in opposite directions, so their sum stays at
        // the full time.
        if (quiz.minutirimasti + test->minutitrascorsi() != TestRules::minutes)
            return QStringLiteral("minutes %1 + %2").arg(quiz.minutirimasti).arg(test->minutitrascorsi());
    }
    // Also runs once the test screen is gone, since the state lives on for the result.
    for (int i = 1; i <= quiz.domandesvolte; ++i) {
        if (quiz.rispostedate[i] < -1 || quiz.rispostedate[i] >= TestRules::answersPerQuestion)
            return QStringLiteral("position %1 passed but holds %2").arg(i).arg(quiz.rispostedate[i]);
    }
    if (m_resultsOfThisTest > 1)
        return QStringLiteral("a second result screen for one test");

    if (screen(ScreenId::Risultato)) {
        const Expected e = scoreOf(quiz);
        // Uses the default locale, so three quarters of the maximum reads 75.00% or 75,00%. The
        // factor 100.0 keeps the division from being done in whole numbers.
        const QString percent = QLocale().toString(100.0 * e.score / TestRules::maximum, 'f', 2) + u'%';
        const QString shownPercent
                = control<CaptionLabel>(ScreenId::Risultato, QStringLiteral("lblpercentuale"))->caption();
        const QString shownRight
                = control<CaptionLabel>(ScreenId::Risultato, QStringLiteral("lblnumesatte"))->caption();
        if (shownPercent != percent || shownRight != QString::number(e.right))
            return QStringLiteral("result shows %1 and %2, the state gives %3 and %4")
                    .arg(shownPercent, shownRight, percent, QString::number(e.right));
        // Reaching passMark exactly is a pass.
        const QString verdict = e.score >= TestRules::passMark
                ? QStringLiteral("Bravo ") + quiz.cognome + u' ' + quiz.nome
                        + QStringLiteral(" hai superato il test. Ritira il tuo premio")
                : QStringLiteral("Rafforza ancora le tue conoscenze informatiche e riprova.");
        // The names typed by playDati() end up in this sentence, some with an ampersand or a tag
        // in them, and have to appear just as the state holds them.
        const QString shownVerdict
                = control<CaptionLabel>(ScreenId::Risultato, QStringLiteral("lblrisultato"))->shownText();
        if (shownVerdict != verdict)
            return QStringLiteral("the verdict reads \"%1\", the state gives \"%2\"")
                    .arg(shownVerdict, verdict);
    }
    return QString();
}

// Supplies main() with a QApplication. The class is declared in a .cpp file, so its moc output has
// to be included below it.
QTEST_MAIN(TestRandomCandidate)
#include "tst_randomcandidate.moc"
