// SPDX-License-Identifier: GPL-3.0-or-later
// Question files as Moodle's own exporters write them, GIFT and Moodle XML,
// read through the whole check with Qt's own HTML and Markdown readers.
#include "core/questionfile.h"
#include "support/moodleexport.h"
#include "support/questionfiles.h"
#include "support/questionreading.h"

#include <QElapsedTimer>
#include <QTest>

using MoodleExport::withBank;
using QuestionFile::Format;
using QuestionReading::errorsOf;
using QuestionReading::readBytes;

namespace {
// The line of `bytes` that holds `what` first, counted from 1.
int lineOf(const QByteArray &bytes, const QByteArray &what)
{
    // Counting the line feeds before the match and adding one gives the line. A `what` that isn't
    // in `bytes` makes indexOf return -1 and left() return nothing, so the result is 1 and not an
    // error: a needle must be kept in step with the exporters' output.
    return int(bytes.left(bytes.indexOf(what)).count('\n')) + 1;
}

// Builds a question whose first answer is the right one: position 0 gets fraction 100, the others
// 0. The number of answers isn't checked, so callers can pass three, five or none to get a
// question that must be refused.
MoodleExport::Question one(const QString &text, const QList<QString> &answers,
                           const QString &format = QStringLiteral("html"))
{
    // Members not set here, such as `type`, `single` and `shuffle`, keep their defaults; the tests
    // change them afterwards when they need another kind of question.
    MoodleExport::Question q;
    q.id = 9999;
    q.name = QStringLiteral("In prova");
    q.text = text;
    q.format = format;
    for (qsizetype a = 0; a < answers.size(); ++a)
        q.answers.append({a == 0 ? QStringLiteral("100") : QStringLiteral("0"), answers.at(a), {}});
    return q;
}

} // namespace

// Qt Test finds the private slots through the meta-object. A slot with a matching `_data` slot
// runs once for each row that slot adds; the others run once. The names and types in addColumn
// must agree with the QFETCH lines of the test.
class TestMoodleFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultExport_readAsTheCandidateSeesIt_data();
    void defaultExport_readAsTheCandidateSeesIt();
    void formattedText_showsItsPlainText_data();
    void formattedText_showsItsPlainText();
    void textWithoutPlainText_refusedOnItsLine_data();
    void textWithoutPlainText_refusedOnItsLine();
    void otherKinds_refusedOnTheirLineWithWhatToDo_data();
    void otherKinds_refusedOnTheirLineWithWhatToDo();
    void xml_shuffleAnswersAsTheQuestionSays();
    void xml_brokenFiles_refusedWithTheirLine_data();
    void xml_brokenFiles_refusedWithTheirLine();
    void xml_bomb_isNeverExpanded();
    void xml_tenThousandQuestions_allRead();
};

void TestMoodleFiles::defaultExport_readAsTheCandidateSeesIt_data()
{
    QTest::addColumn<bool>("xml");
    QTest::addRow("GIFT") << false;
    QTest::addRow("Moodle XML") << true;
}

void TestMoodleFiles::defaultExport_readAsTheCandidateSeesIt()
{
    // `xml` picks the exporter, and later the expected format and line offset, so both formats
    // must give the same 30 questions from the same bank.
    QFETCH(bool, xml);
    QList<MoodleExport::Question> questions = MoodleExport::bank(30);
    questions[2].generalFeedback = MoodleExport::atto(QStringLiteral("La cartella è un contenitore."));
    const QString category = QStringLiteral("$course$/top/Predefinita per Informatica");
    const QByteArray file
            = xml ? MoodleExport::xml(questions, category) : MoodleExport::gift(questions, category);
    // As the exporters write them: Atto's attributes escaped in GIFT, CDATA in XML.
    QVERIFY(file.contains(
            xml ? "<text><![CDATA[<p dir=\"ltr\" style=\"text-align: left;\">Nel percorso C:\\Documenti"
                : "::Domanda 1::[html]<p dir\\=\"ltr\" style\\=\"text-align\\: left;\">Nel percorso "
                  "C\\:\\\\Documenti"));
    // From here on only the outcome is examined; `file` is kept to work out the line numbers
    // expected.
    const QuestionFile::Outcome outcome = readBytes(file);
    QVERIFY2(outcome.ok(), qPrintable(errorsOf(outcome)));
    QCOMPARE(outcome.format, xml ? Format::MoodleXml : Format::Gift);
    QCOMPARE(outcome.set.size(), 30);
    // Index 6 is the seventh question, the one whose text says "Classe 7": the bank numbers its
    // questions from 1, the list from 0.
    const Question &q = outcome.set.domande.at(6);
    QCOMPARE(q.text, QStringLiteral("Nel percorso C:\\Documenti\\Classe 7, che cosa indica «Documenti»?"));
    QCOMPARE(q.answers[0], QStringLiteral("Una cartella del numero 7"));
    // An ampersand is read as two, because Qt labels and buttons take a single one as the mark of
    // a shortcut key and show a double one as "&".
    QCOMPARE(q.answers[3], QStringLiteral("Un disco && una rete 7"));
    QCOMPARE(q.right, 0);
    QVERIFY(q.shuffleAnswers);
    // The question text's own line; in XML, its <questiontext>.
    QCOMPARE(q.line, lineOf(file, "Classe 7,") - (xml ? 1 : 0));
    // The checks above look closely at one question; this loop goes over all 30 and their four
    // answers for tags, GIFT's written `\n` or entities left in the text.
    for (const Question &each : outcome.set.domande) {
        for (const QString &text :
             {each.text, each.answers[0], each.answers[1], each.answers[2], each.answers[3]}) {
            QVERIFY2(!text.contains(u'<') && !text.contains(QStringLiteral("\\n"))
                             && !text.contains(QStringLiteral("&nbsp;")),
                     qPrintable(text));
        }
    }
    // The category, the feedback and the penalties, each told once.
    QStringList notes;
    // Joining the notes lets the checks below search them without depending on their order, while
    // the count of three still catches a note that is repeated.
    for (const QuestionProblem &note : outcome.notes)
        notes.append(note.text());
    QCOMPARE(outcome.notes.size(), 3);
    const QString all = notes.join(u'\n');
    QVERIFY2(all.contains(QStringLiteral("categorie")), qPrintable(all));
    // Here the note speaks of 89 further lines: with the one it names that makes 90, which is
    // three wrong answers in each of 30 questions.
    QVERIFY2(all.contains(QStringLiteral("penalità")) && all.contains(QStringLiteral("altre 89 righe")),
             qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("commento")) && all.contains(QStringLiteral("altre 29 righe")),
             qPrintable(all));
    const QString summary = QuestionFile::summary(outcome);
    // Moodle keeps the right answer first, and shuffles for every candidate
    // as the test does: worth a note, not a warning.
    QVERIFY2(summary.contains(QStringLiteral("A 30, B 0, C 0, D 0.\nNota: nel file la risposta giusta è la A in 30 "
                                             "domande su 30, ma il test mescola")),
             qPrintable(summary));
    // With `true` as second argument the same 30 out of 30 must be told as a warning and no longer
    // as a note.
    QVERIFY2(QuestionFile::summary(outcome, true)
                     .contains(QStringLiteral("Attenzione: la risposta giusta è la A in 30 domande su 30;")),
             qPrintable(summary));
}

// Each row gives the text as written, the Moodle format it is declared in, and what must be read
// from it. The string literals become QStrings in QTest's stream operator, so the columns have to
// be QString.
void TestMoodleFiles::formattedText_showsItsPlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");

    // Entities are decoded once: `&lt;tag&gt;` ends as the visible characters "<tag>" and isn't
    // taken for markup again, while `&amp;` becomes the doubled ampersand.
    QTest::addRow("entities") << "<p>Spazio&nbsp;fisso &amp; &lt;tag&gt; l&#8217;apostrofo</p>"
                              << "html"
                              << "Spazio fisso && <tag> l’apostrofo";
    QTest::addRow("line break") << "<p>Prima riga<br>seconda <b>riga</b></p>"
                                << "html"
                                << "Prima riga\nseconda riga";
    // The paragraph holding only a `<br>` leaves no blank line: one line feed stands between "Uno"
    // and "Due", not two.
    QTest::addRow("two paragraphs and an empty one")
            << "<p dir=\"ltr\" style=\"text-align: left;\">Uno</p><p><br></p><p>Due</p>"
            << "html"
            << "Uno\nDue";
    QTest::addRow("source line ends are blanks") << "<p>Tutto\nsu una riga</p>"
                                                 << "html"
                                                 << "Tutto su una riga";
    QTest::addRow("markdown list") << "Scegliete:\n\n- la *prima*\n- la **seconda**"
                                   << "markdown"
                                   << "Scegliete:\n• la prima\n• la seconda";
    // Unlike the html row above, a line end in the source stays a line break here, though tags and
    // entities are still interpreted.
    QTest::addRow("moodle auto-format") << "Riga uno\nriga <i>due</i> &amp; tre"
                                        << "moodle"
                                        << "Riga uno\nriga due && tre";
    // A "<" followed by a blank or "=" starts no tag in HTML, so the comparison must survive
    // whole, with nothing after the sign swallowed.
    QTest::addRow("less-than signs that open no tag") << "<p>Se 3 < 4 e x <= y</p>"
                                                      << "html"
                                                      << "Se 3 < 4 e x <= y";
    // In plain format nothing is interpreted: the tag and the line end both come back as they were
    // written.
    QTest::addRow("plain keeps markup as text") << "Il tag <b> rende grassetto\nil testo"
                                                << "plain"
                                                << "Il tag <b> rende grassetto\nil testo";
}

// Each text goes through both exporters: the GIFT one escapes it, the XML
// one wraps it in CDATA; both read back as the screen shows it.
void TestMoodleFiles::formattedText_showsItsPlainText()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, shown);

    // The text is also used as the fourth answer, so question and answer must be converted alike.
    // The other three are short and different from it, since answers that read the same are
    // refused.
    const MoodleExport::Question q
            = one(text, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), text}, format);
    // withBank puts `q` ahead of the other questions, which is why the result is looked for in
    // first().
    for (const QByteArray &file : {MoodleExport::gift(withBank(q)), MoodleExport::xml(withBank(q))}) {
        const QuestionFile::Outcome outcome = readBytes(file);
        // A failure prints the first 400 characters of the file too, enough to see how the
        // exporter wrote the question under test.
        QVERIFY2(outcome.ok(), qPrintable(errorsOf(outcome) + u'\n' + QString::fromUtf8(file.left(400))));
        QCOMPARE(outcome.set.domande.first().text, shown);
        QCOMPARE(outcome.set.domande.first().answers[3], shown);
    }
    // An answer's own format mark is read too, in GIFT.
    const QByteArray own = QuestionFiles::gift(TestRules::questionsPerTest)
            + "[html]<p>Domanda?</p>{=[plain]<b>x</b> ~[markdown]**y** ~<i>z</i> ~w}\n";
    // The answers' marks win over the question's [html]: [plain] keeps "<b>x</b>" as it is,
    // [markdown] turns "**y**" into "y", and "<i>z</i>", having no mark, is read as HTML and gives
    // "z". The question was appended after the others, hence last().
    const QuestionFile::Outcome outcome = readBytes(own);
    QVERIFY2(outcome.ok(), qPrintable(errorsOf(outcome)));
    QCOMPARE(outcome.set.domande.last().answers, (std::array<QString, 4>{"<b>x</b>", "y", "z", "w"}));
}

void TestMoodleFiles::textWithoutPlainText_refusedOnItsLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("says");

    // Rows that use this text have their fault in the answer. The test recognises them by
    // comparing with the same literal, so a change here must be made there too.
    const QString fine = QStringLiteral("<p>Quale?</p>");
    QTest::addRow("picture") << "<p>Che cosa mostra?<img src=\"@@PLUGINFILE@@/schermo.png\" alt=\"\"></p>"
                             << "d"
                             << "@@PLUGINFILE@@";
    QTest::addRow("picture from the web") << "<p>Che cosa mostra? <img src=\"https://esempio.it/a.png\"></p>"
                                          << "d"
                                          << "un'immagine";
    // The leading "!" matters: it makes the test write this answer into the GIFT file by hand with
    // a [markdown] mark, and skip XML.
    QTest::addRow("markdown picture") << fine << "![schema](https://esempio.it/a.png)"
                                      << "un'immagine";
    QTest::addRow("table") << "<table><tr><td>1</td><td>0</td></tr></table>"
                           << "d"
                           << "una tabella";
    QTest::addRow("display formula") << "<p>Quanto vale $$2^{10}$$?</p>"
                                     << "d"
                                     << "una formula";
    QTest::addRow("inline formula") << fine << "<p>\\(x^2\\)</p>"
                                    << "una formula";
    QTest::addRow("video") << "<p>Guardate <video controls><source src=\"v.mp4\"></video></p>"
                           << "d"
                           << "video";
    QTest::addRow("frame") << "<p><iframe src=\"https://esempio.it\"></iframe>Che cosa?</p>"
                           << "d"
                           << "<iframe>";
    // The answer isn't empty in the file, only once it is read: a lone line break leaves no text
    // to show.
    QTest::addRow("empty paragraph as an answer") << fine << "<p><br></p>"
                                                  << "è vuota";
    // Duplicates are looked for in the text as read, not as written: "<p><b>a</b></p>" gives "a",
    // which is already answer A.
    QTest::addRow("same answer but for its markup") << fine << "<p><b>a</b></p>"
                                                    << "A e D sono uguali";
}

void TestMoodleFiles::textWithoutPlainText_refusedOnItsLine()
{
    QFETCH(QString, text);
    QFETCH(QString, answer);
    QFETCH(QString, says);

    MoodleExport::Question q
            = one(text, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), answer});
    // The fourth answer is left empty so that the exporter writes a bare "~" line, which the
    // replacement below can find and fill.
    if (answer.startsWith(u'!'))
        q.answers[3].text = QString(), q.format = QStringLiteral("html");
    QByteArray gift = MoodleExport::gift(withBank(q));
    // This depends on the exact bytes the exporter writes for an empty last answer. If they
    // change, replace() finds nothing and the file keeps its empty answer, so the row fails on the
    // message it expects.
    if (answer.startsWith(u'!'))
        gift.replace("\t~\n}", "\t~[markdown]" + answer.toUtf8() + "\n}");
    for (const QByteArray &file : {gift, MoodleExport::xml(withBank(q))}) {
        if (answer.startsWith(u'!') && file.startsWith("<?xml"))
            continue; // Moodle XML gives a whole question one format
        const QuestionFile::Outcome outcome = readBytes(file);
        // One fault must give exactly one error, even though the rest of the file is good.
        QVERIFY2(outcome.errors.size() == 1, qPrintable(errorsOf(outcome)));
        QVERIFY2(outcome.errors.first().text().contains(says), qPrintable(errorsOf(outcome)));
        const bool onAnswer = text == u"<p>Quale?</p>";
        // The first wrong answer found is B, and the fault is in D, two answers further on. In XML
        // an answer takes six lines, so D is 12 lines below B; in GIFT it takes one, so D is 2
        // below. A fault in the question is told at its <questiontext> or at its "::In prova::"
        // line.
        const int line = file.startsWith("<?xml")
                ? lineOf(file, onAnswer ? "<answer fraction=\"0\"" : "<questiontext") + (onAnswer ? 12 : 0)
                : lineOf(file, onAnswer ? "\t~" : "::In prova::") + (onAnswer ? 2 : 0);
        QCOMPARE(outcome.errors.first().line, line);
        // One refused question is enough to leave the set empty; the good ones aren't handed over
        // on their own.
        QVERIFY(outcome.set.domande.isEmpty());
    }
}

void TestMoodleFiles::otherKinds_refusedOnTheirLineWithWhatToDo_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("says");

    // Two answers worth 50 and two worth -100 are how Moodle stores a question with several right
    // answers; `single` is false to match.
    MoodleExport::Question multi = one(QStringLiteral("<p>Quali?</p>"), {"a", "b", "c", "d"});
    multi.single = false;
    multi.answers[0].fraction = multi.answers[1].fraction = QStringLiteral("50");
    multi.answers[2].fraction = multi.answers[3].fraction = QStringLiteral("-100");
    QTest::addRow("GIFT several right") << MoodleExport::gift(withBank(multi)) << 3 << "%50%";
    const QByteArray multiXml = MoodleExport::xml(withBank(multi));
    QTest::addRow("XML single false") << multiXml << lineOf(multiXml, "<answer fraction=\"50\"")
                                      << "«Una sola risposta»";
    // `single` keeps its default here, so the row tests a partial mark by itself: A is worth 100
    // and B 50, and the error must quote B's fraction on B's line.
    MoodleExport::Question half = one(QStringLiteral("<p>Quale?</p>"), {"a", "b", "c", "d"});
    half.answers[1].fraction = QStringLiteral("50");
    const QByteArray halfXml = MoodleExport::xml(withBank(half));
    QTest::addRow("XML fraction 50") << halfXml << lineOf(halfXml, "<answer fraction=\"50\"")
                                     << "fraction=\"50\"";
    QTest::addRow("XML three answers")
            << MoodleExport::xml(withBank(one("<p>Tre?</p>", {"a", "b", "c"}))) << 4 << "3 risposte";
    QTest::addRow("XML five answers")
            << MoodleExport::xml(withBank(one("<p>Cinque?</p>", {"a", "b", "c", "d", "e"}))) << 4
            << "5 risposte";
    MoodleExport::Question truefalse = one(QStringLiteral("<p>Vero?</p>"), {});
    truefalse.type = QStringLiteral("truefalse");
    truefalse.answers = {{"100", "true", {}}, {"0", "false", {}}};
    QTest::addRow("GIFT true/false") << MoodleExport::gift(withBank(truefalse)) << 2 << "togliete la domanda";
    QTest::addRow("XML true/false") << MoodleExport::xml(withBank(truefalse)) << 4 << "«Vero/Falso»";
    // Only the type differs from the true/false question; the two answers are copied along.
    MoodleExport::Question essay = truefalse;
    essay.type = QStringLiteral("essay");
    QTest::addRow("GIFT essay") << MoodleExport::gift(withBank(essay)) << 2 << "«Componimento»";
    QTest::addRow("XML essay") << MoodleExport::xml(withBank(essay)) << 4 << "«Componimento»";
    QTest::addRow("GIFT short answer")
            << QuestionFiles::gift(TestRules::questionsPerTest) + "::B::[html]<p>Chi?</p>{\n\t=%100%Turing#\n}\n"
            << 8 * TestRules::questionsPerTest + 1 << "«Risposta breve»";
    QTest::addRow("GIFT numerical") << QuestionFiles::gift(TestRules::questionsPerTest)
                    + "::N::[html]<p>Quanto?</p>{#\n\t=%100%42:0#\n}\n"
                                    << 8 * TestRules::questionsPerTest + 1 << "«Numerica»";
    QTest::addRow("GIFT description") << QuestionFiles::gift(TestRules::questionsPerTest) + "::D::[html]<p>Leggete con cura.</p>\n"
                                      << 8 * TestRules::questionsPerTest + 1 << "Descrizione";
    // Nothing in the opening line tells a matching question; the first "->" does, on the line
    // after it, hence + 2 and not + 1.
    QTest::addRow("GIFT matching") << QuestionFiles::gift(TestRules::questionsPerTest)
                    + "::M::[html]<p>Abbinate</p>{\n\t=RAM -> volatile\n\t=ROM -> permanente\n}\n"
                                   << 8 * TestRules::questionsPerTest + 2 << "«Corrispondenza»";
    // With one good question fewer, the matching one would bring the file up to the required
    // number if it were counted. It mustn't be, so a second error about the number of questions is
    // expected.
    QTest::addRow("GIFT matching does not count")
            << QuestionFiles::gift(TestRules::questionsPerTest - 1)
                    + "::M::Abbinate{\n\t=a -> 1\n\t=b -> 2\n\t=c -> 3\n}\n"
            << 8 * (TestRules::questionsPerTest - 1) + 2 << "«Corrispondenza»";
}

void TestMoodleFiles::otherKinds_refusedOnTheirLineWithWhatToDo()
{
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(QString, says);

    const QuestionFile::Outcome outcome = readBytes(file);
    QVERIFY(!outcome.errors.isEmpty());
    // The order of the errors counts: the refusal of the question has to come first, before the
    // one about the number of questions.
    QCOMPARE(outcome.errors.first().line, line);
    QVERIFY2(outcome.errors.first().text().contains(says), qPrintable(errorsOf(outcome)));
    // A question refused is not counted, nor checked again as if it were one.
    const bool oneShort = QTest::currentDataTag() == QByteArrayView("GIFT matching does not count");
    // The tag of the running row tells the one case with two errors; renaming that row without
    // changing the comparison would make it fail here.
    QVERIFY2(outcome.errors.size() == (oneShort ? 2 : 1), qPrintable(errorsOf(outcome)));
    if (oneShort)
        QVERIFY(outcome.errors.last().text().contains(
                QStringLiteral("%1 domande").arg(TestRules::questionsPerTest - 1)));
    // A refused question must not also be reported as having an empty text or answer.
    QVERIFY(!errorsOf(outcome).contains(QStringLiteral("vuota")));
}

void TestMoodleFiles::xml_shuffleAnswersAsTheQuestionSays()
{
    QList<MoodleExport::Question> questions = MoodleExport::bank(TestRules::questionsPerTest);
    // Only the fourth question is changed, and its neighbour is checked as well, so a setting read
    // once for the whole file would be noticed.
    questions[3].shuffle = false;
    QByteArray file = MoodleExport::xml(questions);
    const QuestionFile::Outcome outcome = readBytes(file);
    QVERIFY2(outcome.ok(), qPrintable(errorsOf(outcome)));
    QCOMPARE(outcome.set.domande.at(3).shuffleAnswers, false);
    QCOMPARE(outcome.set.domande.at(4).shuffleAnswers, true);
    // "0" is false as Moodle reads it, and so is a question that does not say.
    file.replace("<shuffleanswers>true</shuffleanswers>", "<shuffleanswers>0</shuffleanswers>");
    // replace() changes every occurrence, so the question at index 4, true a moment ago, now says
    // "0".
    QCOMPARE(readBytes(file).set.domande.at(4).shuffleAnswers, false);
    file.replace("<shuffleanswers>0</shuffleanswers>", "");
    QCOMPARE(readBytes(file).set.domande.at(4).shuffleAnswers, false);
}

void TestMoodleFiles::xml_brokenFiles_refusedWithTheirLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("says");

    // A good export that most rows below spoil in one place, so that the error found can only come
    // from that change.
    const QByteArray good = MoodleExport::xml(MoodleExport::bank(30));
    // The cut falls wherever half the bytes end, so the expected line is counted in the piece that
    // is left: its last one, where the reader runs out of input.
    QTest::addRow("truncated") << good.left(good.size() / 2)
                               << int(good.left(good.size() / 2).count('\n')) + 1 << "a metà";
    QByteArray badUtf8 = good;
    // E9 is "é" in Latin-1. In UTF-8 it opens a sequence of three bytes, and the blank after it
    // can't continue one, so the bytes are invalid.
    badUtf8.replace("Classe 3,", "Class\xE9 3,");
    QTest::addRow("invalid UTF-8") << badUtf8 << lineOf(badUtf8, "Class\xE9") << "UTF-8";
    const QString png = QString::fromLatin1(QByteArray("\x89PNG\r\n\x1a\n immagine").toBase64());
    QTest::addRow("embedded file") << MoodleExport::xml(
            withBank(one("<p>Che cosa?</p>", {"a", "b", "c", "d"})), {},
            "<file name=\"schermo.png\" path=\"/\" encoding=\"base64\">" + png + "</file>\n")
                                   << 8 << "schermo.png";
    // HTML written as XML elements, not as text: refused, never read in part.
    QByteArray elements = good;
    elements.replace(
            "<text><![CDATA[<p dir=\"ltr\" style=\"text-align: left;\">Nel percorso C:\\Documenti\\Classe 5,",
            "<text><p>Nel percorso C:\\Documenti\\Classe 5,");
    // The closing "]]>" has to go with the opening one, and so do &laquo; and &raquo;, which XML
    // doesn't define. Otherwise the file would be refused as malformed and not for its elements.
    elements.replace("Classe 5, che cosa indica &laquo;Documenti&raquo;?</p>]]>",
                     "Classe 5, che cosa indica?</p>");
    QTest::addRow("elements inside a text") << elements << lineOf(elements, "<text><p>Nel percorso") << "XML";
    QTest::addRow("not a quiz") << QByteArray("<?xml version=\"1.0\"?>\n<html><body/></html>") << 2
                                << "<quiz>";
}

void TestMoodleFiles::xml_brokenFiles_refusedWithTheirLine()
{
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(QString, says);

    const QuestionFile::Outcome outcome = readBytes(file);
    QVERIFY(!outcome.ok());
    QVERIFY(outcome.set.domande.isEmpty());
    // Only the first error is compared: unlike the tests above, this one doesn't fix how many may
    // follow.
    QCOMPARE(outcome.errors.first().line, line);
    QVERIFY2(outcome.errors.first().text().contains(says), qPrintable(errorsOf(outcome)));
}

// Nine levels of ten make a billion "lol"s if the entities were expanded;
// the DTD that declares them stops the reading first.
void TestMoodleFiles::xml_bomb_isNeverExpanded()
{
    QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE quiz [\n<!ENTITY lol \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        bomb += "<!ENTITY lol" + QByteArray::number(level) + " \"";
        // Each entity names the one a level below ten times. The lowest is called "lol" with no
        // number, so level 1 needs the empty suffix: lol1 is ten "&lol;", lol2 ten "&lol1;".
        for (int i = 0; i < 10; ++i)
            bomb += "&lol" + (level > 1 ? QByteArray::number(level - 1) : QByteArray()) + ";";
        bomb += "\">\n";
    }
    bomb += "]>\n<quiz><question type=\"multichoice\"><questiontext format=\"html\"><text>&lol9;</text>"
            "</questiontext></question></quiz>\n";
    const QuestionFile::Outcome outcome = readBytes(bomb);
    QCOMPARE(outcome.errors.first().line, lineOf(bomb, "]>"));
    QVERIFY2(outcome.errors.first().text().contains(QStringLiteral("DTD")), qPrintable(errorsOf(outcome)));
    // The errors mustn't repeat any of the file's entity names or their text either.
    QVERIFY2(!errorsOf(outcome).contains(QStringLiteral("lol")), qPrintable(errorsOf(outcome)));
    QVERIFY(outcome.set.domande.isEmpty());
    // Without its DTD the entity is only an error of the XML.
    QByteArray bare = bomb.mid(bomb.indexOf("<quiz>"));
    // The same quiz now uses &lol9; without declaring it, which XML forbids, so the refusal must
    // come from the parser and not from the check on DTDs.
    const QuestionFile::Outcome undeclared = readBytes("<?xml version=\"1.0\"?>\n" + bare);
    QVERIFY(!undeclared.ok());
    QVERIFY2(undeclared.errors.first().text().contains(QStringLiteral("XML")),
             qPrintable(errorsOf(undeclared)));
}

void TestMoodleFiles::xml_tenThousandQuestions_allRead()
{
    const QuestionFile::Outcome outcome = readBytes(MoodleExport::xml(MoodleExport::bank(10000)));
    // The errors are cut to 2000 characters, since a fault common to 10000 questions could
    // otherwise flood the log.
    QVERIFY2(outcome.ok(), qPrintable(errorsOf(outcome).left(2000)));
    QCOMPARE(outcome.set.size(), 10000);
    // The last answer carries the number 10000, which shows that the end of the file was reached
    // and the order kept, beyond the size being right.
    QCOMPARE(outcome.set.domande.last().answers[0], QStringLiteral("Una cartella del numero 10000"));
}

// The guiless main creates a QCoreApplication, so the test runs without a display. The .moc file
// is included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestMoodleFiles)
#include "tst_moodlefiles.moc"
