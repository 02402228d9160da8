// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the day: the desktop session ends and the program must end
// with it, on whatever screen it is, with or without a box open, the rows
// that waited written once their file is back, and no candidate's
// unfinished test written at all. Played under the tests' own session
// manager, which plays each kind of logout step by step, and under xsm,
// the real one, which a SIGTERM asks for a shutdown; both on a display of
// the test's own (scripts/x-display.sh), since the toolkit speaks to a
// session manager only on X11.
#include "core/teststate.h"
#include "support/waitingfixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace {
// The lines a process has written, until one of them holds `text` (that
// line is returned) or the process ends, or two minutes have gone without.
QString lineWith(QProcess &process, const QString &text, QByteArray &heard)
{
    const QDeadlineTimer patience(120000);
    while (!patience.hasExpired()) {
        for (const QByteArray &line : heard.split('\n')) {
            if (QString::fromUtf8(line).contains(text))
                return QString::fromUtf8(line);
        }
        if (process.state() == QProcess::NotRunning && !process.bytesAvailable())
            return QString();
        process.waitForReadyRead(1000);
        heard += process.readAll();
    }
    return QString();
}

QStringList screens()
{
    return {QStringLiteral("copertina"), QStringLiteral("dati"), QStringLiteral("test"),
            QStringLiteral("risultato"), QStringLiteral("esci")};
}
} // namespace

class TestSessionLogout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void logout_onEveryScreen_endsTheProgramAndWritesTheWaitingRows_data();
    void logout_onEveryScreen_endsTheProgramAndWritesTheWaitingRows();
    void program_xsmShutdownOverTheStartBox_writesAndKeepsItsOptions();

private:
    // The probe, `count` candidates in, left on `where` for the session.
    void startProbe(QProcess &probe, const QString &where, int count, const QProcessEnvironment &session);
    // xsm with a home of its own and no client of its own; `session` gets
    // what puts a program in its session.
    void startXsm(QProcess &xsm, QProcessEnvironment &session, QByteArray &heard);

    QProcess m_display;
    QProcessEnvironment m_x11;
    std::unique_ptr<WaitingFolder> m_f;
    // xsm's home: its key file is named on a command line that a blank in
    // the path (as in the program's own temporary folder) would break.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestSessionLogout::initTestCase()
{
#ifdef Q_OS_LINUX
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is missing: run scripts/install-deps.sh test");
    m_display.start(QStringLiteral(X_DISPLAY_HELPER), {QStringLiteral("--hold")});
    const QString display = firstLine(m_display);
    QVERIFY2(display.startsWith(u':'), qPrintable(display + m_display.readAllStandardError()));
    m_x11.insert(QStringLiteral("DISPLAY"), display);
    m_x11.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
#else
    QSKIP("session managers of X11");
#endif
}

void TestSessionLogout::cleanupTestCase()
{
    // Its input ends, and with it the display.
    m_display.closeWriteChannel();
    m_display.waitForFinished(30000);
}

void TestSessionLogout::init()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quiz Informatica"));
    m_f = std::make_unique<WaitingFolder>();
    QVERIFY(m_f->folder.isValid());
    m_home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/xsm-XXXXXX"));
    QVERIFY(m_home->isValid());
}

void TestSessionLogout::startProbe(QProcess &probe, const QString &where, int count,
                                   const QProcessEnvironment &session)
{
    QProcessEnvironment env = m_x11;
    for (const QString &key : session.keys())
        env.insert(key, session.value(key));
    m_f->startProbe(probe, {QStringLiteral("ending"), where, QString::number(count)}, env);
}

void TestSessionLogout::startXsm(QProcess &xsm, QProcessEnvironment &session, QByteArray &heard)
{
    const QString home = m_home->path();
    // An empty list of clients to start: the session holds the probe only.
    QFile startup(home + QStringLiteral("/.xsmstartup"));
    QVERIFY(startup.open(QIODevice::WriteOnly));
    startup.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : m_x11.keys())
        env.insert(key, m_x11.value(key));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("SM_SAVE_DIR"), home);
    // libICE keeps the key in $ICEAUTHORITY, else in $XDG_RUNTIME_DIR (as
    // on every logged-in desktop, and under debhelper), else in the home:
    // named here for xsm and its clients alike, it is the one file, and
    // never the user's.
    const QString keys = home + QStringLiteral("/.ICEauthority");
    env.insert(QStringLiteral("ICEAUTHORITY"), keys);
    xsm.setProcessEnvironment(env);
    xsm.setProcessChannelMode(QProcess::MergedChannels);
    // What xsm tells comes line by line only when its output is a terminal.
    xsm.start(QStringLiteral("stdbuf"),
              {QStringLiteral("-oL"), QStringLiteral("xsm"), QStringLiteral("-verbose")});
    const QString line = lineWith(xsm, QStringLiteral("setenv SESSION_MANAGER "), heard);
    QVERIFY2(!line.isEmpty(), heard.constData());
    session.insert(QStringLiteral("SESSION_MANAGER"), line.section(u' ', 2));
    // xsm lets in only the clients that know its key.
    session.insert(QStringLiteral("ICEAUTHORITY"), keys);
}

void TestSessionLogout::logout_onEveryScreen_endsTheProgramAndWritesTheWaitingRows_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("logout"); // what the session manager sends, in turn
    QTest::addColumn<bool>("stickBack");
    // A desktop's logout: a save of both kinds, the user's attention
    // allowed; then the order to end.
    // A local save only, as xsm's on SIGTERM; a global one only; the order
    // to end alone, as xsm's "Shutdown" without a checkpoint.
    const QStringList logouts{QStringLiteral("save both,die"),   QStringLiteral("save local,die"),
                              QStringLiteral("save global,die"), QStringLiteral("die"),
                              QStringLiteral("xsm, SIGTERM"),    QStringLiteral("xsm, its Shutdown button")};
    for (const QString &logout : logouts) {
        for (const QString &where : screens())
            QTest::addRow("%s, on %s", qPrintable(logout), qPrintable(where)) << where << logout << true;
    }
    // The stick still out: the rows stay waiting, and the program ends all
    // the same, with no box to hold the logout.
    for (const QString &where : screens())
        QTest::addRow("stick still out, on %s", qPrintable(where)) << where << logouts.first() << false;
}

// Two candidates' rows wait while the stick is out; the third candidate is
// on `where` (at the result screen, its row waits too; on the registration
// or the test, it has none). The stick goes back and the session ends:
// the program ends with status 0, the rows are in the file, and the test
// in progress left none but is kept, to be taken up at the next start.
void TestSessionLogout::logout_onEveryScreen_endsTheProgramAndWritesTheWaitingRows()
{
#ifdef Q_OS_LINUX
    QFETCH(QString, where);
    QFETCH(QString, logout);
    QFETCH(bool, stickBack);
    const bool xsm = logout.startsWith(u"xsm");
    if (xsm && QStandardPaths::findExecutable(QStringLiteral("xsm")).isEmpty())
        QSKIP("xsm is missing: run scripts/install-deps.sh test");
    const bool button = logout.endsWith(u"button");
    if (button && QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is missing: run scripts/install-deps.sh test");
    QProcess manager;
    QByteArray heard;
    QProcessEnvironment session;
    if (xsm) {
        startXsm(manager, session, heard);
        if (QTest::currentTestFailed())
            return;
    } else {
        manager.start(QStringLiteral(SESSION_MANAGER_TOOL), QStringList());
        const QString address = firstLine(manager);
        QVERIFY2(address.contains(u'/'), qPrintable(address));
        session.insert(QStringLiteral("SESSION_MANAGER"), address);
    }
    QProcess probe;
    startProbe(probe, where, 2, session);
    const int waiting = 2 + int(where == u"risultato");
    QCOMPARE(firstLine(probe), QStringLiteral("ready on %1: unwritten %2").arg(where).arg(waiting));
    const QString joined = xsm ? QStringLiteral("REGISTER CLIENT REPLY") : QStringLiteral("registered");
    QVERIFY2(!lineWith(manager, joined, heard).isEmpty(), heard.constData());
    QVERIFY(!QFile::exists(m_f->target()));
    if (stickBack)
        QVERIFY(QDir().mkpath(m_f->stick()));

    if (button) {
        // As the staff end the day: the same save as a desktop's logout,
        // both kinds, the user's attention allowed.
        QProcess hand;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_x11.value(QStringLiteral("DISPLAY")));
        hand.setProcessEnvironment(env);
        hand.start(QStringLiteral(XSM_SHUTDOWN), {QStringLiteral("gara")});
        QVERIFY(hand.waitForFinished(120000));
        QVERIFY2(hand.exitCode() == 0, hand.readAllStandardError().constData());
    } else if (xsm) {
        // xsm's remote shutdown: a local save, no interaction.
        ::kill(pid_t(manager.processId()), SIGTERM);
    } else {
        for (const QString &step : logout.split(u',')) {
            manager.write(step.toUtf8() + '\n');
            const QString answer = step == u"die" ? QStringLiteral("closed") : QStringLiteral("saved");
            QCOMPARE(lineWith(manager, answer, heard), answer);
        }
    }
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(),
             QStringLiteral("ended: unwritten %1").arg(stickBack ? 0 : waiting));
    QVERIFY(manager.waitForFinished(30000));
    heard += manager.readAll();
    // The program asked for no one's attention.
    QVERIFY2(!heard.contains("\ninteract\n") && !heard.contains("received INTERACT REQUEST"),
             heard.constData());
    if (!stickBack) {
        QVERIFY(!QFile::exists(m_f->target()));
        QVERIFY(QFile::exists(m_f->waitingPath()));
        return;
    }
    QCOMPARE(column(rowsOf(m_f->target()), 2).size(), waiting);
    QVERIFY(!QFile::exists(m_f->waitingPath()));
    const QString kept = QFileInfo(m_f->waitingPath()).dir().filePath(QStringLiteral("prova in corso.json"));
    QCOMPARE(QFile::exists(kept), where == u"test");
    if (where == u"test") {
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        TestState::Snapshot snapshot;
        QCOMPARE(TestState::fromJson(file.readAll(), snapshot), QString());
        QCOMPARE(snapshot.cognome, QStringLiteral("INCOMPIUTO"));
        QCOMPARE(snapshot.domandesvolte, 0);
    }
#else
    QSKIP("session managers of X11");
#endif
}

// The program itself, in a session of xsm's: rows an earlier session left
// cannot go at start-up, so the cover opens with its box about the stick;
// the stick goes back, and the shutdown (xsm's on SIGTERM) ends the
// program over the box with the rows written. The session keeps the
// command that starts it again with its options.
void TestSessionLogout::program_xsmShutdownOverTheStartBox_writesAndKeepsItsOptions()
{
#ifdef Q_OS_LINUX
    if (QStandardPaths::findExecutable(QStringLiteral("xsm")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xsm or xdotool is missing: run scripts/install-deps.sh test");
    m_f->seedWaiting(2);
    QProcess xsm;
    QByteArray heard;
    QProcessEnvironment session;
    startXsm(xsm, session, heard);
    if (QTest::currentTestFailed())
        return;
    QProcessEnvironment env = m_f->environment();
    for (const QString &key : m_x11.keys())
        env.insert(key, m_x11.value(key));
    for (const QString &key : session.keys())
        env.insert(key, session.value(key));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUIZ_PROGRAM), {QStringLiteral("--risultati"), m_f->target()});
    QVERIFY2(!lineWith(xsm, QStringLiteral("REGISTER CLIENT REPLY"), heard).isEmpty(), heard.constData());
    // The box is on view: the session's window list has it, titled.
    const auto boxOnView = [&] {
        QProcess windows;
        QProcessEnvironment x = QProcessEnvironment::systemEnvironment();
        x.insert(QStringLiteral("DISPLAY"), m_x11.value(QStringLiteral("DISPLAY")));
        windows.setProcessEnvironment(x);
        windows.start(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Risultati$")});
        return windows.waitForFinished(10000) && !windows.readAllStandardOutput().trimmed().isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(boxOnView(), 30000);
    QVERIFY(QDir().mkpath(m_f->stick()));
    ::kill(pid_t(xsm.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(xsm.waitForFinished(30000));
    QCOMPARE(column(rowsOf(m_f->target()), 2), guardedNumbers(2));
    QVERIFY(!QFile::exists(m_f->waitingPath()));
    // The session as xsm saved it: the restart command, one word a line,
    // short enough for xsm whatever the options' paths: the program and
    // the session's name, under which the program keeps its options.
    const QByteArray saved = contents(m_home->filePath(QStringLiteral(".XSM-Default")));
    const QByteArray restart
            = "RestartCommand\nLISTofARRAY8\n\t" + QByteArray(QUIZ_PROGRAM) + "\n\t-session\n\t";
    const qsizetype at = saved.indexOf(restart);
    QVERIFY2(at >= 0, saved.constData());
    const qsizetype from = at + restart.size();
    const QString name = QString::fromUtf8(saved.mid(from, saved.indexOf('\n', from) - from));
    QVERIFY(!name.isEmpty());

    // Started again as the session would, by its name alone: the options
    // kept under it come back, so with the stick gone the program says at
    // once that its results file cannot be written. Without them it would
    // take the data folder's file, which it can.
    QVERIFY(QDir(m_f->stick()).removeRecursively());
    QProcessEnvironment alone = env;
    alone.remove(QStringLiteral("SESSION_MANAGER"));
    QProcess again;
    again.setProcessEnvironment(alone);
    again.start(QStringLiteral(QUIZ_PROGRAM), {QStringLiteral("-session"), name});
    QVERIFY(again.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(boxOnView(), 30000);
    again.kill();
    again.waitForFinished();
#else
    QSKIP("session managers of X11");
#endif
}

QTEST_GUILESS_MAIN(TestSessionLogout)
#include "tst_sessionlogout.moc"
