// SPDX-License-Identifier: GPL-3.0-or-later
// Rows that cannot reach their file yet are kept at once in the waiting
// file on this PC's disk and go out ahead of the next; the staff's boxes
// say where they are. Also the data folder removed while the program runs,
// and a writable file in a folder where its user may not make the lock
// file.
#include "app/commandline.h"
#include "results/resultsfile.h"
#include "results/resultsnotices.h"
#include "results/resultsrecord.h"
#include "support/fakeservices.h"
#include "support/waitingfixture.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace {
// The program's data folder as the toolkit's test mode places it (under
// the user's home, ".qttest"), on every system: made empty for a test and
// removed after it.
class DataFolderOfTests
{
public:
    DataFolderOfTests()
    {
        QStandardPaths::setTestModeEnabled(true);
        QDir(folder()).removeRecursively();
    }
    ~DataFolderOfTests()
    {
        QDir(folder()).removeRecursively();
        QStandardPaths::setTestModeEnabled(false);
    }
    Q_DISABLE_COPY_MOVE(DataFolderOfTests)

    QString folder() const { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }
    QString waitingPath() const { return WaitingRows::defaultPath(); }
};
} // namespace

class TestResultsWaiting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void refusedRows_waitOnDiskAtOnce_andGoOutAtTheNextAppend();
    void notices_sayWhereTheRowsAreAndWhatBecameOfThem();
    void notAWaitingFile_isPutAsideNamedAndStopsNothing_data();
    void notAWaitingFile_isPutAsideNamedAndStopsNothing();
    void rowsEditedInTheWaitingFile_areGuardedAgain();
    void staleLock_isTakenAtOnce_aHeldOneIsNot_data();
    void staleLock_isTakenAtOnce_aHeldOneIsNot();
    void dataFolderRemoved_isMadeAgain();
    void folderWithoutCreateRights_writableFileIsAppendedTo();

private:
    std::unique_ptr<WaitingFolder> m_f;
};

void TestResultsWaiting::init()
{
    // The data folder is named after the program, as in the program.
    QCoreApplication::setApplicationName(QStringLiteral("Quiz Informatica"));
    m_f = std::make_unique<WaitingFolder>();
    QVERIFY(m_f->folder.isValid());
}

// The stick is out: each refused row is on the disk before append()
// returns, nothing waits in memory, and the next append once the stick is
// back writes the kept rows first, then its own.
void TestResultsWaiting::refusedRows_waitOnDiskAtOnce_andGoOutAtTheNextAppend()
{
    const DataFolderOfTests data;
    CommandLine::Options options;
    options.resultsFile = m_f->target();
    const std::unique_ptr<ResultsRecord> results = CommandLine::resultsRecord(options);
    QVERIFY(!results->check());
    QCOMPARE(results->waitingLocation(), QDir::toNativeSeparators(data.waitingPath()));
    results->append(rowFor(QStringLiteral("1")));
    results->append(rowFor(QStringLiteral("2")));
    QCOMPARE(results->unwritten(), 2);
    QCOMPARE(results->onlyInMemory(), 0);
    WaitingRows::Contents waiting;
    QString problem;
    QVERIFY(WaitingRows::read(data.waitingPath(), waiting, problem));
    QCOMPARE(waiting.rowsFor(m_f->target()).size(), 2);
    QVERIFY2(waiting.rows.at(1).text.contains(QStringLiteral(";ATTESA;'2;")),
             qPrintable(waiting.rows.at(1).text));

    QVERIFY(QDir().mkpath(m_f->stick()));
    results->append(rowFor(QStringLiteral("3")));
    QCOMPARE(results->unwritten(), 0);
    QCOMPARE(column(rowsOf(m_f->target()), 2), guardedNumbers(3));
    QVERIFY(!QFile::exists(data.waitingPath()));
}

// The staff's boxes name the waiting file: at start-up, over rows of an
// earlier session still waiting (and some for another file), then once
// they are written; at "Esci", that the refused rows are kept there.
void TestResultsWaiting::notices_sayWhereTheRowsAreAndWhatBecameOfThem()
{
    m_f->seedWaiting(2);
    WaitingRows::Contents waiting;
    QString problem;
    QVERIFY(WaitingRows::read(m_f->waitingPath(), waiting, problem));
    const QString other = m_f->folder.filePath(QStringLiteral("altro.csv"));
    waiting.rows.append({other, rowFor(QStringLiteral("9"))});
    QVERIFY(WaitingRows::save(m_f->waitingPath(), waiting, problem));
    const QString w = QDir::toNativeSeparators(m_f->waitingPath());
    const QString t = QDir::toNativeSeparators(m_f->target());
    // The cover shows this text in its box (tst_resultsprogram plays that).
    auto startBox = [](ResultsFile &file) { return ResultsNotices::atStart(file); };

    ResultsFile out(m_f->target(), ResultRow::header(), m_f->waitingPath());
    QFile refused(m_f->target());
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

    QVERIFY(QDir().mkpath(m_f->stick()));
    ResultsFile back(m_f->target(), ResultRow::header(), m_f->waitingPath());
    QCOMPARE(startBox(back),
             QStringLiteral(
                     "3 risultati di una sessione precedente, rimasti in attesa, ora sono scritti in %1.\n\n")
                             .arg(t)
                     + others);
    QCOMPARE(column(rowsOf(m_f->target()), 2), guardedNumbers(3));
}

void TestResultsWaiting::notAWaitingFile_isPutAsideNamedAndStopsNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addRow("cut short") << QStringLiteral("cut short");
    QTest::addRow("a folder by that name") << QStringLiteral("folder");
    QTest::addRow("a link to nothing") << QStringLiteral("dangling link");
#ifdef Q_OS_UNIX
    // Opened for reading, a pipe would hold the program for ever.
    QTest::addRow("a pipe") << QStringLiteral("pipe");
#endif
}

// Whatever stands where the waiting file goes and is no waiting file (cut
// short, edited by hand, a folder, a pipe) is put aside as it is, for the
// staff to look at: no box blames it, rows reach their file, and the box
// at start-up names it with where it now is, since it may hold results.
void TestResultsWaiting::notAWaitingFile_isPutAsideNamedAndStopsNothing()
{
    QFETCH(QString, kind);
    const QString path = m_f->waitingPath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    if (kind == u"cut short") {
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{\"righe\": [{\"file\": ");
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path + QStringLiteral("/dentro")));
    } else if (kind == u"dangling link") {
        QVERIFY(QFile::link(m_f->folder.filePath(QStringLiteral("nessuno")), path));
    } else {
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    }
    QVERIFY(QDir().mkpath(m_f->stick()));
    ResultsFile file(m_f->target(), ResultRow::header(), path);
    const QString notice = ResultsNotices::atStart(file);
    QVERIFY2(file.problem().isEmpty(), qPrintable(file.problem()));
    file.append(rowFor(QStringLiteral("1")));
    QCOMPARE(file.problem(), QString());
    QCOMPARE(file.unwritten(), 0);
    QCOMPARE(column(rowsOf(m_f->target()), 2), guardedNumbers(1));

    const QDir folder(QFileInfo(path).absolutePath());
    const QStringList aside = folder.entryList({QStringLiteral("risultati in attesa.json.illeggibile-*")},
                                               QDir::AllEntries | QDir::System);
    QCOMPARE(aside.size(), 1);
    const QString where = QDir::toNativeSeparators(folder.filePath(aside.first()));
    QCOMPARE(notice,
             QStringLiteral("Un file dei risultati in attesa che il programma non sapeva leggere è "
                            "stato messo da parte così com'era: %1. Potrebbe contenere risultati di "
                            "candidati: controllatelo prima di cancellarlo.")
                     .arg(where));
    if (kind == u"cut short")
        QCOMPARE(contents(folder.filePath(aside.first())), QByteArray("{\"righe\": [{\"file\": "));
    if (kind == u"folder")
        QVERIFY(QFileInfo::exists(folder.filePath(aside.first()) + QStringLiteral("/dentro")));
}

// A row kept in the waiting file, then edited there by hand: on its way
// to the results file it gets the guard of a fresh row again, and a row
// left as the program wrote it arrives byte for byte.
void TestResultsWaiting::rowsEditedInTheWaitingFile_areGuardedAgain()
{
    const QString untouched = rowFor(QStringLiteral("1"));
    QString edited = rowFor(QStringLiteral("2"));
    edited.replace(QStringLiteral(";ATTESA;'2;"), QStringLiteral(";=1+1;@SOMMA(A1);"));
    WaitingRows::Contents waiting;
    waiting.rows = {{m_f->target(), untouched}, {m_f->target(), edited}};
    QString problem;
    QVERIFY2(WaitingRows::save(m_f->waitingPath(), waiting, problem), qPrintable(problem));
    QVERIFY(QDir().mkpath(m_f->stick()));
    ResultsFile file(m_f->target(), ResultRow::header(), m_f->waitingPath());
    QVERIFY2(file.check(), qPrintable(file.problem()));
    QCOMPARE(file.earlier().written, 2);
    const QByteArray bytes = contents(m_f->target());
    QVERIFY(bytes.contains(untouched.toUtf8()));
    const QList<QStringList> rows = rowsOf(m_f->target());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).at(1), QStringLiteral("'=1+1"));
    QCOMPARE(rows.at(1).at(2), QStringLiteral("'@SOMMA(A1)"));
    QCOMPARE(rows.at(1).size(), ResultRow::columns);
}

void TestResultsWaiting::staleLock_isTakenAtOnce_aHeldOneIsNot_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("held");
    // The results file's own lock and the waiting file's: an append takes
    // both.
    for (const char *which : {"results", "waiting"}) {
        QTest::addRow("%s file's, left empty by a crash", which) << QString::fromLatin1(which) << false;
#ifdef Q_OS_LINUX
        QTest::addRow("%s file's, empty but held", which) << QString::fromLatin1(which) << true;
#endif
    }
}

// A crash between making a lock file and writing its holder's name into
// it leaves it empty; the toolkit's lock would wait that out for half a
// minute, refusing every row meanwhile. No process holds the system's lock
// on it, so the next append takes it at once; while a process does hold
// it (util-linux's flock, as a copy in that instant would), it is left.
void TestResultsWaiting::staleLock_isTakenAtOnce_aHeldOneIsNot()
{
    QFETCH(QString, lock);
    QFETCH(bool, held);
    m_f->seedWaiting(1);
    QVERIFY(QDir().mkpath(m_f->stick()));
    const QString path = (lock == u"results" ? m_f->target() : m_f->waitingPath()) + QStringLiteral(".lock");
    {
        QFile empty(path);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        // Left by a session that crashed a while ago.
        QVERIFY(empty.setFileTime(QDateTime::currentDateTime().addSecs(-10),
                                  QFileDevice::FileModificationTime));
    }
    QProcess holder;
    if (held) {
        // --no-fork: flock becomes the holder itself, so that killing it
        // ends the hold; a child of its own would sleep on, orphaned.
        holder.start(QStringLiteral("flock"),
                     {QStringLiteral("--no-fork"), path, QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("echo held; exec sleep 600")});
        QCOMPARE(firstLine(holder), QStringLiteral("held"));
    }
    ResultsFile file(m_f->target(), ResultRow::header(), m_f->waitingPath());
    const bool opened = file.check();
    if (held) {
        QVERIFY(!opened);
        QVERIFY2(file.problem().contains(QStringLiteral("occupato da un'altra copia")),
                 qPrintable(file.problem()));
        QVERIFY(QFile::exists(path));
        holder.kill();
        QVERIFY(holder.waitForFinished());
        return;
    }
    QVERIFY2(opened, qPrintable(file.problem()));
    QCOMPARE(file.earlier().written, 1);
    QCOMPARE(column(rowsOf(m_f->target()), 2), guardedNumbers(1));
    QVERIFY(!QFile::exists(path));
}

// The default file's folder removed while the program runs (a clean-up of
// the home folder): the next row makes it again rather than wait.
void TestResultsWaiting::dataFolderRemoved_isMadeAgain()
{
    const DataFolderOfTests data;
    const std::unique_ptr<ResultsRecord> results = CommandLine::resultsRecord(CommandLine::Options());
    const QString folder = data.folder();
    QVERIFY(results->check());
    QVERIFY(QDir(folder).removeRecursively());
    results->append(rowFor(QStringLiteral("1")));
    QCOMPARE(results->problem(), QString());
    QCOMPARE(results->unwritten(), 0);
    QCOMPARE(column(rowsOf(folder + QStringLiteral("/risultati.csv")), 2), guardedNumbers(1));
}

// A folder where the user may write the results file but not make files
// (a share set up so): the lock file cannot be made, and the system's lock
// on the file keeps three copies appending at once apart instead. Root
// ignores permissions, so as root the probes run without the capabilities
// that let it.
void TestResultsWaiting::folderWithoutCreateRights_writableFileIsAppendedTo()
{
#ifdef Q_OS_LINUX
    QVERIFY(QDir().mkpath(m_f->stick()));
    {
        QFile file(m_f->target());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::setPermissions(m_f->target(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                          | QFileDevice::WriteOther));
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(m_f->stick(), readable));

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
        m_f->startProbe(*probe,
                        {QStringLiteral("append"), QString::number(rows), QStringLiteral("COPIA%1").arg(c)});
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
    QFile::setPermissions(m_f->stick(), readable | QFileDevice::WriteOwner);
    QCOMPARE(said, QStringList(copies, QStringLiteral("all written")));
    QVERIFY(!QFile::exists(m_f->target() + QStringLiteral(".lock")));
    const QList<QStringList> lines = rowsOf(m_f->target());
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
