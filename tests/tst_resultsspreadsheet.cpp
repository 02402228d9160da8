// SPDX-License-Identifier: GPL-3.0-or-later
// The results file as the staff's spreadsheet reads it: the file of a whole
// session through the real screens and the real file, opened by
// LibreOffice Calc (headless) with its import's defaults and with the
// staff's guide's steps, and its cells read back from what Calc made of it.
#include "app/program.h"
#include "core/module1.h"
#include "results/resultrow.h"
#include "results/resultsfile.h"
#include "screens/frmtest.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "support/answering.h"
#include "support/fakeservices.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace {
// A cell as Calc holds it: its kind ("float", "string", "boolean", ...,
// empty for an empty cell), its text as shown and any formula.
struct Cell
{
    QString kind;
    QString text;
    QString formula;
    QString value; // a number's value
};
using Sheet = QList<QList<Cell>>;

// A paragraph's text, with the elements that stand for tabs, runs of
// blanks and line breaks put back as characters.
QString readParagraph(QXmlStreamReader &reader)
{
    QString text;
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters()) {
            text += reader.text();
        } else if (reader.isStartElement()) {
            ++depth;
            if (reader.name() == u"tab")
                text += u'\t';
            else if (reader.name() == u"line-break")
                text += u'\n';
            else if (reader.name() == u"s")
                text += QString(qMax(1, reader.attributes().value(QLatin1StringView("text:c")).toInt()),
                                u' ');
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    return text;
}

// The first table of a flat OpenDocument spreadsheet, repeated cells and
// rows expanded; the trailing run of empty cells Calc writes to fill a row
// out to the sheet's width is kept, so every row shows its width.
Sheet readFlatSheet(const QByteArray &xml, QString *error)
{
    Sheet sheet;
    QXmlStreamReader reader(xml);
    int tables = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"table") {
            if (++tables > 1)
                break;
        } else if (reader.name() == u"table-row" && tables == 1) {
            QList<Cell> row;
            const int rowRepeat = qMax(
                    1, reader.attributes().value(QLatin1StringView("table:number-rows-repeated")).toInt());
            while (reader.readNextStartElement()) {
                if (reader.name() != u"table-cell" && reader.name() != u"covered-table-cell") {
                    reader.skipCurrentElement();
                    continue;
                }
                const QXmlStreamAttributes a = reader.attributes();
                Cell cell{a.value(QLatin1StringView("office:value-type")).toString(), QString(),
                          a.value(QLatin1StringView("table:formula")).toString(),
                          a.value(QLatin1StringView("office:value")).toString()};
                const int repeat
                        = qMax(1, a.value(QLatin1StringView("table:number-columns-repeated")).toInt());
                QStringList paragraphs;
                while (reader.readNextStartElement()) {
                    if (reader.name() == u"p")
                        paragraphs.append(readParagraph(reader));
                    else
                        reader.skipCurrentElement();
                }
                cell.text = paragraphs.join(u'\n');
                for (int i = 0; i < repeat && row.size() < 1024; ++i)
                    row.append(cell);
            }
            // The sheet's tail of empty rows is no row of ours.
            const bool empty
                    = std::all_of(row.cbegin(), row.cend(), [](const Cell &c) { return c.kind.isEmpty(); });
            if (!empty) {
                for (int i = 0; i < rowRepeat; ++i)
                    sheet.append(row);
            }
        }
    }
    if (reader.hasError() && error)
        *error = reader.errorString();
    return sheet;
}

struct Candidate
{
    QString cognome;
    QString nome;
    QString provenienza;
    int right; // positions answered right, the rest wrong; -1: the clock ends it after three
};
} // namespace

class TestResultsSpreadsheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void calc_readsEveryCellRight_data();
    void calc_readsEveryCellRight();

private:
    void play(const Candidate &candidate);
    // The session's file opened by Calc with these import options.
    Sheet convert(const QString &options);

    QTemporaryDir m_folder;
    QString m_soffice;
    QString m_file;
    QList<Candidate> m_candidates;
};

void TestResultsSpreadsheet::initTestCase()
{
    m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (m_soffice.isEmpty())
        QSKIP("LibreOffice Calc (soffice) is missing: run scripts/install-deps.sh test");
    Program::prepareApplication();
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));

    // Names as candidates type them, and a spreadsheet would take them.
    m_candidates
            = {{QStringLiteral(" =1+1"), QStringLiteral("Maria"), QStringLiteral("  Liceo Volta "),
                TestRules::questionsPerTest},
               {QStringLiteral("Rossi,\tBianchi"), QStringLiteral("vero"), QStringLiteral("1/2"), 10},
               {QStringLiteral("D'Arco"), QStringLiteral("1/2"), QStringLiteral("Via Roma, 3; \"B\""), -1},
               {QStringLiteral("\t@SUM(A1)"), QStringLiteral("007"), QStringLiteral(" -2+3"), 0},
               {QStringLiteral("FALSO"), QStringLiteral("12:30"), QStringLiteral("50%"), 19}};
    m_file = m_folder.filePath(QStringLiteral("risultati.csv"));
    for (const Candidate &candidate : std::as_const(m_candidates))
        play(candidate);
}

// One candidate through the real screens into the real file.
void TestResultsSpreadsheet::play(const Candidate &candidate)
{
    FakeServices fakes;
    ResultsFile file(m_file, ResultRow::header());
    Services services{fakes.messages, fakes.random, fakes.documents, file, fakes.clock};
    Program program(services, Program::Guard::Off);
    ScreenFlow &flow = program.flow();
    program.start();
    auto control = [&program](ScreenId id, const char *name) {
        return program.control(id, QLatin1StringView(name));
    };
    static_cast<QPushButton *>(control(ScreenId::Copertina, "cmdavanti"))->click();
    static_cast<QLineEdit *>(control(ScreenId::Dati, "txtcognome"))->setText(candidate.cognome);
    static_cast<QLineEdit *>(control(ScreenId::Dati, "txtnome"))->setText(candidate.nome);
    static_cast<QLineEdit *>(control(ScreenId::Dati, "txtprovenienza"))->setText(candidate.provenienza);
    static_cast<QPushButton *>(control(ScreenId::Dati, "cmdavanti"))->click();
    auto *test = static_cast<frmtest *>(flow.screen(ScreenId::Test));
    const Module1 &quiz = program.state();
    const auto choose = [&quiz, &candidate](int position) {
        const int right = Answering::right(quiz, position);
        return position <= candidate.right || candidate.right < 0
                ? right
                : (right + 1) % TestRules::answersPerQuestion;
    };
    const auto yes = [&fakes] { fakes.messages.answerNext(MessageBoxes::Yes); };
    if (candidate.right < 0) {
        Answering::answer(*test, 3, choose, yes);
        for (int minute = 1; minute <= TestRules::minutes; ++minute)
            fakes.minutePasses(test);
    } else {
        Answering::answer(*test, TestRules::questionsPerTest, choose, yes);
    }
    QVERIFY(flow.screen(ScreenId::Risultato) && flow.screen(ScreenId::Risultato)->isVisible());
    QCOMPARE(file.unwritten(), 0);
}

Sheet TestResultsSpreadsheet::convert(const QString &options)
{
    // A profile of its own for every run: Calc keeps its last import
    // settings in the profile, and two runs must not share one.
    QTemporaryDir profile;
    QTemporaryDir out;
    QProcess calc;
    calc.start(m_soffice,
               {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                QStringLiteral("--headless"), QStringLiteral("--infilter=") + options,
                QStringLiteral("--convert-to"), QStringLiteral("fods"), QStringLiteral("--outdir"),
                out.path(), m_file});
    if (!calc.waitForFinished(180000)) {
        calc.kill();
        return {};
    }
    QFile converted(out.filePath(QStringLiteral("risultati.fods")));
    if (!converted.open(QIODevice::ReadOnly))
        return {};
    QString error;
    const Sheet sheet = readFlatSheet(converted.readAll(), &error);
    return error.isEmpty() ? sheet : Sheet();
}

void TestResultsSpreadsheet::calc_readsEveryCellRight_data()
{
    QTest::addColumn<QString>("options");
    // Separators as ASCII codes, text delimiter, UTF-8, from line 1, no
    // column types, language Italian, then the flags "quoted field as
    // text", "detect special numbers", ..., "trim spaces" (11th), "evaluate
    // formulas" (13th); a flag left out is Calc's own default.
    QTest::addRow("import defaults: comma, semicolon and tab")
            << QStringLiteral("CSV:44/59/9,34,76,1,,1040,false,false");
    QTest::addRow("the staff's guide's steps")
            << QStringLiteral("CSV:59,34,76,1,,1040,false,false,false,false,false,-1,false");
    QTest::addRow("every conversion ticked: special numbers, trimmed spaces, formulas")
            << QStringLiteral("CSV:44/59/9,34,76,1,,1040,false,true,false,false,true,-1,true");
}

// The same 63 columns (ResultRow::columns) on every row, no formula
// anywhere, the figures as numbers (the percentage too, 76 for 76%), the names and origins as the
// text the file holds, whatever a spreadsheet would have made of them.
void TestResultsSpreadsheet::calc_readsEveryCellRight()
{
    QFETCH(QString, options);
    const Sheet sheet = convert(options);
    QCOMPARE(sheet.size(), 1 + m_candidates.size());
    QCOMPARE(sheet.first().value(6).text, QStringLiteral("Percentuale (%)"));

    const QStringList cognomi{QStringLiteral("'=1+1"), QStringLiteral("ROSSI,\tBIANCHI"),
                              QStringLiteral("D'ARCO"), QStringLiteral("'@SUM(A1)"),
                              QStringLiteral("'FALSO")};
    const QStringList nomi{QStringLiteral("MARIA"), QStringLiteral("'VERO"), QStringLiteral("'1/2"),
                           QStringLiteral("'007"), QStringLiteral("'12:30")};
    const QStringList provenienze{QStringLiteral("Liceo Volta"), QStringLiteral("'1/2"),
                                  QStringLiteral("Via Roma, 3; \"B\""), QStringLiteral("'-2+3"),
                                  QStringLiteral("'50%")};
    // The percentage as the file writes it, to two decimals (10 right of
    // 25, the rest wrong: 25 points, 10 %).
    QList<double> percentuali;
    for (const Candidate &candidate : std::as_const(m_candidates)) {
        const int score = candidate.right < 0
                ? 3 * TestRules::markRight
                : candidate.right * TestRules::markRight
                        + (TestRules::questionsPerTest - candidate.right) * TestRules::markWrong;
        percentuali.append(std::round(10000.0 * score / TestRules::maximum) / 100);
    }
    for (qsizetype r = 0; r < sheet.size(); ++r) {
        const QList<Cell> &row = sheet.at(r);
        QCOMPARE(row.size(), ResultRow::columns);
        for (const Cell &cell : row)
            QVERIFY2(cell.formula.isEmpty(), qPrintable(cell.formula));
        if (r == 0)
            continue;
        const qsizetype c = r - 1;
        for (int column : {1, 2, 3})
            QCOMPARE(row.at(column).kind, QStringLiteral("string"));
        QCOMPARE(row.at(1).text, cognomi.at(c));
        QCOMPARE(row.at(2).text, nomi.at(c));
        QCOMPARE(row.at(3).text, provenienze.at(c));
        // Punteggio, Percentuale, the three counts and the minutes.
        for (int column : {5, 6, 7, 8, 9, 11})
            QVERIFY2(row.at(column).kind == u"float",
                     qPrintable(QStringLiteral("column %1: %2 %3")
                                        .arg(column)
                                        .arg(row.at(column).kind, row.at(column).text)));
        QCOMPARE(row.at(6).value.toDouble(), percentuali.at(c));
        QCOMPARE(row.at(12).kind, QStringLiteral("float")); // the first position's question
    }
}

QTEST_MAIN(TestResultsSpreadsheet)
#include "tst_resultsspreadsheet.moc"
