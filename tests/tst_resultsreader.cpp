// SPDX-License-Identifier: GPL-3.0-or-later
// The results files as the report reads them back: as the program writes
// them, as releases before wrote them, as a spreadsheet saves them (by
// hand here, and through LibreOffice itself), and broken; several files
// merged with their copies counted once. Every row is either counted once
// or named in an error.
#include "core/punteggio.h"
#include "core/teststate.h"
#include "report/csvrecords.h"
#include "report/reportstats.h"
#include "report/resultsreader.h"
#include "support/eventrows.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {
// Three tests of the built-in questions: the first ended by the clock after
// 12 positions, names a spreadsheet would take for a formula or a number.
QList<EventRows::Test> threeTests()
{
    QRandomGenerator random(7);
    QList<EventRows::Test> tests;
    for (int i = 0; i < 3; ++i)
        tests.append(EventRows::randomTest(random, i, 0.7));
    tests[0].reached = 12;
    tests[0].cognome = QStringLiteral("=1+1");
    tests[1].nome = QStringLiteral("007");
    tests[2].cognome = QStringLiteral("D'Àrco, Lucà");
    tests[2].provenienza = QStringLiteral("Via Roma; 3");
    return tests;
}

QString fileOf(const QList<EventRows::Test> &tests, const QuestionSet &set = QuestionSet::interne())
{
    QString text = ResultRow::header();
    for (const EventRows::Test &t : tests)
        text += EventRows::row(t, set);
    return text;
}

QByteArray bom()
{
    return QByteArrayLiteral("\xEF\xBB\xBF");
}

ResultsReader::Reading readOne(const QByteArray &bytes)
{
    ResultsReader::Reading reading;
    ResultsReader::add(reading, QStringLiteral("gara.csv"), bytes);
    ResultsReader::finish(reading);
    return reading;
}

QStringList messages(const ResultsReader::Reading &r, bool errors)
{
    QStringList out;
    for (const ResultsReader::Notice &n : r.notices)
        if (n.error == errors)
            out.append(n.message());
    return out;
}

// What reading the file a few bytes at a time changes against reading it
// at once, as "blocks of N: ..."; empty when nothing. Blocks of one byte cut
// at every line where no quote is open.
QString blocksDiffer(const QByteArray &bytes)
{
    const ResultsReader::Reading whole = readOne(bytes);
    auto summary = [](const ResultsReader::Reading &r) {
        QStringList out = messages(r, true) + messages(r, false);
        for (const ResultsReader::Row &row : r.rows)
            out.append(QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(row.line)
                               .arg(row.cognome, row.nome, row.provenienza)
                               .arg(row.answers.size()));
        return out;
    };
    for (const qint64 block : {1, 7, 300}) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        ResultsReader::Reading r;
        ResultsReader::add(r, QStringLiteral("gara.csv"), buffer, block);
        ResultsReader::finish(r);
        if (summary(r) != summary(whole))
            return QStringLiteral("blocks of %1:\n%2\nagainst\n%3")
                    .arg(block)
                    .arg(summary(r).join(u'\n'), summary(whole).join(u'\n'));
    }
    return {};
}

// The file's lines with `edit` applied to line `index` (0 the header).
QString editLine(const QString &text, int index, const std::function<QString(QString)> &edit)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines[index] = edit(lines[index]);
    return lines.join(QStringLiteral("\r\n"));
}
} // namespace

class tst_ResultsReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asWritten_everyFieldBack();
    void closedAfterACut_countedOnThePositionsReached();
    void forms_data();
    void forms();
    void broken_data();
    void broken();
    void otherRules_readByWidthAndHeader_data();
    void otherRules_readByWidthAndHeader();
    void merge_inOrderOfTimeCopiesOnce();
    void sets_neverMixed();
    void libreOffice_savedBackReadsTheSame_data();
    void libreOffice_savedBackReadsTheSame();
};

// The rows as ResultRow writes them come back value for value: names
// without the apostrophe that kept them text, the positions reached only.
void tst_ResultsReader::asWritten_everyFieldBack()
{
    const QList<EventRows::Test> tests = threeTests();
    const ResultsReader::Reading r = readOne(bom() + fileOf(tests).toUtf8());
    QVERIFY2(r.notices.isEmpty(), qPrintable(messages(r, false).join(u'\n') + messages(r, true).join(u'\n')));
    QCOMPARE(r.rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const ResultsReader::Row &row = r.rows[i];
        QCOMPARE(row.cognome, tests[i].cognome);
        QCOMPARE(row.nome, tests[i].nome);
        QCOMPARE(row.provenienza, tests[i].provenienza);
        QCOMPARE(row.when, tests[i].when);
        QCOMPARE(row.line, i + 2);
        QCOMPARE(row.set, QStringLiteral("interne"));
        QCOMPARE(row.answers.size(), tests[i].reached);
        QCOMPARE(row.scaduto, tests[i].reached < 25);
        for (int p = 0; p < tests[i].reached; ++p) {
            QCOMPARE(row.answers[p].question, tests[i].questions[std::size_t(p)]);
            QCOMPARE(int(row.answers[p].letter), tests[i].answers[std::size_t(p)]);
        }
    }
}

// A test cut and then closed by the staff holds the positions it reached,
// as one the clock ended, and is counted on them; it is no time-out.
void tst_ResultsReader::closedAfterACut_countedOnThePositionsReached()
{
    TestState::Snapshot s;
    s.cognome = QStringLiteral("ROSSI");
    s.banca = QuestionSet::interne().nome;
    s.domandesvolte = 4;
    s.msLeft = 300000;
    for (int i = 0; i < TestRules::questionsPerTest; ++i) {
        const auto p = std::size_t(i);
        s.estratte[p] = i + 1;
        s.ordine[p] = {0, 1, 2, 3};
        s.esatte[p] = QuestionSet::interne().domande.at(i).right;
        s.rispostedate[p] = i < 2 ? s.esatte[p] : -1;
    }
    const Module1 quiz = TestState::closing(s);
    const QString row = ResultRow::closedRow(quiz, Punteggio::calcola(quiz, quiz.domandesvolte),
                                             QDateTime::currentDateTime());
    const ResultsReader::Reading r = readOne((ResultRow::header() + row).toUtf8());
    QVERIFY2(r.notices.isEmpty(), qPrintable(messages(r, true).join(u'\n')));
    QCOMPARE(r.rows.size(), 1);
    QCOMPARE(r.rows[0].answers.size(), 4);
    QCOMPARE(r.rows[0].punteggio, 2 * TestRules::markRight);
    QVERIFY(!r.rows[0].scaduto);
    // A test that ended by its last position still needs all of them.
    const QString cut = QString(row).replace(QStringLiteral(";interrotto;"), QStringLiteral(";25 domande;"));
    QCOMPARE(readOne((ResultRow::header() + cut).toUtf8()).rowsLeftOut, 1);
}

namespace {
// The file written again as a spreadsheet saves it: `sep` between fields,
// quotes only where a field needs them (or around every text), no mark.
QString resaved(const QString &text, QChar sep, bool quoteAll = false)
{
    QStringList lines;
    for (const CsvRecords::Record &r :
         CsvRecords::split(text, u';', [](const QStringList &) { return true; })) {
        QStringList fields;
        for (QString f : r.fields) {
            bool number = false;
            f.toDouble(&number);
            if (f.contains(sep) || f.contains(u'"') || (quoteAll && !number && !f.isEmpty()))
                f = u'"' + f.replace(u'"', QStringLiteral("\"\"")) + u'"';
            fields.append(f);
        }
        lines.append(fields.join(sep));
    }
    return lines.join(u'\n') + u'\n';
}

// A line of today as an earlier release wrote it, `width` columns wide:
// the columns at the end taken away, which hold no separator of their own.
QString cutTo(const QString &line, int width)
{
    qsizetype at = line.size();
    for (int extra = ResultRow::columns - width; extra > 0; --extra)
        at = line.lastIndexOf(u';', at - 1);
    return line.left(at);
}

QString cutTo(const QString &text, int width, qsizetype fromLine)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = fromLine; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            lines[i] = cutTo(lines[i], width);
    return lines.join(QStringLiteral("\r\n"));
}
} // namespace

void tst_ResultsReader::forms_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("warnings"); // what each warning says, in order
    const QString file = fileOf(threeTests());
    QTest::addRow("as written, with the mark") << (bom() + file.toUtf8()) << QStringList{};
    QTest::addRow("no mark, LF")
            << QString(file).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8() << QStringList{};
    QTest::addRow("62 columns, before the questions used")
            << (bom() + cutTo(file, ResultRow::columnsWithoutSet, 0).toUtf8()) << QStringList{};
    QTest::addRow("63 columns, before the closing four")
            << (bom() + cutTo(file, ResultRow::columnsWithoutTail, 0).toUtf8()) << QStringList{};
    QTest::addRow("header of 62, rows of 63")
            << (bom()
                + editLine(cutTo(file, ResultRow::columnsWithoutTail, 1), 0,
                           [](const QString &l) { return cutTo(l, ResultRow::columnsWithoutSet); })
                          .toUtf8())
            << QStringList{};
    QTest::addRow("header of 63, rows of today")
            << (bom()
                + editLine(file, 0, [](const QString &l) { return cutTo(l, ResultRow::columnsWithoutTail); })
                          .toUtf8())
            << QStringList{};
    QString pointed = file;
    pointed.replace(QRegularExpression(QStringLiteral(";\"(\\d+),(\\d\\d)\";")), QStringLiteral(";\\1.\\2;"));
    QTest::addRow("decimal point, quotes removed") << pointed.toUtf8() << QStringList{};
    QTest::addRow("comma between fields")
            << resaved(file, u',').toUtf8() << QStringList{QStringLiteral("separati da «,»")};
    QTest::addRow("tab between fields, every text quoted")
            << resaved(file, u'\t', true).toUtf8()
            << QStringList{QStringLiteral("separati da «tabulazione»")};
    QTest::addRow("Windows-1252") << resaved(file, u';').toLatin1()
                                  << QStringList{QStringLiteral("Windows-1252")};
    QTest::addRow("no header") << file.mid(file.indexOf(u'\n') + 1).toUtf8()
                               << QStringList{QStringLiteral("riga 1: manca la riga d'intestazione")};
    QTest::addRow("two files joined, blank lines")
            << (file + QStringLiteral("\r\n\r\n")).toUtf8() << QStringList{};
}

// However the file was saved, the same three tests come back; what was
// unusual is said, and nothing is an error.
void tst_ResultsReader::forms()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, warnings);
    const ResultsReader::Reading r = readOne(bytes);
    QVERIFY2(messages(r, true).isEmpty(), qPrintable(messages(r, true).join(u"\n")));
    const QString differ = blocksDiffer(bytes);
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
    const QStringList said = messages(r, false);
    QCOMPARE(said.size(), warnings.size());
    for (qsizetype i = 0; i < said.size(); ++i)
        QVERIFY2(said[i].contains(warnings[i]), qPrintable(said[i]));
    const QList<EventRows::Test> tests = threeTests();
    QCOMPARE(r.rows.size(), tests.size());
    for (qsizetype i = 0; i < tests.size(); ++i) {
        QCOMPARE(r.rows[i].cognome, tests[i].cognome);
        QCOMPARE(r.rows[i].nome, tests[i].nome);
        QCOMPARE(r.rows[i].provenienza, tests[i].provenienza);
        QCOMPARE(r.rows[i].when, tests[i].when);
        QCOMPARE(r.rows[i].answers.size(), tests[i].reached);
        QCOMPARE(r.rows[i].set, QStringLiteral("interne"));
    }
}

void tst_ResultsReader::broken_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rows"); // read and counted
    QTest::addColumn<QStringList>("errors"); // each names the file and the line
    QTest::addColumn<QStringList>("warnings");
    const QList<EventRows::Test> tests = threeTests();
    const QString file = fileOf(tests);
    const int cutAt = int(file.lastIndexOf(QStringLiteral("\"Via Roma")) + 5);
    QTest::addRow("empty") << QByteArray() << 0 << QStringList{QStringLiteral("gara.csv: il file è vuoto")}
                           << QStringList{};
    QTest::addRow("only the header") << (bom() + ResultRow::header().toUtf8()) << 0 << QStringList{}
                                     << QStringList{QStringLiteral("gara.csv: c'è solo l'intestazione")};
    QTest::addRow("not a results file")
            << QByteArrayLiteral("Nome;Voto\r\nMario;8\r\n") << 0
            << QStringList{QStringLiteral("gara.csv: non è un file dei risultati")} << QStringList{};
    QTest::addRow("last row cut short")
            << file.left(file.size() - 60).toUtf8() << 2
            << QStringList{QStringLiteral("gara.csv, riga 4: riga incompleta")} << QStringList{};
    EventRows::Test later = tests[1];
    later.when = later.when.addSecs(3600);
    QTest::addRow("cut inside quotes, a row after it")
            << (file.left(cutAt) + QStringLiteral("\r\n") + EventRows::row(later)).toUtf8() << 3
            << QStringList{QStringLiteral("gara.csv, riga 4: riga incompleta (")} << QStringList{};
    QTest::addRow("more columns")
            << editLine(file, 2, [](const QString &l) { return l + QStringLiteral(";x"); }).toUtf8() << 2
            << QStringList{QStringLiteral("gara.csv, riga 3: riga con %1 campi").arg(ResultRow::columns + 1)}
            << QStringList{};
    QTest::addRow("more columns, empty ones")
            << editLine(file, 2, [](const QString &l) { return l + QStringLiteral(";;"); }).toUtf8() << 3
            << QStringList{} << QStringList{};
    QTest::addRow("score against the answers")
            << editLine(file, 1,
                        [](QString l) {
                            QStringList f = l.split(u';');
                            f[5] = QString::number(f[5].toInt() + 10);
                            return f.join(u';');
                        })
                       .toUtf8()
            << 2 << QStringList{QStringLiteral("gara.csv, riga 2: il punteggio")} << QStringList{};
    QTest::addRow("an answer that is no letter")
            << editLine(file, 3,
                        [](QString l) { return l.replace(QStringLiteral(";A;"), QStringLiteral(";E;")); })
                       .toUtf8()
            << 2 << QStringList{QStringLiteral("gara.csv, riga 4: Risposta")} << QStringList{};
    QTest::addRow("a date a spreadsheet wrote, and one it spoilt")
            << editLine(editLine(file, 1,
                                 [](QString l) {
                                     return QStringLiteral("14/03/2026 09:00") + l.mid(l.indexOf(u';'));
                                 }),
                        2, [](QString l) { return QStringLiteral("ieri") + l.mid(l.indexOf(u';')); })
                       .toUtf8()
            << 3 << QStringList{}
            << QStringList{QStringLiteral("gara.csv, riga 3: data e ora «ieri» non leggibili")};
    QTest::addRow("a verdict against the score")
            << editLine(file, 2,
                        [](QString l) {
                            QStringList f = l.split(u';');
                            f[4] = f[4] == u"superato" ? QStringLiteral("non superato")
                                                       : QStringLiteral("superato");
                            return f.join(u';');
                        })
                       .toUtf8()
            << 2 << QStringList{QStringLiteral("gara.csv, riga 3: l'esito «")} << QStringList{};
    QTest::addRow("a question twice in one test")
            << editLine(file, 2,
                        [](QString l) {
                            QStringList f = l.split(u';');
                            f[ResultRow::fixedColumns + 2] = f[ResultRow::fixedColumns];
                            return f.join(u';');
                        })
                       .toUtf8()
            << 2 << QStringList{QStringLiteral("gara.csv, riga 3: la domanda")} << QStringList{};
}

namespace {
// A file as a program built with `positions` questions per test writes it,
// in `layout`'s columns: one test all right, then one closed after a crash
// at its third position (the second a wrong answer, the third skipped),
// given 20 minutes and resumed once where the line has those columns.
QString otherRulesFile(const ResultRow::Layout &layout, bool header)
{
    const QuestionSet &bank = QuestionSet::interne();
    QStringList head{QStringLiteral("Data e ora"),
                     QStringLiteral("Cognome"),
                     QStringLiteral("Nome"),
                     QStringLiteral("Provenienza"),
                     QStringLiteral("Esito"),
                     QStringLiteral("Punteggio"),
                     QStringLiteral("Percentuale (%)"),
                     QStringLiteral("Risposte esatte"),
                     QStringLiteral("Risposte errate"),
                     QStringLiteral("Risposte saltate"),
                     QStringLiteral("Fine del test"),
                     QStringLiteral("Minuti usati")};
    for (int i = 1; i <= layout.positions; ++i)
        head << QStringLiteral("Domanda %1").arg(i) << QStringLiteral("Risposta %1").arg(i);
    QString text = header ? head.join(u';') + QStringLiteral("\r\n") : QString();
    auto line = [&](const QStringList &fixed, const QStringList &positions) {
        QStringList f = fixed + positions;
        while (f.size() < layout.setColumn())
            f.append(QString());
        if (layout.withSet)
            f.append(QStringLiteral("interne"));
        if (layout.withTail)
            f << QStringLiteral("20") << QStringLiteral("1") << QString() << QString();
        text += f.join(u';') + QStringLiteral("\r\n");
    };
    const int p = layout.positions;
    QStringList all;
    for (int q = 1; q <= p; ++q)
        all << QString::number(q) << QString(QChar(u'A' + bank.domande.at(q - 1).right));
    line({QStringLiteral("2026-03-14T09:00:00+01:00"), QStringLiteral("ROSSI"), QStringLiteral("ANNA"),
          QStringLiteral("3B"), QStringLiteral("superato"), QString::number(10 * p), QStringLiteral("100"),
          QString::number(p), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("%1 domande").arg(p),
          QStringLiteral("12")},
         all);
    line({QStringLiteral("2026-03-14T09:30:00+01:00"), QStringLiteral("VERDI"), QStringLiteral("LUCA"),
          QStringLiteral("3B"), QStringLiteral("non superato"), QStringLiteral("5"), QStringLiteral("2"),
          QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("interrotto"),
          QStringLiteral("4")},
         all.mid(0, 2)
                 + QStringList{QStringLiteral("2"), QString(QChar(u'A' + (bank.domande.at(1).right + 1) % 4)),
                               QStringLiteral("3"), QStringLiteral("saltata")});
    return text;
}
} // namespace

void tst_ResultsReader::otherRules_readByWidthAndHeader_data()
{
    QTest::addColumn<int>("positions");
    QTest::addColumn<bool>("withSet");
    QTest::addColumn<bool>("withTail");
    QTest::addColumn<bool>("header");
    for (const int p : {30, 20, 25})
        for (const bool header : {true, false}) {
            QTest::addRow("%d positions, today's columns, %s", p, header ? "header" : "no header")
                    << p << true << true << header;
            QTest::addRow("%d positions, before the closing four, %s", p, header ? "header" : "no header")
                    << p << true << false << header;
            QTest::addRow("%d positions, before the questions used, %s", p, header ? "header" : "no header")
                    << p << false << false << header;
        }
}

// Rows of a program built with other rules count, with every earlier
// layout of theirs: the positions from the header (or the width), the
// verdict from their own maximum, a test closed after a crash with the
// answers it has, the minutes and interruptions where the line has them.
void tst_ResultsReader::otherRules_readByWidthAndHeader()
{
    QFETCH(int, positions);
    QFETCH(bool, withSet);
    QFETCH(bool, withTail);
    QFETCH(bool, header);
    const ResultRow::Layout layout{positions, withSet, withTail};
    const ResultsReader::Reading r = readOne(otherRulesFile(layout, header).toUtf8());
    QVERIFY2(messages(r, true).isEmpty(), qPrintable(messages(r, true).join(u'\n')));
    QCOMPARE(r.rows.size(), 2);
    const ResultsReader::Row &whole = r.rows.at(0);
    QCOMPARE(whole.positions, positions);
    QCOMPARE(whole.answers.size(), positions);
    QCOMPARE(whole.punteggio, whole.maximum());
    QVERIFY(whole.superato);
    QCOMPARE(whole.set, QStringLiteral("interne"));
    const ResultsReader::Row &cut = r.rows.at(1);
    QVERIFY(cut.interrotto);
    QCOMPARE(cut.answers.size(), 3);
    QCOMPARE(int(cut.answers.at(2).letter), -1);
    QCOMPARE(cut.minutiTest, withTail ? 20 : 0);
    QCOMPARE(cut.interruzioni, withTail ? 1 : 0);
    QCOMPARE(cut.uscite, -1);
}

// Each broken row or file is named with its line, the others still read:
// the rows counted and those named add up to the rows there were.
void tst_ResultsReader::broken()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rows);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, warnings);
    const ResultsReader::Reading r = readOne(bytes);
    QCOMPARE(r.rows.size(), rows);
    const QStringList saidErrors = messages(r, true);
    const QStringList saidWarnings = messages(r, false);
    QCOMPARE(saidErrors.size(), errors.size());
    QCOMPARE(saidWarnings.size(), warnings.size());
    for (qsizetype i = 0; i < errors.size(); ++i)
        QVERIFY2(saidErrors[i].startsWith(errors[i]), qPrintable(saidErrors[i]));
    for (qsizetype i = 0; i < warnings.size(); ++i)
        QVERIFY2(saidWarnings[i].startsWith(warnings[i]), qPrintable(saidWarnings[i]));
    const int rowErrors
            = int(std::count_if(r.notices.cbegin(), r.notices.cend(),
                                [](const ResultsReader::Notice &n) { return n.error && n.line > 0; }));
    QCOMPARE(r.rowsLeftOut, rowErrors);
    const QString differ = blocksDiffer(bytes);
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
}

namespace {
QByteArray sha(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}
} // namespace

// Three PCs' files: the second holds a copy of the first's first row (a
// copy of a copy), the third is the first saved again by a spreadsheet.
// Every test once, in order of time across the files; the files unchanged;
// a file named twice read once.
void tst_ResultsReader::merge_inOrderOfTimeCopiesOnce()
{
    QTemporaryDir dir;
    QRandomGenerator random(11);
    QList<EventRows::Test> t;
    for (int i = 0; i < 4; ++i)
        t.append(EventRows::randomTest(random, i, 0.6));
    const QString a = dir.filePath(QStringLiteral("pc1.csv"));
    const QString b = dir.filePath(QStringLiteral("pc2.csv"));
    const QString c = dir.filePath(QStringLiteral("pc1 salvato.csv"));
    writeFile(a, bom() + fileOf({t[0], t[2]}).toUtf8());
    writeFile(b, bom() + fileOf({t[1], t[3], t[0]}).toUtf8());
    writeFile(c, resaved(fileOf({t[0], t[2]}), u',').toUtf8());
    const QList<QByteArray> before{sha(a), sha(b), sha(c)};

    const ResultsReader::Reading r = ResultsReader::read({a, b, c, a});
    QCOMPARE(r.rows.size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(r.rows[i].cognome, t[i].cognome);
    QCOMPARE(r.copies, 3);
    QCOMPARE(r.rowsLeftOut, 0);
    const QStringList said = messages(r, false);
    QVERIFY2(said.contains(QDir::toNativeSeparators(b) + QStringLiteral(": una riga è uguale a una di ")
                           + QDir::toNativeSeparators(a) + QStringLiteral(": contata una volta")),
             qPrintable(said.join(u'\n')));
    QVERIFY2(said.contains(QDir::toNativeSeparators(c) + QStringLiteral(": 2 righe sono uguali a righe di ")
                           + QDir::toNativeSeparators(a) + QStringLiteral(": contate una volta")),
             qPrintable(said.join(u'\n')));
    QVERIFY(said.contains(QDir::toNativeSeparators(a)
                          + QStringLiteral(": dato più di una volta: letto una volta")));
    QCOMPARE((QList<QByteArray>{sha(a), sha(b), sha(c)}), before);
}

// Rows of the built-in questions and of two files of the same name but
// other contents: three sets, question 1 of each counted in its own.
void tst_ResultsReader::sets_neverMixed()
{
    QuestionSet first = QuestionSet::interne();
    first.nome = QStringLiteral("gara.txt aaaaaaaaaaaa");
    QuestionSet second = QuestionSet::interne();
    second.nome = QStringLiteral("gara.txt bbbbbbbbbbbb");
    EventRows::Test t;
    for (int i = 0; i < 25; ++i)
        t.questions[std::size_t(i)] = i + 1;
    QString text = fileOf({t});
    t.when = t.when.addSecs(60);
    text += EventRows::row(t, first);
    t.when = t.when.addSecs(60);
    text += EventRows::row(t, second);
    t.when = t.when.addSecs(60);
    text += EventRows::row(t, second);
    const ResultsReader::Reading r = readOne(text.toUtf8());
    const auto sets = ReportStats::bySet(r.rows);
    QCOMPARE(sets.size(), 3);
    QCOMPARE(sets[0].first, QStringLiteral("interne"));
    QCOMPARE(sets[1].first, first.nome);
    QCOMPARE(sets[2].first, second.nome);
    QCOMPARE(sets[2].second.size(), 2);
    QCOMPARE(ReportStats::hashOf(sets[2].first), QStringLiteral("bbbbbbbbbbbb"));
    QCOMPARE(ReportStats::fileOf(sets[2].first), QStringLiteral("gara.txt"));
    const ReportStats::Event e = ReportStats::compute(sets[2].first, sets[2].second, nullptr);
    QCOMPARE(e.questions.first().drawn, 2);
}

void tst_ResultsReader::libreOffice_savedBackReadsTheSame_data()
{
    QTest::addColumn<QString>("exportOptions");
    // Field separator, text delimiter, character set (76 UTF-8, 1
    // Windows-1252), first line.
    QTest::addRow("Calc's CSV: commas, UTF-8") << QStringLiteral("44,34,76,1");
    QTest::addRow("semicolons, Windows-1252") << QStringLiteral("59,34,1,1");
}

// The file opened in LibreOffice Calc with its import's defaults and saved
// again as CSV: the same tests come back, and given with the original each
// is counted once.
void tst_ResultsReader::libreOffice_savedBackReadsTheSame()
{
    QFETCH(QString, exportOptions);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice Calc (soffice) is missing: run scripts/install-deps.sh test");
    QTemporaryDir dir;
    QTemporaryDir profile;
    QTemporaryDir out;
    const QString original = dir.filePath(QStringLiteral("risultati.csv"));
    writeFile(original, bom() + fileOf(threeTests()).toUtf8());
    QProcess calc;
    calc.start(soffice,
               {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:44/59/9,34,76,1,,1040"),
                QStringLiteral("--convert-to"),
                QStringLiteral("csv:Text - txt - csv (StarCalc):") + exportOptions,
                QStringLiteral("--outdir"), out.path(), original});
    QVERIFY(calc.waitForFinished(180000));
    const QString saved = out.filePath(QStringLiteral("risultati.csv"));
    QVERIFY2(QFile::exists(saved), calc.readAllStandardError().constData());

    const ResultsReader::Reading alone = ResultsReader::read({saved});
    QCOMPARE(messages(alone, true), QStringList{});
    QCOMPARE(alone.rows.size(), 3);
    const QList<EventRows::Test> tests = threeTests();
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(alone.rows[i].cognome, tests[i].cognome);
        QCOMPARE(alone.rows[i].nome, tests[i].nome);
        QCOMPARE(alone.rows[i].provenienza, tests[i].provenienza);
        QCOMPARE(alone.rows[i].punteggio, ResultsReader::read({original}).rows[i].punteggio);
    }
    const ResultsReader::Reading both = ResultsReader::read({original, saved});
    QCOMPARE(both.rows.size(), 3);
    QCOMPARE(both.copies, 3);
}

QTEST_GUILESS_MAIN(tst_ResultsReader)
#include "tst_resultsreader.moc"
