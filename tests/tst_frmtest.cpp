// SPDX-License-Identifier: GPL-3.0-or-later
// The test screen: its layout, the start of a test, the choice of an answer
// and what a screen reader finds.
#include "support/frmtestfixture.h"

#include <QAccessible>
#include <QFontInfo>
#include <QPointer>
#include <QProgressBar>

using namespace FrmTestFixture;

class TestFrmTest : public Fixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void layout_controlsFromTheTable_data();
    void layout_controlsFromTheTable();
    void layout_stackingAndTabOrder();
    void layout_backgroundShowsThroughAndButtonsAreWhite();
    void load_startsTheTest();
    void load_eachTestIsANewScreenAndANewDraw();
    void selection_data();
    void selection();
    void selection_spaceOrEnterOnAFocusedButton();
    void accessibility_screenReaderView();
};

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

QTEST_MAIN(TestFrmTest)
#include "tst_frmtest.moc"
