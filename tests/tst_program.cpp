// SPDX-License-Identifier: GPL-3.0-or-later
// Whole candidates through the real screens and the real message boxes,
// answered with the keyboard and the mouse as a candidate would.
#include "app/inputguard.h"
#include "app/program.h"
#include "core/module1.h"
#include "core/ordinerisposte.h"
#include "platform/fonts.h"
#include "platform/language.h"
#include "screens/frmtest.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "support/fakeservices.h"
#include "support/guitest.h"
#include "widgets/captionlabel.h"
#include "widgets/messagebox.h"
#include "support/rulestexts.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// Builds the whole expected caption, as the blanks are part of it: n1 of them go before "ZALMORE"
// and n2 after. title(3, 148) is for Dati, title(2, 155) for Test and title(2, 154) for Risultato,
// so one blank more or less fails the comparison.
QString title(int n1, int n2)
{
    return QStringLiteral("Z.I.V.") + QString(n1, u' ') + QStringLiteral("\"ZALMORE\"") + QString(n2, u' ')
            + QStringLiteral("Varnelo 2005");
}

// How the candidate answers a box: a key, or a click on one of its buttons.
enum class Reply { AltS, AltN, Enter, ClickYes, ClickNo };

// A real box as the candidate saw it.
struct SeenBox
{
    QString title;
    QString text;
    QStringList buttons;
};
} // namespace

// Drives the screens with key and mouse events, then compares state() and the captions. A reply
// must be armed before the click that opens the box, because a modal box runs its own event loop
// and holds up the test until it closes. confirmWith() and skipWith() therefore arm
// answerNextBox(), act, and then wait for both the record and the end of the box. register_()
// comes first, as the other helpers need the Test screen on view.
class TestProgram : public GuiTest
{
    Q_OBJECT

private Q_SLOTS:
    void twoCandidates_firstPassesSecondFails();
    void timeRunsOutWithABoxOpen();

private:
    // Every case through the toolkit's own boxes.
    void startCase() override
    {
        rebuild(withRealBoxes());
        m_seen.clear();
    }
    CaptionLabel *caption(ScreenId id, const QString &name) const { return control<CaptionLabel>(id, name); }

    // Exactly one screen on view, the one expected, and it is active.
    void expectOnView(ScreenId id);
    void answerNextBox(Reply reply);
    void register_(const QString &cognome, const QString &nome);
    void choose(int answer);
    void confirmWith(Reply reply, bool byAccessKey);
    void skipWith(Reply reply);
    void waitUntilBoxGone();

    QList<SeenBox> m_seen;
};

// The count and the check on id prove the point together: the count alone would accept the wrong
// screen, and the check alone would miss an old screen left open.
void TestProgram::expectOnView(ScreenId id)
{
    int onView = 0;
    for (ScreenId s : {ScreenId::Copertina, ScreenId::Dati, ScreenId::Test, ScreenId::Risultato}) {
        if (screen(s) && screen(s)->isVisible())
            ++onView;
    }
    QCOMPARE(onView, 1);
    QVERIFY(screen(id)->isVisible());
    // Qt takes focusWidget() from the active window, so callers that check the focus or type into
    // it need the activation first.
    QVERIFY(QTest::qWaitForWindowActive(screen(id)));
}

// Answers the next real box once it is on view, and notes what it showed.
void TestProgram::answerNextBox(Reply reply)
{
    // Returns at once with the timer running. The timer goes on firing inside the box's own event
    // loop, and so the reply reaches a box that is holding up the caller.
    auto *poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this, poll, reply] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A box can be modal before it is the active window, and keys sent then might go astray.
        // The next tick, 5 ms later, tries again.
        if (!box || !box->isVisible() || !box->isActiveWindow())
            return;
        // Stopped before the reply, which can run the event loop again: a second tick could answer
        // a later box. The timer is still inside its own signal here, hence deleteLater().
        poll->stop();
        poll->deleteLater();
        SeenBox seen{box->windowTitle(), box->text(), {}};
        QAbstractButton *yes = nullptr;
        QAbstractButton *no = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            seen.buttons.append(b->text());
            // A box with "OK" alone leaves both pointers null, so ClickYes and ClickNo are only
            // for boxes with these two buttons; the attempts-over box is answered with Enter.
            if (b->text() == QStringLiteral("&Sì"))
                yes = b;
            if (b->text() == QStringLiteral("&No"))
                no = b;
        }
        // Recorded before the reply, so the count can grow while the box is still open. That is
        // why the callers also use waitUntilBoxGone().
        m_seen.append(seen);
        switch (reply) {
        case Reply::AltS:
            QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
            break;
        case Reply::AltN:
            QTest::keyClick(box, Qt::Key_N, Qt::AltModifier);
            break;
        case Reply::Enter:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Reply::ClickYes:
            QTest::mouseClick(yes, Qt::LeftButton);
            break;
        case Reply::ClickNo:
            QTest::mouseClick(no, Qt::LeftButton);
            break;
        }
    });
    poll->start(5);
}

// Takes a candidate from the cover, which must be on view, to the first question. An empty cognome
// types nothing. The underscore is needed because "register" is a reserved word in C++.
void TestProgram::register_(const QString &cognome, const QString &nome)
{
    expectOnView(ScreenId::Copertina);
    QTest::mouseClick(control<QPushButton>(ScreenId::Copertina, QStringLiteral("cmdavanti")), Qt::LeftButton);
    expectOnView(ScreenId::Dati);
    QCOMPARE(screen(ScreenId::Dati)->windowTitle(), title(3, 148));
    auto *txtcognome = control<QLineEdit>(ScreenId::Dati, QStringLiteral("txtcognome"));
    for (const char *box : {"txtcognome", "txtnome", "txtprovenienza"})
        QVERIFY(control<QLineEdit>(ScreenId::Dati, QLatin1StringView(box))->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), txtcognome);

    QTest::keyClicks(txtcognome, cognome);
    QTest::keyClick(txtcognome, Qt::Key_Tab);
    // Typed into whatever has the focus, not into a named box: a wrong tab order would put the
    // name elsewhere and fail the checks on state() below.
    QTest::keyClicks(QApplication::focusWidget(), nome);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Varnelo"));
    QTest::keyClick(screen(ScreenId::Dati), Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY(flow().isLoaded(ScreenId::Test));
    expectOnView(ScreenId::Test);
    QCOMPARE(screen(ScreenId::Test)->windowTitle(), title(2, 155));
    QCOMPARE(state().cognome, cognome.toUpper());
    QCOMPARE(state().nome, nome.toUpper());
}

// Highlights an answer by its label, as most candidates do.
void TestProgram::choose(int answer)
{
    // answer counts from 0. The click goes to the label, yet the focus must land on the button
    // with the same index.
    QTest::mouseClick(control(ScreenId::Test, QStringLiteral("lblrisposta(%1)").arg(answer)), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(),
             control(ScreenId::Test, QStringLiteral("cmdpulsante(%1)").arg(answer)));
    QVERIFY(control(ScreenId::Test, QStringLiteral("cmdconferma"))->isEnabled());
}

// Needs an answer highlighted by choose() first. byAccessKey takes Alt+C instead of the mouse;
// reply is for the box that follows, whichever text it shows.
void TestProgram::confirmWith(Reply reply, bool byAccessKey)
{
    const qsizetype boxes = m_seen.size();
    answerNextBox(reply);
    if (byAccessKey)
        QTest::keyClick(test(), Qt::Key_C, Qt::AltModifier);
    else
        QTest::mouseClick(control(ScreenId::Test, QStringLiteral("cmdconferma")), Qt::LeftButton);
    QTRY_COMPARE(m_seen.size(), boxes + 1);
    waitUntilBoxGone();
}

// Once the box has gone, the activation comes back to the screen on view.
void TestProgram::waitUntilBoxGone()
{
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // A Screen of whatever kind will do, because the confirmation may have changed it: after the
    // last question it is Risultato, not Test.
    QTRY_VERIFY(QApplication::activeWindow() && QApplication::activeWindow()->isVisible()
                && qobject_cast<Screen *>(QApplication::activeWindow()));
}

void TestProgram::skipWith(Reply reply)
{
    const qsizetype boxes = m_seen.size();
    answerNextBox(reply);
    QTest::mouseClick(control(ScreenId::Test, QStringLiteral("cmdannulla")), Qt::LeftButton);
    QTRY_COMPARE(m_seen.size(), boxes + 1);
    waitUntilBoxGone();
}

// Both candidates share one run of the program, so the second part also shows that the first one's
// data has gone: register_() finds blank boxes, and the final count is 10 with nothing carried
// over.
void TestProgram::twoCandidates_firstPassesSecondFails()
{
    const QStringList yesNo{QStringLiteral("&Sì"), QStringLiteral("&No")};
    // Fixed values for the fake random source. The right answers are still looked up in state(),
    // so the case does not spell out the order drawn.
    fakes().random.feed({0.42f, 0.07f, 0.93f, 0.5f});

    // The first candidate: a refusal, the attempts-over path, a skip, and
    // every other answer right.
    register_(QStringLiteral("Rossi"), QStringLiteral("Maria"));
    auto right = [this](int position) { return int(esattaMostrata(state(), position)); };
    // Held for the first candidate's test only. The second part looks the label up again, as its
    // Test screen may be a new object.
    auto *numdom = caption(ScreenId::Test, QStringLiteral("lblnumdom"));
    auto *button0 = control(ScreenId::Test, QStringLiteral("cmdpulsante(0)"));

    // Surely a wrong answer: with four answers, 0 gives 1 and 3 wraps round to 0.
    choose((right(1) + 1) % TestRules::answersPerQuestion);
    confirmWith(Reply::AltN, false);
    QCOMPARE(m_seen.last().title, QStringLiteral("Conferma tentativo"));
    QCOMPARE(m_seen.last().text, QStringLiteral("Sei certo di confermare la risposta?"));
    QCOMPARE(m_seen.last().buttons, yesNo);
    // A refusal keeps the question in place but uses up an attempt: the next confirmation gets the
    // box with "OK" alone.
    QCOMPARE(numdom->caption(), RulesTexts::position(1));
    QCOMPARE(QApplication::focusWidget(), button0);
    choose(right(1));
    confirmWith(Reply::Enter, false);
    QCOMPARE(m_seen.last().title, QStringLiteral("Conferma ultimo tentativo"));
    QCOMPARE(m_seen.last().text, QStringLiteral("I tuoi tentativi sono terminati."));
    QCOMPARE(m_seen.last().buttons, QStringList{QStringLiteral("OK")});
    QTRY_COMPARE(numdom->caption(), RulesTexts::position(2));

    skipWith(Reply::ClickYes);
    QCOMPARE(m_seen.last().title, QStringLiteral("Conferma Annullamento"));
    QCOMPARE(m_seen.last().text, QStringLiteral("Sei certo di annullare la risposta?"));
    QTRY_COMPARE(numdom->caption(), RulesTexts::position(3));
    QCOMPARE(QApplication::focusWidget(), button0);

    for (int position = 3; position <= TestRules::questionsPerTest; ++position) {
        QCOMPARE(numdom->caption(), RulesTexts::position(position));
        // estratte turns the position in the test, counted from 1, into the question's index in
        // domande.
        QCOMPARE(caption(ScreenId::Test, QStringLiteral("lbldomanda"))->caption(),
                 state().domande[state().estratte[position]]);
        choose(right(position));
        // Mixes the ways to confirm: position 7 goes by Alt+C and Alt+S, position 10 by two
        // clicks, and position 35, if the test is that long, by Alt+C and a click.
        confirmWith(position % 5 == 0 ? Reply::ClickYes : Reply::AltS, position % 7 == 0);
        if (position < TestRules::questionsPerTest)
            QTRY_COMPARE(numdom->caption(), RulesTexts::position(position + 1));
    }
    QTRY_VERIFY(flow().isLoaded(ScreenId::Risultato));
    expectOnView(ScreenId::Risultato);
    QCOMPARE(screen(ScreenId::Risultato)->windowTitle(), title(2, 154));
    QCOMPARE(state().domandesvolte, TestRules::questionsPerTest);
    QCOMPARE(state().rispostedate[1], right(1));
    QCOMPARE(state().rispostedate[2], -1);
    QCOMPARE(caption(ScreenId::Risultato, QStringLiteral("lblrisultato"))->caption(),
             QStringLiteral("Bravo ROSSI MARIA hai superato il test. Ritira il tuo premio"));
    // The skipped question adds no mark, right or wrong, so the sum covers one question fewer.
    QCOMPARE(caption(ScreenId::Risultato, QStringLiteral("lblpercentuale"))->caption(),
             RulesTexts::percent((TestRules::questionsPerTest - 1) * TestRules::markRight));
    QCOMPARE(caption(ScreenId::Risultato, QStringLiteral("lblnumesatte"))->caption(),
             QString::number(TestRules::questionsPerTest - 1)); // all but the second
    auto *ritorna = control<QPushButton>(ScreenId::Risultato, QStringLiteral("cmdritorna"));
    QCOMPARE(QApplication::focusWidget(), ritorna);
    QPointer<Screen> result = screen(ScreenId::Risultato);
    QTest::keyClick(result, Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(!flow().isLoaded(ScreenId::Risultato));
    QTRY_VERIFY(result.isNull());

    // The second candidate: a name only, ten right and the rest wrong.
    register_(QString(), QStringLiteral("luca"));
    QCOMPARE(state().cognome, QString());
    for (int position = 1; position <= TestRules::questionsPerTest; ++position) {
        // Ten right, then two places on from the right one: with four answers, 1 gives 3 and 3
        // gives 1.
        choose(position <= 10 ? right(position) : (right(position) + 2) % TestRules::answersPerQuestion);
        confirmWith(Reply::AltS, false);
        if (position < TestRules::questionsPerTest)
            QTRY_COMPARE(caption(ScreenId::Test, QStringLiteral("lblnumdom"))->caption(),
                         RulesTexts::position(position + 1));
    }
    QTRY_VERIFY(flow().isLoaded(ScreenId::Risultato));
    expectOnView(ScreenId::Risultato);
    QCOMPARE(caption(ScreenId::Risultato, QStringLiteral("lblrisultato"))->caption(),
             QStringLiteral("Rafforza ancora le tue conoscenze informatiche e riprova."));
    QCOMPARE(caption(ScreenId::Risultato, QStringLiteral("lblpercentuale"))->caption(),
             RulesTexts::percent(10 * TestRules::markRight
                                 + (TestRules::questionsPerTest - 10) * TestRules::markWrong));
    QCOMPARE(caption(ScreenId::Risultato, QStringLiteral("lblnumesatte"))->caption(), QStringLiteral("10"));
    QTest::mouseClick(control(ScreenId::Risultato, QStringLiteral("cmdritorna")), Qt::LeftButton);
    expectOnView(ScreenId::Copertina);
}

// Time must end the test even while a modal box waits for a reply. Three answers are confirmed,
// the clock is run down to one minute, and the last minute passes from inside the box's event
// loop.
void TestProgram::timeRunsOutWithABoxOpen()
{
    register_(QStringLiteral("Bianchi"), QStringLiteral("Anna"));
    QPointer<frmtest> t = test();
    for (int position = 1; position <= 3; ++position) {
        choose(int(esattaMostrata(state(), position)));
        confirmWith(Reply::AltS, false);
        QTRY_COMPARE(t->numdom(), position + 1);
    }
    for (int minute = 1; minute < TestRules::minutes; ++minute)
        fakes().minutePasses(t);
    QCOMPARE(caption(ScreenId::Test, QStringLiteral("lbltempo"))->caption(), QStringLiteral("1:00"));

    // The last minute ends while the candidate looks at the confirm box,
    // with the program's guard on the input, as it runs for a candidate.
    InputGuard guard;
    // Highlighted but not confirmed, so it must not count: domandesvolte is still 3 at the end.
    choose(0);
    bool boxWasOpen = false;
    auto *poll = new QTimer(this);
    // The locals are captured by reference, which holds because the box opens and closes during
    // the click below. No reply is sent; only the clock moves.
    connect(poll, &QTimer::timeout, this, [&, poll] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            box && box->isVisible() && box->isActiveWindow()) {
            poll->deleteLater();
            // Stopped before the minute passes, or a further tick could take another one from the
            // clock.
            poll->stop();
            boxWasOpen = true;
            fakes().minutePasses(t);
        }
    });
    poll->start(5);
    // Comes back only when the box has closed, so the checks that follow need no waiting.
    QTest::mouseClick(control(ScreenId::Test, QStringLiteral("cmdconferma")), Qt::LeftButton);

    QVERIFY(boxWasOpen);
    QVERIFY(!QApplication::activeModalWidget());
    expectOnView(ScreenId::Risultato);
    QCOMPARE(state().minutirimasti, 0);
    QCOMPARE(state().domandesvolte, 3);
    QCOMPARE(caption(ScreenId::Risultato, QStringLiteral("lblpercentuale"))->caption(),
             RulesTexts::percent(3 * TestRules::markRight));
    QCOMPARE(caption(ScreenId::Risultato, QStringLiteral("lblnumesatte"))->caption(), QStringLiteral("3"));
    // With the focus here a Space would press the button, which is what gives the key check below
    // its point.
    QCOMPARE(QApplication::focusWidget(), control(ScreenId::Risultato, QStringLiteral("cmdritorna")));
    // The Space meant for the vanished box, coming through the window as the
    // system's keys do, does not press "Ritorna".
    QVERIFY(guard.isHolding());
    QTest::keyClick(screen(ScreenId::Risultato)->windowHandle(), Qt::Key_Space);
    // An unwanted press might take effect late, and a check made at once would miss it.
    QTest::qWait(150);
    QVERIFY(flow().isLoaded(ScreenId::Risultato));
    QTRY_VERIFY(t.isNull());
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
