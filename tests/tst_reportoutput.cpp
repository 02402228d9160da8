// SPDX-License-Identifier: GPL-3.0-or-later
// What the staff's report may overwrite, which rows it refuses to count and
// what it says of a file it could not read, through the real program: a
// results file, a link to one, another program's PDF are never replaced;
// a row its own key contradicts is named and left out; a missing file
// makes the status 1 and is named on the first page.
#include "core/questionfile.h"
#include "core/questionset.h"
#include "support/eventrows.h"
#include "support/questionfiles.h"
#include "support/reportrun.h"
#include "widgets/richtext.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using ReportRun::Run;

namespace {
Run report(const QStringList &arguments)
{
    return ReportRun::program(QStringLiteral(QUIZ_PROGRAM),
                              QStringList{QStringLiteral("--rapporto")} + arguments);
}

// `set` has to be the one the tests' answers were chosen from, or the rows would disagree with
// their own key. The bytes begin with the UTF-8 byte order mark.
QByteArray resultsFile(const QList<EventRows::Test> &tests, const QuestionSet &set = QuestionSet::interne())
{
    QString text = ResultRow::header();
    for (const EventRows::Test &t : tests)
        text += EventRows::row(t, set);
    return "\xEF\xBB\xBF" + text.toUtf8();
}

// Answers every question right by the key of `set`, so a row made from it has no errors until a
// test forges some. `minute` moves the finishing time on, to tell apart candidates in the same
// file.
EventRows::Test candidate(const QString &surname, const QuestionSet &set, int minute)
{
    EventRows::Test t;
    t.cognome = surname;
    t.nome = QStringLiteral("ANNA");
    // Question numbers count from 1 and the set's list from 0: question 4 is domande.at(3), and
    // `right` is the index of its right answer.
    for (int i = 0; i < TestRules::questionsPerTest; ++i)
        t.answers[std::size_t(i)] = set.domande.at(t.questions[std::size_t(i)] - 1).right;
    t.when = t.when.addSecs(60 * minute);
    return t;
}

QByteArray otherProgramsPdf()
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer, in that order, before `pdf` is
        // returned: a PDF is complete only once its painter has ended.
        QPdfWriter writer(&buffer);
        // A valid PDF whose stated creator is another program, so the refusal cannot rest on the
        // file being a PDF or not.
        writer.setCreator(QStringLiteral("LibreOffice Writer"));
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Verbale della gara"));
    }
    return pdf;
}
} // namespace

class tst_ReportOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void neverOverAnotherFile_data();
    void neverOverAnotherFile();
    void ownReport_replaced_data();
    void ownReport_replaced();
    void contradictedRows_namedAndLeftOut_data();
    void contradictedRows_namedAndLeftOut();
    void missingFile_statusOneAndNamedFirst();

private:
    QTemporaryDir m_dir;
};

void tst_ReportOutput::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A skip in initTestCase skips every test of the class, so the tests below read PDFs back
    // without asking again.
    if (!ReportRun::havePoppler())
        QSKIP("pdftotext is missing: run scripts/install-deps.sh test");
}

// What is at the output's path, by what it holds, whatever its name; the
// output given with --uscita or left to the default beside the first file.
void tst_ReportOutput::neverOverAnotherFile_data()
{
    QTest::addColumn<QByteArray>("content");
    // With `link` the output's path is a link and the content lies in another file; with
    // `byDefault` no --uscita is given; `why` is a piece of the expected error message.
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("byDefault");
    QTest::addColumn<QString>("why");
    // Holds ROSSI, while the report asked for below is of BIANCHI, so the file in the way is not
    // the one being reported.
    const QByteArray results = resultsFile({candidate(QStringLiteral("ROSSI"), QuestionSet::interne(), 0)});
    QTest::addRow("a results file") << results << false << false << QStringLiteral("è un file dei risultati");
    QTest::addRow("a link to a results file")
            << results << true << false << QStringLiteral("è un file dei risultati");
    QTest::addRow("a results file where the report goes by default")
            << results << false << true << QStringLiteral("è un file dei risultati");
    QTest::addRow("another program's PDF")
            << otherProgramsPdf() << false << false
            << QStringLiteral("c'è già un PDF che non è un rapporto di Quiz Informatica");
    QTest::addRow("a link to another program's PDF, by default")
            << otherProgramsPdf() << true << true
            << QStringLiteral("c'è già un PDF che non è un rapporto di Quiz Informatica");
    QTest::addRow("a text file") << QByteArray("appunti della giornata\n") << false << false
                                 << QStringLiteral(
                                            "c'è già un file che non è un rapporto di Quiz Informatica");
    // Even a file with nothing to lose is refused: what counts is that it is not a report.
    QTest::addRow("an empty file") << QByteArray() << false << false
                                   << QStringLiteral("vuoto, che non è un rapporto");
}

// Refused with why and a free name, status 1, the file as it was; the free
// name is one that can be used at once.
void tst_ReportOutput::neverOverAnotherFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, link);
    QFETCH(bool, byDefault);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString results = dir.filePath(QStringLiteral("gara.csv"));
    QVERIFY(ReportRun::write(results,
                             resultsFile({candidate(QStringLiteral("BIANCHI"), QuestionSet::interne(), 0)})));
    // Left to itself the program names the report after the first results file: gara.csv gives
    // gara-rapporto.pdf.
    const QString output
            = dir.filePath(byDefault ? QStringLiteral("gara-rapporto.pdf") : QStringLiteral("r.pdf"));
    // Where the bytes really are. Behind a link that is altrove.dat, whose name says nothing of
    // what it holds.
    const QString held = link ? dir.filePath(QStringLiteral("altrove.dat")) : output;
    QVERIFY(ReportRun::write(held, content));
    if (link)
        QVERIFY(QFile::link(held, output));
    QStringList arguments{results};
    if (!byDefault)
        arguments << QStringLiteral("--uscita") << output;
    const Run run = report(arguments);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(why), qPrintable(run.err));
    // Read from `held`, so writing through the link would be noticed; the next check notices a
    // link that was replaced by a file of its own.
    QCOMPARE(ReportRun::bytes(held), content);
    QCOMPARE(QFileInfo(output).isSymLink(), link);
    // Takes the suggested path out of the message: for r.pdf it ends in "r-2.pdf", and the full
    // stop that closes the sentence stays outside the capture.
    const QRegularExpressionMatch free
            = QRegularExpression(QStringLiteral("--uscita (.*-2\\.pdf)\\.")).match(run.err);
    QVERIFY2(free.hasMatch(), qPrintable(run.err));
    // The name is offered without a file being made there, so the second run finds it free.
    QVERIFY(!QFileInfo::exists(free.captured(1)));
    const Run again = report({results, QStringLiteral("--uscita"), free.captured(1)});
    QVERIFY2(again.status == 0, qPrintable(again.err));
    QVERIFY(ReportRun::pdfText(free.captured(1)).contains(QStringLiteral("BIANCHI")));
}

void tst_ReportOutput::ownReport_replaced_data()
{
    QTest::addColumn<bool>("link");
    QTest::addRow("the report itself") << false;
    QTest::addRow("a link to it") << true;
}

// A report of ours gives way to the next one, through a link to the file
// the link leads to.
void tst_ReportOutput::ownReport_replaced()
{
    QFETCH(bool, link);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("pc1.csv"));
    const QString second = dir.filePath(QStringLiteral("pc2.csv"));
    QVERIFY(ReportRun::write(first,
                             resultsFile({candidate(QStringLiteral("PRIMO"), QuestionSet::interne(), 0)})));
    QVERIFY(ReportRun::write(second,
                             resultsFile({candidate(QStringLiteral("SECONDO"), QuestionSet::interne(), 0)})));
    const QString pdf = dir.filePath(QStringLiteral("rapporto.pdf"));
    // The first run makes a real report of ours, which is what the second run has to recognise and
    // replace.
    QVERIFY(report({first, QStringLiteral("--uscita"), pdf}).status == 0);
    const QString output = link ? dir.filePath(QStringLiteral("collegamento.pdf")) : pdf;
    if (link)
        QVERIFY(QFile::link(pdf, output));
    const Run run = report({second, QStringLiteral("--uscita"), output});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // The text is read from `pdf` even when the output was the link, so SECONDO here shows that
    // the link's target was rewritten. PRIMO has to be gone: the new report replaces the old one
    // and does not add to it.
    const QString text = ReportRun::pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("SECONDO")));
    QVERIFY(!text.contains(QStringLiteral("PRIMO")));
    QCOMPARE(QFileInfo(output).isSymLink(), link);
}

void tst_ReportOutput::contradictedRows_namedAndLeftOut_data()
{
    QTest::addColumn<bool>("ownFile");
    QTest::addColumn<QString>("forgery");
    QTest::addColumn<QString>("why");
    // Three forgeries against each of two sets give six rows, as the key comes from the built-in
    // bank in one case and from a file given with --domande in the other.
    for (const bool own : {false, true}) {
        const char *set = own ? "the school's file" : "the built-in bank";
        QTest::addRow("%s: every letter wrong, the figures of all right", set)
                << own << QStringLiteral("letters")
                << QStringLiteral("dichiara %1 risposte esatte e 0 errate, ma").arg(TestRules::questionsPerTest);
        QTest::addRow("%s: a question outside the set", set)
                << own << QStringLiteral("outside") << QStringLiteral("non è tra le");
        QTest::addRow("%s: a question twice", set)
                << own << QStringLiteral("twice") << QStringLiteral("compare due volte");
    }
}

// The forged row is named with its file, line and candidate on the terminal
// and the last page, and counts nowhere: not among the candidates, not in
// the ranking; the honest row beside it is counted.
void tst_ReportOutput::contradictedRows_namedAndLeftOut()
{
    QFETCH(bool, ownFile);
    QFETCH(QString, forgery);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QString questions;
    QuestionSet set = QuestionSet::interne();
    if (ownFile) {
        questions = QuestionFiles::write(dir, QStringLiteral("gara.txt"), QuestionFiles::gift(130));
        // Loaded here from the same file the program is given later, so that test and program
        // agree on the right answers.
        const QuestionFile::Outcome loaded
                = QuestionFile::load(questions, QuestionCheck::anyLength(), RichText::reader());
        QVERIFY(loaded.ok());
        set = loaded.set;
    }
    const QString honest = EventRows::row(candidate(QStringLiteral("ONESTA"), set, 0), set);
    // The forgery starts from a row that is right throughout. The line end is trimmed off before
    // the split, or it would stay on the last field; it is put back when the file is written.
    QStringList f = EventRows::row(candidate(QStringLiteral("FALSARIA"), set, 1), set).trimmed().split(u';');
    // After the fixed columns come pairs, question number then letter: position i has its number
    // at first + 2 * i and its letter one further.
    const int first = ResultRow::fixedColumns;
    if (forgery == u"letters") {
        for (int i = 0; i < TestRules::questionsPerTest; ++i) {
            const int right = set.domande.at(f[first + 2 * i].toInt() - 1).right;
            // The next letter, going round at the end: with four answers, right answer B (1)
            // becomes C, and D (3) becomes A. The declared figures in the fixed columns are not
            // touched, and so contradict the letters.
            f[first + 2 * i + 1] = QString(QChar(u'A' + (right + 1) % TestRules::answersPerQuestion));
        }
    } else if (forgery == u"outside") {
        // Numbers run from 1 to the size of the set, so this is the first one outside it.
        f[first] = QString::number(set.size() + 1);
    } else {
        // The second position takes the number of the first and keeps its own letter.
        f[first + 2] = f[first];
    }
    const QString results = dir.filePath(QStringLiteral("gara.csv"));
    QVERIFY(ReportRun::write(
            results,
            "\xEF\xBB\xBF"
                    + (ResultRow::header() + honest + f.join(u';') + QStringLiteral("\r\n")).toUtf8()));
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    QStringList arguments{results, QStringLiteral("--uscita"), pdf};
    if (ownFile)
        arguments << QStringLiteral("--domande") << questions;
    const Run run = report(arguments);
    // A row left out is a warning and not a failure: the status stays 0, unlike that of a missing
    // file.
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("gara.csv, riga 3: ")) && run.err.contains(why),
             qPrintable(run.err));
    const QString text = ReportRun::pdfText(pdf);
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Candidati \\(test finiti\\) +1\\n"))),
             qPrintable(text));
    QVERIFY(text.contains(
            QRegularExpression(QStringLiteral("^ *1 +ONESTA +ANNA"), QRegularExpression::MultilineOption)));
    // The surname does appear in the PDF, where the row is named as not counted, so only a line
    // that begins with a place in the ranking is refused.
    QVERIFY(!text.contains(
            QRegularExpression(QStringLiteral("^ *\\d+ +FALSARIA"), QRegularExpression::MultilineOption)));
    QVERIFY(text.contains(QStringLiteral("Righe non contate: 1")));
}

// Of two PCs' files one is missing: the report of the other is written,
// its first page says before any figure which file was not read and why,
// and how many tests the other gave; the status is 1.
void tst_ReportOutput::missingFile_statusOneAndNamedFirst()
{
    QTemporaryDir dir;
    const QString pc1 = dir.filePath(QStringLiteral("pc1.csv"));
    QVERIFY(ReportRun::write(pc1,
                             resultsFile({candidate(QStringLiteral("ROSSI"), QuestionSet::interne(), 0),
                                          candidate(QStringLiteral("VERDI"), QuestionSet::interne(), 1)})));
    const QString missing = dir.filePath(QStringLiteral("non-esiste.csv"));
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    const Run run = report({pc1, missing, QStringLiteral("--uscita"), pdf});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("%1: il file non esiste").arg(missing)), qPrintable(run.err));
    // Page 1 alone, with white space evened out so that a wrapped line still matches.
    const QString page = ReportRun::pdfText(pdf, 1, 1).simplified();
    const qsizetype notRead = page.indexOf(QStringLiteral("NON LETTO: %1: il file non esiste").arg(missing));
    const qsizetype read = page.indexOf(QStringLiteral("%1: 2 test contati").arg(pc1));
    const qsizetype figures = page.indexOf(QStringLiteral("Candidati (test finiti) 2"));
    // indexOf gives -1 for a text not found, which would pass the comparison of places below; each
    // has to be found first.
    QVERIFY2(notRead >= 0 && read >= 0 && figures >= 0, qPrintable(page));
    QVERIFY(notRead < figures && read < figures);
}

// Not the guiless main of a test that just starts the program: otherProgramsPdf draws text in this
// process, and fonts need a GUI application.
QTEST_MAIN(tst_ReportOutput)
#include "tst_reportoutput.moc"
