// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/module1.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "support/fakeservices.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
// A screen that writes down everything that happens to it.
class ProbeScreen : public Screen
{
public:
    ProbeScreen(const Context &context, ScreenId id, QStringList &log)
        : Screen(context, {QStringLiteral("probe"), 1500, 1500, Qt::white})
        , ticker(new QTimer(this))
        , button(new QPushButton(QStringLiteral("&Vai"), this))
        , last(new QPushButton(QStringLiteral("&Esci"), this))
        , m_id(id)
        , m_log(log)
    {
        connect(ticker, &QTimer::timeout, this, [this] { note(QStringLiteral("tick")); });
        connect(button, &QPushButton::clicked, this, [this] {
            note(QStringLiteral("click"));
            if (onClick)
                onClick(*this);
        });
    }

    void Load() override { note(QStringLiteral("load")); }
    using Screen::msgBox;
    void Activate() override { note(QStringLiteral("activate")); }
    using Screen::flow;

    int kept = 0;
    QTimer *ticker;
    QPushButton *button;
    QPushButton *last; // after `button` in tab order
    std::function<void(ProbeScreen &)> onClick;

protected:
    void showEvent(QShowEvent *) override { note(QStringLiteral("shown")); }
    void hideEvent(QHideEvent *) override { note(QStringLiteral("hidden")); }

private:
    // Entries read like "0 load": the number of the screen, then the event.
    void note(const QString &what) { m_log.append(QStringLiteral("%1 %2").arg(int(m_id)).arg(what)); }

    ScreenId m_id;
    // The log belongs to the test, not to the screen, so it can still be read once the screen has
    // been deleted.
    QStringList &m_log;
};

constexpr ScreenId A = ScreenId::Copertina;
constexpr ScreenId B = ScreenId::Dati;
} // namespace

class TestScreenFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void show_loadsOnceAndActivatesOnEveryShow();
    void hide_keepsEverything();
    void showAgain_focusWhereItWasWhenHidden();
    void unload_losesEverythingAndStopsTimers();
    void switch_showsNextBeforeHidingCurrent();
    void screen_canUnloadItselfAsLastStepOfItsHandler();
    void screen_unloadedBehindItsOpenBox_closesTheBoxAndOutlivesTheHandler();
    void endProgram_closesEveryScreenAndRunsNothingMore();

private:
    // The cast is unchecked: it holds because the factories set in this class build nothing but
    // ProbeScreens.
    ProbeScreen *probe(ScreenId id) const { return static_cast<ProbeScreen *>(m_flow->screen(id)); }

    Module1 m_state;
    FakeServices m_fakes;
    QStringList m_log;
    // Declared last so that it is destroyed first: its factories and screens refer to the state,
    // the services and the log above.
    std::unique_ptr<ScreenFlow> m_flow;
};

// Runs before each test, so each starts with an empty log and a new flow. The factories only say
// how to build a screen; nothing is loaded until a test shows one.
void TestScreenFlow::init()
{
    m_log.clear();
    m_flow = std::make_unique<ScreenFlow>();
    for (ScreenId id : {A, B}) {
        m_flow->setFactory(id, [this, id](ScreenFlow &flow) {
            return std::make_unique<ProbeScreen>(Screen::Context{flow, m_state, m_fakes.services}, id, m_log);
        });
    }
}

void TestScreenFlow::cleanup()
{
    m_flow.reset();
}

void TestScreenFlow::show_loadsOnceAndActivatesOnEveryShow()
{
    QVERIFY(!m_flow->isLoaded(A));
    m_flow->show(A);
    QVERIFY(m_flow->isLoaded(A));
    QVERIFY(probe(A)->isVisible());
    QCOMPARE(m_log, (QStringList{"0 load", "0 shown", "0 activate"}));

    // Showing the screen on view again builds nothing and activates nothing.
    ProbeScreen *first = probe(A);
    m_flow->show(A);
    QCOMPARE(probe(A), first);
    QCOMPARE(m_log.size(), 3);

    m_log.clear();
    // The next screen is shown before the current one is hidden, both ways. On its return A must
    // log shown and activate but no second load.
    m_flow->show(B);
    m_flow->hide(A);
    m_flow->show(A);
    m_flow->hide(B);
    QCOMPARE(probe(A), first);
    QCOMPARE(m_log,
             (QStringList{"1 load", "1 shown", "1 activate", "0 hidden", "0 shown", "0 activate",
                          "1 hidden"}));
}

void TestScreenFlow::hide_keepsEverything()
{
    m_flow->show(A);
    ProbeScreen *screen = probe(A);
    screen->kept = 5;
    screen->button->setEnabled(false);
    // The timer needs a running event loop to fire; QTRY_VERIFY below provides it, and the tick
    // shows that hiding leaves the screen's timers going.
    screen->ticker->start(5);
    m_flow->show(B);
    m_flow->hide(A);
    QVERIFY(!screen->isVisible());
    QVERIFY(m_flow->isLoaded(A));

    QTRY_VERIFY(m_log.contains(QStringLiteral("0 tick")));
    m_flow->show(A);
    QCOMPARE(probe(A), screen);
    QCOMPARE(screen->kept, 5);
    QVERIFY(!screen->button->isEnabled());
    QCOMPARE(m_log.count(QStringLiteral("0 load")), 1);
}

// A window manager may activate a screen only after the program has hidden
// it again (a switch faster than the window manager), and the toolkit then
// moves the hidden screen's focus to some control of its own choosing: on
// the cover that was "&Esci", where the next candidate's Enter would end the
// program. Shown again, the screen has its focus where it was when hidden.
void TestScreenFlow::showAgain_focusWhereItWasWhenHidden()
{
    m_flow->show(A);
    QTRY_VERIFY(probe(A)->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), probe(A)->button);
    m_flow->show(B);
    m_flow->hide(A);
    QApplication::setActiveWindow(probe(A));
    QApplication::setActiveWindow(probe(B));
    QVERIFY(probe(A)->focusWidget() != probe(A)->button);

    m_flow->show(A);
    m_flow->hide(B);
    QTRY_VERIFY(probe(A)->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), probe(A)->button);
}

void TestScreenFlow::unload_losesEverythingAndStopsTimers()
{
    m_flow->show(A);
    m_flow->show(B);
    QPointer<ProbeScreen> old = probe(B);
    old->kept = 7;
    old->ticker->start(5);
    QTRY_VERIFY(m_log.contains(QStringLiteral("1 tick")));

    // A handler of the screen waits behind a box when the screen is
    // unloaded, so the screen lives on until the handler returns: its timer
    // must be stopped, not merely deleted with it.
    qsizetype ticksAtUnload = -1;
    qsizetype ticksBehindTheBox = -1;
    // This runs while the box is up, so B's handler is still inside msgBox when B is unloaded. The
    // wait of 50 ms spans about ten periods of the 5 ms timer, enough for a timer left running to
    // show.
    m_fakes.messages.answerNext(MessageBoxes::Yes, [&] {
        m_flow->show(A);
        m_flow->unload(B);
        ticksAtUnload = m_log.count(QStringLiteral("1 tick"));
        QTest::qWait(50);
        ticksBehindTheBox = m_log.count(QStringLiteral("1 tick"));
    });
    // The caller gets None although Yes was queued: an answer must not reach a screen that was
    // unloaded behind its box.
    QCOMPARE(old->msgBox(QStringLiteral("?"), MessageBoxes::YesNo, QStringLiteral("t")),
             int(MessageBoxes::None));
    QVERIFY(!old.isNull());
    QVERIFY(!m_flow->isLoaded(B));
    QVERIFY(!old->isVisible());
    QCOMPARE(ticksBehindTheBox, ticksAtUnload);
    // Deletion waits for the event loop, which QTRY_VERIFY keeps running until the pointer clears.
    QTRY_VERIFY(old.isNull());

    m_log.clear();
    m_flow->show(B);
    QCOMPARE(probe(B)->kept, 0);
    QVERIFY(!probe(B)->ticker->isActive());
    QCOMPARE(m_log.first(), QStringLiteral("1 load"));
}

void TestScreenFlow::switch_showsNextBeforeHidingCurrent()
{
    m_flow->show(A);
    // The handler uses the screen passed to it, and click() calls it directly, so the log is
    // complete when click() returns.
    probe(A)->onClick = [](ProbeScreen &self) {
        self.flow().show(B);
        self.flow().hide(A);
    };
    m_log.clear();
    probe(A)->button->click();
    QCOMPARE(m_log, (QStringList{"0 click", "1 load", "1 shown", "1 activate", "0 hidden"}));
}

void TestScreenFlow::screen_canUnloadItselfAsLastStepOfItsHandler()
{
    m_flow->show(A);
    m_flow->show(B);
    m_flow->hide(A);
    QPointer<ProbeScreen> b = probe(B);
    b->ticker->start(5);
    // B unloads itself while its button is still delivering the click. The screen has to outlast
    // that call, or the button would return into a deleted object.
    b->onClick = [](ProbeScreen &self) {
        self.flow().show(A);
        self.flow().unload(B);
    };
    b->button->click();
    QVERIFY(probe(A)->isVisible());
    QVERIFY(!m_flow->isLoaded(B));

    // Until it is deleted, the unloaded screen reacts to nothing.
    m_log.clear();
    // The pointer is tested because the screen may already be gone by now; if it isn't, the click
    // must leave no entry in the log.
    if (b)
        b->button->click();
    QTRY_VERIFY(b.isNull());
    QTest::qWait(20);
    QVERIFY2(m_log.isEmpty(), qPrintable(m_log.join(u',')));
}

// A handler of the screen waits behind a real message box while the
// screen's own timer ends the screen, straight from the test function (no
// outer loop of our own): the box closes by itself, answering nothing, the
// handler sees that its screen has gone and still holds a live screen, and
// only afterwards is the screen deleted.
void TestScreenFlow::screen_unloadedBehindItsOpenBox_closesTheBoxAndOutlivesTheHandler()
{
    // Only the message boxes are real; the other services stay fake. The factory for B is replaced
    // before B is first shown, because a factory has no effect on a screen already built.
    QtMessageBoxes realBoxes;
    Services real{realBoxes, m_fakes.random, m_fakes.documents, m_fakes.results};
    m_flow->setFactory(B, [this, &real](ScreenFlow &flow) {
        return std::make_unique<ProbeScreen>(Screen::Context{flow, m_state, real}, B, m_log);
    });
    m_flow->show(A);
    m_flow->show(B);
    m_flow->hide(A);
    QPointer<ProbeScreen> b = probe(B);

    // Each flag starts at the opposite of what is expected, so the test also fails if the timer or
    // the click handler never runs.
    bool sawBox = false;
    bool boxEnabledAfterUnload = false;
    bool buttonEnabledAfterUnload = true;
    // Runs inside the box's own event loop, 20 ms after the click. The box must stay enabled when
    // its screen is unloaded, while the button on that screen must not.
    connect(b->ticker, &QTimer::timeout, b, [&] {
        QDialog *box = b->findChild<QDialog *>();
        sawBox = box && box->isVisible();
        m_flow->show(A);
        m_flow->unload(B);
        boxEnabledAfterUnload = box && box->isEnabled();
        buttonEnabledAfterUnload = b->button->isEnabled();
    });
    int reply = -1;
    bool sawUnloaded = false;
    bool aliveAfterBox = false;
    b->onClick = [&](ProbeScreen &self) {
        // A single shot, so the screen is unloaded once and not again on a later tick.
        self.ticker->setSingleShot(true);
        self.ticker->start(20);
        reply = self.msgBox(QStringLiteral("Sei certo?"), MessageBoxes::YesNo | MessageBoxes::Exclamation,
                            QStringLiteral("Prova"));
        aliveAfterBox = !b.isNull();
        // This is how a handler should go on after a box: ask isUnloaded first and leave the state
        // alone if the screen has gone.
        sawUnloaded = self.isUnloaded();
        if (!sawUnloaded)
            self.kept = 1;
    };
    // Should the box not close by itself, answer it so the test fails
    // instead of hanging.
    QTimer rescue;
    connect(&rescue, &QTimer::timeout, this, [] {
        if (auto *open = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            open->button(QMessageBox::No)->click();
    });
    // Far longer than the 20 ms the screen's timer needs, so it stays out of a normal run. Its No
    // would differ from the None expected.
    rescue.start(3000);

    // Returns only after the box has closed and the handler has finished, so the results can be
    // checked straight away.
    b->button->click();

    QVERIFY(sawBox);
    QVERIFY(boxEnabledAfterUnload);
    QVERIFY(!buttonEnabledAfterUnload);
    QCOMPARE(reply, int(MessageBoxes::None));
    QVERIFY(aliveAfterBox);
    QVERIFY(sawUnloaded);
    QVERIFY(!m_flow->isLoaded(B));
    QVERIFY(probe(A)->isVisible());
    QTRY_VERIFY(b.isNull());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestScreenFlow::endProgram_closesEveryScreenAndRunsNothingMore()
{
    m_flow->show(A);
    m_flow->show(B); // both loaded, both on view for the moment
    QPointer<ProbeScreen> a = probe(A);
    QPointer<ProbeScreen> b = probe(B);
    a->ticker->start(5);
    b->ticker->start(5);
    QSignalSpy ended(m_flow.get(), &ScreenFlow::programEnded);

    m_flow->endProgram();
    QCOMPARE(ended.count(), 1);
    QVERIFY(m_flow->hasEnded());
    QVERIFY(!m_flow->isLoaded(A) && !m_flow->isLoaded(B));
    // The screens are closed and hidden at once but still exist here; they are deleted later, in
    // the event loop.
    QVERIFY(!a->isVisible() && !b->isVisible());

    m_log.clear();
    // After the end, show must build nothing and a second endProgram must not send the signal
    // again. The log is cleared first so that the hiding of the screens doesn't count.
    m_flow->show(A);
    m_flow->endProgram();
    QTRY_VERIFY(a.isNull() && b.isNull());
    QTest::qWait(20);
    QVERIFY2(m_log.isEmpty(), qPrintable(m_log.join(u',')));
    QCOMPARE(ended.count(), 1);
}

QTEST_MAIN(TestScreenFlow)
#include "tst_screenflow.moc"
