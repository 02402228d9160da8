// SPDX-License-Identifier: GPL-3.0-or-later
// A hurried candidate's hands on a real X display with a window manager:
// double-clicks, held keys and keys pressed twice, on every control whose
// second half of a gesture could land on the screen or box that replaces
// it. Each scene is played twice, once with the plain gesture (one click,
// one press) and once with the hurried one; the two must leave the program
// exactly alike.
#include "support/x11program.h"

#include "screens/frmtest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
enum class Start {
    Cover,
    Registration, // names typed
    EmptyRegistration,
    NoticeBox, // "Inserisci i tuoi dati."
    Test,
    TestChosen, // an answer highlighted
    ConfirmBox,
    SkipBox,
    AttemptsOverBox,
    LastConfirmBox, // at the 25th position
    Result,
};

enum class Gesture {
    Click,
    DoubleClick,
    TripleClick,
    DoubleClickFromAbove, // the first half 2 px above the control
    RightThenLeft, // another button's click, then the left one's
    MiddleThenLeft,
    Enter,
    HeldEnter,
    EnterTwice,
    Space,
    SpaceTwice,
};

// The plain gesture that the hurried one stands beside.
Gesture plain(Gesture g)
{
    switch (g) {
    case Gesture::DoubleClick:
    case Gesture::TripleClick:
    case Gesture::DoubleClickFromAbove:
    case Gesture::RightThenLeft:
    case Gesture::MiddleThenLeft:
        return Gesture::Click;
    case Gesture::HeldEnter:
    case Gesture::EnterTwice:
        return Gesture::Enter;
    case Gesture::SpaceTwice:
        return Gesture::Space;
    default:
        return g;
    }
}

// A candidate's key is held about as long as a beginner keeps it down.
constexpr int heldMs = 1200;
constexpr int twiceGapMs = 120;
// A candidate typing a surname quickly, one key every 90 ms.
constexpr int typingGapMs = 90;

// What hands the screen over before the surname is typed.
enum class Handover { Enter, AltA };

// The letters the X server hands to a window other than the registration's,
// or to the registration before the toolkit has it active: typed before the
// switch, on a busy machine a little later than planned, they fall on what
// was on view then.
class LettersElsewhere : public QObject
{
public:
    LettersElsewhere() { qApp->installEventFilter(this); }
    ~LettersElsewhere() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(LettersElsewhere)
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWindowType()
            && (watched->objectName() != u"frmdatiWindow" || QGuiApplication::focusWindow() != watched)) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key >= Qt::Key_A && key <= Qt::Key_Z)
                ++count;
        }
        return false;
    }
};
} // namespace

Q_DECLARE_METATYPE(Start)
Q_DECLARE_METATYPE(Gesture)
Q_DECLARE_METATYPE(Handover)

class TestX11Gestures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hurriedGesture_actsAsThePlainOne_data();
    void hurriedGesture_actsAsThePlainOne();
    void fastTypist_everyKeyAfterTheSwitchReachesTheTextBox_data();
    void fastTypist_everyKeyAfterTheSwitchReachesTheTextBox();
    void clickSoonAfterYes_landsOnTheNextQuestion_data();
    void clickSoonAfterYes_landsOnTheNextQuestion();

private:
    void setUp(X11Program &program, Start start);
    void perform(X11Program &program, Gesture gesture, QWidget *aim);
};

void TestX11Gestures::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(XInput().isOpen(), "no X display");
}

void TestX11Gestures::setUp(X11Program &p, Start start)
{
    switch (start) {
    case Start::Cover:
        break;
    case Start::Registration:
        p.toRegistration(QStringLiteral("Rossi"), QStringLiteral("Anna"));
        break;
    case Start::EmptyRegistration:
        p.toRegistration(QString(), QString());
        break;
    case Start::NoticeBox:
        p.toRegistration(QString(), QString());
        static_cast<QAbstractButton *>(p.find(QStringLiteral("Dati/cmdavanti")))->click();
        break;
    case Start::Test:
        p.toTest();
        break;
    case Start::TestChosen:
        p.toTest();
        p.test()->lblrisposta_Click(1);
        break;
    case Start::ConfirmBox:
        p.toTest();
        p.test()->lblrisposta_Click(1);
        p.test()->cmdconferma_Click();
        break;
    case Start::SkipBox:
        p.toTest();
        p.test()->cmdannulla_Click();
        break;
    case Start::AttemptsOverBox: {
        p.toTest();
        p.test()->lblrisposta_Click(1);
        // One confirmation refused: the next one is the last.
        QTimer no;
        connect(&no, &QTimer::timeout, &no, [&no] {
            if (QMessageBox *open = X11Program::box(); open && open->button(QMessageBox::No)) {
                no.stop();
                open->button(QMessageBox::No)->click();
            }
        });
        no.start(1);
        p.test()->cmdconferma_Click();
        p.test()->lblrisposta_Click(1);
        p.test()->cmdconferma_Click();
        break;
    }
    case Start::LastConfirmBox:
        p.toTest();
        p.skipTo(TestRules::questionsPerTest);
        p.test()->lblrisposta_Click(1);
        p.test()->cmdconferma_Click();
        break;
    case Start::Result:
        p.toResultByTimeOut();
        break;
    }
}

void TestX11Gestures::perform(X11Program &p, Gesture gesture, QWidget *aim)
{
    switch (gesture) {
    case Gesture::Click:
        p.input.click(1);
        break;
    case Gesture::DoubleClick:
        p.input.click(2, 80);
        break;
    case Gesture::TripleClick:
        p.input.click(3, 80);
        break;
    case Gesture::DoubleClickFromAbove: {
        // 3 px apart, well within the system's double-click distance.
        const QPoint top = aim->mapToGlobal(QPoint(aim->width() / 2, 0));
        p.input.clicks({{top - QPoint(0, 2)}, {top + QPoint(0, 1)}}, 80);
        break;
    }
    case Gesture::RightThenLeft:
        p.input.clicks({{{}, 3}, {{}, 1}}, 150);
        break;
    case Gesture::MiddleThenLeft:
        p.input.clicks({{{}, 2}, {{}, 1}}, 150);
        break;
    case Gesture::Enter:
        p.input.tap(XInput::Return);
        break;
    case Gesture::HeldEnter:
        p.input.hold(XInput::Return, heldMs);
        break;
    case Gesture::EnterTwice:
        p.input.tap(XInput::Return, 2, twiceGapMs);
        break;
    case Gesture::Space:
        p.input.tap(XInput::Space);
        break;
    case Gesture::SpaceTwice:
        p.input.tap(XInput::Space, 2, twiceGapMs);
        break;
    }
}

// `under`: what lies beneath the control in the screen or box that its
// plain gesture brings on view, the windows centred as the program centres
// them; the table of places where a hurried gesture crosses a switch.
void TestX11Gestures::hurriedGesture_actsAsThePlainOne_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<QString>("target");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<QStringList>("under");

    using G = Gesture;
    const QStringList keys; // keys fall on the focus, wherever the pointer is
    // Where a double-click's second half lands on something that acts.
    // Other places overlap harmlessly: a box's "&Sì", "&No" or OK over an
    // answer label, which takes a double-click as one click; the notice's
    // OK over the surname box, which has the focus already.
    QTest::addRow("double-click Ritorna, over the cover's Esci")
            << Start::Result << "Risultato/cmdritorna" << G::DoubleClick << QStringList{"cmdesci"};
    QTest::addRow("double-click Inizia il Test, over Annulla")
            << Start::Registration << "Dati/cmdavanti" << G::DoubleClick
            << QStringList{"cmdannulla", "cmdconferma"};

    // A double-click is one click wherever it lands, and so is a
    // triple-click, on an answer's label as on its button; a double-click
    // whose first half falls just off the control clicks it once.
    for (const char *answer : {"Test/lblrisposta(1)", "Test/cmdpulsante(1)"}) {
        QTest::addRow("double-click %s", answer) << Start::Test << answer << G::DoubleClick << keys;
        QTest::addRow("triple-click %s", answer) << Start::Test << answer << G::TripleClick << keys;
    }
    QTest::addRow("double-click from 2 px above Avanti")
            << Start::Cover << "Copertina/cmdavanti" << G::DoubleClickFromAbove << keys;
    // Another button's click is no half of a left double-click.
    QTest::addRow("right click then left on an answer's button")
            << Start::Test << "Test/cmdpulsante(1)" << G::RightThenLeft << keys;
    QTest::addRow("middle click then left on an answer's button")
            << Start::Test << "Test/cmdpulsante(1)" << G::MiddleThenLeft << keys;

    // Keys held down or pressed twice on every button that opens a box or
    // changes the screen, and in every box.
    struct Keys
    {
        const char *name;
        Start start;
        const char *target;
        QList<G> gestures;
    };
    const Keys rows[] = {
            {"Sì of the confirm box", Start::ConfirmBox, "box/&Sì", {G::EnterTwice}},
            {"No of the confirm box", Start::ConfirmBox, "box/&No", {G::SpaceTwice}},
            {"Sì of the skip box", Start::SkipBox, "box/&Sì", {G::EnterTwice}},
            {"No of the skip box", Start::SkipBox, "box/&No", {G::SpaceTwice}},
            {"the last Sì", Start::LastConfirmBox, "box/&Sì", {G::EnterTwice}},
            {"Conferma", Start::TestChosen, "Test/cmdconferma", {G::HeldEnter, G::EnterTwice, G::SpaceTwice}},
            {"Annulla", Start::Test, "Test/cmdannulla", {G::HeldEnter, G::EnterTwice, G::SpaceTwice}},
            {"Inizia il Test unnamed",
             Start::EmptyRegistration,
             "Dati/cmdavanti",
             {G::HeldEnter, G::EnterTwice, G::SpaceTwice}},
            {"Inizia il Test", Start::Registration, "Dati/cmdavanti", {G::EnterTwice, G::SpaceTwice}},
            {"Avanti", Start::Cover, "Copertina/cmdavanti", {G::SpaceTwice}},
            {"Ritorna", Start::Result, "Risultato/cmdritorna", {G::EnterTwice, G::SpaceTwice}},
    };
    for (const Keys &row : rows) {
        for (G g : row.gestures) {
            const char *how = g == G::HeldEnter ? "Enter held"
                    : g == G::EnterTwice        ? "Enter twice"
                                                : "Space twice";
            QTest::addRow("%s on %s", how, row.name) << row.start << row.target << g << keys;
        }
    }
}

void TestX11Gestures::hurriedGesture_actsAsThePlainOne()
{
    QFETCH(Start, start);
    QFETCH(QString, target);
    QFETCH(Gesture, gesture);
    QFETCH(QStringList, under);

    // The plain gesture first: what it leaves, and what lies under the
    // control once it has acted.
    Seen expected;
    QStringList foundUnder;
    QPoint aimAt;
    {
        X11Program p;
        QRect aimed;
        QVERIFY(p.play([&] { setUp(p, start); }, target,
                       [&](QWidget *aim) {
                           aimed = QRect(aim->mapToGlobal(QPoint(0, 0)), aim->size());
                           perform(p, plain(gesture), aim);
                       },
                       [&] {
                           expected = p.seen();
                           foundUnder = p.controlsUnder(aimed);
                           if (!under.isEmpty())
                               aimAt = p.overlap(aimed, under.first()).center();
                       }));
    }
    if (gesture == Gesture::DoubleClick && !under.isEmpty())
        QCOMPARE(foundUnder, under);
    // Back on the cover the focus is on "&Avanti", as the candidate left it:
    // on "&Esci" the next candidate's Enter would end the program.
    if (target == u"Risultato/cmdritorna")
        QCOMPARE(expected.focus, QStringLiteral("cmdavanti"));

    // The hurried one, aimed where the control lies over what acts.
    Seen hurried;
    {
        X11Program p;
        QVERIFY(p.play([&] { setUp(p, start); }, target, [&](QWidget *aim) { perform(p, gesture, aim); },
                       [&] { hurried = p.seen(); }, aimAt));
    }
    QVERIFY2(hurried == expected,
             qPrintable(QStringLiteral("\nhurried: %1\nplain:   %2")
                                .arg(hurried.toString(), expected.toString())));
}

// The surname typed quickly right after the key that brings the
// registration on view: every key typed once the switch has happened lands
// in the surname box, none on the control that had the focus before.
void TestX11Gestures::fastTypist_everyKeyAfterTheSwitchReachesTheTextBox_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<QString>("target");
    QTest::addColumn<Handover>("handover");
    QTest::addColumn<int>("afterMs");

    for (int afterMs : {50, 150, 250, 400, 600}) {
        QTest::addRow("Enter on Avanti, %d ms", afterMs)
                << Start::Cover << "Copertina/cmdavanti" << Handover::Enter << afterMs;
        QTest::addRow("Alt+A on the cover, %d ms", afterMs)
                << Start::Cover << "Copertina/cmdavanti" << Handover::AltA << afterMs;
        QTest::addRow("Enter on the notice box, %d ms", afterMs)
                << Start::NoticeBox << "box/OK" << Handover::Enter << afterMs;
    }
}

void TestX11Gestures::fastTypist_everyKeyAfterTheSwitchReachesTheTextBox()
{
    QFETCH(Start, start);
    QFETCH(QString, target);
    QFETCH(Handover, handover);
    QFETCH(int, afterMs);

    X11Program p;
    Seen seen;
    LettersElsewhere elsewhere;
    QVERIFY(p.play([&] { setUp(p, start); }, target,
                   [&](QWidget *) {
                       if (handover == Handover::Enter)
                           p.input.tap(XInput::Return);
                       else
                           p.input.holdWithAlt('a', 30);
                       p.input.type("rossi", typingGapMs, afterMs);
                   },
                   [&] { seen = p.seen(); }));
    QCOMPARE(seen.onView, QStringList{QStringLiteral("Dati")});
    QVERIFY(!seen.ended);
    QCOMPARE(seen.focus, QStringLiteral("txtcognome"));
    // An access key clicks a moment after its press: a key typed before
    // then falls on the cover, where it does nothing. From a moment later
    // every one is in the surname but those that, on a busy machine, still
    // came to the cover.
    const QString typed = seen.typed.value(0);
    if (afterMs < 150)
        QVERIFY2(QStringLiteral("rossi").endsWith(typed), qPrintable(typed));
    else
        QCOMPARE(typed, QStringLiteral("rossi").mid(elsewhere.count));
}

void TestX11Gestures::clickSoonAfterYes_landsOnTheNextQuestion_data()
{
    QTest::addColumn<int>("afterMs");
    QTest::addRow("150 ms") << 150;
    QTest::addRow("300 ms") << 300;
}

// "Sì" confirms the answer and the next question comes; the candidate's
// next click, on one of its answers away from where "Sì" was, is their own.
void TestX11Gestures::clickSoonAfterYes_landsOnTheNextQuestion()
{
    QFETCH(int, afterMs);

    X11Program p;
    int aimed = -1;
    Seen seen;
    QVERIFY(p.play([&] { setUp(p, Start::ConfirmBox); }, QStringLiteral("box/&Sì"),
                   [&](QWidget *yes) {
                       const QPoint yesAt = yes->mapToGlobal(yes->rect().center());
                       QPoint answerAt;
                       for (int i = 0; i < 4 && aimed < 0; ++i) {
                           QWidget *label = p.find(QStringLiteral("Test/lblrisposta(%1)").arg(i));
                           const QRect global(label->mapToGlobal(QPoint(0, 0)), label->size());
                           if (!global.adjusted(-20, -20, 20, 20).contains(yesAt)) {
                               aimed = i;
                               answerAt = global.center();
                           }
                       }
                       p.input.clicks({{yesAt}, {answerAt}}, afterMs);
                   },
                   [&] { seen = p.seen(); }));
    QVERIFY(aimed >= 0);
    QCOMPARE(seen.onView, QStringList{QStringLiteral("Test")});
    QCOMPARE(seen.position, 2);
    QCOMPARE(seen.highlighted, aimed);
}

QTEST_MAIN(TestX11Gestures)
#include "tst_x11_gestures.moc"
