// SPDX-License-Identifier: GPL-3.0-or-later
// The staff's own questions from outside: the program's options run without
// a window system, a teacher's edits are named on their lines, a bad file is
// refused in a real box, and an event on a file runs to its result and its
// line in the results file.
#include "app/questionoptions.h"
#include "core/giftwriter.h"
#include "results/resultrow.h"
#include "screens/frmtest.h"
#include "support/answering.h"
#include "support/csvreader.h"
#include "support/guitest.h"
#include "support/questionfiles.h"
#include "widgets/captionlabel.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#ifndef QUIZ_PROGRAM
#error "QUIZ_PROGRAM must name the program"
#endif

namespace {
// One finished run of the program. A default one stands for a run that failed, so a comparison
// with 0 or 1 fails on it too.
struct Run
{
    // -1 covers a program that could not start, did not end in time or crashed; a normal exit puts
    // the program's own code here.
    int status = -1;
    QString out; // what the staff read: the report goes to the standard output
    QString err;
};

// The program as the staff start it from a terminal, with no display of any
// kind to connect to.
Run runProgram(const QStringList &arguments)
{
    QProcess process;
    // A copy of the environment: the removals below reach the child process alone, and the test
    // itself keeps its display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, because a platform set for the test run would be inherited by the
    // program and could hide that it needs a display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    // The arguments go as a list with no shell between, so a path with spaces such as "gara
    // 3B.gift" arrives as one argument.
    process.start(QStringLiteral(QUIZ_PROGRAM), arguments);
    // False after 60 seconds or when the program cannot start. The empty Run then carries status
    // -1, and the QProcess destructor kills a child that is still running.
    if (!process.waitForFinished(60000))
        return {};
    // On Windows the report's lines end as that system's text files do.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput())
                    .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
            QString::fromUtf8(process.readAllStandardError())};
}

int lineOf(const QByteArray &file, const QByteArray &text)
{
    return int(file.left(file.indexOf(text)).count('\n')) + 1;
}
} // namespace

// Two kinds of test share this class: some start the built program as a child process and read its
// status and output, others call QuestionOptions in this process, with real or scripted message
// boxes. GuiTest supplies the screens, the state and the fake services.
class TestQuestionProgram : public GuiTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void exportThenVerify_withoutAnyDisplay();
    void optionsWithOneDash_needNoDisplayEither();
    void teachersEdits_namedOnTheirLines();
    void export_neverWritesOverAFile();
    void windows1252File_headerCountsEveryBadLine();
    void badFile_realBoxShowsTheFirstErrors();
    void refusal_showsEightErrorsAndTheCount();
    void checkWithoutConsole_writesTheReportAndSaysHowItWent_data();
    void checkWithoutConsole_writesTheReportAndSaysHowItWent();
    void eventOnFiveQuestionsMore_runsToItsResultAndNamesTheFile();

private:
    // Shared by all the tests and removed with the test object. Each test uses file names of its
    // own, which matters because an export refuses a path that already exists.
    QTemporaryDir m_dir;
};

// Qt Test calls the slot of this name in the derived class, so the base's set-up runs only because
// it is called here.
void TestQuestionProgram::initTestCase()
{
    GuiTest::initTestCase();
    QVERIFY(m_dir.isValid());
}

// A round trip through two separate processes: the first writes the built-in questions, the second
// reads that file back and reports on it. The counts by right answer add up to the total: 30 + 28
// + 35 + 27 = 120.
void TestQuestionProgram::exportThenVerify_withoutAnyDisplay()
{
    const QString exported = m_dir.filePath(QStringLiteral("interne.gift"));
    const Run written = runProgram({QStringLiteral("--esporta-domande"), exported});
    QCOMPARE(written.status, 0);
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, so a line ending translated on the way to disk would show here as
    // well.
    QCOMPARE(file.readAll(), GiftWriter::write(QuestionSet::interne()));

    const Run checked = runProgram({QStringLiteral("--verifica-domande"), exported});
    QVERIFY2(checked.status == 0, qPrintable(checked.out));
    QVERIFY2(checked.out.contains(QStringLiteral("il file va bene.\n120 domande in formato GIFT.\n"
                                                 "Risposta giusta: A 30, B 28, C 35, D 27.\n")),
             qPrintable(checked.out));
    QVERIFY2(checked.out.contains(QStringLiteral("100 caratteri: In che modo possono essere classificati")),
             qPrintable(checked.out));

    // Both options in one command end with status 1, although the check alone has just accepted
    // the same file.
    const Run both = runProgram(
            {QStringLiteral("--verifica-domande"), exported, QStringLiteral("--esporta-domande"), exported});
    QCOMPARE(both.status, 1);
}

// The options read -verifica-domande as --verifica-domande, and so does the
// choice of a program without windows.
void TestQuestionProgram::optionsWithOneDash_needNoDisplayEither()
{
    // A name no other test uses: the export would fail on a file left by an earlier test.
    const QString exported = m_dir.filePath(QStringLiteral("uno.gift"));
    QCOMPARE(runProgram({QStringLiteral("-esporta-domande"), exported}).status, 0);
    const Run checked = runProgram({QStringLiteral("-verifica-domande"), exported});
    QCOMPARE(checked.status, 0);
    QVERIFY2(checked.out.contains(QStringLiteral("il file va bene.")), qPrintable(checked.out));
}

// The export edited as a teacher would: a question given a fifth answer,
// one weighted, one asked again; the check names each on its line.
void TestQuestionProgram::teachersEdits_namedOnTheirLines()
{
    QByteArray file = GiftWriter::write(QuestionSet::interne());
    // This adds a line and so moves every later question down by one. The expected line numbers
    // are therefore worked out with lineOf from the edited bytes, not written as constants.
    file.replace("\t~Zip disk\n", "\t~Zip disk\n\t~Floppy disk\n");
    file.replace("\t~Il numero dell'utente e il numero del sito che ospita la casella elettronica\n",
                 "\t~%25%Il numero dell'utente e il numero del sito che ospita la casella elettronica\n");
    // The opening of the question already in the export, used below to find the line the repeated
    // one must point back to.
    const QByteArray asked = "::Domanda 3:: Che cosa significa l'acronimo WWW? {";
    // The copy differs from the first question in its spaces and in the case of "www", and must
    // still count as the same question.
    file += "\n::Nuova:: Che cosa significa   l'acronimo www? {\n\t=World Wide Web\n\t~a\n\t~b\n\t~c\n}\n";
    const QString path = QuestionFiles::write(m_dir, QStringLiteral("modificato.gift"), file);

    const Run checked = runProgram({QStringLiteral("--verifica-domande"), path});
    QCOMPARE(checked.status, 1);
    const QStringList lines = checked.out.split(u'\n', Qt::SkipEmptyParts);
    // The heading and one line for each of the three edits; the empty piece after the last line
    // break is skipped.
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines.at(0).endsWith(QStringLiteral("modificato.gift: 3 errori, il file non può essere usato.")),
             qPrintable(checked.out));
    // A surplus answer is reported at the line where its question starts, not at the answer added.
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("Riga %1, domanda «Quale tra le seguenti memorie")
                                            .arg(lineOf(file, "::Domanda 1::"))),
             qPrintable(checked.out));
    // A weight is reported at the line of the answer that carries it.
    QVERIFY2(lines.at(2).startsWith(QStringLiteral("Riga %1, domanda «In Internet l'indirizzo di posta "
                                                   "elettronica prevede:»: i pesi")
                                            .arg(lineOf(file, "%25%"))),
             qPrintable(checked.out));
    // The later of the two questions gets the error, with its run of spaces shown as one, and the
    // message names the line of the earlier.
    QVERIFY2(
            lines.at(3).startsWith(QStringLiteral("Riga %1, domanda «Che cosa significa l'acronimo www?»: la "
                                                  "stessa domanda è già alla riga %2")
                                           .arg(lineOf(file, "::Nuova::"))
                                           .arg(lineOf(file, asked))),
            qPrintable(checked.out));
}

// loadForEvent does not return while its modal box is open, so a timer firing inside the box's own
// event loop reads the text and presses OK. If no box appears, the strings stay empty and the
// checks below fail.
void TestQuestionProgram::badFile_realBoxShowsTheFirstErrors()
{
    const QString path = QuestionFiles::write(m_dir, QStringLiteral("corto.txt"), QuestionFiles::gift(24));
    QString shown;
    QString title;
    auto *poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            box && box->isVisible()) {
            // Stopped before the click, so that the box is read and answered once.
            poll->stop();
            shown = box->text();
            title = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        }
    });
    // Has to start before the call below, which blocks until the box is closed.
    poll->start(10);
    QtMessageBoxes boxes;
    const std::optional<QuestionSet> set = QuestionOptions::loadForEvent(path, boxes);
    // The timer's lambda holds references to locals here. It goes before the first QVERIFY, which
    // leaves the function when it fails and would leave the timer running on dead variables.
    delete poll;
    QVERIFY(!set);
    QVERIFY2(shown.contains(QStringLiteral("corto.txt non può essere usato")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("Il file contiene 24 domande senza errori")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("--verifica-domande")), qPrintable(shown));
    QCOMPARE(title, QStringLiteral("Quiz Informatica - domande"));
}

// A teacher's edited copy under the export's name stays as it was.
void TestQuestionProgram::export_neverWritesOverAFile()
{
    const QByteArray edited = "// le mie domande, modificate\n";
    const QString path = QuestionFiles::write(m_dir, QStringLiteral("mie.gift"), edited);
    const Run again = runProgram({QStringLiteral("--esporta-domande"), path});
    QCOMPARE(again.status, 1);
    // The reason comes on the error output, not on the standard output where the check's report
    // goes.
    QVERIFY2(again.err.contains(QStringLiteral("esiste già")), qPrintable(again.err));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), edited);
}

// Every line saved as Windows-1252 counts, although only five are named.
void TestQuestionProgram::windows1252File_headerCountsEveryBadLine()
{
    // 0xE0 is "à" in Windows-1252, but in UTF-8 it opens a three-byte sequence, so a space after
    // it makes the line invalid. That space also ends the hex escape, which would otherwise take
    // in the "fa".
    const QByteArray file = QuestionFiles::gift(29).replace("Che cosa fa", "Che cos\xE0 fa");
    const QString path = QuestionFiles::write(m_dir, QStringLiteral("ansi.txt"), file);
    const Run checked = runProgram({QStringLiteral("--verifica-domande"), path});
    QCOMPARE(checked.status, 1);
    QVERIFY2(checked.out.contains(QStringLiteral(": 29 errori, il file non può essere usato.\n")),
             qPrintable(checked.out));
    // Five lines named and 24 summed up make the 29 of the heading.
    QVERIFY2(checked.out.contains(QStringLiteral("Altre 24 righe hanno lo stesso problema.")),
             qPrintable(checked.out));
}

// Eight errors are listed and the rest only counted: 20 leave "altri 12 errori", while 9 leave
// one, which needs the singular wording.
void TestQuestionProgram::refusal_showsEightErrorsAndTheCount()
{
    QList<QString> errors;
    for (int i = 1; i <= 20; ++i)
        errors.append(QStringLiteral("Riga %1: errore").arg(i));
    const QString text = QuestionOptions::refusalText(QStringLiteral("/scuola/domande.txt"), errors);
    QVERIFY(text.contains(QStringLiteral("• Riga 8: errore\n… e altri 12 errori.")));
    QVERIFY(!text.contains(QStringLiteral("Riga 9:")));
    const QString nine
            = QuestionOptions::refusalText(QStringLiteral("/scuola/domande.txt"), errors.mid(0, 9));
    QVERIFY2(nine.contains(QStringLiteral("• Riga 8: errore\n… e un altro errore.")), qPrintable(nine));
    // The command that lists them all names this very program, which on
    // Windows has no console and is on no path.
    const QString program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    QVERIFY2(text.contains(
                     QStringLiteral("\"%1\" --verifica-domande \"%2\"")
                             .arg(program, QDir::toNativeSeparators(QStringLiteral("/scuola/domande.txt")))),
             qPrintable(text));
#ifdef Q_OS_WIN
    QVERIFY2(text.contains(QStringLiteral("Prompt dei comandi"))
                     && text.contains(QStringLiteral("domande-verifica.txt.")),
             qPrintable(text));
#endif
}

// The two files differ by a single question, so the rows sit on either side of the fewest
// questions a file may have.
void TestQuestionProgram::checkWithoutConsole_writesTheReportAndSaysHowItWent_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("says");

    QTest::addRow("good file") << QuestionFiles::gift(TestRules::questionsPerTest) << 0 << int(MessageBoxes::Information)
                               << "Il file delle domande va bene: si può usare per l'evento.";
    QTest::addRow("bad file") << QuestionFiles::gift(TestRules::questionsPerTest - 1) << 1 << int(MessageBoxes::Critical)
                              << "Il file delle domande non può essere usato: va corretto.";
}

// Where no one would read the standard output, the report is written
// beside the questions, the same as the Command Prompt's ">" would write
// it, and a box says in words how the check went and where the report is.
void TestQuestionProgram::checkWithoutConsole_writesTheReportAndSaysHowItWent()
{
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(int, flags);
    QFETCH(QString, says);

    const QString path = QuestionFiles::write(m_dir, QStringLiteral("gara 3B.gift"), file);
    const QString report = m_dir.filePath(QStringLiteral("gara 3B-verifica.txt"));
    // The report takes the question file's name without its extension: "gara 3B.gift" gives "gara
    // 3B-verifica.txt".
    QCOMPARE(QuestionOptions::reportPath(path), report);
    // Both rows use the same path, so a report left by the first could pass for the second's.
    QFile::remove(report);
    ScriptedMessageBoxes boxes;
    // The answer must be queued before the call that shows the box.
    boxes.answerNext(MessageBoxes::Ok);
    QCOMPARE(QuestionOptions::verifyInWindow(path, boxes), status);
    QCOMPARE(boxes.shown().size(), 1);
    const ScriptedMessageBoxes::Shown &box = boxes.shown().first();
    QCOMPARE(box.flags, flags);
    QVERIFY2(box.text.startsWith(says), qPrintable(box.text));
    QVERIFY2(box.text.endsWith(QDir::toNativeSeparators(report)), qPrintable(box.text));

    const Run printed = runProgram({QStringLiteral("--verifica-domande"), path});
    QCOMPARE(printed.status, status);
    QFile written(report);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // The three bytes of the UTF-8 mark are dropped and the line ends made alike, as runProgram
    // has already done for the printed report. What remains must be the same text.
    QCOMPARE(QString::fromUtf8(bytes.mid(3)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), printed.out);
    // The box shows the report's first line.
    QVERIFY2(box.text.contains(printed.out.section(u'\n', 0, 0)), qPrintable(box.text));
}

// Follows one file from loading to the results: the set becomes the state's question bank, the
// screens are worked through by their own buttons, and the row written at the end must name the
// question drawn first and the file it came from.
void TestQuestionProgram::eventOnFiveQuestionsMore_runsToItsResultAndNamesTheFile()
{
    // Five questions more than a test takes; 0.99 draws the last one first.
    constexpr int size = TestRules::questionsPerTest + 5;
    const QByteArray bytes = QuestionFiles::aiken(size);
    const QString path = QuestionFiles::write(m_dir, QStringLiteral("domande classe 3B.txt"), bytes);
    const std::optional<QuestionSet> set = QuestionOptions::loadForEvent(path, fakes().messages);
    QVERIFY(set);
    // The bank and the random numbers must be in place before the clicks below lead to the test
    // screen, where the questions are already drawn.
    state().banca = *set;
    fakes().random.feed({0.99f, 0.0f, 0.5f});

    control<QPushButton>(ScreenId::Copertina, QStringLiteral("cmdavanti"))->click();
    control<QLineEdit>(ScreenId::Dati, QStringLiteral("txtcognome"))->setText(QStringLiteral("Rossi"));
    control<QPushButton>(ScreenId::Dati, QStringLiteral("cmdavanti"))->click();
    auto *test = static_cast<frmtest *>(screen(ScreenId::Test));
    QVERIFY(test);
    // A whole test's worth is drawn by the time the screen is up, which leaves the five extra
    // questions.
    QCOMPARE(state().numdisponibili, 5);
    QCOMPARE(state().estratte[1], size);
    QCOMPARE(control<CaptionLabel>(ScreenId::Test, QStringLiteral("lbldomanda"))->caption(),
             QStringLiteral("Quale periferica porta il numero %1?").arg(size));
    Answering::allRight(*test, state(), [this] { fakes().messages.answerNext(MessageBoxes::Yes); });
    QVERIFY(screen(ScreenId::Risultato) && screen(ScreenId::Risultato)->isVisible());

    const CsvTable table = readCsv(fakes().results.text());
    QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
    QCOMPARE(table.rows.size(), 1);
    const QStringList &row = table.rows.at(0);
    QCOMPARE(row.size(), ResultRow::columns);
    QCOMPARE(row.at(4), QStringLiteral("superato"));
    QCOMPARE(row.at(7), QString::number(TestRules::questionsPerTest));
    // The first column after the fixed ones holds the number of the first question drawn, the same
    // as estratte[1] above.
    QCOMPARE(row.at(ResultRow::fixedColumns), QString::number(size));
    // Hashed from the bytes written to disk, so the row is tied to the file's contents and not
    // just to its name.
    const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(12));
    QCOMPARE(row.at(ResultRow::setColumn), QStringLiteral("domande classe 3B.txt ") + hash);
}

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included after it, as
// below.
QTEST_MAIN(TestQuestionProgram)
#include "tst_questionprogram.moc"
