// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever ends the program, rows that wait reach their file, each exactly
// once and in order: a signal (the program's last attempt), the display
// going away (an X server of the test's own, killed), the restart after
// either, and a kill at every step of a move from the waiting file.
#include "support/waitingfixture.h"

#include <QStandardPaths>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

#ifdef Q_OS_LINUX
namespace {
// Whether the process has a handler of its own for SIGTERM, from the
// signal mask the system shows for it.
bool catchesSigterm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}
} // namespace
#endif

class TestResultsSessionEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void signal_lastAttemptWritesTheWaitingRows_data();
    void signal_lastAttemptWritesTheWaitingRows();
    void signalWhileStillRefused_restartWritesEachRowOnce_data();
    void signalWhileStillRefused_restartWritesEachRowOnce();
    void program_sigtermAfterTheStickIsBack_writesTheEarlierRows();
    void displayLost_rowsReachTheFile_data();
    void displayLost_rowsReachTheFile();
    void logout_theSessionsSaveWritesTheWaitingRows();
    void killAtEveryStepOfAMove_neitherLosesNorDoubles_data();
    void killAtEveryStepOfAMove_neitherLosesNorDoubles();

private:
    // An X server of the test's own; `x11` gets the environment that puts
    // a program on it.
    void startServer(QProcess &server, QProcessEnvironment &x11) const;

    std::unique_ptr<WaitingFolder> m_f;
};

void TestResultsSessionEnd::init()
{
    // The data folder is named after the program, as in the program.
    QCoreApplication::setApplicationName(QStringLiteral("Quiz Informatica"));
    m_f = std::make_unique<WaitingFolder>();
    QVERIFY(m_f->folder.isValid());
}

void TestResultsSessionEnd::signal_lastAttemptWritesTheWaitingRows_data()
{
    QTest::addColumn<int>("signal");
#ifdef Q_OS_UNIX
    QTest::addRow("SIGTERM, a shutdown") << int(SIGTERM);
    QTest::addRow("SIGHUP, the terminal closed") << int(SIGHUP);
    QTest::addRow("SIGINT, Ctrl+C") << int(SIGINT);
#endif
}

// Four candidates while the stick is out, their names as hostile as
// candidates type them; the stick goes back in, and the session ends the
// program: its last attempt writes all four, in order, before it ends.
void TestResultsSessionEnd::signal_lastAttemptWritesTheWaitingRows()
{
#ifdef Q_OS_UNIX
    QFETCH(int, signal);
    QProcess probe;
    m_f->startProbe(probe, {QStringLiteral("session"), QStringLiteral("4")});
    QCOMPARE(firstLine(probe), QStringLiteral("ready: unwritten 4, in memory 0"));
    QVERIFY(QDir().mkpath(m_f->stick()));
    ::kill(pid_t(probe.processId()), signal);
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 128 + signal);
    const QList<QStringList> rows = rowsOf(m_f->target());
    QCOMPARE(column(rows, 2), guardedNumbers(4));
    QCOMPARE(column(rows, 1),
             (QStringList{QStringLiteral("'=1+1"), QStringLiteral("ROSSI,\tBIANCHI"),
                          QStringLiteral("'VERO"), QStringLiteral("'1/2")}));
    for (const QStringList &row : rows)
        QCOMPARE(row.size(), ResultRow::columns);
    QVERIFY(!QFile::exists(m_f->waitingPath()));
#else
    QSKIP("signals are POSIX");
#endif
}

void TestResultsSessionEnd::signalWhileStillRefused_restartWritesEachRowOnce_data()
{
    signal_lastAttemptWritesTheWaitingRows_data();
}

// The stick is still out when the session ends: the rows stay in the
// waiting file, and the next start with the stick back writes each once,
// in order, and says so; a start after that finds nothing left.
void TestResultsSessionEnd::signalWhileStillRefused_restartWritesEachRowOnce()
{
#ifdef Q_OS_UNIX
    QFETCH(int, signal);
    QProcess probe;
    m_f->startProbe(probe, {QStringLiteral("session"), QStringLiteral("3")});
    QCOMPARE(firstLine(probe), QStringLiteral("ready: unwritten 3, in memory 0"));
    ::kill(pid_t(probe.processId()), signal);
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitCode(), 128 + signal);
    QVERIFY(!QFile::exists(m_f->target()));

    QCOMPARE(m_f->deliver(), QStringLiteral("failed: found 3, written 0, unwritten 3, for other files 0"));
    QVERIFY(QDir().mkpath(m_f->stick()));
    QCOMPARE(m_f->deliver(), QStringLiteral("ok: found 3, written 3, unwritten 0, for other files 0"));
    QCOMPARE(m_f->deliver(), QStringLiteral("ok: found 0, written 0, unwritten 0, for other files 0"));
    QCOMPARE(column(rowsOf(m_f->target()), 2), guardedNumbers(3));
#else
    QSKIP("signals are POSIX");
#endif
}

// The program itself, as the menu starts it but with the stick's file:
// rows an earlier session left cannot go at start-up, the stick goes back
// in, and a shutdown's SIGTERM gets them out before the program ends.
void TestResultsSessionEnd::program_sigtermAfterTheStickIsBack_writesTheEarlierRows()
{
#ifdef Q_OS_LINUX
    m_f->seedWaiting(2);
    QProcess program;
    program.setProcessEnvironment(m_f->environment());
    program.start(QStringLiteral(QUIZ_PROGRAM), {QStringLiteral("--risultati"), m_f->target()});
    QVERIFY(program.waitForStarted());
    // Until the program catches SIGTERM (its last attempt is in place),
    // as the system shows it; its box about the stick waits on the cover.
    QTRY_VERIFY_WITH_TIMEOUT(catchesSigterm(program.processId()), 30000);
    QCOMPARE(program.state(), QProcess::Running);
    QVERIFY(!QFile::exists(m_f->target()));
    QVERIFY(QDir().mkpath(m_f->stick()));
    program.terminate(); // SIGTERM
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 128 + SIGTERM);
    QCOMPARE(column(rowsOf(m_f->target()), 2), guardedNumbers(2));
    QVERIFY(!QFile::exists(m_f->waitingPath()));
#else
    QSKIP("the signal mask is read from Linux's /proc");
#endif
}

void TestResultsSessionEnd::displayLost_rowsReachTheFile_data()
{
    QTest::addColumn<bool>("stickBackFirst");
    QTest::addRow("stick back before: the last attempt writes them") << true;
    QTest::addRow("stick still out: the next start writes them") << false;
}

// The X server goes away under the program (killed, as when the session
// crashes): the toolkit ends the program from inside. The rows reach the
// file then, or at the next start.
void TestResultsSessionEnd::displayLost_rowsReachTheFile()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, stickBackFirst);
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is missing: run scripts/install-deps.sh test");
    QProcess server;
    QProcessEnvironment x11;
    startServer(server, x11);
    QVERIFY(!x11.isEmpty());
    QProcess probe;
    m_f->startProbe(probe, {QStringLiteral("session"), QStringLiteral("2")}, x11);
    QCOMPARE(firstLine(probe), QStringLiteral("ready: unwritten 2, in memory 0"));
    if (stickBackFirst)
        QVERIFY(QDir().mkpath(m_f->stick()));
    server.kill();
    QVERIFY(server.waitForFinished(10000));
    QVERIFY(probe.waitForFinished(30000));
    const QString said = QString::fromUtf8(probe.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("X11 connection")), qPrintable(said));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    if (!stickBackFirst) {
        QVERIFY(!QFile::exists(m_f->target()));
        QVERIFY(QDir().mkpath(m_f->stick()));
        QCOMPARE(m_f->deliver(), QStringLiteral("ok: found 2, written 2, unwritten 0, for other files 0"));
    }
    QCOMPARE(column(rowsOf(m_f->target()), 2), guardedNumbers(2));
    QVERIFY(!QFile::exists(m_f->waitingPath()));
#else
    QSKIP("an X server of the test's own is for X11 systems");
#endif
}

// The server is started here rather than through scripts/x-display.sh: the
// display-lost test kills the server itself under the program, and the
// helper keeps its server to itself (it ends the command when the server
// goes). The save below needs no window manager either. The logout on
// every screen, which does, runs on the helper (tst_sessionlogout).
void TestResultsSessionEnd::startServer(QProcess &server, QProcessEnvironment &x11) const
{
    const QString displayFile = m_f->folder.filePath(QStringLiteral("display"));
    server.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>'%1'")
                          .arg(displayFile)});
    if (!server.waitForStarted())
        return;
    for (int i = 0; i < 200 && contents(displayFile).trimmed().isEmpty(); ++i)
        QTest::qWait(50);
    const QByteArray display = contents(displayFile).trimmed();
    if (display.isEmpty())
        return;
    x11.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    x11.insert(QStringLiteral("DISPLAY"), u':' + QString::fromLatin1(display));
}

// The desktop's logout, through a session manager of the test's own: it
// asks the program to save itself for a shutdown, and by the time the
// program says it is done, the rows that waited are in the file.
void TestResultsSessionEnd::logout_theSessionsSaveWritesTheWaitingRows()
{
#ifdef SESSION_MANAGER_TOOL
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is missing: run scripts/install-deps.sh test");
    QProcess server;
    QProcessEnvironment x11;
    startServer(server, x11);
    QVERIFY(!x11.isEmpty());
    QProcess manager;
    manager.start(QStringLiteral(SESSION_MANAGER_TOOL), QStringList());
    const QString address = firstLine(manager);
    QVERIFY2(address.contains(u'/'), qPrintable(address));
    x11.insert(QStringLiteral("SESSION_MANAGER"), address);

    QProcess probe;
    m_f->startProbe(probe, {QStringLiteral("session"), QStringLiteral("3")}, x11);
    QCOMPARE(firstLine(probe), QStringLiteral("ready: unwritten 3, in memory 0"));
    QByteArray heard;
    for (int i = 0; i < 200 && !heard.contains("registered"); ++i) {
        manager.waitForReadyRead(50);
        heard += manager.readAllStandardOutput();
    }
    QVERIFY2(heard.contains("registered"), heard + manager.readAllStandardError());
    QVERIFY(!QFile::exists(m_f->target()));
    QVERIFY(QDir().mkpath(m_f->stick()));
    manager.write("save both\n");
    for (int i = 0; i < 600 && !heard.contains("saved\n"); ++i) {
        manager.waitForReadyRead(50);
        heard += manager.readAllStandardOutput();
    }
    QVERIFY2(heard.endsWith("saved\n"), heard + manager.readAllStandardError());
    // Written while the program still runs, before any signal.
    QCOMPARE(probe.state(), QProcess::Running);
    QCOMPARE(column(rowsOf(m_f->target()), 2), guardedNumbers(3));
    QVERIFY(!QFile::exists(m_f->waitingPath()));
    probe.terminate();
    QVERIFY(probe.waitForFinished(30000));
    manager.closeWriteChannel();
    QVERIFY(manager.waitForFinished(30000));
    server.kill();
    server.waitForFinished();
#else
    QSKIP("the session manager of the tests needs libSM (libsm-dev): run scripts/install-deps.sh test");
#endif
}

void TestResultsSessionEnd::killAtEveryStepOfAMove_neitherLosesNorDoubles_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("when");
    // A move from the waiting file into a new results file flushes, in
    // turn: the waiting file with the note of the move, its folder, the
    // results file, its folder, the waiting file's folder once it is gone.
    for (int n = 1; n <= 5; ++n)
        QTest::addRow("killed at flush %d", n) << QStringLiteral("fsync") << n;
    QTest::addRow("killed as the note is put in place") << QStringLiteral("rename") << 1;
    QTest::addRow("killed as the emptied waiting file goes") << QStringLiteral("unlink") << 1;
}

// A kill at each system call that ends a step of the move, through
// strace's fault injection: whatever was done by then, the next start
// leaves every row in the file exactly once, in order.
void TestResultsSessionEnd::killAtEveryStepOfAMove_neitherLosesNorDoubles()
{
#ifdef Q_OS_LINUX
    QFETCH(QString, call);
    QFETCH(int, when);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is missing: run scripts/install-deps.sh test");
    m_f->seedWaiting(3);
    QVERIFY(QDir().mkpath(m_f->stick()));
    QProcess traced;
    traced.setProcessEnvironment(m_f->environment());
    traced.start(strace,
                 {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                  QStringLiteral("/dev/null"), QStringLiteral("-e"), QStringLiteral("trace=%1").arg(call),
                  QStringLiteral("-e"), QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call).arg(when),
                  QStringLiteral(RESULTS_PROBE), QStringLiteral("deliver"), QStringLiteral("--risultati"),
                  m_f->target()});
    QVERIFY(traced.waitForFinished(60000));
    // The probe died before it could say what it found.
    QVERIFY2(!traced.readAllStandardOutput().contains("found"), "the kill came after the move");

    const QString said = m_f->deliver();
    QVERIFY2(said.startsWith(QStringLiteral("ok: found ")), qPrintable(said));
    QVERIFY2(said.endsWith(QStringLiteral("unwritten 0, for other files 0")), qPrintable(said));
    QCOMPARE(column(rowsOf(m_f->target()), 2), guardedNumbers(3));
    QVERIFY(!QFile::exists(m_f->waitingPath()));
    // Nor is anything left of a new waiting file that a kill kept from
    // replacing the old one.
    const QStringList left = QFileInfo(m_f->waitingPath()).dir().entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
#else
    QSKIP("strace's fault injection is Linux's");
#endif
}

QTEST_GUILESS_MAIN(TestResultsSessionEnd)
#include "tst_resultssessionend.moc"
