// SPDX-License-Identifier: GPL-3.0-or-later
// The test screen: confirming and skipping answers, the end of a test and
// the fifteen minutes.
#include "support/frmtestfixture.h"
#include "support/rulestexts.h"

#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>

using namespace FrmTestFixture;

// Plays whole stretches of a test, from single answers to the last position and the last minute,
// and checks what is stored and what the result screen finds. Steps go through act(), message
// boxes are answered by a script or are real ones, and minutes pass when the test says so.
// m_result holds what was true when the result screen was loaded, which shows the order of events
// at the end of a test. A finished screen is unloaded at once but deleted later by the event loop,
// so the slots follow it through a QPointer.
class TestFrmTestAnswers : public Fixture
{
    Q_OBJECT

private Q_SLOTS:
    void answers_data();
    void answers();
    void answers_lastPositionEndsTheTest_data();
    void answers_lastPositionEndsTheTest();
    void answers_boxesSpeakItalian();
    void time_fifteenTicksEndTheTest();
    void time_realTimerFollowsTheClock_data();
    void time_realTimerFollowsTheClock();
    void time_testFinishedInTheFirstMinuteSeesNoTick();
    void time_runsOutWhileABoxIsOpen_data();
    void time_runsOutWhileABoxIsOpen();
    void time_runsOutWhileARealBoxIsOpen();
};

// In a step, b and l click an answer's button or label, C presses Conferma and A presses Annulla.
// The number after C or A is the reply to the box that opens: 6 is yes, 7 is no and 1 closes the
// notice that the attempts are over.
void TestFrmTestAnswers::answers_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("boxes"); // titles, in the order shown
    QTest::addColumn<int>("numdom");
    QTest::addColumn<int>("tentativi");
    QTest::addColumn<QList<int>>("rispostedate"); // positions 1 and 2

    // Slots hold 3 from an earlier candidate before the test starts.
    QTest::addRow("confirm yes") << QStringList{"b2", "C6"} << QStringList{confirmTitle} << 2 << 0
                                 << QList<int>{2, 3};
    // A refusal keeps the position and leaves its slot at 3; it shows in tentativi, which goes to
    // 1.
    QTest::addRow("confirm no") << QStringList{"l1", "C7"} << QStringList{confirmTitle} << 1 << 1
                                << QList<int>{3, 3};
    // After one refusal the second Conferma gives a notice instead of a question, and answer 1 is
    // stored whatever the candidate would like. Moving on this way sets tentativi back to 0.
    QTest::addRow("refusal, then the attempts are over")
            << QStringList{"b0", "C7", "b1", "C1"} << QStringList{confirmTitle, overTitle} << 2 << 0
            << QList<int>{1, 3};
    // The count starts again at position 2, so the last step gets the confirm question and not the
    // notice, and tentativi ends at 1.
    QTest::addRow("refusal, then the next position may refuse again")
            << QStringList{"b0", "C7", "b1", "C1", "b2", "C7"}
            << QStringList{confirmTitle, overTitle, confirmTitle} << 2 << 1 << QList<int>{1, 3};
    // A skipped position is stored as -1, which no answer index can equal.
    QTest::addRow("skip yes with nothing highlighted")
            << QStringList{"A6"} << QStringList{skipTitle} << 2 << 0 << QList<int>{-1, 3};
    QTest::addRow("skip yes discards the highlight")
            << QStringList{"b3", "A6"} << QStringList{skipTitle} << 2 << 0 << QList<int>{-1, 3};
    // Saying no to a skip leaves tentativi at 0: the Conferma that follows still asks its
    // question, where a counted refusal would have brought the notice.
    QTest::addRow("skip no is no refusal")
            << QStringList{"b3", "A7", "b0", "C6"} << QStringList{skipTitle, confirmTitle} << 2 << 0
            << QList<int>{0, 3};
    // A skip does not clear tentativi. The refusal at position 1 still counts at position 2, so
    // the first Conferma there brings the notice and stores 2.
    QTest::addRow("refusal, then a skip carries over")
            << QStringList{"b0", "C7", "A6", "b2", "C1"} << QStringList{confirmTitle, skipTitle, overTitle}
            << 3 << 0 << QList<int>{-1, 2};
    // The second answer is index 0, which must be stored as an answer like any other and not taken
    // for none.
    QTest::addRow("two positions confirmed")
            << QStringList{"b1", "C6", "l0", "C6"} << QStringList{confirmTitle, confirmTitle} << 3 << 0
            << QList<int>{1, 0};
}

void TestFrmTestAnswers::answers()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, boxes);
    QFETCH(int, numdom);
    QFETCH(int, tentativi);
    QFETCH(QList<int>, rispostedate);

    // With 3 in every slot, one that was not written can be told from a skip, -1, and from the
    // answers the steps choose.
    for (int i = 1; i <= TestRules::questionsPerTest; ++i)
        state().rispostedate[i] = 3;
    QVERIFY(QTest::qWaitForWindowActive(test()));
    for (const QString &step : std::as_const(steps))
        act(step);

    QStringList titles;
    for (const ScriptedMessageBoxes::Shown &box : fakes().messages.shown()) {
        // The titles are collected for the order of the boxes, and each title decides which text
        // and flags its box must have.
        titles.append(box.title);
        if (box.title == confirmTitle) {
            QCOMPARE(box.text, QStringLiteral("Sei certo di confermare la risposta?"));
            QCOMPARE(box.flags, 52);
        } else if (box.title == skipTitle) {
            QCOMPARE(box.text, QStringLiteral("Sei certo di annullare la risposta?"));
            QCOMPARE(box.flags, 52);
        } else {
            QCOMPARE(box.text, QStringLiteral("I tuoi tentativi sono terminati."));
            QCOMPARE(box.flags, 64);
        }
    }
    QCOMPARE(titles, boxes);
    QCOMPARE(test()->numdom(), numdom);
    QCOMPARE(test()->tentativi(), tentativi);
    // Positions count from 1 and domandesvolte counts those passed: at position 3 two are done,
    // and after a refusal at position 1 none is.
    QCOMPARE(state().domandesvolte, numdom - 1);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QList<int>{state().rispostedate[1], state().rispostedate[2]}), rispostedate);

    // Whatever happened, the screen is back to choosing an answer.
    QCOMPARE(highlighted(), -1);
    QVERIFY(!conferma()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), button(0));
    const qint16 q = state().estratte[numdom];
    QCOMPARE(control<CaptionLabel>(QStringLiteral("lblnumdom"))->caption(),
             RulesTexts::position(numdom));
    QCOMPARE(control<CaptionLabel>(QStringLiteral("lbldomanda"))->caption(), state().domande[q]);
    QCOMPARE(answer(3)->caption(), state().risposte(q, 3));
}

void TestFrmTestAnswers::answers_lastPositionEndsTheTest_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("stored");
    QTest::addRow("confirmed") << "C6" << 2;
    QTest::addRow("skipped") << "A6" << -1;
    // The notice comes only after a refusal at the same position, so the test body adds one for
    // this row.
    QTest::addRow("attempts over") << "C1" << 2;
}

void TestFrmTestAnswers::answers_lastPositionEndsTheTest()
{
    QFETCH(QString, last);
    QFETCH(int, stored);
    // Every position but the last is confirmed with a varying answer, i modulo the number of
    // answers, so a value stored in the wrong slot would show.
    for (int i = 1; i < TestRules::questionsPerTest; ++i) {
        act(QStringLiteral("b%1").arg(i % TestRules::answersPerQuestion));
        act(QStringLiteral("C6"));
    }
    QPointer<frmtest> t = test();
    auto *numero = control<CaptionLabel>(QStringLiteral("lblnumdom"));
    QCOMPARE(numero->caption(), RulesTexts::position(TestRules::questionsPerTest));
    // One refusal at the last position uses up the attempts; without it the Conferma below would
    // open the question and not the notice.
    if (last == QStringLiteral("C1")) {
        act(QStringLiteral("b1"));
        act(QStringLiteral("C7"));
    }
    act(QStringLiteral("b2"));
    act(last);

    // The answer and the count were stored before the result screen was
    // built, while this screen still existed; only then did it go.
    QCOMPARE(m_result.loads, 1);
    QCOMPARE(m_result.domandesvolte, TestRules::questionsPerTest);
    QVERIFY(m_result.testStillLoaded);
    QCOMPARE(state().rispostedate[TestRules::questionsPerTest], stored);
    // The position before the last must keep its own answer, so the end of the test has not
    // written over it.
    QCOMPARE(state().rispostedate[TestRules::questionsPerTest - 1],
             (TestRules::questionsPerTest - 1) % TestRules::answersPerQuestion);
    QVERIFY(!flow().isLoaded(ScreenId::Test));
    QVERIFY(flow().screen(ScreenId::Risultato)->isVisible());
    // Deletion waits for the event loop, so the unloaded screen still exists here. That is what
    // allows the next check to read numero, which belongs to it.
    QVERIFY(t);
    QCOMPARE(numero->caption(), RulesTexts::position(TestRules::questionsPerTest)); // never one more
    QVERIFY(!t->isVisible());
    QTRY_VERIFY(t.isNull());
    QCOMPARE(state().minutirimasti, TestRules::minutes);
}

void TestFrmTestAnswers::answers_boxesSpeakItalian()
{
    restartWithRealBoxes();
    QVERIFY(QTest::qWaitForWindowActive(test()));

    QStringList buttons;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The handler is set up before the click, because a real modal box keeps click() from
    // returning until it is closed.
    whenBoxOpens(this, [&](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            buttons.append(b->text());
        // Alt+S works only if the yes button carries its Italian access key, so the reply itself
        // tests the label.
        QTest::keyClick(box, Qt::Key_S, Qt::AltModifier); // "&Sì"
    });
    QTest::mouseClick(button(2), Qt::LeftButton);
    conferma()->click();

    QCOMPARE(title, confirmTitle);
    QCOMPARE(text, QStringLiteral("Sei certo di confermare la risposta?"));
    QCOMPARE(icon, QMessageBox::Warning);
    // The order of a message box's buttons depends on the platform, so they are compared sorted.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("&No"), QStringLiteral("&Sì")}));
    QTRY_COMPARE(test()->numdom(), 2);
    QCOMPARE(state().rispostedate[1], 2);
}

void TestFrmTestAnswers::time_fifteenTicksEndTheTest()
{
    QPointer<frmtest> t = test();
    auto *clock = control<CaptionLabel>(QStringLiteral("lbltempo"));
    auto *bar = control<QProgressBar>(QStringLiteral("scorrimento"));
    // Three positions in three states when the time runs out: confirmed with 1, skipped, and
    // highlighted without a confirmation.
    act(QStringLiteral("b1"));
    act(QStringLiteral("C6"));
    act(QStringLiteral("A6"));
    act(QStringLiteral("b3")); // highlighted, never confirmed
    QStringList captions;
    // The loop stops one minute short, so the minute that ends the test can be checked on its own.
    for (int k = 1; k < TestRules::minutes; ++k) {
        fakes().minutePasses(t);
        captions.append(clock->caption());
        QCOMPARE(bar->value(), k);
        // The minutes gone and the minutes left are kept in two places, and their sum must stay
        // the whole time after each tick.
        QCOMPARE(t->minutitrascorsi() + state().minutirimasti, TestRules::minutes);
    }
    QStringList expected;
    for (int left = TestRules::minutes - 1; left >= 1; --left)
        expected.append(QStringLiteral("%1:00").arg(left));
    QCOMPARE(captions, expected); // "9:00", never "09:00"
    QCOMPARE(m_result.loads, 0);

    fakes().minutePasses(t);
    // The clock and the bar can still be read after the end, because nothing has yet returned to
    // the event loop that deletes their screen.
    QCOMPARE(clock->caption(), QStringLiteral("0:00"));
    QCOMPARE(bar->value(), TestRules::minutes);
    QCOMPARE(m_result.loads, 1);
    QVERIFY(!m_result.timerRunning); // stopped before the result was shown
    QCOMPARE(m_result.minutirimasti, 0);
    QCOMPARE(m_result.domandesvolte, 2); // the third question is not passed
    QCOMPARE(state().rispostedate[1], 1);
    QCOMPARE(state().rispostedate[2], -1);
    // The highlighted answer 3 must not have reached the slot of the third position.
    QCOMPARE(state().rispostedate[3], 0);
    QVERIFY(!flow().isLoaded(ScreenId::Test));
    QVERIFY(flow().screen(ScreenId::Risultato)->isVisible());
    QTRY_VERIFY(t.isNull());
}

void TestFrmTestAnswers::time_realTimerFollowsTheClock_data()
{
    QTest::addColumn<qint64>("frozenMs");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("bar");
    // A PC frozen (or the program stopped) for that long after 64 s of the
    // test: the timer held up fires once when it wakes.
    QTest::addRow("20 s") << qint64(20000) << "14:00" << 1;
    // 64 and 130 seconds make 194, three whole minutes. The bar goes from 1 to 3 in a single
    // timeout, and 15 less 3 leaves 12:00.
    QTest::addRow("130 s") << qint64(130000) << "12:00" << 3;
    // With the 64 seconds before it, this goes past the end, yet the time left stops at 0:00 and
    // does not go below.
    QTest::addRow("the whole test") << qint64(TestRules::minutes * 60000) << "0:00" << TestRules::minutes;
}

// The real timer reads the clock when it comes due, however late: the
// caption and the bar show the time really gone, and a test whose time ran
// out while frozen ends at once.
void TestFrmTestAnswers::time_realTimerFollowsTheClock()
{
    QFETCH(qint64, frozenMs);
    QFETCH(QString, caption);
    QFETCH(int, bar);
    QPointer<frmtest> t = test();
    auto *timer = t->findChild<QTimer *>(QStringLiteral("Tempodisponibile"));
    auto *lbltempo = control<CaptionLabel>(QStringLiteral("lbltempo"));
    auto *scorrimento = control<QProgressBar>(QStringLiteral("scorrimento"));
    fakes().clock.advance(64000);
    // The slot is called by hand once: 64 seconds on the clock are one whole minute, so 14:00 is
    // left before the freeze.
    t->Tempodisponibile_Timer();
    QCOMPARE(lbltempo->caption(), QStringLiteral("14:00"));
    fakes().clock.advance(frozenMs);
    QSignalSpy ticks(timer, &QTimer::timeout);
    // A real timeout after 2 ms plays the held up timer, with the clock already moved on by the
    // whole freeze.
    timer->start(2);
    // In this row the tick ends the test and the screen goes with its timer and labels, so the
    // checks further down must not be reached.
    if (bar == TestRules::minutes) {
        QTRY_COMPARE(m_result.loads, 1);
        QCOMPARE(m_result.minutirimasti, 0);
        QTRY_VERIFY(t.isNull());
        return;
    }
    QTRY_COMPARE(ticks.count(), 1);
    QCOMPARE(lbltempo->caption(), caption);
    QCOMPARE(scorrimento->value(), bar);
    QCOMPARE(t->minutitrascorsi() + state().minutirimasti, TestRules::minutes);
    // The next tick is due when the minute on the clock ends, not a whole
    // minute after this one.
    QVERIFY(timer->isActive());
    // In the 20 s row 84 seconds are gone and 816000 ms are left; the next minute ends at 13 times
    // 60000, or 780000, so the interval must be 36000 ms.
    QCOMPARE(t->msLeft() - timer->interval(), qint64(state().minutirimasti - 1) * 60000);
    QCOMPARE(m_result.loads, 0);
}

void TestFrmTestAnswers::time_testFinishedInTheFirstMinuteSeesNoTick()
{
    for (int i = 1; i < TestRules::questionsPerTest; ++i)
        act(QStringLiteral("A6"));
    // The minute is about to pass; the test ends first, and its clock goes
    // with its screen.
    auto *timer = test()->findChild<QTimer *>(QStringLiteral("Tempodisponibile"));
    // A real timer of 5 ms would soon tick if the end of the test did not stop it.
    timer->setInterval(5);
    timer->start();
    act(QStringLiteral("A6"));
    QCOMPARE(m_result.loads, 1);
    QCOMPARE(m_result.minutirimasti, TestRules::minutes);
    // Ten times the interval, enough for a timer still running to change the minutes or load a
    // second result.
    QTest::qWait(50);
    QCOMPARE(state().minutirimasti, TestRules::minutes);
    QCOMPARE(state().domandesvolte, TestRules::questionsPerTest);
    QCOMPARE(m_result.loads, 1);
}

void TestFrmTestAnswers::time_runsOutWhileABoxIsOpen_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("press");
    QTest::addRow("confirm box") << QStringList{"b1"} << "conferma";
    QTest::addRow("skip box") << QStringList{"b1"} << "annulla";
    // The refusal of answer 1 comes first, so that Conferma on answer 2 opens the notice.
    QTest::addRow("attempts-over box") << QStringList{"b1", "C7", "b2"} << "conferma";
}

// The tick ends the test at once; the box goes with the screen and its
// reply, whatever it is, is never acted on.
void TestFrmTestAnswers::time_runsOutWhileABoxIsOpen()
{
    QFETCH(QStringList, before);
    QFETCH(QString, press);
    for (int i = 1; i <= TestRules::questionsPerTest; ++i)
        state().rispostedate[i] = 3;
    for (const QString &step : std::as_const(before))
        act(step);
    QPointer<frmtest> t = test();
    for (int k = 1; k < TestRules::minutes; ++k)
        fakes().minutePasses(t);

    // The last minute passes while the box is open, and then the box replies yes. That reply, if
    // acted on, would write to slot 1 and raise domandesvolte.
    fakes().messages.answerNext(Yes, [&] { fakes().minutePasses(t); });
    (press == QStringLiteral("conferma") ? conferma() : annulla())->click();

    QCOMPARE(m_result.loads, 1);
    QCOMPARE(state().domandesvolte, 0);
    QCOMPARE(state().rispostedate[1], 3);
    QVERIFY(!flow().isLoaded(ScreenId::Test));
    QVERIFY(flow().screen(ScreenId::Risultato)->isVisible());
    // No scripted reply is left over, which shows that the box did open.
    QCOMPARE(fakes().messages.pending(), 0);
    QTRY_VERIFY(t.isNull());
    // Checked again after the deletion, in case the late reply had brought a second result screen.
    QCOMPARE(m_result.loads, 1);
}

// Through the real box: it closes by itself, nothing is stored, and the
// result screen is the one on view and active.
void TestFrmTestAnswers::time_runsOutWhileARealBoxIsOpen()
{
    restartWithRealBoxes();
    QVERIFY(QTest::qWaitForWindowActive(test()));
    state().rispostedate[1] = 3;
    QPointer<frmtest> t = test();
    for (int k = 1; k < TestRules::minutes; ++k)
        fakes().minutePasses(t);

    bool boxWasOpen = false;
    whenBoxOpens(this, [&](QMessageBox *) {
        boxWasOpen = true;
        fakes().minutePasses(t);
    });
    // Should the box stay, answer it so the test fails instead of hanging.
    QTimer rescue;
    // The timer fires inside the box's own event loop, while click() below is still waiting. Its
    // yes would store answer 0 over the 3 in slot 1.
    connect(&rescue, &QTimer::timeout, this, [] {
        if (QWidget *open = QApplication::activeModalWidget())
            QTest::keyClick(open, Qt::Key_S, Qt::AltModifier);
    });
    rescue.start(3000);
    QTest::mouseClick(button(0), Qt::LeftButton);
    conferma()->click();

    // If no box had opened, the last minute would not have passed and the checks below would prove
    // nothing.
    QVERIFY(boxWasOpen);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(m_result.loads, 1);
    QCOMPARE(state().domandesvolte, 0);
    QCOMPARE(state().rispostedate[1], 3);
    Screen *result = flow().screen(ScreenId::Risultato);
    QVERIFY(result->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(result));
    QTRY_VERIFY(t.isNull());
}

// As the real boxes and the deferred deletions need a running QApplication, the main function is
// the one that creates it.
QTEST_MAIN(TestFrmTestAnswers)
#include "tst_frmtest_answers.moc"
