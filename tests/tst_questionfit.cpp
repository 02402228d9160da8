// SPDX-License-Identifier: GPL-3.0-or-later
// The question file against the real screen and the real disk: the fit
// check agrees with the test screen's labels, and a path that is no
// question file is refused with a clear error.
#include "app/program.h"
#include "core/giftwriter.h"
#include "core/module1.h"
#include "core/questionfile.h"
#include "platform/fonts.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "support/fakeservices.h"
#include "support/questionfiles.h"
#include "widgets/captionlabel.h"
#include "widgets/questionfit.h"
#include "widgets/richtext.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
// Joins the text of each problem on its own line, so a failing check prints what the question file
// was blamed for. The result is empty when there were no errors.
QString errorsOf(const QuestionFile::Outcome &outcome)
{
    QStringList lines;
    for (const QuestionProblem &p : outcome.errors)
        lines.append(p.text());
    return lines.join(u'\n');
}

// Words of five letters: each one more makes a longer text of the same kind.
QString words(int count)
{
    // The blanks go between the words and not after them: words(2) is "parola parola", 13
    // characters, and words(1) has no blank at all. A count of 0 gives an empty text.
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QStringLiteral("parola"));
    return out.join(u' ');
}
} // namespace

class TestQuestionFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fit_agreesWithTheTestScreensLabels_data();
    void fit_agreesWithTheTestScreensLabels();
    void lineBreaks_shownAndCountedAsTheLabelShowsThem();
    void fit_refusesWhatTheLabelCannotHold();
    void builtInExport_passesTheRealCheck();
    void screenFont_drawsEveryAllowedCharacter();
    void path_notAQuestionFile_refusedClearly_data();
    void path_notAQuestionFile_refusedClearly();
    void fileChangedWhileRead_refused();
    void fileRead_namedByItsNameAndHash();

private:
    // Called with a text and the label it is meant for; an empty answer means that the text fits.
    // It is set in initTestCase() and handed to every load.
    QuestionCheck::Fit m_fit;
    // Holds the files of all the tests and is deleted with its contents when the test object goes.
    QTemporaryDir m_dir;
};

void TestQuestionFit::initTestCase()
{
    Program::prepareApplication();
    m_fit = QuestionFit::forTestScreen();
    QVERIFY(m_dir.isValid());
}

void TestQuestionFit::fit_agreesWithTheTestScreensLabels_data()
{
    QTest::addColumn<int>("wordCount");
    // With 28 words the answer has 28 * 6 + 27 = 195 characters, and the question one more for its
    // question mark.
    for (int n : {1, 8, 12, 16, 20, 24, 28})
        QTest::addRow("%d words", n) << n;
}

// What the check counts is what the screen shows: the labels of a real test
// screen, at the program's own resolution, wrap each text into as many lines
// as the check says.
void TestQuestionFit::fit_agreesWithTheTestScreensLabels()
{
    QFETCH(int, wordCount);

    FakeServices fakes;
    Program program(fakes.services, Program::Guard::Off);
    Module1 &state = program.state();
    ScreenFlow &flow = program.flow();
    QuestionSet set = QuestionSet::interne();
    set.domande.first().text = words(wordCount) + u'?';
    set.domande.first().answers[0] = words(wordCount);
    state.banca = set;
    fakes.random.feed({0.0f});
    flow.show(ScreenId::Test);
    auto *question = flow.screen(ScreenId::Test)->findChild<CaptionLabel *>(QStringLiteral("lbldomanda"));
    auto *answer = flow.screen(ScreenId::Test)->findChild<CaptionLabel *>(QStringLiteral("lblrisposta(0)"));
    QCOMPARE(question->caption(), set.domande.first().text);

    QCOMPARE(question->textRect().width(), Twips::toPixels(QuestionFit::domanda.widthTwips));
    QCOMPARE(question->font().pointSizeF(), QuestionFit::domanda.points);
    QCOMPARE(question->hasBorder(), QuestionFit::domanda.border);
    QCOMPARE(answer->font().pointSizeF(), QuestionFit::risposta.points);
    QCOMPARE(answer->hasBorder(), QuestionFit::risposta.border);
    QCOMPARE(QuestionFit::linesAt(question->caption(), QuestionFit::domanda, 96), question->lines().size());
    QCOMPARE(QuestionFit::linesAt(answer->caption(), QuestionFit::risposta, 96), answer->lines().size());
    QCOMPARE(QuestionFit::linesHeld(QuestionFit::domanda), 3);
    QCOMPARE(QuestionFit::linesHeld(QuestionFit::risposta), 2);
}

// A text from Moodle keeps its paragraphs: the label starts a line at each
// break, and the check counts those lines, however short.
void TestQuestionFit::lineBreaks_shownAndCountedAsTheLabelShowsThem()
{
    FakeServices fakes;
    Program program(fakes.services, Program::Guard::Off);
    Module1 &state = program.state();
    ScreenFlow &flow = program.flow();
    QuestionSet set = QuestionSet::interne();
    set.domande.first().text = QStringLiteral("Leggete il codice:\nx = 1\nChe cosa vale x?");
    state.banca = set;
    fakes.random.feed({0.0f});
    flow.show(ScreenId::Test);
    auto *question = flow.screen(ScreenId::Test)->findChild<CaptionLabel *>(QStringLiteral("lbldomanda"));
    QCOMPARE(question->lines(), (QStringList{"Leggete il codice:", "x = 1", "Che cosa vale x?"}));
    QCOMPARE(QuestionFit::linesAt(question->caption(), QuestionFit::domanda, 96), 3);
    QCOMPARE(m_fit(question->caption(), QuestionCheck::Label::Domanda), QString());
    QVERIFY(!m_fit(question->caption() + QStringLiteral("\nUna riga di troppo"),
                   QuestionCheck::Label::Domanda)
                     .isEmpty());
    QCOMPARE(m_fit(QStringLiteral("a\nb"), QuestionCheck::Label::Risposta), QString());
    QVERIFY(!m_fit(QStringLiteral("a\nb\nc"), QuestionCheck::Label::Risposta).isEmpty());
}

void TestQuestionFit::fit_refusesWhatTheLabelCannotHold()
{
    // Find the longest run of words each label still holds, then one more.
    int question = 1;
    while (m_fit(words(question + 1), QuestionCheck::Label::Domanda).isEmpty())
        ++question;
    int answer = 1;
    while (m_fit(words(answer + 1), QuestionCheck::Label::Risposta).isEmpty())
        ++answer;
    QVERIFY2(question > answer, "a question label holds more than an answer label");
    QVERIFY(QuestionFit::linesAt(words(question), QuestionFit::domanda, 96) <= 3);
    QVERIFY(QuestionFit::linesAt(words(question + 1), QuestionFit::domanda, 96) > 3
            || QuestionFit::linesAt(words(question + 1), QuestionFit::domanda, 120) > 3);

    // A test's worth of good questions, eight lines each, before the long one.
    QByteArray file = QuestionFiles::gift(TestRules::questionsPerTest);
    file += "Domanda " + words(question).toUtf8() + "\n{\n=breve\n~" + words(answer + 1).toUtf8()
            + "\n~b\n~c\n}\n";
    const QuestionFile::Outcome outcome
            = QuestionFile::fromBytes(file, QStringLiteral("lunghe.txt"), m_fit, RichText::reader());
    QCOMPARE(outcome.errors.size(), 2);
    QCOMPARE(outcome.errors.at(0).line, 8 * TestRules::questionsPerTest + 1);
    QVERIFY2(outcome.errors.at(0).text().contains(QStringLiteral("la domanda non sta nel suo riquadro")),
             qPrintable(errorsOf(outcome)));
    QCOMPARE(outcome.errors.at(1).line, 8 * TestRules::questionsPerTest + 4);
    QVERIFY2(outcome.errors.at(1).text().contains(QStringLiteral("la risposta B non sta")),
             qPrintable(errorsOf(outcome)));
    QCOMPARE(outcome.set.size(), 0);
}

void TestQuestionFit::builtInExport_passesTheRealCheck()
{
    const QString path = QuestionFiles::write(m_dir, QStringLiteral("interne.gift"),
                                              GiftWriter::write(QuestionSet::interne()));
    const QuestionFile::Outcome outcome = QuestionFile::load(path, m_fit, RichText::reader());
    QVERIFY2(outcome.ok(), qPrintable(errorsOf(outcome)));
    QCOMPARE(outcome.set.domande, QuestionSet::interne().domande);
}

// The characters a file may hold are those of Windows-1252, because the
// face the screen draws with has every one of them.
void TestQuestionFit::screenFont_drawsEveryAllowedCharacter()
{
    const QRawFont face = QRawFont::fromFont(Fonts::font(u"Arial", 18));
    QVERIFY(face.isValid());
    QCOMPARE(face.familyName(), QStringLiteral("Liberation Sans"));
    int allowed = 0;
    for (char32_t c = 0; c < 0x2200; ++c) {
        if (!QuestionCheck::isDrawable(c))
            continue;
        ++allowed;
        QVERIFY2(face.supportsCharacter(c), qPrintable(QStringLiteral("U+%1").arg(uint(c), 4, 16)));
    }
    // ASCII, Latin-1, Windows-1252's extras, then ⁴ to ⁹, ⁿ with ₀ to ₉, and ₐ ₑ ₒ ₓ ₔ.
    QCOMPARE(allowed, 95 + 95 + 27 + 6 + 11 + 5);
}

void TestQuestionFit::path_notAQuestionFile_refusedClearly_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("says");

    QTest::addRow("missing") << m_dir.filePath(QStringLiteral("nessuno.txt")) << "non esiste";
    QTest::addRow("directory") << m_dir.path() << "è una cartella";
#ifdef Q_OS_UNIX
    // Opened as they are, a FIFO would wait for a writer and a device never end.
    const QString fifo = m_dir.filePath(QStringLiteral("coda"));
    ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
    QTest::addRow("FIFO") << fifo << "non è un file normale";
    QTest::addRow("device") << QStringLiteral("/dev/zero") << "non è un file normale";
#endif
    const QString big = m_dir.filePath(QStringLiteral("grande.txt"));
    QFile file(big);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(50 * 1024 * 1024))
        qFatal("cannot make the 50 MB file");
    QTest::addRow("50 MB") << big << "50,0 MB";
    // One byte over rounds to the limit itself: the bytes tell the two apart.
    const QString over = m_dir.filePath(QStringLiteral("appena-troppo.txt"));
    QFile overFile(over);
    if (!overFile.open(QIODevice::WriteOnly) || !overFile.resize(QuestionLimits::fileBytesAtMost + 1))
        qFatal("cannot make the file one byte too big");
    QTest::addRow("one byte over")
            << over
            << "16,0 MB (16.777.217 byte): un file di domande ne occupa al massimo 16,0 MB (16.777.216 byte)";
}

void TestQuestionFit::path_notAQuestionFile_refusedClearly()
{
    QFETCH(QString, path);
    QFETCH(QString, says);

    const QuestionFile::Outcome outcome = QuestionFile::load(path, m_fit, RichText::reader());
    QCOMPARE(outcome.errors.size(), 1);
    QVERIFY2(outcome.errors.first().text().contains(says), qPrintable(errorsOf(outcome)));
    QCOMPARE(outcome.set.size(), 0);
}

void TestQuestionFit::fileChangedWhileRead_refused()
{
    const QString path = QuestionFiles::write(m_dir, QStringLiteral("cambia.txt"), QuestionFiles::gift(30));
    const QuestionFile::Outcome outcome = QuestionFile::load(path, m_fit, RichText::reader(), [&path] {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(QuestionFiles::gift(1, 500));
    });
    QCOMPARE(outcome.errors.size(), 1);
    QVERIFY2(outcome.errors.first().text().contains(QStringLiteral("è cambiato mentre veniva letto")),
             qPrintable(errorsOf(outcome)));
    QCOMPARE(outcome.set.size(), 0);
    // Read again once it is still, it is a good file.
    QVERIFY2(QuestionFile::load(path, m_fit, RichText::reader()).ok(), "the finished file reads");
}

void TestQuestionFit::fileRead_namedByItsNameAndHash()
{
    const QString path = QuestionFiles::write(m_dir, QStringLiteral("domande 2026.txt"),
                                              QByteArray("\xEF\xBB\xBF") + QuestionFiles::aiken(30));
    const QuestionFile::Outcome outcome = QuestionFile::load(path, m_fit, RichText::reader());
    QVERIFY2(outcome.ok(), qPrintable(errorsOf(outcome)));
    QCOMPARE(outcome.set.size(), 30);
    // sha256sum of the same bytes, the mark included.
    const QByteArray hash = QCryptographicHash::hash(QByteArray("\xEF\xBB\xBF") + QuestionFiles::aiken(30),
                                                     QCryptographicHash::Sha256)
                                    .toHex()
                                    .left(12);
    QCOMPARE(outcome.set.nome, QStringLiteral("domande 2026.txt ") + QString::fromLatin1(hash));
}

QTEST_MAIN(TestQuestionFit)
#include "tst_questionfit.moc"
