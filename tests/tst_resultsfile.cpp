// SPDX-License-Identifier: GPL-3.0-or-later
// The results file on a real disk: what a new file and an old one look
// like after an append, rows that wait while the file cannot be written,
// and what only other processes can show: copies of the program appending
// at once, a program killed with its result on view, a full disk and a
// folder its user may not write in.
#include "core/module1.h"
#include "core/punteggio.h"
#include "results/resultrow.h"
#include "results/resultsfile.h"
#include "support/csvreader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace {
const QByteArray bom("\xEF\xBB\xBF");

QString rowFor(const QString &cognome, int right)
{
    Module1 quiz;
    for (int q = 1; q <= quiz.numeroDomande(); ++q)
        quiz.esatte[q] = qint16(q % TestRules::answersPerQuestion);
    for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
        quiz.estratte[i] = qint16(i);
        quiz.rispostedate[i] = i <= right ? quiz.esatte[i] : qint16(-1);
    }
    quiz.minutirimasti = 4;
    quiz.cognome = cognome;
    return ResultRow::row(quiz, Punteggio::calcola(quiz), QDateTime::currentDateTime());
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file as a spreadsheet reads it: the mark, then well-formed lines.
CsvTable table(const QString &path)
{
    const QByteArray bytes = contents(path);
    if (!bytes.startsWith(bom))
        return {{}, QStringLiteral("no byte-order mark")};
    return readCsv(QString::fromUtf8(bytes.mid(bom.size())));
}

QStringList surnames(const CsvTable &t)
{
    QStringList out;
    for (const QStringList &row : t.rows)
        out.append(row.value(1));
    return out;
}
} // namespace

class TestResultsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void newFile_markHeaderThenOneLinePerAppend();
    void existingFile_isOnlyAppendedTo_data();
    void existingFile_isOnlyAppendedTo();
    void folderGoneAfterStart_rowsWaitAndGoOutInOrder();
    void pathThatCannotBeAFile_checkTellsWhy();

    void copiesAppendingAtOnce_neitherInterleaveNorLose();
    void killedWithItsResultOnView_leavesTheRowWhole();
    void fullDisk_takesBackThePartAndWritesBothLaterInOrder();
    void readOnlyFolder_checkFailsAndTheRowWaits();

private:
    QString path() const { return m_folder->filePath(QStringLiteral("risultati.csv")); }
    // The probe with these words and the file; its output once it ended.
    QString runProbe(const QStringList &words, bool asNobody = false);

    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestResultsFile::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

QString TestResultsFile::runProbe(const QStringList &words, bool asNobody)
{
    QProcess probe;
    QString program = QStringLiteral(RESULTS_PROBE);
#ifdef Q_OS_UNIX
    // Permissions do not stop root, so root lets the probe run as nobody.
    // The build may sit where nobody may not go (root's home is 0700), so
    // nobody runs a copy in the temporary folder, beside the results.
    QTemporaryDir copyFolder;
    if (asNobody && ::geteuid() == 0) {
        const QString copy = copyFolder.filePath(QStringLiteral("resultsprobe"));
        const QFileDevice::Permissions everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                | QFileDevice::ReadOther | QFileDevice::ExeOther;
        if (!copyFolder.isValid() || !QFile::copy(program, copy) || !QFile::setPermissions(copy, everyone)
            || !QFile::setPermissions(copyFolder.path(), everyone))
            return QStringLiteral("could not copy the probe to ") + copyFolder.path();
        program = copy;
        probe.setWorkingDirectory(copyFolder.path());
        probe.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
        });
    }
#else
    Q_UNUSED(asNobody);
#endif
    probe.start(program, words + QStringList{QStringLiteral("--risultati"), path()});
    if (!probe.waitForFinished(60000))
        return QStringLiteral("probe did not finish: ") + probe.errorString();
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

void TestResultsFile::newFile_markHeaderThenOneLinePerAppend()
{
    ResultsFile file(path(), ResultRow::header());
    const QString first = rowFor(QStringLiteral("ROSSI"), 20);
    const QString second = rowFor(QStringLiteral("BIANCHI"), 3);
    file.append(first);
    file.append(second);
    QCOMPARE(file.unwritten(), 0);
    QCOMPARE(file.problem(), QString());
    QCOMPARE(contents(path()), bom + (ResultRow::header() + first + second).toUtf8());
    QVERIFY(!QFile::exists(path() + QStringLiteral(".lock")));
}

void TestResultsFile::existingFile_isOnlyAppendedTo_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("between");
    const QByteArray older = bom + "Data;Cognome;Nome;Esito\r\n2024-05-02T10:00:00+02:00;VERDI;;superato\r\n";
    QTest::addRow("an older header") << older << QByteArray();
    // The release before the column naming the questions: its header stays,
    // and the new lines only have that field more.
    QString previous = ResultRow::header();
    previous.chop(QStringLiteral(";Domande usate\r\n").size());
    QTest::addRow("the header before the question-set column") << bom + previous.toUtf8() + "\r\n"
                    + rowFor(QStringLiteral("BIANCHI"), 20).section(u';', 0, -2).toUtf8()
                    + "\r\n" << QByteArray();
    QTest::addRow("no byte-order mark, LF only") << QByteArray("vecchio;file\nuno;due\n") << QByteArray();
    QTest::addRow("last line without its line end")
            << QByteArray("vecchio;file\r\nuno;due") << QByteArray("\r\n");
    // An empty sheet saved by a spreadsheet: the header is still missing.
    QTest::addRow("only the mark") << bom << ResultRow::header().toUtf8();
}

// Whatever a file already holds stays byte for byte: nothing is rewritten,
// and a file with lines gets no header; the new row only follows on a line
// of its own.
void TestResultsFile::existingFile_isOnlyAppendedTo()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, between);
    {
        QFile old(path());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    ResultsFile file(path(), ResultRow::header());
    QVERIFY(file.check());
    const QString row = rowFor(QStringLiteral("NERI"), 12);
    file.append(row);
    QCOMPARE(file.unwritten(), 0);
    QCOMPARE(contents(path()), before + between + row.toUtf8());
}

// The stick is pulled out after start-up: rows wait, in memory and in
// order. An empty folder by the same name (a bare mount point, a share
// that answers with nothing) is not where the file was: no file is made
// there, and the rows go on waiting. Once the file is back, the next
// append writes them all ahead of its own.
void TestResultsFile::folderGoneAfterStart_rowsWaitAndGoOutInOrder()
{
    const QString folder = m_folder->filePath(QStringLiteral("chiavetta"));
    QVERIFY(QDir().mkpath(folder));
    const QString where = folder + QStringLiteral("/risultati.csv");
    ResultsFile file(where, ResultRow::header());
    QVERIFY(file.check());
    const QByteArray onTheStick = contents(where);
    QCOMPARE(onTheStick, bom + ResultRow::header().toUtf8());

    QVERIFY(QDir(folder).removeRecursively());
    file.append(rowFor(QStringLiteral("PRIMO"), 1));
    QCOMPARE(file.unwritten(), 1);
    QVERIFY(!file.problem().isEmpty());
    file.append(rowFor(QStringLiteral("SECONDO"), 2));
    QCOMPARE(file.unwritten(), 2);
    QVERIFY(!file.retry());
    QVERIFY(!QFileInfo::exists(folder)); // a missing folder is not made behind the staff's back

    QVERIFY(QDir().mkpath(folder));
    file.append(rowFor(QStringLiteral("TERZO"), 3));
    QCOMPARE(file.unwritten(), 3);
    QCOMPARE(file.problem(), QStringLiteral("la cartella dei risultati non è raggiungibile"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    {
        QFile back(where);
        QVERIFY(back.open(QIODevice::WriteOnly));
        back.write(onTheStick);
    }
    file.append(rowFor(QStringLiteral("QUARTO"), 4));
    QCOMPARE(file.unwritten(), 0);
    QCOMPARE(file.problem(), QString());
    const CsvTable t = table(where);
    QCOMPARE(t.error, QString());
    QCOMPARE(surnames(t),
             (QStringList{QStringLiteral("Cognome"), QStringLiteral("PRIMO"), QStringLiteral("SECONDO"),
                          QStringLiteral("TERZO"), QStringLiteral("QUARTO")}));
}

// A path whose folder is a file fails for everyone, root included; the
// reason is the system's.
void TestResultsFile::pathThatCannotBeAFile_checkTellsWhy()
{
    const QString blocker = m_folder->filePath(QStringLiteral("un-file"));
    {
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString where = blocker + QStringLiteral("/risultati.csv");
    ResultsFile file(where, ResultRow::header());
    QVERIFY(!file.check());
    QFile same(where);
    QVERIFY(!same.open(QIODevice::WriteOnly | QIODevice::Append));
    QCOMPARE(file.problem(), same.errorString());
    QCOMPARE(file.location(), QDir::toNativeSeparators(where));
    file.append(rowFor(QStringLiteral("ATTESA"), 9));
    QCOMPARE(file.unwritten(), 1);
}

// Four copies of the program append 250 rows each at the same time: the
// file holds the header once and all thousand rows, each whole and each
// copy's in its own order.
void TestResultsFile::copiesAppendingAtOnce_neitherInterleaveNorLose()
{
    constexpr int copies = 4;
    constexpr int rows = 250;
    QList<QProcess *> probes;
    for (int c = 1; c <= copies; ++c) {
        auto *probe = new QProcess(this);
        probe->start(QStringLiteral(RESULTS_PROBE),
                     {QStringLiteral("append"), QString::number(rows), QStringLiteral("COPIA%1").arg(c),
                      QStringLiteral("--risultati"), path()});
        probes.append(probe);
    }
    for (QProcess *probe : probes) {
        QVERIFY(probe->waitForFinished(120000));
        QCOMPARE(QString::fromUtf8(probe->readAllStandardOutput()).trimmed(), QStringLiteral("all written"));
        QCOMPARE(probe->exitCode(), 0);
        delete probe;
    }

    const CsvTable t = table(path());
    QCOMPARE(t.error, QString());
    QCOMPARE(t.rows.size(), 1 + copies * rows);
    QCOMPARE(t.rows.first().join(u';') + QStringLiteral("\r\n"), ResultRow::header());
    QList<int> next(copies + 1, 1);
    for (qsizetype r = 1; r < t.rows.size(); ++r) {
        const QStringList &row = t.rows.at(r);
        QCOMPARE(row.size(), ResultRow::columns);
        QCOMPARE(row.at(3), QStringLiteral("'=1+1;\"Liceo\"\r\nVarnelo"));
        QVERIFY2(row.at(1).startsWith(QStringLiteral("COPIA")), qPrintable(row.at(1)));
        const int copy = row.at(1).mid(5).toInt();
        // The names are numbers, which the file keeps as text.
        QCOMPARE(row.at(2), u'\'' + QString::number(next[copy]++));
    }
    for (int c = 1; c <= copies; ++c)
        QCOMPARE(next[c], rows + 1);
}

// SIGKILL gives the process no chance to flush anything: what is in the
// file is what the result screen's load had written before it appeared.
void TestResultsFile::killedWithItsResultOnView_leavesTheRowWhole()
{
#ifdef Q_OS_UNIX
    QProcess probe;
    probe.start(QStringLiteral(RESULTS_PROBE),
                {QStringLiteral("candidate"), QStringLiteral("--risultati"), path()});
    QVERIFY(probe.waitForStarted());
    QByteArray said;
    while (!said.contains('\n') && probe.waitForReadyRead(30000))
        said += probe.readAllStandardOutput();
    // The screen follows the PC's settings, the file is always in Italian.
    QCOMPARE(QString::fromUtf8(said).trimmed(),
             QStringLiteral("result on view: ") + Punteggio::testoPercentuale(100, QLocale(QLocale::Italian, QLocale::Italy)));
    probe.kill(); // SIGKILL
    QVERIFY(probe.waitForFinished());
    QCOMPARE(probe.exitStatus(), QProcess::CrashExit);

    const CsvTable t = table(path());
    QCOMPARE(t.error, QString());
    QCOMPARE(t.rows.size(), 2);
    const QStringList &row = t.rows.at(1);
    QCOMPARE(row.size(), ResultRow::columns);
    QCOMPARE(row.mid(1, 11),
             (QStringList{QStringLiteral("ROSSI"), QStringLiteral("MARIA"), QStringLiteral("Varnelo"),
                          QStringLiteral("superato"), QString::number(TestRules::maximum), QStringLiteral("100,00"),
                          QString::number(TestRules::questionsPerTest), QStringLiteral("0"), QStringLiteral("0"),
                          QStringLiteral("%1 domande").arg(TestRules::questionsPerTest), QStringLiteral("0")}));
#else
    QSKIP("SIGKILL is a POSIX signal");
#endif
}

// A file size limit stands in for a full disk: the write that crosses it
// fails part-way. The part is taken back, the row waits, and once there
// is room both rows follow the header, whole and in order.
void TestResultsFile::fullDisk_takesBackThePartAndWritesBothLaterInOrder()
{
#ifdef Q_OS_UNIX
    const QStringList said = runProbe({QStringLiteral("full")}).split(u'\n');
    QCOMPARE(said.size(), 2);
    const QString headerSize = QString::number(bom.size() + ResultRow::header().toUtf8().size());
    QVERIFY2(said.at(0).startsWith(
                     QStringLiteral("full: unwritten 1, size %1, was %1, problem ").arg(headerSize)),
             qPrintable(said.at(0)));
    QVERIFY(said.at(0).size()
            > QStringLiteral("full: unwritten 1, size %1, was %1, problem ").arg(headerSize).size());
    QCOMPARE(said.at(1), QStringLiteral("room again: unwritten 0"));
    const CsvTable t = table(path());
    QCOMPARE(t.error, QString());
    QCOMPARE(t.rows.size(), 3);
    QCOMPARE(t.rows.at(1).mid(1, 2), (QStringList{QStringLiteral("PIENO"), QStringLiteral("UNO")}));
    QCOMPARE(t.rows.at(2).mid(1, 2), (QStringList{QStringLiteral("PIENO"), QStringLiteral("DUE")}));
#else
    QSKIP("the size limit that stands in for a full disk is POSIX");
#endif
}

// A folder its user may only read: the check says so in the system's
// words, and the row waits rather than vanish. As root, the probe runs as
// nobody, since permissions do not stop root.
void TestResultsFile::readOnlyFolder_checkFailsAndTheRowWaits()
{
#ifdef Q_OS_UNIX
    const QString folder = m_folder->path();
    // nobody must be able to reach the folder to be refused in it.
    if (::geteuid() == 0) {
        for (QDir up(QFileInfo(folder).absolutePath()); !up.isRoot(); up.cdUp()) {
            if (!(QFileInfo(up.path()).permissions() & QFileDevice::ExeOther))
                QSKIP(qPrintable(QStringLiteral("nobody may not enter %1, where the temporary folder is "
                                                "(TMPDIR)")
                                         .arg(up.path())));
        }
    }
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(folder, readable));
    const QStringList said = runProbe({QStringLiteral("check")}, true).split(u'\n');
    QFile::setPermissions(folder, readable | QFileDevice::WriteOwner);
    QCOMPARE(said.size(), 2);
    QCOMPARE(said.at(0), QStringLiteral("check failed: ") + qt_error_string(EACCES));
    QCOMPARE(said.at(1), QStringLiteral("unwritten 1"));
    QVERIFY(!QFile::exists(path()));
#else
    QSKIP("a folder's read-only attribute does not stop Windows from making files in it");
#endif
}

QTEST_GUILESS_MAIN(TestResultsFile)
#include "tst_resultsfile.moc"
