// SPDX-License-Identifier: GPL-3.0-or-later
// The details of Moodle's files a teacher meets first: questions that allow
// several answers, Moodle's old picture tag, the names of the kinds of
// question, the quotes of the messages, Aiken as Moodle's importer reads
// it, UTF-16 without its mark, the warning on where the right answer falls.
#include "core/questioncheck.h"
#include "core/questionfile.h"
#include "support/moodleexport.h"
#include "support/questionfiles.h"
#include "support/questionreading.h"

#include <QTest>

using MoodleExport::withBank;
using QuestionReading::errorsOf;
using QuestionReading::notesOf;
using QuestionReading::readBytes;

namespace {
int lineOf(const QByteArray &bytes, const QByteArray &what)
{
    return int(bytes.left(bytes.indexOf(what)).count('\n')) + 1;
}

MoodleExport::Question one(const QString &text, const QStringList &fractions, bool single = true)
{
    MoodleExport::Question q;
    q.id = 9999;
    q.name = QStringLiteral("In prova");
    q.text = text;
    q.single = single;
    for (qsizetype a = 0; a < fractions.size(); ++a)
        q.answers.append({fractions.at(a), QStringLiteral("Risposta %1").arg(QChar(char16_t(u'a' + a))), {}});
    return q;
}

} // namespace

class TestMoodleDetails : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void severalAnswers_giftAndXmlAgree_data();
    void severalAnswers_giftAndXmlAgree();
    void gift_weightOnTheRightAnswer();
    void xml_oldPictureTag_refused();
    void xml_otherKinds_namedAsMoodleNamesThem_data();
    void xml_otherKinds_namedAsMoodleNamesThem();
    void messages_quoteThePlainText();
    void aiken_readAsMoodlesImporterReadsIt();
    void brokenQuestions_notCounted();
    void utf16WithoutMark_toldWithTheAdvice_data();
    void utf16WithoutMark_toldWithTheAdvice();
    void keys_mostlyOnOneLetter_warnedWhereTheFileOrderShows_data();
    void keys_mostlyOnOneLetter_warnedWhereTheFileOrderShows();
};

void TestMoodleDetails::severalAnswers_giftAndXmlAgree_data()
{
    QTest::addColumn<QStringList>("fractions");
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("says"); // in the note when accepted, in the error otherwise

    QTest::addRow("several allowed, one whole, others nothing")
            << QStringList{"100", "0", "0", "0"} << false << true << "accetta più risposte";
    QTest::addRow("several allowed, one whole, others penalised")
            << QStringList{"100", "-50", "-50", "-100"} << false << true << "accetta più risposte";
    QTest::addRow("several allowed, two halves")
            << QStringList{"50", "50", "-100", "-100"} << false << false << "50";
    QTest::addRow("several allowed, none whole") << QStringList{"0", "0", "0", "0"} << false << false
                                                 << "nessuna giusta";
    QTest::addRow("several allowed, two whole") << QStringList{"100", "100", "0", "0"} << false << false
                                                << "2 giuste";
    QTest::addRow("one allowed") << QStringList{"100", "0", "0", "0"} << true << true << QString();
}

// Moodle's GIFT allows several answers where no answer has '=', its XML
// where <single> is false: the same question either way, with the same
// verdict.
void TestMoodleDetails::severalAnswers_giftAndXmlAgree()
{
    QFETCH(QStringList, fractions);
    QFETCH(bool, single);
    QFETCH(bool, accepted);
    QFETCH(QString, says);

    const MoodleExport::Question q = one(QStringLiteral("<p>Quale?</p>"), fractions, single);
    for (const QByteArray &file : {MoodleExport::gift(withBank(q)), MoodleExport::xml(withBank(q))}) {
        const QuestionFile::Outcome outcome = readBytes(file);
        QVERIFY2(outcome.ok() == accepted, qPrintable(errorsOf(outcome) + u'\n' + QString::fromUtf8(file.left(300))));
        if (accepted) {
            QCOMPARE(outcome.set.domande.first().right, qint16(0));
            QCOMPARE(notesOf(outcome).contains(QStringLiteral("accetta più risposte")), !single);
            QVERIFY2(notesOf(outcome).contains(says), qPrintable(notesOf(outcome)));
        } else {
            QCOMPARE(outcome.errors.size(), 1);
            QVERIFY2(outcome.errors.first().text().contains(says), qPrintable(errorsOf(outcome)));
            // Named by its text in GIFT, by its name in XML, where it has one.
            const QString error = outcome.errors.first().text();
            QVERIFY2(error.contains(QStringLiteral("«Quale?»")) || error.contains(QStringLiteral("«In prova»")),
                     qPrintable(error));
        }
    }
}

void TestMoodleDetails::gift_weightOnTheRightAnswer()
{
    const QByteArray whole = QuestionFiles::gift(TestRules::questionsPerTest) + "Quale?{=%100%Giusta ~b ~c ~d}\n";
    const QuestionFile::Outcome read = readBytes(whole);
    QVERIFY2(read.ok(), qPrintable(errorsOf(read)));
    QCOMPARE(read.set.domande.last().answers[0], QStringLiteral("Giusta"));
    QCOMPARE(read.set.domande.last().right, qint16(0));

    const QuestionFile::Outcome half = readBytes(QuestionFiles::gift(TestRules::questionsPerTest) + "Quale?{=%50%Giusta ~b ~c ~d}\n");
    QCOMPARE(half.errors.size(), 1);
    const QString message = half.errors.first().text();
    QVERIFY2(message.contains(QStringLiteral("ha un peso di %50%")), qPrintable(message));
    // What it asks for is what it accepts.
    QVERIFY2(message.contains(QStringLiteral("=%100%")) && !message.contains(QStringLiteral("non sono accettati")),
             qPrintable(message));
}

// Moodle before 2.0 kept a question's picture in <image> and
// <image_base64>, and its own fixtures still hold that form.
void TestMoodleDetails::xml_oldPictureTag_refused()
{
    QByteArray file = MoodleExport::xml(withBank(one(QStringLiteral("<p>Che cosa mostra?</p>"),
                                                     {"100", "0", "0", "0"})));
    const qsizetype after = file.indexOf("</questiontext>") + qsizetype(qstrlen("</questiontext>"));
    file.insert(after, "\n    <image>moodle.png</image>\n    <image_base64>iVBORw0KGgo=</image_base64>");
    const QuestionFile::Outcome outcome = readBytes(file);
    QCOMPARE(outcome.errors.size(), 1);
    QCOMPARE(outcome.errors.first().line, lineOf(file, "<image>"));
    QVERIFY2(outcome.errors.first().text().contains(QStringLiteral("«Che cosa mostra?»: la domanda ha un'immagine (<image>")),
             qPrintable(errorsOf(outcome)));
}

void TestMoodleDetails::xml_otherKinds_namedAsMoodleNamesThem_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");

    QTest::addRow("truefalse") << "truefalse" << "Vero/Falso";
    QTest::addRow("matching") << "matching" << "Corrispondenza";
    QTest::addRow("shortanswer") << "shortanswer" << "Risposta breve";
    QTest::addRow("numerical") << "numerical" << "Numerica";
    QTest::addRow("essay") << "essay" << "Componimento";
    QTest::addRow("ddwtos") << "ddwtos" << "Trascina e rilascia nel testo";
    QTest::addRow("gapselect") << "gapselect" << "Seleziona parole mancanti";
    QTest::addRow("random") << "random" << "Domanda casuale";
    QTest::addRow("ordering") << "ordering" << "Ordinamento";
    QTest::addRow("cloze") << "cloze" << "Risposte incorporate (Cloze)";
}

void TestMoodleDetails::xml_otherKinds_namedAsMoodleNamesThem()
{
    QFETCH(QString, type);
    QFETCH(QString, name);

    MoodleExport::Question q = one(QStringLiteral("<p>Quale?</p>"), {"100", "0"});
    q.type = type;
    const QuestionFile::Outcome outcome = readBytes(MoodleExport::xml(withBank(q)));
    QCOMPARE(outcome.errors.size(), 1);
    const QString message = outcome.errors.first().text();
    QVERIFY2(message.startsWith(QStringLiteral("Riga 4, domanda «In prova»: le domande di tipo «%1»").arg(name)),
             qPrintable(message));
    QVERIFY2(!message.contains(type), qPrintable(message));
}

void TestMoodleDetails::messages_quoteThePlainText()
{
    const QByteArray file = QuestionFiles::gift(TestRules::questionsPerTest)
            + "::Q::[html]<p><em>You are going</em> to read &amp; answer</p>{=a ~b ~c}\n";
    const QuestionFile::Outcome outcome = readBytes(file);
    QCOMPARE(outcome.errors.size(), 1);
    QVERIFY2(outcome.errors.first().text().contains(QStringLiteral("«You are going to read & answer»: 3 risposte")),
             qPrintable(errorsOf(outcome)));
}

// The cases of Moodle's own Aiken importer test, each question given the
// four answers this test needs: a question with too few answers, an answer
// and an ANSWER: line with no question, a question left unfinished before
// the next one, answers with no blank after their letter, HTML's
// characters as text.
void TestMoodleDetails::aiken_readAsMoodlesImporterReadsIt()
{
    const QByteArray cases = "Una domanda con troppo poche risposte\n"      // 1
                             "A) Unica risposta\n"                          // 2
                             "ANSWER: A\n"                                  // 3
                             "\n"                                           // 4
                             "A) Domanda mai cominciata\n"                  // 5
                             "\n"                                           // 6
                             "ANSWER: Domanda mai cominciata\n"             // 7
                             "\n"                                           // 8
                             "Una buona domanda\n"                          // 9
                             "A) Giusta\nB) Sbagliata\nC) Errata\nD) Falsa\n" // 10-13
                             "ANSWER: A\n"                                  // 14
                             "\n"                                           // 15
                             "Una domanda cominciata e non finita\n"        // 16
                             "A) Quasi giusta\n"                            // 17
                             "B) Quasi sbagliata\n"                         // 18
                             "\n"                                           // 19
                             "Una seconda buona domanda\n"                  // 20
                             "A)Sbagliata (senza spazio)\nB)Giusta (senza spazio)\nC)Errata\nD)Falsa\n"
                             "ANSWER: B\n"                                  // 25
                             "Una terza buona domanda con > < & nel testo\n" // 26
                             "A) Giusta (< > &)\nB. Sbagliata (< > &)\nC. Errata\nD. Falsa\n"
                             "ANSWER: A\n\n";                               // 31
    const QuestionFile::Outcome outcome = readBytes(cases + QuestionFiles::aiken(TestRules::questionsPerTest, 100));
    QList<int> lines;
    for (const QuestionProblem &p : outcome.errors)
        lines.append(p.line);
    QCOMPARE(lines, (QList<int>{3, 5, 7, 20}));
    QVERIFY2(outcome.errors.at(0).text().contains(QStringLiteral("«Una domanda con troppo poche risposte»: una "
                                                                 "sola risposta prima di ANSWER:")),
             qPrintable(errorsOf(outcome)));
    QVERIFY2(outcome.errors.at(3).text().contains(QStringLiteral("«Una domanda cominciata e non finita»: qui "
                                                                 "comincia un'altra domanda")),
             qPrintable(errorsOf(outcome)));

    // The good ones are read as Moodle reads them.
    const QByteArray goodOnes = "Una buona domanda\nA) Giusta\nB) Sbagliata\nC) Errata\nD) Falsa\nANSWER: A\n"
                                "Una seconda buona domanda\n"
                                "A)Sbagliata (senza spazio)\nB)Giusta (senza spazio)\nC)Errata\nD)Falsa\n"
                                "ANSWER: B\n"
                                "Una terza buona domanda con > < & nel testo\n"
                                "A) Giusta (< > &)\nB. Sbagliata (< > &)\nC. Errata\nD. Falsa\nANSWER: A\n\n";
    const QuestionFile::Outcome good
            = readBytes(goodOnes + QuestionFiles::aiken(TestRules::questionsPerTest - 3, 100));
    QVERIFY2(good.ok(), qPrintable(errorsOf(good)));
    QCOMPARE(good.set.size(), TestRules::questionsPerTest);
    QCOMPARE(outcome.errors.size(), 4); // the 3 good ones and a test's more: no count error
    const Question &second = good.set.domande.at(1);
    QCOMPARE(second.answers[1], QStringLiteral("Giusta (senza spazio)"));
    QCOMPARE(second.right, qint16(1));
    const Question &third = good.set.domande.at(2);
    QCOMPARE(third.text, QStringLiteral("Una terza buona domanda con > < && nel testo"));
    QCOMPARE(third.answers[0], QStringLiteral("Giusta (< > &&)"));
}

// A real export where every question has an empty answer: no question is
// good, and the count says so.
void TestMoodleDetails::brokenQuestions_notCounted()
{
    QByteArray file;
    for (int n = 1; n <= 30; ++n)
        file += QStringLiteral("Domanda %1?{=giusta ~=desert. ~b ~c}\n\n").arg(n).toUtf8();
    const QuestionFile::Outcome outcome = readBytes(file);
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.errors.last().text().contains(QStringLiteral("nessuna domanda senza errori")),
             qPrintable(errorsOf(outcome)));
}

void TestMoodleDetails::utf16WithoutMark_toldWithTheAdvice_data()
{
    QTest::addColumn<bool>("bigEndian");
    QTest::addRow("little-endian") << false;
    QTest::addRow("big-endian") << true;
}

void TestMoodleDetails::utf16WithoutMark_toldWithTheAdvice()
{
    QFETCH(bool, bigEndian);

    const QString text = QString::fromUtf8(QuestionFiles::gift(TestRules::questionsPerTest));
    QByteArray bytes;
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? QByteArray(1, high) + low : QByteArray(1, low) + high;
    }
    const QuestionFile::Outcome outcome = readBytes(bytes);
    QCOMPARE(outcome.errors.size(), 1);
    QVERIFY2(outcome.errors.first().text().contains(QStringLiteral("UTF-16"))
                     && outcome.errors.first().text().contains(QStringLiteral("Blocco note")),
             qPrintable(errorsOf(outcome)));
    // UTF-8 with a few NULs is not taken for it.
    const QuestionFile::Outcome nul = readBytes(QuestionFiles::gift(TestRules::questionsPerTest) + QByteArray("x\0y\0", 4));
    QVERIFY2(!errorsOf(nul).contains(QStringLiteral("UTF-16")), qPrintable(errorsOf(nul)));
}

void TestMoodleDetails::keys_mostlyOnOneLetter_warnedWhereTheFileOrderShows_data()
{
    QTest::addColumn<int>("keptOrder"); // the first questions whose answers keep the file's order
    QTest::addColumn<bool>("fileOrder");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("note");

    QTest::addRow("shuffled for every candidate") << 0 << false << QString()
                                                  << "la C in 26 domande su 40, ma il test mescola";
    QTest::addRow("with the file's order") << 0 << true << "Attenzione: la risposta giusta è la C in 26 domande su 40;"
                                           << QString();
    QTest::addRow("every question keeps its order")
            << 40 << false << "Attenzione: la risposta giusta è la C in 26 domande su 40;" << QString();
    QTest::addRow("a few keep their order")
            << 8 << false << "la C in 8 domande su 8 che il test mostra con le risposte nell'ordine del file"
            << QString();
    QTest::addRow("too few keep their order to tell") << 3 << false << QString() << QString();
}

void TestMoodleDetails::keys_mostlyOnOneLetter_warnedWhereTheFileOrderShows()
{
    QFETCH(int, keptOrder);
    QFETCH(bool, fileOrder);
    QFETCH(QString, warning);
    QFETCH(QString, note);

    QList<Question> questions(40);
    for (int n = 0; n < 40; ++n) {
        questions[n].right = qint16(n < 21 ? 2 : n % 4);
        questions[n].shuffleAnswers = n >= keptOrder;
    }
    const QuestionCheck::KeySkew skew = QuestionCheck::keySkew(questions, fileOrder);
    QVERIFY2(warning.isEmpty() ? skew.warning.isEmpty() : skew.warning.contains(warning),
             qPrintable(skew.warning));
    QVERIFY2(note.isEmpty() ? skew.note.isEmpty() : skew.note.contains(note), qPrintable(skew.note));
    // Spread as the GIFT writer spreads the built-in bank: nothing to say.
    const QuestionCheck::KeySkew bank = QuestionCheck::keySkew(QuestionSet::interne().domande, true);
    QCOMPARE(bank.warning + bank.note, QString());
}

QTEST_MAIN(TestMoodleDetails)
#include "tst_moodledetails.moc"
