// SPDX-License-Identifier: GPL-3.0-or-later
// The test kept on the disk by processes of its own: two copies of the
// program at once, the system's clock moved between a cut and the next
// start, and a kill at every system call of a save.
#include "results/kepttest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
[[maybe_unused]] QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestKeptCopies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void twoCopies_neverTakeEachOthersTest();
    void clockMovedBetweenCutAndStart_timeLeftTheSame_data();
    void clockMovedBetweenCutAndStart_timeLeftTheSame();
    void killAtEveryCallOfASave_leavesOldOrNew_data();
    void killAtEveryCallOfASave_leavesOldOrNew();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path() const { return m_dir->filePath(QStringLiteral("prova in corso.json")); }
    // What keptprobe says, run with `args`.
    QString probe(const QStringList &args) const;
};

void TestKeptCopies::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestKeptCopies::probe(const QStringList &args) const
{
    QProcess p;
    p.start(QStringLiteral(KEPT_PROBE), args);
    if (!p.waitForFinished(30000))
        return QStringLiteral("timeout");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A copy that runs keeps its file locked: a second copy started beside it
// takes a file of its own and never offers the first one's test; once the
// first copy is gone, its test is offered.
void TestKeptCopies::twoCopies_neverTakeEachOthersTest()
{
    QProcess first;
    first.start(QStringLiteral(KEPT_PROBE), {QStringLiteral("hold"), path(), QStringLiteral("7")});
    QVERIFY(first.waitForReadyRead(30000));
    QCOMPARE(QString::fromUtf8(first.readLine()).trimmed(),
             QStringLiteral("saved ") + QDir::toNativeSeparators(path()));

    QString second = probe({QStringLiteral("save"), path(), QStringLiteral("3")});
    QVERIFY2(second.startsWith(QStringLiteral("saved ")) && !second.endsWith(QStringLiteral("corso.json")),
             qPrintable(second));
    // The second copy's own test is found by a copy that comes after it
    // while the first still runs, and the first's is not.
    QCOMPARE(probe({QStringLiteral("find"), path()}), QStringLiteral("found 3"));

    first.closeWriteChannel();
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(probe({QStringLiteral("find"), path()}), QStringLiteral("found 7"));
}

void TestKeptCopies::clockMovedBetweenCutAndStart_timeLeftTheSame_data()
{
    QTest::addColumn<QString>("atCut");
    QTest::addColumn<QString>("atStart");
    QTest::addRow("moved back a day") << "+0"
                                      << "-1d";
    QTest::addRow("moved forward a year") << "+0"
                                          << "+365d";
    QTest::addRow("forward, then back") << "+2h"
                                        << "-3h";
}

// The time left is kept as time left, never as a time of day: the system's
// clock set back or forward between the cut and the next start (libfaketime
// moves it for the probe alone) changes nothing of it.
void TestKeptCopies::clockMovedBetweenCutAndStart_timeLeftTheSame()
{
#ifdef Q_OS_LINUX
    QFETCH(QString, atCut);
    QFETCH(QString, atStart);
    const QString faketime = QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");
    if (!QFile::exists(faketime))
        QSKIP("libfaketime is missing: run scripts/install-deps.sh test");
    auto run = [&](const QString &offset, const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), faketime);
        env.insert(QStringLiteral("FAKETIME"), offset);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KEPT_PROBE), args);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    QVERIFY(run(atCut, {QStringLiteral("save"), path(), QStringLiteral("8")})
                    .startsWith(QStringLiteral("saved")));
    QCOMPARE(run(atStart, {QStringLiteral("find"), path()}), QStringLiteral("found 8"));
    KeptTest kept(path());
    QVERIFY(kept.claim());
    const KeptTest::Found found = kept.find();
    QVERIFY(found.test);
    QCOMPARE(found.test->msLeft, qint64(600000));
#else
    QSKIP("libfaketime is Linux's");
#endif
}

void TestKeptCopies::killAtEveryCallOfASave_leavesOldOrNew_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("when");
    // A save writes the lock (at the claim) and the new contents beside the
    // file, flushes them, renames them over the old file and flushes the
    // folder (write 3 and flush 3 come after it all).
    for (int n = 1; n <= 3; ++n)
        QTest::addRow("killed at write %d", n) << QStringLiteral("write") << n;
    for (int n = 1; n <= 3; ++n)
        QTest::addRow("killed at flush %d", n) << QStringLiteral("fsync") << n;
    QTest::addRow("killed as the new contents take the name") << QStringLiteral("rename") << 1;
    // The new contents are written unnamed, then linked beside the file.
    for (int n = 1; n <= 2; ++n)
        QTest::addRow("killed at link %d", n) << QStringLiteral("linkat") << n;
}

// The kill comes at the call, through strace's fault injection: the next
// start finds the test at the step before (6) or the step after (7), never
// a broken file, and nothing left beside it.
void TestKeptCopies::killAtEveryCallOfASave_leavesOldOrNew()
{
#ifdef Q_OS_LINUX
    QFETCH(QString, call);
    QFETCH(int, when);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is missing: run scripts/install-deps.sh test");
    QVERIFY(probe({QStringLiteral("save"), path(), QStringLiteral("6")}).startsWith(QStringLiteral("saved")));
    const QByteArray before = readAll(path());
    QProcess traced;
    traced.start(strace,
                 {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                  QStringLiteral("/dev/null"), QStringLiteral("-e"), QStringLiteral("trace=%1").arg(call),
                  QStringLiteral("-e"), QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call).arg(when),
                  QStringLiteral(KEPT_PROBE), QStringLiteral("save"), path(), QStringLiteral("7")});
    QVERIFY(traced.waitForFinished(60000));
    const bool killed = !traced.readAllStandardOutput().contains("saved");
    // The next start comes later: a lock that the kill left half written is
    // then no copy still starting.
    for (const QString &name : QDir(m_dir->path()).entryList({QStringLiteral("*.lock")}, QDir::Files)) {
        QFile lock(m_dir->filePath(name));
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                 QFileDevice::FileModificationTime));
    }
    const QString found = probe({QStringLiteral("find"), path()});
    QVERIFY2(found == u"found 6" || found == u"found 7", qPrintable(found));
    // A save that went through is the new step; a kill before the rename
    // leaves the old bytes as they were.
    if (!killed)
        QCOMPARE(found, QStringLiteral("found 7"));
    if (found == u"found 6")
        QCOMPARE(readAll(path()), before);
    const QStringList left = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left.filter(QStringLiteral(".json.")).filter(QStringLiteral("illeggibile")), QStringList());
    QVERIFY2(left.filter(QRegularExpression(QStringLiteral("json\\.[^l]"))).isEmpty(),
             qPrintable(left.join(u'|')));
#else
    QSKIP("strace's fault injection is Linux's");
#endif
}

QTEST_GUILESS_MAIN(TestKeptCopies)
#include "tst_keptcopies.moc"
