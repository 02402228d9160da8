// SPDX-License-Identifier: GPL-3.0-or-later
// The report's switches away: rows as the program writes them, read back,
// the candidates who left listed with both figures and counted, and the
// real program's PDF read back as text.
#include "core/module1.h"
#include "core/punteggio.h"
#include "core/questionbank.h"
#include "report/resultsreader.h"
#include "reportpdf/reportaway.h"
#include "results/resultrow.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {
// One finished test as the row says it: `switches` -1 where the window
// system could not tell.
QString row(const QString &cognome, int switches, int seconds, int minute)
{
    // No answer is given here: these tests look at the two figures of leaving, not at the score.
    Module1 state;
    state.cognome = cognome;
    state.nome = QStringLiteral("ANNA");
    state.minutirimasti = 3;
    caricaesatte(state.banca, state.esatte);
    // Positions count from 1, so position i holds question i and entry 0 is not written here.
    for (int i = 1; i <= TestRules::questionsPerTest; ++i)
        state.estratte[i] = qint16(i);
    state.uscite = switches;
    state.secondifuori = seconds;
    // The score is worked out from the state, so every field above has to be filled first. The
    // fixed offset of one hour from UTC gives the row the same time on a PC in any zone; `minute`
    // has to stay between 0 and 59, or the QTime is invalid.
    return ResultRow::row(state, Punteggio::calcola(state),
                          QDateTime(QDate(2027, 1, 4), QTime(9, minute), QTimeZone(3600)));
}

// Rows are joined with nothing between them, so each has to bring its own line end, as
// ResultRow::row gives it.
QList<ResultsReader::Row> readBack(const QStringList &rows)
{
    ResultsReader::Reading reading;
    ResultsReader::add(reading, QStringLiteral("risultati.csv"),
                       (ResultRow::header() + rows.join(QString())).toUtf8());
    ResultsReader::finish(reading);
    return reading.rows;
}
} // namespace

class TestReportAway : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_whoLeftAndHowMany_data();
    void rows_whoLeftAndHowMany();
    void report_listsBothFiguresOfWhoLeft();
};

void TestReportAway::rows_whoLeftAndHowMany_data()
{
    QTest::addColumn<QStringList>("rows");
    // Each expected candidate is one string of surname, switches and seconds: "BIANCHI 2 75" is
    // two switches and 75 seconds away. One comparison of lists then checks names, figures and
    // order.
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("summary");
    QTest::addRow("one of three")
            << QStringList{row(QStringLiteral("ROSSI"), 0, 0, 0), row(QStringLiteral("BIANCHI"), 2, 75, 1),
                           row(QStringLiteral("VERDI"), 0, 0, 2)}
            << QStringList{QStringLiteral("BIANCHI 2 75")}
            << QStringLiteral("1 candidato su 3 è uscito dal test per un'altra finestra almeno una volta.");
    // A single switch with 0 seconds still counts as leaving: the number of switches decides, not
    // the time. The summary also turns to the plural here.
    QTest::addRow("two, one of them for under a second")
            << QStringList{row(QStringLiteral("ROSSI"), 1, 0, 0), row(QStringLiteral("BIANCHI"), 3, 12, 1)}
            << QStringList{QStringLiteral("ROSSI 1 0"), QStringLiteral("BIANCHI 3 12")}
            << QStringLiteral(
                       "2 candidati su 2 sono usciti dal test per un'altra finestra almeno una volta.");
    QTest::addRow("none") << QStringList{row(QStringLiteral("ROSSI"), 0, 0, 0)} << QStringList()
                          << QStringLiteral("Nessun candidato è uscito dal test per un'altra finestra.");
    // The row with -1 is taken out of the total as well as the list: of two rows one can tell,
    // hence "1 su 1", and the other is reported apart as not known.
    QTest::addRow("a PC that could not tell")
            << QStringList{row(QStringLiteral("ROSSI"), -1, -1, 0), row(QStringLiteral("BIANCHI"), 1, 4, 1)}
            << QStringList{QStringLiteral("BIANCHI 1 4")}
            << QStringLiteral(
                       "1 candidato su 1 è uscito dal test per un'altra finestra almeno una volta. Per 1 "
                       "righe non si sa.");
    // With every row at -1 there is no total to count against, so the summary gives no figure;
    // "Nessun candidato" would claim something the rows do not say.
    QTest::addRow("no PC could tell")
            << QStringList{row(QStringLiteral("ROSSI"), -1, -1, 0)} << QStringList()
            << QStringLiteral(
                       "Le righe non dicono se i candidati sono usciti dal test (sessione Wayland, o file "
                       "di una versione precedente).");
}

void TestReportAway::rows_whoLeftAndHowMany()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, left);
    QFETCH(QString, summary);
    const QList<ResultsReader::Row> read = readBack(rows);
    // A row dropped by the reader would otherwise show up below as a wrong list or total, far from
    // its cause.
    QCOMPARE(read.size(), rows.size());
    QStringList seen;
    for (const ResultsReader::Row &r : ReportAway::whoLeft(read))
        seen.append(QStringLiteral("%1 %2 %3").arg(r.cognome).arg(r.uscite).arg(r.secondiFuori));
    QCOMPARE(seen, left);
    QCOMPARE(ReportAway::summary(read), summary);
}

void TestReportAway::report_listsBothFiguresOfWhoLeft()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is missing: run scripts/install-deps.sh test");
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("risultati.csv"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write((ResultRow::header() + row(QStringLiteral("ROSSI"), 0, 0, 0)
                + row(QStringLiteral("BIANCHI"), 4, 93, 1))
                       .toUtf8());
    // Closed before the program starts, so that all the bytes are on disk when the other process
    // reads them.
    file.close();
    const QString pdf = dir.filePath(QStringLiteral("rapporto.pdf"));
    QProcess program;
    program.start(QStringLiteral(QUIZ_PROGRAM),
                  {QStringLiteral("--rapporto"), csv, QStringLiteral("--uscita"), pdf});
    // False after a minute, and also when the program could not be started at all.
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QProcess text;
    // With -layout the cells of a table row stay on one line of text, which the patterns below
    // rely on; the last "-" sends the text to standard output.
    text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    const QString layout = QString::fromUtf8(text.readAllStandardOutput());
    // Sentences may wrap on the page, so they are looked for with each run of white space made one
    // space; the list is matched on `layout`, where the line breaks are kept.
    const QString words = layout.simplified();
    QVERIFY2(words.contains(QStringLiteral("Uscite dal test")), qPrintable(words));
    QVERIFY2(words.contains(QStringLiteral("1 candidato su 2 è uscito dal test")), qPrintable(words));
    // One line of the list: both figures beside the name.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\s*BIANCHI\\s+ANNA\\s+4\\s+93\\s*$"),
                                QRegularExpression::MultilineOption)
                     .match(layout)
                     .hasMatch(),
             qPrintable(layout));
    // ROSSI may appear elsewhere in the report, so what is refused is a line of this list, the
    // name followed by both zeros.
    QVERIFY2(!QRegularExpression(QStringLiteral("^\\s*ROSSI\\s+ANNA\\s+0\\s+0\\s*$"),
                                 QRegularExpression::MultilineOption)
                      .match(layout)
                      .hasMatch(),
             qPrintable(layout));
}

QTEST_GUILESS_MAIN(TestReportAway)
#include "tst_reportaway.moc"
