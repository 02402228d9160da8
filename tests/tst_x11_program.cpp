// SPDX-License-Identifier: GPL-3.0-or-later
// What only a window system shows about the whole program: a candidate
// from the cover to "&Ritorna" with the real window manager framing and
// activating the windows, the activation given back when a box closes with
// its screen, the moment after a switch when keys are held back, and the
// choice of window system on a Wayland session.
#include "core/ordinerisposte.h"
#include "support/x11program.h"

#include "screens/frmrisultato.h"
#include "screens/frmtest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
bool onlyOnView(const X11Program &p, ScreenId id)
{
    for (ScreenId s : {ScreenId::Copertina, ScreenId::Dati, ScreenId::Test, ScreenId::Risultato}) {
        if (p.screen(s) && p.screen(s)->isVisible() != (s == id))
            return false;
    }
    return p.screen(id) && p.screen(id)->isVisible();
}

// One step of a candidate: wait until the control is there to be used,
// then use it.
struct Step
{
    std::function<QString()> target;
    std::function<void(X11Program &)> act;
};
} // namespace

class TestX11Program : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void wholeCandidate_fromCoverToRitorna();
    void boxClosedWithItsScreen_activationGoesToTheScreenOnView();
    void keysRightAfterASwitch_heldBackThenDeliveredAtOnce();
    void windowSystem_x11WhenItAnswersElseWayland_data();
    void windowSystem_x11WhenItAnswersElseWayland();

private:
    // Plays `steps` one after the other, each once its control is ready,
    // in whatever event loop runs (a box's too).
    bool walk(X11Program &p, const QList<Step> &steps);
};

void TestX11Program::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(XInput().isOpen(), "no X display");
}

bool TestX11Program::walk(X11Program &p, const QList<Step> &steps)
{
    qsizetype next = 0;
    bool sent = true;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &poll, [&] {
        if (next == steps.size() || !p.input.isIdle())
            return;
        // The program has taken the last step in before the next one.
        if (!sent) {
            sent = true;
            return;
        }
        const QString target = steps.at(next).target();
        if (!p.isReadyAt(target))
            return;
        QWidget *aim = p.find(target);
        p.input.moveTo(aim->mapToGlobal(aim->rect().center()));
        steps.at(next).act(p);
        ++next;
        sent = false;
    });
    poll.start(20);
    QTimer report;
    connect(&report, &QTimer::timeout, &report, [&] {
        if (next < steps.size())
            qWarning("at step %d (%s: %s): %s", int(next), qPrintable(steps.at(next).target()),
                     qPrintable(p.whyNotReadyAt(steps.at(next).target())), qPrintable(p.seen().toString()));
    });
    report.start(5000);
    if (QTest::qWaitFor([&] { return next == steps.size() && p.input.isIdle(); }, 90000))
        return true;
    qWarning("stuck before step %d (%s): %s", int(next), qPrintable(steps.at(next).target()),
             qPrintable(p.seen().toString()));
    if (QMessageBox *open = X11Program::box())
        open->done(0);
    return false;
}

void TestX11Program::wholeCandidate_fromCoverToRitorna()
{
    X11Program p;
    const auto at = [](const char *path) { return [path] { return QString::fromUtf8(path); }; };
    const auto click = [](X11Program &q) { q.input.click(); };
    QList<Step> steps{
            {at("Copertina/cmdavanti"), click},
            {at("Dati/txtcognome"), [](X11Program &q) { q.input.type("rossi"); }},
            {at("Dati/txtnome"), click},
            {at("Dati/txtnome"), [](X11Program &q) { q.input.type("anna"); }},
            {at("Dati/cmdavanti"), click},
    };
    // Twenty right answers by their labels, then the rest skipped.
    for (int position = 1; position <= TestRules::questionsPerTest; ++position) {
        if (position <= 20) {
            steps.append({[&p] {
                              const int right = esattaMostrata(p.state, p.test()->numdom());
                              return QStringLiteral("Test/lblrisposta(%1)").arg(right);
                          },
                          click});
            steps.append({at("Test/cmdconferma"), click});
        } else {
            steps.append({at("Test/cmdannulla"), click});
        }
        steps.append({at("box/&Sì"), click});
    }
    QVERIFY(walk(p, steps));
    QTRY_VERIFY(p.flow->isLoaded(ScreenId::Risultato));
    QVERIFY(onlyOnView(p, ScreenId::Risultato));
    QCOMPARE(p.state.cognome, QStringLiteral("ROSSI"));
    QCOMPARE(p.state.nome, QStringLiteral("ANNA"));
    for (int position = 1; position <= TestRules::questionsPerTest; ++position) {
        const int expected = position <= 20 ? esattaMostrata(p.state, position) : -1;
        QCOMPARE(p.state.rispostedate[position], qint16(expected));
    }
    QCOMPARE(
            p.find(QStringLiteral("Risultato/lblnumesatte"))->property("accessibleName").toString().isEmpty(),
            false);

    // The result stays until "&Ritorna" is pressed on purpose.
    QTest::qWait(1000);
    QVERIFY(onlyOnView(p, ScreenId::Risultato));
    QVERIFY(walk(p, {{at("Risultato/cmdritorna"), click}}));
    QTRY_VERIFY(onlyOnView(p, ScreenId::Copertina));
    QTRY_VERIFY(p.screen(ScreenId::Copertina)->isActiveWindow());
    QVERIFY(!p.flow->hasEnded());
    QCOMPARE(QApplication::focusWidget(), p.find(QStringLiteral("Copertina/cmdavanti")));
}

// The time runs out while the confirmation box is open: the box closes
// with the test screen, and the window manager would leave the activation
// nowhere; the flow gives it to the result screen, whose keys then work.
void TestX11Program::boxClosedWithItsScreen_activationGoesToTheScreenOnView()
{
    X11Program p;
    p.toTest();
    QTRY_VERIFY(p.isReadyAt(QStringLiteral("Test/cmdannulla")));
    p.test()->lblrisposta_Click(0);
    QTimer timeUp;
    connect(&timeUp, &QTimer::timeout, &timeUp, [&] {
        if (!p.box() || !p.box()->isActiveWindow())
            return;
        timeUp.stop();
        for (int minute = 0; minute < TestRules::minutes && p.test(); ++minute)
            p.fakes.minutePasses(p.test());
    });
    timeUp.start(20);
    p.test()->cmdconferma_Click();
    QVERIFY(!p.box());
    QVERIFY(onlyOnView(p, ScreenId::Risultato));
    QTRY_VERIFY(p.screen(ScreenId::Risultato)->isActiveWindow());
    QVERIFY(QTest::qWaitFor([&] { return !p.guard.isHolding(); }));
    p.input.holdWithAlt('r', 30);
    QTRY_VERIFY(onlyOnView(p, ScreenId::Copertina));
}

void TestX11Program::keysRightAfterASwitch_heldBackThenDeliveredAtOnce()
{
    X11Program p;
    p.toTest();
    QTRY_VERIFY(p.isReadyAt(QStringLiteral("Test/cmdannulla")));
    // The time runs out as the candidate presses a key meant for the test.
    for (int minute = 0; minute < TestRules::minutes && p.test(); ++minute)
        p.fakes.minutePasses(p.test());
    QVERIFY(p.guard.isHolding());
    p.input.holdWithAlt('r', 30);
    QVERIFY(QTest::qWaitFor([&] { return p.input.isIdle(); }));
    QTest::qWait(200);
    QVERIFY(onlyOnView(p, ScreenId::Risultato));

    // Once the result is on view for a moment, the keys are the
    // candidate's own again.
    QVERIFY(QTest::qWaitFor([&] { return !p.guard.isHolding(); }));
    p.input.holdWithAlt('r', 30);
    QTRY_VERIFY(onlyOnView(p, ScreenId::Copertina));
}

void TestX11Program::windowSystem_x11WhenItAnswersElseWayland_data()
{
    QTest::addColumn<bool>("x11Answers");
    QTest::addColumn<QString>("platform");
    QTest::addRow("X11 answers") << true << QStringLiteral("xcb");
    QTest::addRow("stale X11 display") << false << QStringLiteral("wayland");
}

// A Wayland session, a headless compositor of its own: X11 is taken when
// it answers, and Wayland when it does not, rather than not starting.
void TestX11Program::windowSystem_x11WhenItAnswersElseWayland()
{
    QFETCH(bool, x11Answers);
    QFETCH(QString, platform);

    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("quiz-wayland"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!x11Answers)
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4242"));

    QProcess compositor;
    compositor.setProcessEnvironment(env);
    compositor.start(QStringLiteral("weston"),
                     {QStringLiteral("--backend=headless-backend.so"),
                      QStringLiteral("--socket=quiz-wayland"), QStringLiteral("--idle-time=0")});
    QVERIFY2(compositor.waitForStarted(), "weston is missing: run scripts/install-deps.sh test");
    QTRY_VERIFY(QFile::exists(QDir(runtime.path()).filePath(QStringLiteral("quiz-wayland"))));

    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(PLATFORM_PROBE), {});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed(), platform);

    compositor.terminate();
    compositor.waitForFinished();
}

QTEST_MAIN(TestX11Program)
#include "tst_x11_program.moc"
