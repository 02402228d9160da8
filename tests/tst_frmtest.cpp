// SPDX-License-Identifier: GPL-3.0-or-later
// The test screen: its layout, the start of a test, the choice of an answer
// and what a screen reader finds.
#include "support/frmtestfixture.h"
#include "support/rulestexts.h"

#include <QAccessible>
#include <QPointer>
#include <QProgressBar>

using namespace FrmTestFixture;

// Drives the test screen with clicks, keys and the accessibility interface, then checks what its
// widgets show against the shared data in state(). The slots start from a test already begun and
// follow it through the highlight, Conferma, the focus and the captions. Where the focus matters
// they first wait for the window to be active, because Qt reports a focus widget for the active
// window alone. The steps inside a slot build on one another, so their order is part of the check.
class TestFrmTest : public Fixture
{
    Q_OBJECT

private Q_SLOTS:
    void layout_confermaJoinsTheTabOrderOnceEnabled();
    void layout_backgroundShowsThroughAndButtonsAreWhite();
    void load_startsTheTest();
    void load_eachTestIsANewScreenAndANewDraw();
    void selection_data();
    void selection();
    void selection_spaceOrEnterOnAFocusedButton();
    void accessibility_screenReaderView();
};

// Once an answer makes it enabled, "Conferma" follows "Annulla" in the tab
// order.
void TestFrmTest::layout_confermaJoinsTheTabOrderOnceEnabled()
{
    QVERIFY(QTest::qWaitForWindowActive(test()));
    // Qt's Tab walk skips disabled widgets, so without this click the second Tab below would pass
    // Conferma by.
    QTest::mouseClick(button(2), Qt::LeftButton);
    // The click has left the focus on button 2; from button 3 a single Tab must reach Annulla.
    button(3)->setFocus();
    QTest::keyClick(button(3), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), annulla());
    QTest::keyClick(annulla(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), conferma());
}

void TestFrmTest::layout_backgroundShowsThroughAndButtonsAreWhite()
{
    // The same point is read in the grabbed screen and in the picture, which works while the
    // picture is drawn unscaled from the screen's top left corner.
    const QImage shot = test()->grab().toImage();
    const QImage background(QStringLiteral(":/pictures/sfondo.jpg"));
    // Inside the clock's border, above its text, and in the question label
    // right of its text: the picture itself.
    for (const QPoint p : {QPoint(82, 466), QPoint(600, 100)})
        QCOMPARE(shot.pixelColor(p), background.pixelColor(p));

    const QImage face = button(1)->grab().toImage();
    const QImage picture(QStringLiteral(":/pictures/pulsante.png"));
    const QPoint centre = face.rect().center();
    // The picture sits in the middle, its panes on a white face.
    const QPoint topLeftPane = centre - QPoint(8, 8) + QPoint(4, 4);
    // Going 8 px up and left from the centre and 4 px back is the picture's own pixel (4, 4).
    // rgb() leaves transparency out of the comparison.
    QCOMPARE(face.pixelColor(topLeftPane).rgb(), picture.pixelColor(4, 4).rgb());
    const QColor edge = face.pixelColor(8, centre.y());
    // Every channel must be above 235 rather than exactly 255, so a near white such as 240 passes
    // and a grey of 192 fails.
    QVERIFY2(edge.red() > 235 && edge.green() > 235 && edge.blue() > 235, qPrintable(edge.name()));
    // With no text on the button, its spoken name has to come from somewhere else;
    // accessibility_screenReaderView() checks what that name is.
    QCOMPARE(button(1)->text(), QString());
}

void TestFrmTest::load_startsTheTest()
{
    frmtest *t = test();
    QCOMPARE(control<CaptionLabel>(QStringLiteral("lblnumdom"))->caption(), RulesTexts::position(1));
    QCOMPARE(control<CaptionLabel>(QStringLiteral("lbltempo"))->caption(), RulesTexts::fullTime());
    QCOMPARE(control<QProgressBar>(QStringLiteral("scorrimento"))->value(), 0);
    QVERIFY(!conferma()->isEnabled());
    QVERIFY(annulla()->isEnabled());
    QCOMPARE(highlighted(), -1);
    QVERIFY(QTest::qWaitForWindowActive(t));
    QCOMPARE(QApplication::focusWidget(), button(0));

    // The timer is looked up by its object name; findChild() returns null if that name changes,
    // and the checks below use the pointer directly.
    auto *timer = t->findChild<QTimer *>(QStringLiteral("Tempodisponibile"));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 60000);
    // A coarse Qt timer may be off by 5 percent, which is 3 seconds in each 60 second interval.
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    QCOMPARE(t->tentativi(), 0);
    QCOMPARE(t->numdom(), 1);
    QCOMPARE(t->minutitrascorsi(), 0);

    QCOMPARE(state().domandesvolte, 0);
    QCOMPARE(state().minutirimasti, TestRules::minutes);
    // Questions drawn leave the pool of 120, and the count must agree with the length of the list.
    QCOMPARE(state().numdisponibili, 120 - TestRules::questionsPerTest);
    QCOMPARE(state().disponibili.size(), 120 - TestRules::questionsPerTest);
    QCOMPARE(fakes().random.seeds(), 1);
    QCOMPARE(state().esatte[1], 2); // the bank is loaded

    // The first question drawn, answer 0 at the top; the longest question
    // of the bank wraps inside its label.
    const qint16 q = state().estratte[1];
    // The fake random source makes the draw repeatable, so the question can be named. Positions in
    // estratte count from 1, while answers count from 0.
    QCOMPARE(q, 109);
    auto *domanda = control<CaptionLabel>(QStringLiteral("lbldomanda"));
    QCOMPARE(domanda->caption(), state().domande[q]);
    // Three lines is how question 109 wraps at this label's width, so a change of font, width or
    // wording changes the number.
    QCOMPARE(domanda->lines().size(), 3);
    for (int a = 0; a < TestRules::answersPerQuestion; ++a)
        QCOMPARE(answer(a)->caption(), state().risposte(q, a));
}

void TestFrmTest::load_eachTestIsANewScreenAndANewDraw()
{
    // A QPointer turns null when its object is deleted, so it can tell that the old screen is
    // really gone, where a plain pointer would dangle.
    QPointer<frmtest> first = test();
    state().domandesvolte = TestRules::questionsPerTest; // as the end of a test leaves it
    flow().show(ScreenId::Copertina);
    flow().unload(ScreenId::Test);
    QTRY_VERIFY(first.isNull());

    // A random value of 0 picks question 1 for the first position. The first draw gave 109 there,
    // so a draw kept from the old test would show.
    fakes().random.feed({0.0f});
    startTest();
    QVERIFY(test());
    QCOMPARE(fakes().random.seeds(), 2);
    QCOMPARE(state().estratte[1], 1);
    QCOMPARE(state().domandesvolte, 0);
    QCOMPARE(state().numdisponibili, 120 - TestRules::questionsPerTest);
    QCOMPARE(control<CaptionLabel>(QStringLiteral("lblnumdom"))->caption(), RulesTexts::position(1));
}

void TestFrmTest::selection_data()
{
    QTest::addColumn<int>("start"); // answer highlighted before, -1 for none
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("highlight");
    QTest::addColumn<int>("scelta");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("focus"); // index of the button with the focus

    QTest::addRow("none, button 2") << -1 << "b2" << 2 << 2 << true << 2;
    QTest::addRow("none, label 3") << -1 << "l3" << 3 << 3 << true << 3;
    QTest::addRow("none, label 0") << -1 << "l0" << 0 << 0 << true << 0;
    QTest::addRow("1, button 3 moves it") << 1 << "b3" << 3 << 3 << true << 3;
    QTest::addRow("1, label 2 moves it") << 1 << "l2" << 2 << 2 << true << 2;
    // scelta() keeps the 2 after the highlight has gone, so it does not tell whether an answer is
    // chosen now; the highlight and Conferma do.
    QTest::addRow("2, button 2 takes it away") << 2 << "b2" << -1 << 2 << false << 2;
    // A click on a label that takes the highlight away sends the focus back to button 0, unlike
    // the same click on the button, which keeps it.
    QTest::addRow("2, label 2 takes it away, focus to 0") << 2 << "l2" << -1 << 2 << false << 0;
    QTest::addRow("3, label 3 takes it away, focus to 0") << 3 << "l3" << -1 << 3 << false << 0;
}

void TestFrmTest::selection()
{
    QFETCH(int, start);
    QFETCH(QString, click);
    QFETCH(int, highlight);
    QFETCH(int, scelta);
    QFETCH(bool, enabled);
    QFETCH(int, focus);

    QVERIFY(QTest::qWaitForWindowActive(test()));
    if (start >= 0) {
        // The starting highlight is made by a real click, so the screen's own handling sets
        // everything that goes with it.
        QTest::mouseClick(button(start), Qt::LeftButton);
        QCOMPARE(highlighted(), start);
    }
    act(click);
    QCOMPARE(highlighted(), highlight);
    QCOMPARE(test()->scelta(), scelta);
    QCOMPARE(conferma()->isEnabled(), enabled);
    QCOMPARE(QApplication::focusWidget(), button(focus));
    // The highlight is the label's fill, drawn in the highlight colour.
    if (highlight >= 0)
        QCOMPARE(answer(highlight)->grab().toImage().pixelColor(3, 3), QColor(192, 192, 255));
}

// Four key strokes on one button toggle answer 1 on, off, on and off again, and Conferma follows
// the first two.
void TestFrmTest::selection_spaceOrEnterOnAFocusedButton()
{
    QVERIFY(QTest::qWaitForWindowActive(test()));
    button(1)->setFocus();
    QTest::keyClick(button(1), Qt::Key_Space);
    QCOMPARE(highlighted(), 1);
    QVERIFY(conferma()->isEnabled());
    QTest::keyClick(button(1), Qt::Key_Space);
    QCOMPARE(highlighted(), -1);
    QVERIFY(!conferma()->isEnabled());
    // Enter on the focused button does what Space does.
    QTest::keyClick(button(1), Qt::Key_Return);
    QCOMPARE(highlighted(), 1);
    // The keypad's Enter is a separate key in Qt, so a handler that knew Key_Return alone would
    // leave answer 1 highlighted here.
    QTest::keyClick(button(1), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(highlighted(), -1);
}

// What a screen reader finds: static texts named by what they show, and
// answer buttons named after their answers, the highlighted one checked.
void TestFrmTest::accessibility_screenReaderView()
{
    auto iface = [](QWidget *w) { return QAccessible::queryAccessibleInterface(w); };
    QAccessibleInterface *question = iface(control(QStringLiteral("lbldomanda")));
    QCOMPARE(question->role(), QAccessible::StaticText);
    QCOMPARE(question->text(QAccessible::Name), state().domande[state().estratte[1]]);
    QCOMPARE(iface(control(QStringLiteral("Label1")))->role(), QAccessible::StaticText);
    // The spoken name puts words before the time, while the caption on the screen is the bare
    // time.
    QCOMPARE(iface(control(QStringLiteral("lbltempo")))->text(QAccessible::Name),
             QStringLiteral("Tempo rimanente ") + RulesTexts::fullTime());
    QCOMPARE(iface(control(QStringLiteral("lblnumdom")))->text(QAccessible::Name),
             QStringLiteral("Domanda 1 di %1").arg(RulesTexts::questions));

    // state() returns a snapshot, so it is asked for again at each check instead of being kept
    // across clicks.
    auto checked = [&](int i) { return iface(button(i))->state().checked; };
    for (int i = 0; i < TestRules::answersPerQuestion; ++i) {
        QAccessibleInterface *b = iface(button(i));
        QCOMPARE(b->role(), QAccessible::Button);
        // The spoken number counts from 1, so button 0 is "Risposta 1: " followed by its answer's
        // text.
        QCOMPARE(b->text(QAccessible::Name),
                 QStringLiteral("Risposta %1: ").arg(i + 1) + answer(i)->shownText());
        QVERIFY(b->state().checkable);
        QVERIFY(!checked(i));
    }
    // A click on the label must check the button too, since the checked state is read from the
    // button.
    QTest::mouseClick(answer(2), Qt::LeftButton);
    QVERIFY(checked(2));
    QTest::mouseClick(button(0), Qt::LeftButton);
    QVERIFY(checked(0) && !checked(2));
    // The reader's own "press" picks the answer as a click does.
    iface(button(3))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(highlighted(), 3);
    QVERIFY(checked(3) && !checked(0));

    // Confirming moves on to position 2: the check mark must go and the names must follow the new
    // question's answers.
    act(QStringLiteral("C6"));
    const qint16 q = state().estratte[2];
    QVERIFY(!checked(3));
    QCOMPARE(iface(button(0))->text(QAccessible::Name),
             QStringLiteral("Risposta 1: ") + answer(0)->shownText());
    QCOMPARE(answer(0)->caption(), state().risposte(q, 0));
    QCOMPARE(iface(control(QStringLiteral("lblnumdom")))->text(QAccessible::Name),
             QStringLiteral("Domanda 2 di %1").arg(RulesTexts::questions));
    fakes().minutePasses(test());
    QCOMPARE(iface(control(QStringLiteral("lbltempo")))->text(QAccessible::Name),
             QStringLiteral("Tempo rimanente %1:00").arg(TestRules::minutes - 1));
}

// QTEST_MAIN creates the QApplication that widgets need before any slot runs.
QTEST_MAIN(TestFrmTest)
#include "tst_frmtest.moc"
