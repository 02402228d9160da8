// SPDX-License-Identifier: GPL-3.0-or-later
// Rows that cannot reach their file yet: kept at once in the waiting file
// on this PC's disk, and written once the file can be, whatever ends the
// program meanwhile (a signal, the display going away, a kill in the middle
// of a move), each exactly once and in order. Also the data folder removed
// while the program runs, and a writable file in a folder where its user
// may not make the lock file.
#include "app/commandline.h"
#include "app/resultsnotices.h"
#include "platform/resultsfile.h"
#include "platform/resultsrecord.h"
#include "platform/waitingrows.h"
#include "result/punteggio.h"
#include "result/resultrow.h"
#include "state/module1.h"
#include "support/csvreader.h"
#include "support/fakeservices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#include <linux/capability.h>
#endif

namespace {
const QByteArray bom("\xEF\xBB\xBF");

QString rowFor(const QString &nome)
{
    Module1 quiz;
    for (int q = 1; q <= Module1::numeroDomande; ++q)
        quiz.esatte[q] = qint16(q % 4);
    for (int i = 1; i <= Module1::domandePerTest; ++i) {
        quiz.estratte[i] = qint16(i);
        quiz.rispostedate[i] = quiz.esatte[i];
    }
    quiz.minutirimasti = 4;
    quiz.cognome = QStringLiteral("ATTESA");
    quiz.nome = nome;
    return ResultRow::row(quiz, Punteggio::calcola(quiz), QDateTime::currentDateTime());
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rows after the header, read as a spreadsheet would; a torn file
// gives its error as its only row.
QList<QStringList> rowsOf(const QString &path)
{
    const QByteArray bytes = contents(path);
    if (!bytes.startsWith(bom))
        return {{QStringLiteral("no byte-order mark")}};
    const CsvTable t = readCsv(QString::fromUtf8(bytes.mid(bom.size())));
    if (!t.error.isEmpty())
        return {{t.error}};
    return t.rows.mid(1);
}

QStringList column(const QList<QStringList> &rows, int c)
{
    QStringList out;
    for (const QStringList &row : rows)
        out.append(row.value(c));
    return out;
}

QStringList guardedNumbers(int count)
{
    QStringList out;
    for (int n = 1; n <= count; ++n)
        out.append(u'\'' + QString::number(n));
    return out;
}

// The line a process wrote first, once it has.
QString firstLine(QProcess &process)
{
    QByteArray said;
    while (!said.contains('\n') && process.waitForReadyRead(30000))
        said += process.readAllStandardOutput();
    return QString::fromUtf8(said).trimmed();
}
} // namespace

class TestResultsWaiting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void refusedRows_waitOnDiskAtOnce_andGoOutAtTheNextAppend();
    void signal_lastAttemptWritesTheWaitingRows_data();
    void signal_lastAttemptWritesTheWaitingRows();
    void signalWhileStillRefused_restartWritesEachRowOnce_data();
    void signalWhileStillRefused_restartWritesEachRowOnce();
    void program_sigtermAfterTheStickIsBack_writesTheEarlierRows();
    void displayLost_rowsReachTheFile_data();
    void displayLost_rowsReachTheFile();
    void killAtEveryStepOfAMove_neitherLosesNorDoubles_data();
    void killAtEveryStepOfAMove_neitherLosesNorDoubles();
    void notices_sayWhereTheRowsAreAndWhatBecameOfThem();
    void dataFolderRemoved_isMadeAgain();
    void folderWithoutCreateRights_writableFileIsAppendedTo();

private:
    QString dataHome() const { return m_folder->filePath(QStringLiteral("dati")); }
    QString waitingPath() const
    {
        return dataHome() + QStringLiteral("/Quiz Informatica/risultati in attesa.json");
    }
    QString stick() const { return m_folder->filePath(QStringLiteral("chiavetta")); }
    QString target() const { return stick() + QStringLiteral("/gara.csv"); }
    QProcessEnvironment environment() const;
    // The probe with these words on the target; `started` when it runs on.
    void startProbe(QProcess &probe, const QStringList &words,
                    const QProcessEnvironment &extra = QProcessEnvironment()) const;
    // The start-up check of a probe that starts after the others.
    QString deliver() const;
    // Rows kept for the target, as an earlier session left them.
    void seedWaiting(int count) const;

    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestResultsWaiting::init()
{
    // The data folder is named after the program, as in the program.
    QCoreApplication::setApplicationName(QStringLiteral("Quiz Informatica"));
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

QProcessEnvironment TestResultsWaiting::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    return env;
}

void TestResultsWaiting::startProbe(QProcess &probe, const QStringList &words,
                                    const QProcessEnvironment &extra) const
{
    QProcessEnvironment env = environment();
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(RESULTS_PROBE), words + QStringList{QStringLiteral("--risultati"), target()});
}

QString TestResultsWaiting::deliver() const
{
    QProcess probe;
    startProbe(probe, {QStringLiteral("deliver")});
    if (!probe.waitForFinished(60000))
        return QStringLiteral("probe did not finish");
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

void TestResultsWaiting::seedWaiting(int count) const
{
    WaitingRows::Contents waiting;
    for (int n = 1; n <= count; ++n)
        waiting.rows.append({target(), rowFor(QString::number(n))});
    QString problem;
    QVERIFY2(WaitingRows::save(waitingPath(), waiting, problem), qPrintable(problem));
}

// The stick is out: each refused row is on the disk before append()
// returns, nothing waits in memory, and the next append once the stick is
// back writes the kept rows first, then its own.
void TestResultsWaiting::refusedRows_waitOnDiskAtOnce_andGoOutAtTheNextAppend()
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    CommandLine::Options options;
    options.resultsFile = target();
    const std::unique_ptr<ResultsRecord> results = CommandLine::resultsRecord(options);
    QVERIFY(!results->check());
    QCOMPARE(results->waitingLocation(), QDir::toNativeSeparators(waitingPath()));
    results->append(rowFor(QStringLiteral("1")));
    results->append(rowFor(QStringLiteral("2")));
    QCOMPARE(results->unwritten(), 2);
    QCOMPARE(results->onlyInMemory(), 0);
    WaitingRows::Contents waiting;
    QString problem;
    QVERIFY(WaitingRows::read(waitingPath(), waiting, problem));
    QCOMPARE(waiting.rowsFor(target()).size(), 2);
    QVERIFY2(waiting.rows.at(1).text.contains(QStringLiteral(";ATTESA;'2;")), qPrintable(waiting.rows.at(1).text));

    QVERIFY(QDir().mkpath(stick()));
    results->append(rowFor(QStringLiteral("3")));
    QCOMPARE(results->unwritten(), 0);
    QCOMPARE(column(rowsOf(target()), 2), guardedNumbers(3));
    QVERIFY(!QFile::exists(waitingPath()));
    qunsetenv("XDG_DATA_HOME");
}

void TestResultsWaiting::signal_lastAttemptWritesTheWaitingRows_data()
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
void TestResultsWaiting::signal_lastAttemptWritesTheWaitingRows()
{
#ifdef Q_OS_UNIX
    QFETCH(int, signal);
    QProcess probe;
    startProbe(probe, {QStringLiteral("session"), QStringLiteral("4")});
    QCOMPARE(firstLine(probe), QStringLiteral("ready: unwritten 4, in memory 0"));
    QVERIFY(QDir().mkpath(stick()));
    ::kill(pid_t(probe.processId()), signal);
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 128 + signal);
    const QList<QStringList> rows = rowsOf(target());
    QCOMPARE(column(rows, 2), guardedNumbers(4));
    QCOMPARE(column(rows, 1),
             (QStringList{QStringLiteral("' =1+1"), QStringLiteral("ROSSI,\tBIANCHI"), QStringLiteral("'VERO"),
                          QStringLiteral("'1/2")}));
    for (const QStringList &row : rows)
        QCOMPARE(row.size(), ResultRow::columns);
    QVERIFY(!QFile::exists(waitingPath()));
#else
    QSKIP("signals are POSIX");
#endif
}

void TestResultsWaiting::signalWhileStillRefused_restartWritesEachRowOnce_data()
{
    signal_lastAttemptWritesTheWaitingRows_data();
}

// The stick is still out when the session ends: the rows stay in the
// waiting file, and the next start with the stick back writes each once,
// in order, and says so; a start after that finds nothing left.
void TestResultsWaiting::signalWhileStillRefused_restartWritesEachRowOnce()
{
#ifdef Q_OS_UNIX
    QFETCH(int, signal);
    QProcess probe;
    startProbe(probe, {QStringLiteral("session"), QStringLiteral("3")});
    QCOMPARE(firstLine(probe), QStringLiteral("ready: unwritten 3, in memory 0"));
    ::kill(pid_t(probe.processId()), signal);
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitCode(), 128 + signal);
    QVERIFY(!QFile::exists(target()));

    QCOMPARE(deliver(), QStringLiteral("failed: found 3, written 0, unwritten 3, for other files 0"));
    QVERIFY(QDir().mkpath(stick()));
    QCOMPARE(deliver(), QStringLiteral("ok: found 3, written 3, unwritten 0, for other files 0"));
    QCOMPARE(deliver(), QStringLiteral("ok: found 0, written 0, unwritten 0, for other files 0"));
    QCOMPARE(column(rowsOf(target()), 2), guardedNumbers(3));
#else
    QSKIP("signals are POSIX");
#endif
}

// The program itself, as the menu starts it but with the stick's file:
// rows an earlier session left cannot go at start-up, the stick goes back
// in, and a shutdown's SIGTERM gets them out before the program ends.
void TestResultsWaiting::program_sigtermAfterTheStickIsBack_writesTheEarlierRows()
{
#ifdef Q_OS_UNIX
    seedWaiting(2);
    QProcess program;
    program.setProcessEnvironment(environment());
    program.start(QStringLiteral(QUIZ_PROGRAM), {QStringLiteral("--risultati"), target()});
    QVERIFY(program.waitForStarted());
    // Time to start and to find the stick out; its box waits on the cover.
    QTest::qWait(3000);
    QCOMPARE(program.state(), QProcess::Running);
    QVERIFY(!QFile::exists(target()));
    QVERIFY(QDir().mkpath(stick()));
    program.terminate(); // SIGTERM
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 128 + SIGTERM);
    QCOMPARE(column(rowsOf(target()), 2), guardedNumbers(2));
    QVERIFY(!QFile::exists(waitingPath()));
#else
    QSKIP("signals are POSIX");
#endif
}

void TestResultsWaiting::displayLost_rowsReachTheFile_data()
{
    QTest::addColumn<bool>("stickBackFirst");
    QTest::addRow("stick back before: the last attempt writes them") << true;
    QTest::addRow("stick still out: the next start writes them") << false;
}

// The X server goes away under the program (killed, as when the session
// crashes): the toolkit ends the program from inside. The rows reach the
// file then, or at the next start.
void TestResultsWaiting::displayLost_rowsReachTheFile()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, stickBackFirst);
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is missing: run scripts/install-deps.sh test");
    const QString displayFile = m_folder->filePath(QStringLiteral("display"));
    QProcess server;
    server.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>'%1'")
                          .arg(displayFile)});
    QVERIFY(server.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!contents(displayFile).trimmed().isEmpty(), 10000);
    QProcessEnvironment x11;
    x11.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    x11.insert(QStringLiteral("DISPLAY"), u':' + QString::fromLatin1(contents(displayFile).trimmed()));
    QProcess probe;
    startProbe(probe, {QStringLiteral("session"), QStringLiteral("2")}, x11);
    QCOMPARE(firstLine(probe), QStringLiteral("ready: unwritten 2, in memory 0"));
    if (stickBackFirst)
        QVERIFY(QDir().mkpath(stick()));
    server.kill();
    QVERIFY(server.waitForFinished(10000));
    QVERIFY(probe.waitForFinished(30000));
    const QString said = QString::fromUtf8(probe.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("X11 connection")), qPrintable(said));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    if (!stickBackFirst) {
        QVERIFY(!QFile::exists(target()));
        QVERIFY(QDir().mkpath(stick()));
        QCOMPARE(deliver(), QStringLiteral("ok: found 2, written 2, unwritten 0, for other files 0"));
    }
    QCOMPARE(column(rowsOf(target()), 2), guardedNumbers(2));
    QVERIFY(!QFile::exists(waitingPath()));
#else
    QSKIP("an X server of the test's own is for X11 systems");
#endif
}

void TestResultsWaiting::killAtEveryStepOfAMove_neitherLosesNorDoubles_data()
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
void TestResultsWaiting::killAtEveryStepOfAMove_neitherLosesNorDoubles()
{
#ifdef Q_OS_LINUX
    QFETCH(QString, call);
    QFETCH(int, when);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is missing: run scripts/install-deps.sh test");
    seedWaiting(3);
    QVERIFY(QDir().mkpath(stick()));
    QProcess traced;
    traced.setProcessEnvironment(environment());
    traced.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                          QStringLiteral("-e"), QStringLiteral("trace=%1").arg(call), QStringLiteral("-e"),
                          QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call).arg(when),
                          QStringLiteral(RESULTS_PROBE), QStringLiteral("deliver"), QStringLiteral("--risultati"),
                          target()});
    QVERIFY(traced.waitForFinished(60000));
    // The probe died before it could say what it found.
    QVERIFY2(!traced.readAllStandardOutput().contains("found"), "the kill came after the move");

    const QString said = deliver();
    QVERIFY2(said.startsWith(QStringLiteral("ok: found ")), qPrintable(said));
    QVERIFY2(said.endsWith(QStringLiteral("unwritten 0, for other files 0")), qPrintable(said));
    QCOMPARE(column(rowsOf(target()), 2), guardedNumbers(3));
    QVERIFY(!QFile::exists(waitingPath()));
#else
    QSKIP("strace's fault injection is Linux's");
#endif
}

// The staff's boxes name the waiting file: at start-up, over rows of an
// earlier session still waiting (and some for another file), then once
// they are written; at "Esci", that the refused rows are kept there.
void TestResultsWaiting::notices_sayWhereTheRowsAreAndWhatBecameOfThem()
{
    seedWaiting(2);
    WaitingRows::Contents waiting;
    QString problem;
    QVERIFY(WaitingRows::read(waitingPath(), waiting, problem));
    const QString other = m_folder->filePath(QStringLiteral("altro.csv"));
    waiting.rows.append({other, rowFor(QStringLiteral("9"))});
    QVERIFY(WaitingRows::save(waitingPath(), waiting, problem));
    const QString w = QDir::toNativeSeparators(waitingPath());
    const QString t = QDir::toNativeSeparators(target());
    auto startBox = [this](ResultsFile &file) {
        FakeServices fakes;
        Services services{fakes.messages, fakes.random, fakes.documents, file};
        fakes.messages.answerNext(MessageBoxes::Ok);
        ResultsNotices::atStart(services, nullptr);
        return fakes.messages.shown().size() == 1 ? fakes.messages.shown().first().text : QString();
    };

    ResultsFile out(target(), ResultRow::header(), waitingPath());
    QFile refused(target());
    QVERIFY(!refused.open(QIODevice::Append));
    const QString others = QStringLiteral("In %1 c'è anche 1 risultato per un altro file (%2): va in "
                                          "quel file quando il programma si avvia con quel file.")
                                   .arg(w, QDir::toNativeSeparators(other));
    QCOMPARE(startBox(out),
             QStringLiteral("Impossibile scrivere i risultati in %1: %2.\n\nFinché il file non si può "
                            "scrivere, i risultati dei candidati sono conservati su questo computer, in %3, "
                            "e vanno nel file appena si può.\n\n"
                            "2 risultati di una sessione precedente sono ancora in attesa in %3: vanno in "
                            "%1 appena si può scriverlo.\n\n")
                             .arg(t, refused.errorString(), w)
                     + others);
    out.append(rowFor(QStringLiteral("3")));
    QCOMPARE(ResultsNotices::endText(out),
             QStringLiteral("3 risultati non sono stati scritti in %1: %2.\n\nSono conservati su questo "
                            "computer, in %3, e vanno in %1 appena si può: alla prossima prova, alla "
                            "chiusura o al prossimo avvio del programma.\n\nRiprovare adesso? Con «No» il "
                            "programma si chiude e restano in attesa; con «Annulla» si torna alla copertina.")
                     .arg(t, refused.errorString(), w));

    QVERIFY(QDir().mkpath(stick()));
    ResultsFile back(target(), ResultRow::header(), waitingPath());
    QCOMPARE(startBox(back),
             QStringLiteral("3 risultati di una sessione precedente, rimasti in attesa, ora sono scritti in %1.\n\n")
                             .arg(t)
                     + others);
    QCOMPARE(column(rowsOf(target()), 2), guardedNumbers(3));
}

// The default file's folder removed while the program runs (a clean-up of
// the home folder): the next row makes it again rather than wait.
void TestResultsWaiting::dataFolderRemoved_isMadeAgain()
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    const std::unique_ptr<ResultsRecord> results = CommandLine::resultsRecord(CommandLine::Options());
    const QString folder = dataHome() + QStringLiteral("/Quiz Informatica");
    QVERIFY(results->check());
    QVERIFY(QDir(folder).removeRecursively());
    results->append(rowFor(QStringLiteral("1")));
    QCOMPARE(results->problem(), QString());
    QCOMPARE(results->unwritten(), 0);
    QCOMPARE(column(rowsOf(folder + QStringLiteral("/risultati.csv")), 2), guardedNumbers(1));
    qunsetenv("XDG_DATA_HOME");
}

// A folder where the user may write the results file but not make files
// (a share set up so): the lock file cannot be made, and the system's lock
// on the file keeps three copies appending at once apart instead. Root
// ignores permissions, so as root the probes run without the capabilities
// that let it.
void TestResultsWaiting::folderWithoutCreateRights_writableFileIsAppendedTo()
{
#ifdef Q_OS_LINUX
    QVERIFY(QDir().mkpath(stick()));
    {
        QFile file(target());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::setPermissions(target(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ReadOther | QFileDevice::WriteOther));
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(stick(), readable));

    constexpr int copies = 3;
    constexpr int rows = 60;
    QList<QProcess *> probes;
    for (int c = 1; c <= copies; ++c) {
        auto *probe = new QProcess(this);
        if (::geteuid() == 0) {
            probe->setChildProcessModifier([] {
                if (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0
                    || ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0)
                    ::_exit(3);
            });
        }
        startProbe(*probe, {QStringLiteral("append"), QString::number(rows), QStringLiteral("COPIA%1").arg(c)});
        probes.append(probe);
    }
    QStringList said;
    for (QProcess *probe : probes) {
        QVERIFY(probe->waitForFinished(120000));
        said.append(QString::fromUtf8(probe->readAllStandardOutput()).trimmed());
        if (probe->exitCode() == 3)
            QSKIP("root here may not give up its capabilities, so permissions cannot stop it");
        delete probe;
    }
    QFile::setPermissions(stick(), readable | QFileDevice::WriteOwner);
    QCOMPARE(said, QStringList(copies, QStringLiteral("all written")));
    QVERIFY(!QFile::exists(target() + QStringLiteral(".lock")));
    const QList<QStringList> lines = rowsOf(target());
    QCOMPARE(lines.size(), copies * rows);
    QList<int> next(copies + 1, 1);
    for (const QStringList &row : lines) {
        QCOMPARE(row.size(), ResultRow::columns);
        const int copy = row.at(1).mid(5).toInt();
        QVERIFY2(copy >= 1 && copy <= copies, qPrintable(row.at(1)));
        QCOMPARE(row.at(2), u'\'' + QString::number(next[copy]++));
    }
#else
    QSKIP("capabilities and permission bits are Linux's here");
#endif
}

QTEST_GUILESS_MAIN(TestResultsWaiting)
#include "tst_resultswaiting.moc"
