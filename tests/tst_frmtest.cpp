#include "app/screen.h"
#include "app/screenflow.h"
#include "app/screens.h"
#include "platform/captionlabel.h"
#include "platform/fonts.h"
#include "platform/language.h"
#include "result/frmrisultato.h"
#include "state/module1.h"
#include "support/fakeservices.h"
#include "test/frmtest.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {
constexpr int Yes = MessageBoxes::Yes;
constexpr int No = MessageBoxes::No;
constexpr int Ok = MessageBoxes::Ok;

const QString confirmTitle = QStringLiteral("Conferma tentativo");
const QString skipTitle = QStringLiteral("Conferma Annullamento");
const QString overTitle = QStringLiteral("Conferma ultimo tentativo");

// Runs `act` on the first real message box to open, once it is on view.
void whenBoxOpens(QObject *context, std::function<void(QMessageBox *)> act)
{
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, act = std::move(act)] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            box && box->isVisible() && box->isActiveWindow()) {
            poll->deleteLater();
            poll->stop();
            act(box);
        }
    });
    poll->start(5);
}

// What the result screen found in the quiz state as it was being built.
struct ResultSeen
{
    int loads = 0;
    qint16 domandesvolte = -1;
    qint16 minutirimasti = -1;
    bool testStillLoaded = false;
    bool timerRunning = true;
};
} // namespace

class TestFrmTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void layout_controlsFromTheTable_data();
    void layout_controlsFromTheTable();
    void layout_stackingAndTabOrder();
    void layout_backgroundShowsThroughAndButtonsAreWhite();

    void load_startsTheTest();
    void load_eachTestIsANewScreenAndANewDraw();

    void selection_data();
    void selection();
    void selection_spaceOnAFocusedButton();

    void answers_data();
    void answers();
    void answers_positionTwentyFiveEndsTheTest_data();
    void answers_positionTwentyFiveEndsTheTest();
    void answers_boxesSpeakItalian();

    void accessibility_screenReaderView();

    void time_fifteenTicksEndTheTest();
    void time_realTimerDrivesTheClock();
    void time_testFinishedInTheFirstMinuteSeesNoTick();
    void time_runsOutWhileABoxIsOpen_data();
    void time_runsOutWhileABoxIsOpen();
    void time_runsOutWhileARealBoxIsOpen();

private:
    frmtest *test() const { return static_cast<frmtest *>(m_flow->screen(ScreenId::Test)); }
    template<typename T = QWidget>
    T *control(const QString &name) const
    {
        return test()->findChild<T *>(name);
    }
    CaptionLabel *answer(int i) const
    {
        return control<CaptionLabel>(QStringLiteral("lblrisposta(%1)").arg(i));
    }
    QPushButton *button(int i) const
    {
        return control<QPushButton>(QStringLiteral("cmdpulsante(%1)").arg(i));
    }
    QPushButton *conferma() const { return control<QPushButton>(QStringLiteral("cmdconferma")); }
    QPushButton *annulla() const { return control<QPushButton>(QStringLiteral("cmdannulla")); }
    int highlighted() const;
    void startTest();
    void restartWithRealBoxes();
    void act(const QString &step);

    std::unique_ptr<Module1> m_state;
    std::unique_ptr<FakeServices> m_fakes;
    QtMessageBoxes m_realBoxes;
    std::unique_ptr<Services> m_realServices;
    std::unique_ptr<ScreenFlow> m_flow;
    ResultSeen m_result;
};

void TestFrmTest::initTestCase()
{
    Fonts::install();
    Language::install();
}

void TestFrmTest::init()
{
    m_state = std::make_unique<Module1>();
    m_fakes = std::make_unique<FakeServices>();
    m_realServices = std::make_unique<Services>(Services{m_realBoxes, m_fakes->random, m_fakes->documents});
    m_flow = std::make_unique<ScreenFlow>();
    m_result = {};
    registerScreens(*m_flow, *m_state, m_fakes->services);
    m_flow->setFactory(ScreenId::Risultato, [this](ScreenFlow &flow) {
        ++m_result.loads;
        m_result.domandesvolte = m_state->domandesvolte;
        m_result.minutirimasti = m_state->minutirimasti;
        m_result.testStillLoaded = flow.isLoaded(ScreenId::Test);
        if (frmtest *t = test())
            m_result.timerRunning = t->findChild<QTimer *>(QStringLiteral("Tempodisponibile"))->isActive();
        return std::make_unique<frmrisultato>(Screen::Context{flow, *m_state, m_fakes->services});
    });
    // A varied draw: the first question is 109, the longest of the bank.
    m_fakes->random.feed({0.905f, 0.1f, 0.5f, 0.7f, 0.3f});
    m_flow->show(ScreenId::Copertina);
    startTest();
}

void TestFrmTest::cleanup()
{
    QVERIFY2(m_fakes->messages.unexpected().isEmpty(), qPrintable(m_fakes->messages.unexpected().join(u'|')));
    m_flow.reset();
}

void TestFrmTest::startTest()
{
    m_flow->show(ScreenId::Test);
    m_flow->hide(ScreenId::Copertina);
}

// A new test whose boxes are the toolkit's own.
void TestFrmTest::restartWithRealBoxes()
{
    m_flow->show(ScreenId::Copertina);
    m_flow->unload(ScreenId::Test);
    m_flow->setFactory(ScreenId::Test, [this](ScreenFlow &flow) {
        return std::make_unique<frmtest>(Screen::Context{flow, *m_state, *m_realServices});
    });
    startTest();
}

int TestFrmTest::highlighted() const
{
    int found = -1;
    for (int i = 0; i <= 3; ++i) {
        if (answer(i)->backStyle() != CaptionLabel::Transparent) {
            if (found >= 0)
                return -2; // more than one
            found = i;
        }
    }
    return found;
}

// One step of a candidate: "b2" clicks button 2, "l1" label 1 (with the
// mouse), "C6" presses "Conferma" and answers its box with 6, "A7" presses
// "Annulla" and answers 7.
void TestFrmTest::act(const QString &step)
{
    const int n = step.mid(1).toInt();
    switch (step.at(0).unicode()) {
    case 'b':
        QTest::mouseClick(button(n), Qt::LeftButton);
        break;
    case 'l':
        QTest::mouseClick(answer(n), Qt::LeftButton);
        break;
    case 'C':
        m_fakes->messages.answerNext(n);
        conferma()->click();
        break;
    case 'A':
        m_fakes->messages.answerNext(n);
        annulla()->click();
        break;
    default:
        QFAIL("unknown step");
    }
}

void TestFrmTest::layout_controlsFromTheTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("border");
    QTest::addColumn<bool>("centred");
    QTest::addRow("scorrimento") << "scorrimento" << QRect(2280, 6960, 4575, 495) << 0.0 << false << false
                                 << false;
    QTest::addRow("cmdconferma") << "cmdconferma" << QRect(6840, 6120, 1215, 615) << 8.0 << false << false
                                 << false;
    QTest::addRow("cmdannulla") << "cmdannulla" << QRect(8160, 6120, 1215, 615) << 8.0 << false << false
                                << false;
    const int tops[] = {1800, 2880, 3960, 5040};
    for (int i = 0; i <= 3; ++i) {
        QTest::addRow("cmdpulsante(%d)", i)
                << QStringLiteral("cmdpulsante(%1)").arg(i) << QRect(360, tops[i], 975, 855) << 8.0 << false
                << false << false;
    }
    QTest::addRow("lbltempo") << "lbltempo" << QRect(1200, 6960, 975, 495) << 12.0 << true << true << true;
    QTest::addRow("Label1") << "Label1" << QRect(120, 6960, 975, 495) << 9.75 << false << false << false;
    for (int i = 0; i <= 3; ++i) {
        QTest::addRow("lblrisposta(%d)", i)
                << QStringLiteral("lblrisposta(%1)").arg(i) << QRect(1560, tops[i], 7815, 855) << 15.75
                << false << true << false;
    }
    QTest::addRow("lbldomanda") << "lbldomanda" << QRect(1440, 240, 8055, 1215) << 18.0 << false << false
                                << false;
    QTest::addRow("lblnumdom") << "lblnumdom" << QRect(120, 240, 735, 375) << 12.75 << false << true << true;
}

void TestFrmTest::layout_controlsFromTheTable()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    QFETCH(bool, border);
    QFETCH(bool, centred);

    auto *w = control(name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    if (points > 0) {
        QCOMPARE(QFontInfo(w->font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(w->font().pointSizeF(), points);
        QCOMPARE(w->font().bold(), bold);
    }
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        QVERIFY(!b->isDefault() && !b->autoDefault());
    } else if (auto *l = qobject_cast<CaptionLabel *>(w)) {
        QCOMPARE(l->hasBorder(), border);
        QCOMPARE(l->alignment(), centred ? CaptionLabel::Alignment::Centre : CaptionLabel::Alignment::Left);
        QCOMPARE(l->backStyle(), int(CaptionLabel::Transparent));
        QCOMPARE(l->foreColour(), test()->palette().color(QPalette::WindowText));
        if (name.startsWith(QStringLiteral("lblrisposta")))
            QCOMPARE(l->backColour(), QColor(192, 192, 255));
    } else if (auto *bar = qobject_cast<QProgressBar *>(w)) {
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 15);
        QCOMPARE(bar->orientation(), Qt::Horizontal);
    }
}

void TestFrmTest::layout_stackingAndTabOrder()
{
    QStringList bottomToTop;
    for (QObject *child : test()->children()) {
        if (child->isWidgetType())
            bottomToTop.append(child->objectName());
    }
    QCOMPARE(bottomToTop,
             (QStringList{"Image1", "lblnumdom", "lbldomanda", "lblrisposta(0)", "lblrisposta(1)",
                          "lblrisposta(2)", "lblrisposta(3)", "Label1", "lbltempo", "cmdpulsante(0)",
                          "cmdpulsante(1)", "cmdpulsante(2)", "cmdpulsante(3)", "cmdannulla", "cmdconferma",
                          "scorrimento"}));
    QCOMPARE(control<CaptionLabel>(QStringLiteral("Label1"))->caption(), QStringLiteral("Tempo rimanente"));
    QCOMPARE(conferma()->text(), QStringLiteral("&Conferma"));
    QCOMPARE(annulla()->text(), QStringLiteral("&Annulla"));

    // Tab walks the buttons top to bottom, then "Annulla", then "Conferma"
    // once an answer makes it enabled.
    QVERIFY(QTest::qWaitForWindowActive(test()));
    QCOMPARE(QApplication::focusWidget(), button(0));
    QList<QWidget *> walked;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.append(QApplication::focusWidget());
    }
    QCOMPARE(walked, (QList<QWidget *>{button(1), button(2), button(3), annulla(), button(0)}));
    QTest::mouseClick(button(2), Qt::LeftButton);
    button(3)->setFocus();
    QTest::keyClick(button(3), Qt::Key_Tab);
    QTest::keyClick(annulla(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), conferma());
}

void TestFrmTest::layout_backgroundShowsThroughAndButtonsAreWhite()
{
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
    QCOMPARE(face.pixelColor(topLeftPane).rgb(), picture.pixelColor(4, 4).rgb());
    const QColor edge = face.pixelColor(8, centre.y());
    QVERIFY2(edge.red() > 235 && edge.green() > 235 && edge.blue() > 235, qPrintable(edge.name()));
    QCOMPARE(button(1)->text(), QString());
}

void TestFrmTest::load_startsTheTest()
{
    frmtest *t = test();
    QCOMPARE(control<CaptionLabel>(QStringLiteral("lblnumdom"))->caption(), QStringLiteral("1/25"));
    QCOMPARE(control<CaptionLabel>(QStringLiteral("lbltempo"))->caption(), QStringLiteral("15:00"));
    QCOMPARE(control<QProgressBar>(QStringLiteral("scorrimento"))->value(), 0);
    QVERIFY(!conferma()->isEnabled());
    QVERIFY(annulla()->isEnabled());
    QCOMPARE(highlighted(), -1);
    QVERIFY(QTest::qWaitForWindowActive(t));
    QCOMPARE(QApplication::focusWidget(), button(0));

    auto *timer = t->findChild<QTimer *>(QStringLiteral("Tempodisponibile"));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 60000);
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    QCOMPARE(t->tentativi(), 0);
    QCOMPARE(t->numdom(), 1);
    QCOMPARE(t->minutitrascorsi(), 0);

    QCOMPARE(m_state->domandesvolte, 0);
    QCOMPARE(m_state->minutirimasti, 15);
    QCOMPARE(m_state->numdisponibili, 95);
    QCOMPARE(m_state->disponibili.size(), 95);
    QCOMPARE(m_fakes->random.seeds(), 1);
    QCOMPARE(m_state->esatte[1], 2); // the bank is loaded

    // The first question drawn, answer 0 at the top; the longest question
    // of the bank wraps inside its label.
    const qint16 q = m_state->estratte[1];
    QCOMPARE(q, 109);
    auto *domanda = control<CaptionLabel>(QStringLiteral("lbldomanda"));
    QCOMPARE(domanda->caption(), m_state->domande[q]);
    QCOMPARE(domanda->lines().size(), 3);
    for (int a = 0; a <= 3; ++a)
        QCOMPARE(answer(a)->caption(), m_state->risposte(q, a));
}

void TestFrmTest::load_eachTestIsANewScreenAndANewDraw()
{
    QPointer<frmtest> first = test();
    m_state->domandesvolte = 25; // as the end of a test leaves it
    m_flow->show(ScreenId::Copertina);
    m_flow->unload(ScreenId::Test);
    QTRY_VERIFY(first.isNull());

    m_fakes->random.feed({0.0f});
    startTest();
    QVERIFY(test());
    QCOMPARE(m_fakes->random.seeds(), 2);
    QCOMPARE(m_state->estratte[1], 1);
    QCOMPARE(m_state->domandesvolte, 0);
    QCOMPARE(m_state->numdisponibili, 95);
    QCOMPARE(control<CaptionLabel>(QStringLiteral("lblnumdom"))->caption(), QStringLiteral("1/25"));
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
    QTest::addRow("2, button 2 takes it away") << 2 << "b2" << -1 << 2 << false << 2;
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

void TestFrmTest::selection_spaceOnAFocusedButton()
{
    QVERIFY(QTest::qWaitForWindowActive(test()));
    button(1)->setFocus();
    QTest::keyClick(button(1), Qt::Key_Space);
    QCOMPARE(highlighted(), 1);
    QVERIFY(conferma()->isEnabled());
    QTest::keyClick(button(1), Qt::Key_Space);
    QCOMPARE(highlighted(), -1);
    QVERIFY(!conferma()->isEnabled());
}

void TestFrmTest::answers_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("boxes"); // titles, in the order shown
    QTest::addColumn<int>("numdom");
    QTest::addColumn<int>("tentativi");
    QTest::addColumn<QList<int>>("rispostedate"); // positions 1 and 2

    // Slots hold 3 from an earlier candidate before the test starts.
    QTest::addRow("confirm yes") << QStringList{"b2", "C6"} << QStringList{confirmTitle} << 2 << 0
                                 << QList<int>{2, 3};
    QTest::addRow("confirm no") << QStringList{"l1", "C7"} << QStringList{confirmTitle} << 1 << 1
                                << QList<int>{3, 3};
    QTest::addRow("refusal, then the attempts are over")
            << QStringList{"b0", "C7", "b1", "C1"} << QStringList{confirmTitle, overTitle} << 2 << 0
            << QList<int>{1, 3};
    QTest::addRow("refusal, then the next position may refuse again")
            << QStringList{"b0", "C7", "b1", "C1", "b2", "C7"}
            << QStringList{confirmTitle, overTitle, confirmTitle} << 2 << 1 << QList<int>{1, 3};
    QTest::addRow("skip yes with nothing highlighted")
            << QStringList{"A6"} << QStringList{skipTitle} << 2 << 0 << QList<int>{-1, 3};
    QTest::addRow("skip yes discards the highlight")
            << QStringList{"b3", "A6"} << QStringList{skipTitle} << 2 << 0 << QList<int>{-1, 3};
    QTest::addRow("skip no is no refusal")
            << QStringList{"b3", "A7", "b0", "C6"} << QStringList{skipTitle, confirmTitle} << 2 << 0
            << QList<int>{0, 3};
    QTest::addRow("refusal, then a skip carries over")
            << QStringList{"b0", "C7", "A6", "b2", "C1"} << QStringList{confirmTitle, skipTitle, overTitle}
            << 3 << 0 << QList<int>{-1, 2};
    QTest::addRow("two positions confirmed")
            << QStringList{"b1", "C6", "l0", "C6"} << QStringList{confirmTitle, confirmTitle} << 3 << 0
            << QList<int>{1, 0};
}

void TestFrmTest::answers()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, boxes);
    QFETCH(int, numdom);
    QFETCH(int, tentativi);
    QFETCH(QList<int>, rispostedate);

    for (int i = 1; i <= 25; ++i)
        m_state->rispostedate[i] = 3;
    QVERIFY(QTest::qWaitForWindowActive(test()));
    for (const QString &step : std::as_const(steps))
        act(step);

    QStringList titles;
    for (const ScriptedMessageBoxes::Shown &box : m_fakes->messages.shown()) {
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
    QCOMPARE(m_state->domandesvolte, numdom - 1);
    QCOMPARE((QList<int>{m_state->rispostedate[1], m_state->rispostedate[2]}), rispostedate);

    // Whatever happened, the screen is back to choosing an answer.
    QCOMPARE(highlighted(), -1);
    QVERIFY(!conferma()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), button(0));
    const qint16 q = m_state->estratte[numdom];
    QCOMPARE(control<CaptionLabel>(QStringLiteral("lblnumdom"))->caption(),
             QStringLiteral("%1/25").arg(numdom));
    QCOMPARE(control<CaptionLabel>(QStringLiteral("lbldomanda"))->caption(), m_state->domande[q]);
    QCOMPARE(answer(3)->caption(), m_state->risposte(q, 3));
}

void TestFrmTest::answers_positionTwentyFiveEndsTheTest_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("stored");
    QTest::addRow("confirmed") << "C6" << 2;
    QTest::addRow("skipped") << "A6" << -1;
    QTest::addRow("attempts over") << "C1" << 2;
}

void TestFrmTest::answers_positionTwentyFiveEndsTheTest()
{
    QFETCH(QString, last);
    QFETCH(int, stored);
    for (int i = 1; i < 25; ++i) {
        act(QStringLiteral("b%1").arg(i % 4));
        act(QStringLiteral("C6"));
    }
    QPointer<frmtest> t = test();
    auto *numero = control<CaptionLabel>(QStringLiteral("lblnumdom"));
    QCOMPARE(numero->caption(), QStringLiteral("25/25"));
    if (last == QStringLiteral("C1")) {
        act(QStringLiteral("b1"));
        act(QStringLiteral("C7"));
    }
    act(QStringLiteral("b2"));
    act(last);

    // The answer and the count were stored before the result screen was
    // built, while this screen still existed; only then did it go.
    QCOMPARE(m_result.loads, 1);
    QCOMPARE(m_result.domandesvolte, 25);
    QVERIFY(m_result.testStillLoaded);
    QCOMPARE(m_state->rispostedate[25], stored);
    QCOMPARE(m_state->rispostedate[24], 0);
    QVERIFY(!m_flow->isLoaded(ScreenId::Test));
    QVERIFY(m_flow->screen(ScreenId::Risultato)->isVisible());
    QVERIFY(t);
    QCOMPARE(numero->caption(), QStringLiteral("25/25")); // never 26/25
    QVERIFY(!t->isVisible());
    QTRY_VERIFY(t.isNull());
    QCOMPARE(m_state->minutirimasti, 15);
}

void TestFrmTest::answers_boxesSpeakItalian()
{
    restartWithRealBoxes();
    QVERIFY(QTest::qWaitForWindowActive(test()));

    QStringList buttons;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenBoxOpens(this, [&](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            buttons.append(b->text());
        QTest::keyClick(box, Qt::Key_S, Qt::AltModifier); // "&Sì"
    });
    QTest::mouseClick(button(2), Qt::LeftButton);
    conferma()->click();

    QCOMPARE(title, confirmTitle);
    QCOMPARE(text, QStringLiteral("Sei certo di confermare la risposta?"));
    QCOMPARE(icon, QMessageBox::Warning);
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("&No"), QStringLiteral("&Sì")}));
    QTRY_COMPARE(test()->numdom(), 2);
    QCOMPARE(m_state->rispostedate[1], 2);
}

// What a screen reader finds: static texts named by what they show, and
// answer buttons named after their answers, the highlighted one checked.
void TestFrmTest::accessibility_screenReaderView()
{
    auto iface = [](QWidget *w) { return QAccessible::queryAccessibleInterface(w); };
    QAccessibleInterface *question = iface(control(QStringLiteral("lbldomanda")));
    QCOMPARE(question->role(), QAccessible::StaticText);
    QCOMPARE(question->text(QAccessible::Name), m_state->domande[m_state->estratte[1]]);
    QCOMPARE(iface(control(QStringLiteral("Label1")))->role(), QAccessible::StaticText);
    QCOMPARE(iface(control(QStringLiteral("lbltempo")))->text(QAccessible::Name),
             QStringLiteral("Tempo rimanente 15:00"));
    QCOMPARE(iface(control(QStringLiteral("lblnumdom")))->text(QAccessible::Name),
             QStringLiteral("Domanda 1 di 25"));

    auto checked = [&](int i) { return iface(button(i))->state().checked; };
    for (int i = 0; i <= 3; ++i) {
        QAccessibleInterface *b = iface(button(i));
        QCOMPARE(b->role(), QAccessible::Button);
        QCOMPARE(b->text(QAccessible::Name),
                 QStringLiteral("Risposta %1: ").arg(i + 1) + answer(i)->shownText());
        QVERIFY(b->state().checkable);
        QVERIFY(!checked(i));
    }
    QTest::mouseClick(answer(2), Qt::LeftButton);
    QVERIFY(checked(2));
    QTest::mouseClick(button(0), Qt::LeftButton);
    QVERIFY(checked(0) && !checked(2));
    // The reader's own "press" picks the answer as a click does.
    iface(button(3))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(highlighted(), 3);
    QVERIFY(checked(3) && !checked(0));

    act(QStringLiteral("C6"));
    const qint16 q = m_state->estratte[2];
    QVERIFY(!checked(3));
    QCOMPARE(iface(button(0))->text(QAccessible::Name),
             QStringLiteral("Risposta 1: ") + answer(0)->shownText());
    QCOMPARE(answer(0)->caption(), m_state->risposte(q, 0));
    QCOMPARE(iface(control(QStringLiteral("lblnumdom")))->text(QAccessible::Name),
             QStringLiteral("Domanda 2 di 25"));
    test()->Tempodisponibile_Timer();
    QCOMPARE(iface(control(QStringLiteral("lbltempo")))->text(QAccessible::Name),
             QStringLiteral("Tempo rimanente 14:00"));
}

void TestFrmTest::time_fifteenTicksEndTheTest()
{
    QPointer<frmtest> t = test();
    auto *clock = control<CaptionLabel>(QStringLiteral("lbltempo"));
    auto *bar = control<QProgressBar>(QStringLiteral("scorrimento"));
    act(QStringLiteral("b1"));
    act(QStringLiteral("C6"));
    act(QStringLiteral("A6"));
    act(QStringLiteral("b3")); // highlighted, never confirmed
    QStringList captions;
    for (int k = 1; k <= 14; ++k) {
        t->Tempodisponibile_Timer();
        captions.append(clock->caption());
        QCOMPARE(bar->value(), k);
        QCOMPARE(t->minutitrascorsi() + m_state->minutirimasti, 15);
    }
    QCOMPARE(captions.at(5), QStringLiteral("9:00"));
    QCOMPARE(captions.last(), QStringLiteral("1:00"));
    QCOMPARE(m_result.loads, 0);

    t->Tempodisponibile_Timer();
    QCOMPARE(clock->caption(), QStringLiteral("0:00"));
    QCOMPARE(bar->value(), 15);
    QCOMPARE(m_result.loads, 1);
    QVERIFY(!m_result.timerRunning); // stopped before the result was shown
    QCOMPARE(m_result.minutirimasti, 0);
    QCOMPARE(m_result.domandesvolte, 2); // the third question is not passed
    QCOMPARE(m_state->rispostedate[1], 1);
    QCOMPARE(m_state->rispostedate[2], -1);
    QCOMPARE(m_state->rispostedate[3], 0);
    QVERIFY(!m_flow->isLoaded(ScreenId::Test));
    QVERIFY(m_flow->screen(ScreenId::Risultato)->isVisible());
    QTRY_VERIFY(t.isNull());
}

// The real timer, at a test's pace, drives the same handler to the end.
void TestFrmTest::time_realTimerDrivesTheClock()
{
    QPointer<frmtest> t = test();
    t->findChild<QTimer *>(QStringLiteral("Tempodisponibile"))->setInterval(2);
    QTRY_COMPARE(m_result.loads, 1);
    QCOMPARE(m_state->minutirimasti, 0);
    QCOMPARE(m_state->domandesvolte, 0);
    QTRY_VERIFY(t.isNull());
    QTest::qWait(20);
    QCOMPARE(m_result.loads, 1);
}

void TestFrmTest::time_testFinishedInTheFirstMinuteSeesNoTick()
{
    for (int i = 1; i <= 25; ++i)
        act(QStringLiteral("A6"));
    QCOMPARE(m_result.loads, 1);
    QCOMPARE(m_result.minutirimasti, 15);
    QCOMPARE(m_state->domandesvolte, 25);
}

void TestFrmTest::time_runsOutWhileABoxIsOpen_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("press");
    QTest::addRow("confirm box") << QStringList{"b1"} << "conferma";
    QTest::addRow("skip box") << QStringList{"b1"} << "annulla";
    QTest::addRow("attempts-over box") << QStringList{"b1", "C7", "b2"} << "conferma";
}

// The tick ends the test at once; the box goes with the screen and its
// reply, whatever it is, is never acted on.
void TestFrmTest::time_runsOutWhileABoxIsOpen()
{
    QFETCH(QStringList, before);
    QFETCH(QString, press);
    for (int i = 1; i <= 25; ++i)
        m_state->rispostedate[i] = 3;
    for (const QString &step : std::as_const(before))
        act(step);
    QPointer<frmtest> t = test();
    for (int k = 1; k <= 14; ++k)
        t->Tempodisponibile_Timer();

    m_fakes->messages.answerNext(Yes, [&] { t->Tempodisponibile_Timer(); });
    (press == QStringLiteral("conferma") ? conferma() : annulla())->click();

    QCOMPARE(m_result.loads, 1);
    QCOMPARE(m_state->domandesvolte, 0);
    QCOMPARE(m_state->rispostedate[1], 3);
    QVERIFY(!m_flow->isLoaded(ScreenId::Test));
    QVERIFY(m_flow->screen(ScreenId::Risultato)->isVisible());
    QCOMPARE(m_fakes->messages.pending(), 0);
    QTRY_VERIFY(t.isNull());
    QCOMPARE(m_result.loads, 1);
}

// Through the real box: it closes by itself, nothing is stored, and the
// result screen is the one on view and active.
void TestFrmTest::time_runsOutWhileARealBoxIsOpen()
{
    restartWithRealBoxes();
    QVERIFY(QTest::qWaitForWindowActive(test()));
    m_state->rispostedate[1] = 3;
    QPointer<frmtest> t = test();
    for (int k = 1; k <= 14; ++k)
        t->Tempodisponibile_Timer();

    bool boxWasOpen = false;
    whenBoxOpens(this, [&](QMessageBox *) {
        boxWasOpen = true;
        t->Tempodisponibile_Timer();
    });
    // Should the box stay, answer it so the test fails instead of hanging.
    QTimer rescue;
    connect(&rescue, &QTimer::timeout, this, [] {
        if (QWidget *open = QApplication::activeModalWidget())
            QTest::keyClick(open, Qt::Key_S, Qt::AltModifier);
    });
    rescue.start(3000);
    QTest::mouseClick(button(0), Qt::LeftButton);
    conferma()->click();

    QVERIFY(boxWasOpen);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(m_result.loads, 1);
    QCOMPARE(m_state->domandesvolte, 0);
    QCOMPARE(m_state->rispostedate[1], 3);
    Screen *result = m_flow->screen(ScreenId::Risultato);
    QVERIFY(result->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(result));
    QTRY_VERIFY(t.isNull());
}

QTEST_MAIN(TestFrmTest)
#include "tst_frmtest.moc"
