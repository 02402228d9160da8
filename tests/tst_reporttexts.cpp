// SPDX-License-Identifier: GPL-3.0-or-later
// The staff's report says what it shows as it is, read back from the PDF
// the real program writes: a question's "&" once, "Da rivedere" only on a
// flagged question, equal scores in the same place, one minus sign, names
// and schools whole however long, the starred count explained and the hint
// for the question file a command that can be typed as it stands.
#include "core/questionfile.h"
#include "support/eventrows.h"
#include "support/reportrun.h"
#include "widgets/richtext.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Five questions more than a test's, the school's, the fifth about "R&S";
// the right answer always the first.
QByteArray questions()
{
    QByteArray out;
    for (int n = 1; n <= TestRules::questionsPerTest + 5; ++n) {
        out += (n == 5 ? QStringLiteral("Che cosa indica R&S in un'azienda?\n{\n")
                       : QStringLiteral("Domanda numero %1 sulla rete?\n{\n").arg(n))
                       .toUtf8();
        out += "=Giusta\n~Sbagliata uno\n~Sbagliata due\n~Sbagliata tre\n}\n\n";
    }
    return out;
}

const QString longSurname = QStringLiteral("D'ALESSANDRO-SANTAMARIA DI CASTELVETRANO");
const QString longName = QStringLiteral("MARIA ADDOLORATA GIUSEPPINA");
const QString longSchool = QStringLiteral("Istituto Tecnico «Galileo Galilei» di Castelfranco Veneto");

// Six tests of the first questions in order: ALFA and BETA all right (a
// tie at the top), the long-named candidate with 20 right, then three with
// all wrong (negative scores); the question after the last drawn by one
// test only, in place of the last.
QString eventRows(const QuestionSet &set)
{
    QString text = ResultRow::header();
    const QList<std::pair<QString, int>> who{
            {QStringLiteral("ALFA"), TestRules::questionsPerTest},
            {QStringLiteral("BETA"), TestRules::questionsPerTest}, {longSurname, 20},
            {QStringLiteral("GAMMA"), 0}, {QStringLiteral("DELTA"), 0}, {QStringLiteral("EPSILON"), 0}};
    int minute = 0;
    for (const auto &[surname, right] : who) {
        EventRows::Test t;
        t.cognome = surname;
        t.nome = surname == longSurname ? longName : QStringLiteral("ANNA");
        t.provenienza = surname == longSurname ? longSchool : QStringLiteral("3B");
        for (int i = 0; i < TestRules::questionsPerTest; ++i)
            t.answers[std::size_t(i)] = i < right ? 0 : 1;
        if (surname == u"EPSILON")
            t.questions[TestRules::questionsPerTest - 1] = TestRules::questionsPerTest + 1;
        t.when = t.when.addSecs(60 * ++minute);
        text += EventRows::row(t, set);
    }
    return text;
}
} // namespace

class tst_ReportTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void asPrinted();
    void questionHint_aCommandToType();

private:
    QTemporaryDir m_dir;
    QString m_questions;
    QString m_results;
};

void tst_ReportTexts::initTestCase()
{
    if (!ReportRun::havePoppler())
        QSKIP("pdftotext is missing: run scripts/install-deps.sh test");
    m_questions = m_dir.filePath(QStringLiteral("gara.txt"));
    QVERIFY(ReportRun::write(m_questions, questions()));
    const QuestionFile::Outcome loaded
            = QuestionFile::load(m_questions, QuestionCheck::anyLength(), RichText::reader());
    QVERIFY(loaded.ok());
    m_results = m_dir.filePath(QStringLiteral("gara.csv"));
    QVERIFY(ReportRun::write(m_results, "\xEF\xBB\xBF" + eventRows(loaded.set).toUtf8()));
}

void tst_ReportTexts::asPrinted()
{
    const QString pdf = m_dir.filePath(QStringLiteral("r.pdf"));
    const ReportRun::Run run
            = ReportRun::program(QStringLiteral(QUIZ_PROGRAM),
                                 {QStringLiteral("--rapporto"), m_results, QStringLiteral("--domande"),
                                  m_questions, QStringLiteral("--uscita"), pdf});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString text = ReportRun::pdfText(pdf);
    auto has = [&text](const QString &pattern) {
        return text.contains(QRegularExpression(pattern, QRegularExpression::MultilineOption));
    };
    QVERIFY2(text.contains(QStringLiteral("Che cosa indica R&S in un'azienda?")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("&&")));
    // Equal scores, equal places; the next after both.
    QVERIFY(has(QStringLiteral("^ *1 +ALFA ")));
    QVERIFY(has(QStringLiteral("^ *1 +BETA ")));
    QVERIFY(has(QStringLiteral("^ *3 +D'ALESSANDRO")));
    QVERIFY(has(QStringLiteral("^ *4 +DELTA +ANNA +3B +−%1 +−50,00")
                        .arg(-TestRules::questionsPerTest * TestRules::markWrong)));
    QVERIFY(has(QStringLiteral("^ *4 +EPSILON ")));
    // One minus sign: no figure with a hyphen in front.
    QVERIFY2(!has(QStringLiteral("(^|\\s)-\\d")), qPrintable(text));
    // The question after the last, drawn once: too few to judge, and not to review.
    const qsizetype few
            = text.indexOf(QStringLiteral("Domanda numero %1 sulla rete?").arg(TestRules::questionsPerTest + 1));
    QVERIFY(few >= 0);
    const QString below = text.mid(few, text.indexOf(QStringLiteral("\n\n"), few) - few);
    QVERIFY2(below.contains(QStringLiteral("Estratta meno di 5 volte")), qPrintable(below));
    QVERIFY(!below.contains(QStringLiteral("Da rivedere")));
    QVERIFY(text.contains(QStringLiteral("Da rivedere: ")));
    QVERIFY(has(QStringLiteral("il numero segnato con \\* è quello della risposta\\s+giusta")));
    QVERIFY(has(QStringLiteral("a un terzo della strada")));

    // The long name and school whole, each word on the page, none cut
    // short with an ellipsis.
    const QString raw = ReportRun::pdfText(pdf, 1, 1).simplified();
    for (const QString &whole : {longSurname, longName, longSchool})
        for (const QString &word : whole.split(QRegularExpression(QStringLiteral("[ -]"))))
            QVERIFY2(raw.contains(word), qPrintable(word + u'\n' + raw));
    QVERIFY(!raw.mid(raw.indexOf(QStringLiteral("Candidati in ordine di punteggio"))).contains(u'…'));
}

// Without its question file the report says how to give it, as a command
// with the program's whole path, which a Windows prompt takes too.
void tst_ReportTexts::questionHint_aCommandToType()
{
    const QString pdf = m_dir.filePath(QStringLiteral("senza.pdf"));
    const ReportRun::Run run
            = ReportRun::program(QStringLiteral(QUIZ_PROGRAM),
                                 {QStringLiteral("--rapporto"), m_results, QStringLiteral("--uscita"), pdf});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // The page may break the long path at a slash.
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString text = ReportRun::pdfText(pdf).remove(blanks);
    const QString command
            = QStringLiteral("%1 --rapporto … --domande gara.txt").arg(QStringLiteral(QUIZ_PROGRAM));
    QVERIFY2(text.contains(QString(command).remove(blanks)), qPrintable(text));
}

QTEST_MAIN(tst_ReportTexts)
#include "tst_reporttexts.moc"
