// SPDX-License-Identifier: GPL-3.0-or-later
// The results file on a mounted file system that behaves as a lab's
// network mounts do (tests/support/lyingfs.cpp, through the kernel's
// FUSE): one that refuses appending opens, one that writes where the file
// ended when it was opened, one whose bytes come back changed, one that
// fails every write, and a share pulled from its mount point mid-run.
// Every row is in the share's file exactly once, or waiting on its PC and
// named to the staff.
#include "core/module1.h"
#include "core/punteggio.h"
#include "platform/appendlock.h"
#include "platform/sharedfile.h"
#include "results/resultrow.h"
#include "results/resultsfile.h"
#include "results/resultsnotices.h"
#include "results/waitingrows.h"
#include "support/csvreader.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif

namespace {
const QByteArray bom("\xEF\xBB\xBF");

QString rowFor(const QString &cognome, int n)
{
    Module1 quiz;
    for (int q = 1; q <= quiz.numeroDomande(); ++q)
        quiz.esatte[q] = qint16(q % TestRules::answersPerQuestion);
    for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
        quiz.estratte[i] = qint16(i);
        quiz.rispostedate[i] = i <= n % 26 ? quiz.esatte[i] : qint16(-1);
    }
    quiz.cognome = cognome;
    quiz.nome = QString::number(n);
    return ResultRow::row(quiz, Punteggio::calcola(quiz), QDateTime::currentDateTime());
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint64 deviceOf(const QString &path)
{
#ifdef Q_OS_LINUX
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_dev) : 0;
#else
    Q_UNUSED(path);
    return 0;
#endif
}

// The file system of the tests' own, mounted over `point` with `folder`
// behind it, as long as it lives.
class Mount
{
public:
    Mount(const QString &mode, const QString &folder, const QString &point)
        : m_mode(mode)
        , m_folder(folder)
        , m_point(point)
    {
    }
    ~Mount() { down(); }
    Q_DISABLE_COPY_MOVE(Mount)

    // Empty once mounted; otherwise why not.
    QString up()
    {
        const quint64 bare = deviceOf(m_point);
        m_daemon.start(QStringLiteral(LYING_FS), {m_mode, m_folder, m_point});
        if (!m_daemon.waitForStarted())
            return m_daemon.errorString();
        for (int i = 0; i < 200 && deviceOf(m_point) == bare; ++i) {
            if (m_daemon.state() != QProcess::Running)
                return QString::fromLocal8Bit(m_daemon.readAllStandardError()).trimmed();
            QThread::msleep(25);
        }
        return deviceOf(m_point) != bare ? QString() : QStringLiteral("the mount never came");
    }

    void down()
    {
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        QProcess::execute(QStringLiteral("fusermount3"),
                          {QStringLiteral("-u"), QStringLiteral("-z"), m_point});
        if (!m_daemon.waitForFinished(10000)) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }

private:
    QString m_mode;
    QString m_folder;
    QString m_point;
    QProcess m_daemon;
};
} // namespace

class TestResultsShare : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void copiesAtOnceThroughAShare_eachRowOnceAndOneHeader_data();
    void copiesAtOnceThroughAShare_eachRowOnceAndOneHeader();
    void unsafeFileSystem_rowsWaitAndTheStaffAreToldOnce_data();
    void unsafeFileSystem_rowsWaitAndTheStaffAreToldOnce();
    void sharePulledFromItsMountPoint_noFileWhereItWas();
    void shareInTheTableOfMounts_notMountedIsNoPlaceForAFile_data();
    void shareInTheTableOfMounts_notMountedIsNoPlaceForAFile();
    void emptyLockOnAShare_isOldByTheStaleTimeOnly();
    void lockMadeMeanwhileRefused_isAnotherCopysLock();
    void readBackFails_rowsWrittenOnceByTheNextStart();
    void writeHalfLost_nothingOfItLeftInTheFile();
    void moveCutShort_rowsFoundByTheirBytes_data();
    void moveCutShort_rowsFoundByTheirBytes();

private:
    // Mounts `mode` over the test's mount point; otherwise why it cannot
    // be mounted here.
    QString mount(const QString &mode);
    QString shared() const { return m_point + QStringLiteral("/risultati.csv"); }
    QString behind() const { return m_behind + QStringLiteral("/risultati.csv"); }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Mount> m_mount;
    QString m_behind;
    QString m_point;
};

void TestResultsShare::init()
{
    m_mount.reset();
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_behind = m_folder->filePath(QStringLiteral("server"));
    m_point = m_folder->filePath(QStringLiteral("condivisa"));
    QVERIFY(QDir().mkpath(m_behind));
    QVERIFY(QDir().mkpath(m_point));
}

QString TestResultsShare::mount(const QString &mode)
{
#ifndef LYING_FS
    Q_UNUSED(mode);
    return QStringLiteral("built without FUSE's library (libfuse3-dev): run scripts/install-deps.sh test");
#else
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
        return QStringLiteral("no /dev/fuse here: FUSE file systems cannot be mounted");
    if (QStandardPaths::findExecutable(QStringLiteral("fusermount3")).isEmpty())
        return QStringLiteral("fusermount3 is missing (fuse3): run scripts/install-deps.sh test");
    m_mount = std::make_unique<Mount>(mode, m_behind, m_point);
    const QString why = m_mount->up();
    return why.isEmpty() ? QString() : QStringLiteral("FUSE cannot mount here: ") + why;
#endif
}

// Skips the test, saying why, where the file system cannot be mounted.
#define MOUNT_OR_SKIP(mode) \
    do { \
        if (const QString why = mount(mode); !why.isEmpty()) \
            QSKIP(qPrintable(why)); \
    } while (false)

void TestResultsShare::copiesAtOnceThroughAShare_eachRowOnceAndOneHeader_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("mountEach");
    QTest::addRow("a share that works") << QStringLiteral("honest") << false;
    QTest::addRow("appending opens refused with EIO (smbnetfs)") << QStringLiteral("noappend") << false;
    QTest::addRow("writes where the file ended at open time (gvfs)") << QStringLiteral("openend") << false;
    QTest::addRow("each PC its own mount that keeps an old size (sshfs)")
            << QStringLiteral("oldsize") << true;
}

// Three PCs, each with its own data folder, append at once to one file on
// the share (through one mount, or each through its own). The file behind
// the share, as the server has it, holds the header once and every row
// once, each PC's in its order.
void TestResultsShare::copiesAtOnceThroughAShare_eachRowOnceAndOneHeader()
{
    QFETCH(QString, mode);
    QFETCH(bool, mountEach);
    MOUNT_OR_SKIP(mode);
    QStringList points{m_point, m_point, m_point};
    std::vector<std::unique_ptr<Mount>> others;
    for (int c = 2; mountEach && c <= 3; ++c) {
        points[c - 1] = m_folder->filePath(QStringLiteral("condivisa%1").arg(c));
        QVERIFY(QDir().mkpath(points[c - 1]));
        others.push_back(std::make_unique<Mount>(mode, m_behind, points[c - 1]));
        QCOMPARE(others.back()->up(), QString());
    }
    constexpr int copies = 3;
    constexpr int rows = 40;
    QList<QProcess *> probes;
    for (int c = 1; c <= copies; ++c) {
        auto *probe = new QProcess(this);
        QProcessEnvironment pc = QProcessEnvironment::systemEnvironment();
        pc.insert(QStringLiteral("XDG_DATA_HOME"), m_folder->filePath(QStringLiteral("pc%1").arg(c)));
        probe->setProcessEnvironment(pc);
        probe->start(QStringLiteral(RESULTS_PROBE),
                     {QStringLiteral("append"), QString::number(rows), QStringLiteral("COPIA%1").arg(c),
                      QStringLiteral("--risultati"), points[c - 1] + QStringLiteral("/risultati.csv")});
        probes.append(probe);
    }
    for (QProcess *probe : probes) {
        QVERIFY(probe->waitForFinished(120000));
        QCOMPARE(QString::fromUtf8(probe->readAllStandardOutput()).trimmed(), QStringLiteral("all written"));
        delete probe;
    }
    const QByteArray bytes = contents(behind());
    QVERIFY(bytes.startsWith(bom));
    QCOMPARE(bytes.count(ResultRow::header().toUtf8()), 1);
    const CsvTable t = readCsv(QString::fromUtf8(bytes.mid(bom.size())));
    QCOMPARE(t.error, QString());
    QCOMPARE(t.rows.size(), 1 + copies * rows);
    QList<int> next(copies + 1, 1);
    for (qsizetype r = 1; r < t.rows.size(); ++r) {
        const QStringList &row = t.rows.at(r);
        QCOMPARE(row.size(), ResultRow::columns);
        const int copy = row.at(1).mid(5).toInt();
        QVERIFY2(copy >= 1 && copy <= copies, qPrintable(row.at(1)));
        QCOMPARE(row.at(2), u'\'' + QString::number(next[copy]++));
    }
}

void TestResultsShare::unsafeFileSystem_rowsWaitAndTheStaffAreToldOnce_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("why");
    QTest::addRow("bytes that come back changed")
            << QStringLiteral("garble")
            << QStringLiteral("riletto subito dopo, il file non contiene quello che vi è stato scritto");
    QTest::addRow("every write failing with EIO") << QStringLiteral("eio") << qt_error_string(EIO);
}

// The start-up check writes the new file's header, and finds the file
// system unsafe: the staff are told once, in the start-up box, with the
// file, the reason and where the rows wait; every row then waits on this
// PC. A later start on a share that works writes them.
void TestResultsShare::unsafeFileSystem_rowsWaitAndTheStaffAreToldOnce()
{
    QFETCH(QString, mode);
    QFETCH(QString, why);
    MOUNT_OR_SKIP(mode);
    const QString waiting = m_folder->filePath(QStringLiteral("pc/risultati in attesa.json"));
    {
        ResultsFile file(shared(), ResultRow::header(), waiting);
        const QString notice = ResultsNotices::atStart(file);
        QVERIFY2(notice.contains(QDir::toNativeSeparators(shared())), qPrintable(notice));
        QVERIFY2(notice.contains(QStringLiteral("non si può scrivere in modo sicuro: ")), qPrintable(notice));
        QVERIFY2(notice.contains(why), qPrintable(notice));
        QVERIFY2(notice.contains(QDir::toNativeSeparators(waiting)), qPrintable(notice));
        QCOMPARE(ResultsNotices::unsafeOnce(file), QString());
        const QByteArray before = contents(behind());
        file.append(rowFor(QStringLiteral("ATTESA"), 1));
        file.append(rowFor(QStringLiteral("ATTESA"), 2));
        QCOMPARE(file.unwritten(), 2);
        QCOMPARE(file.onlyInMemory(), 0);
        QVERIFY2(file.problem().contains(why), qPrintable(file.problem()));
        QCOMPARE(ResultsNotices::unsafeOnce(file), QString());
        // Nothing more went to the share.
        QCOMPARE(contents(behind()), before);
    }
    m_mount.reset();
    QCOMPARE(mount(QStringLiteral("honest")), QString());
    QFile::remove(behind());
    ResultsFile again(shared(), ResultRow::header(), waiting);
    QVERIFY2(again.check(), qPrintable(again.problem()));
    QCOMPARE(again.earlier().written, 2);
    const CsvTable t = readCsv(QString::fromUtf8(contents(behind()).mid(bom.size())));
    QCOMPARE(t.rows.size(), 3);
    QCOMPARE(t.rows.at(1).value(2), QStringLiteral("'1"));
    QCOMPARE(t.rows.at(2).value(2), QStringLiteral("'2"));
}

// The share goes from its mount point while the program runs: the folder
// is then the bare mount point on this PC's disk. No file is made there;
// the rows wait, said so, and go to the share once it is back.
void TestResultsShare::sharePulledFromItsMountPoint_noFileWhereItWas()
{
    MOUNT_OR_SKIP(QStringLiteral("honest"));
    const QString waiting = m_folder->filePath(QStringLiteral("pc/risultati in attesa.json"));
    ResultsFile file(shared(), ResultRow::header(), waiting);
    QVERIFY2(file.check(), qPrintable(file.problem()));
    file.append(rowFor(QStringLiteral("PRIMA"), 1));
    QCOMPARE(file.unwritten(), 0);

    m_mount->down();
    QVERIFY(!QFileInfo::exists(shared()));
    file.append(rowFor(QStringLiteral("FUORI"), 2));
    file.append(rowFor(QStringLiteral("FUORI"), 3));
    QCOMPARE(file.unwritten(), 2);
    QCOMPARE(file.problem(), QStringLiteral("la cartella dei risultati non è raggiungibile"));
    QCOMPARE(QDir(m_point).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    m_mount.reset();
    QCOMPARE(mount(QStringLiteral("honest")), QString());
    file.append(rowFor(QStringLiteral("DOPO"), 4));
    QCOMPARE(file.problem(), QString());
    QCOMPARE(file.unwritten(), 0);
    const CsvTable t = readCsv(QString::fromUtf8(contents(behind()).mid(bom.size())));
    QCOMPARE(t.error, QString());
    QStringList names;
    for (const QStringList &row : t.rows)
        names.append(row.value(1) + row.value(2));
    QCOMPARE(names,
             (QStringList{QStringLiteral("CognomeNome"), QStringLiteral("PRIMA'1"), QStringLiteral("FUORI'2"),
                          QStringLiteral("FUORI'3"), QStringLiteral("DOPO'4")}));
}

void TestResultsShare::shareInTheTableOfMounts_notMountedIsNoPlaceForAFile_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("inside");
    QTest::addColumn<bool>("mounted");
    QTest::addColumn<bool>("bare");
    QTest::addRow("a CIFS share, not mounted")
            << QStringLiteral("cifs") << QStringLiteral("condivisa") << QString() << false << true;
    QTest::addRow("a CIFS share, mounted")
            << QStringLiteral("cifs") << QStringLiteral("condivisa") << QString() << true << false;
    QTest::addRow("a folder inside a share, not mounted")
            << QStringLiteral("cifs") << QStringLiteral("condivisa") << QStringLiteral("/lab") << false
            << true;
    QTest::addRow("a mount point with a blank, written \\040")
            << QStringLiteral("nfs4") << QStringLiteral("con divisa") << QString() << false << true;
    QTest::addRow("an sshfs mount, not mounted")
            << QStringLiteral("fuse.sshfs") << QStringLiteral("condivisa") << QString() << false << true;
    QTest::addRow("a disk of this PC, not mounted")
            << QStringLiteral("ext4") << QStringLiteral("condivisa") << QString() << false << false;
}

// The server away when the PC started (a share in /etc/fstab with
// "nofail"): the folder is the bare mount point even at start-up, and is
// told so; mounted, it is the share.
void TestResultsShare::shareInTheTableOfMounts_notMountedIsNoPlaceForAFile()
{
    QFETCH(QString, type);
    QFETCH(QString, point);
    QFETCH(QString, inside);
    QFETCH(bool, mounted);
    QFETCH(bool, bare);
    const QString where = m_folder->filePath(point);
    QVERIFY(QDir().mkpath(where + inside));
    const QString fstab = m_folder->filePath(QStringLiteral("fstab"));
    {
        QFile table(fstab);
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write("# the school's server\nUUID=1234 / ext4 defaults 0 1\n//server/risultati "
                    + QFile::encodeName(where).replace(" ", "\\040") + "  " + type.toUtf8()
                    + " credentials=/etc/quiz-credenziali,nofail 0 0\n");
    }
    if (mounted)
        MOUNT_OR_SKIP(QStringLiteral("honest"));
    QCOMPARE(SharedFile::shareNotMounted(where + inside, fstab), bare);
    QVERIFY(!SharedFile::shareNotMounted(m_behind, fstab));
}

// A lock file that reads empty: on this PC's disk a crash between making
// and writing it, taken after a second; on a share it may be another PC's
// whose bytes this PC's mount does not show yet (sshfs keeps the size it
// saw), so only the time that makes any lock old makes it old.
void TestResultsShare::emptyLockOnAShare_isOldByTheStaleTimeOnly()
{
    MOUNT_OR_SKIP(QStringLiteral("honest"));
    const QString lock = shared() + QStringLiteral(".lock");
    auto emptyLock = [&lock](int age) {
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-age),
                                 QFileDevice::FileModificationTime));
    };
    emptyLock(10);
    {
        ResultsFile file(shared(), ResultRow::header());
        QVERIFY(!file.check());
        QVERIFY2(file.problem().contains(QStringLiteral("occupato da un'altra copia")),
                 qPrintable(file.problem()));
    }
    emptyLock(AppendLock::staleAfterSeconds + 30);
    ResultsFile file(shared(), ResultRow::header());
    QVERIFY2(file.check(), qPrintable(file.problem()));
    QVERIFY(!QFile::exists(lock));
}

// sshfs refuses to make a lock file that another PC made after this one
// last looked, as it would refuse a folder closed to it. The lock is still
// the other PC's: nothing is written while it is there.
void TestResultsShare::lockMadeMeanwhileRefused_isAnotherCopysLock()
{
    MOUNT_OR_SKIP(QStringLiteral("lateexists"));
    {
        QFile other(behind() + QStringLiteral(".lock"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("Quiz Informatica\ncomputer=ALTRO-PC\nprocesso=4242\navvio=x\nsegno=y\nora=z\n");
    }
    {
        const AppendLock lock(shared() + QStringLiteral(".lock"), 100);
        QVERIFY(!lock.holdsFile());
        QVERIFY2(lock.problem().contains(QStringLiteral("occupato da un'altra copia")), qPrintable(lock.problem()));
    }
    const QString waiting = m_folder->filePath(QStringLiteral("pc/risultati in attesa.json"));
    ResultsFile file(shared(), ResultRow::header(), waiting);
    const QString row = rowFor(QStringLiteral("BLOCCO"), 1);
    file.append(row);
    QCOMPARE(file.unwritten(), 1);
    QVERIFY(!QFileInfo::exists(behind()));
    // The other PC is done: the row goes out.
    QVERIFY(QFile::remove(behind() + QStringLiteral(".lock")));
    QVERIFY2(file.retry(), qPrintable(file.problem()));
    QCOMPARE(contents(behind()).count(ResultRow::guarded(row).toUtf8()), 1);
}

// The server takes the rows and goes away before they can be read back:
// they may be in the file or not. They wait, and the next start looks for
// them there before it writes them: each row is in the file once, the one
// that had waited already and the one new to the file alike.
void TestResultsShare::readBackFails_rowsWrittenOnceByTheNextStart()
{
    const QString waiting = m_folder->filePath(QStringLiteral("pc/risultati in attesa.json"));
    const QByteArray head = bom + ResultRow::header().toUtf8();
    {
        QFile file(behind());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(head), head.size());
    }
    const QString first = rowFor(QStringLiteral("INCERTA"), 1);
    const QString second = rowFor(QStringLiteral("INCERTA"), 2);
    WaitingRows::Contents kept;
    kept.rows.append({shared(), first});
    QString problem;
    QVERIFY2(WaitingRows::save(waiting, kept, problem), qPrintable(problem));
    MOUNT_OR_SKIP(QStringLiteral("readgone"));
    QString why;
    {
        ResultsFile file(shared(), ResultRow::header(), waiting);
        file.append(second);
        why = file.problem();
        QVERIFY2(why.contains(QDir::toNativeSeparators(shared())), qPrintable(why));
        QCOMPARE(file.unwritten(), 2);
        QCOMPARE(file.onlyInMemory(), 0);
        // They went to the server all the same.
        QVERIFY(contents(behind()).contains((first + second).toUtf8()));
    }
    m_mount.reset();
    QCOMPARE(mount(QStringLiteral("honest")), QString());
    ResultsFile again(shared(), ResultRow::header(), waiting);
    QVERIFY2(again.check(), qPrintable(again.problem()));
    QCOMPARE(again.unwritten(), 0);
    QCOMPARE(again.earlier().written, 2);
    const QByteArray after = contents(behind());
    QCOMPARE(after.count(first.toUtf8()), 1);
    QCOMPARE(after.count(second.toUtf8()), 1);
    QCOMPARE(after.size(), head.size() + (first + second).toUtf8().size());
    // No read came back: nothing says the file system changes what it keeps.
    QVERIFY2(why.contains(QStringLiteral("non ha risposto")), qPrintable(why));
}

// The server keeps only the first half of a row and says it took it all:
// the read-back finds that only bytes of this copy's own follow the end
// it found, and takes them back. No half row stays in the file; the row
// waits, and goes out whole at the next start.
void TestResultsShare::writeHalfLost_nothingOfItLeftInTheFile()
{
    const QString waiting = m_folder->filePath(QStringLiteral("pc/risultati in attesa.json"));
    const QByteArray head = bom + ResultRow::header().toUtf8();
    {
        QFile file(behind());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(head), head.size());
    }
    const QString row = rowFor(QStringLiteral("METÀ"), 1);
    MOUNT_OR_SKIP(QStringLiteral("halfwrite"));
    {
        ResultsFile file(shared(), ResultRow::header(), waiting);
        file.append(row);
        QCOMPARE(file.unwritten(), 1);
        QCOMPARE(file.onlyInMemory(), 0);
        QCOMPARE(contents(behind()), head);
    }
    m_mount.reset();
    QCOMPARE(mount(QStringLiteral("honest")), QString());
    ResultsFile again(shared(), ResultRow::header(), waiting);
    QVERIFY2(again.check(), qPrintable(again.problem()));
    QCOMPARE(again.unwritten(), 0);
    QCOMPARE(contents(behind()), head + ResultRow::guarded(row).toUtf8());
}

void TestResultsShare::moveCutShort_rowsFoundByTheirBytes_data()
{
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("shift");
    QTest::addColumn<bool>("sameRows");
    QTest::addRow("written, where the note says") << true << 0 << true;
    QTest::addRow("written, the end seen short by a cache") << true << -40 << true;
    QTest::addRow("written, the end seen long by a cache") << true << 300 << true;
    QTest::addRow("never written") << false << 0 << true;
    QTest::addRow("written, but the waiting rows are not those moved") << true << 0 << false;
}

// A kill just past a move, on a share whose cache told the end wrong: the
// note's offset is not where the rows went. The next start finds them by
// their bytes and takes them out, or writes them when they are not there;
// rows that are not the ones the note's fingerprint names are never taken
// out for them.
void TestResultsShare::moveCutShort_rowsFoundByTheirBytes()
{
    QFETCH(bool, written);
    QFETCH(int, shift);
    QFETCH(bool, sameRows);
    const QString path = behind();
    const QString waiting = m_folder->filePath(QStringLiteral("pc/risultati in attesa.json"));
    QStringList rows;
    for (int n = 1; n <= 3; ++n)
        rows.append(rowFor(QStringLiteral("MOSSA"), n));
    const QByteArray head = bom + ResultRow::header().toUtf8();
    QByteArray moved;
    for (const QString &row : rows)
        moved += ResultRow::guarded(row).toUtf8();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(head + (written ? moved : QByteArray()));
    }
    WaitingRows::Contents kept;
    for (const QString &row : rows)
        kept.rows.append({path, row});
    const QString fingerprint = QString::fromLatin1(
            QCryptographicHash::hash(sameRows ? moved : moved + "x", QCryptographicHash::Sha256).toHex());
    kept.setMove({path, head.size() + shift, 3, fingerprint});
    QString problem;
    QVERIFY2(WaitingRows::save(waiting, kept, problem), qPrintable(problem));

    ResultsFile file(path, ResultRow::header(), waiting);
    QVERIFY2(file.check(), qPrintable(file.problem()));
    QCOMPARE(file.unwritten(), 0);
    // What the staff are told: all three are in the file now.
    QCOMPARE(file.earlier().found, 3);
    QCOMPARE(file.earlier().written, 3);
    const QByteArray after = contents(path);
    const qsizetype times = after.count(ResultRow::guarded(rows.first()).toUtf8());
    QCOMPARE(times, written && !sameRows ? 2 : 1);
    QCOMPARE(after.count(moved), written && !sameRows ? 2 : 1);
}

QTEST_GUILESS_MAIN(TestResultsShare)
#include "tst_resultsshare.moc"
