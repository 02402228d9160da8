// SPDX-License-Identifier: GPL-3.0-or-later
// The results file seen from the whole program: one line per finished test,
// written before the result appears; nothing different for the candidate
// when the file fails; the staff's boxes at start-up and at the end; the
// options that choose the file.
#include "app/commandline.h"
#include "results/resultrow.h"
#include "results/resultsfile.h"
#include "results/resultsnotices.h"
#include "screens/frmcopertina.h"
#include "screens/frmtest.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "screens/screens.h"
#include "support/answering.h"
#include "support/csvreader.h"
#include "support/guitest.h"
#include "widgets/captionlabel.h"
#include "widgets/messagebox.h"
#include "support/rulestexts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
// How candidate() ends a test: every answer right, right up to position 10 and wrong from 11 on,
// or three right answers and then nothing until the minutes run out.
enum class Ending { AllRight, TenRight, TimeOutAfterThree };

// The reason handed to failWith(). endText() and the start-up case spell the same words out in
// full, so a change here has to be made there too.
const QString refused = QStringLiteral("Permesso negato");
const int endFlags = MessageBoxes::YesNoCancel | MessageBoxes::Exclamation;

// Spelled out in full, not taken from the program's code, so a changed wording shows up as a
// failure. One row gives "1 risultato non è stato scritto ... questo risultato va perso", three
// give "3 risultati non sono stati scritti ... questi risultati vanno persi".
QString endText(int rows)
{
    // The brackets round each choice matter: + binds tighter than ?:, so without them the rest of
    // the sentence would join one branch alone.
    return (rows == 1 ? QStringLiteral("1 risultato non è stato scritto")
                      : QStringLiteral("%1 risultati non sono stati scritti").arg(rows))
            + QStringLiteral(" in /prova/risultati.csv: Permesso negato.\n\nRiprovare adesso? Con «No» il "
                             "programma si chiude e ")
            + (rows == 1 ? QStringLiteral("questo risultato va perso")
                         : QStringLiteral("questi risultati vanno persi"))
            + QStringLiteral("; con «Annulla» si torna alla copertina.");
}
} // namespace

// Most cases work through the fixture's fakes() and screens. Those that need a healthy record, a
// real file or real message boxes build their own Program on a local FakeServices instead, and
// must then read that local object, not fakes().
class TestResultsProgram : public GuiTest
{
    Q_OBJECT

private Q_SLOTS:
    void finishedTests_eachLeavesOneLineBeforeItsResultAppears();
    void fileFails_candidateSeesNothingAndLinesWaitInOrder();
    void startUp_noticeOnlyWhenTheFileCannotBeOpened();
    void startUp_realFileTellsTheSystemsReason();
    void esci_withLinesWaiting_data();
    void esci_withLinesWaiting();
    void esci_realBox_escapeKeepsTheLinesAndNoEnds();

    void options_chooseTheRecord_data();
    void options_chooseTheRecord();
    void program_helpInItalianAndVersion();

private:
    // One candidate from the cover to the result screen, and back to the
    // cover with "Ritorna".
    void candidate(const QString &cognome, const QString &origin, Ending ending);
    QList<QStringList> lines() const;
    // The result screen has to be loaded and to hold a label of this name: neither pointer is
    // checked before use. candidate() therefore calls it before it presses "Ritorna".
    QString caption(const char *name) const
    {
        return screen(ScreenId::Risultato)->findChild<CaptionLabel *>(QLatin1StringView(name))->caption();
    }
    void pressEsci();

    // A snapshot taken at one attempt to write. The defaulted comparison lets a whole list of them
    // be checked with a single QCOMPARE.
    struct AtWrite
    {
        bool resultLoaded;
        bool resultOnView;
        bool testLoaded;
        friend bool operator==(const AtWrite &, const AtWrite &) = default;
    };

    // Qt Test runs all cases, and each row of their data, on one object, so without this the
    // records of an earlier case would be counted in the next.
    void startCase() override
    {
        m_shownPercentages.clear();
        m_atWrite.clear();
    }

    // One entry per candidate() call, in the order of the candidates.
    QStringList m_shownPercentages;
    // One entry per attempt to write, refused attempts included, so its length also shows how
    // often the record was tried.
    QList<AtWrite> m_atWrite;
};

// Parses the text the fake record has taken so far; refused lines are not in it. If the text is
// not valid CSV, a single row holding the parser's message stands in for the rows.
QList<QStringList> TestResultsProgram::lines() const
{
    const CsvTable t = readCsv(fakes().results.text());
    return t.error.isEmpty() ? t.rows : QList<QStringList>{{t.error}};
}

// Needs the cover on view and leaves it on view again, so calls can follow one another. On the way
// it adds to m_shownPercentages and, through the record's callback, to m_atWrite.
void TestResultsProgram::candidate(const QString &cognome, const QString &origin, Ending ending)
{
    // click() emits its signal before it returns, so the next line can look up the following
    // screen without waiting for events.
    control<QPushButton>(ScreenId::Copertina, QStringLiteral("cmdavanti"))->click();
    control<QLineEdit>(ScreenId::Dati, QStringLiteral("txtcognome"))->setText(cognome);
    control<QLineEdit>(ScreenId::Dati, QStringLiteral("txtprovenienza"))->setText(origin);
    control<QPushButton>(ScreenId::Dati, QStringLiteral("cmdavanti"))->click();
    // The cast checks nothing at run time; it relies on ScreenId::Test standing for a frmtest.
    // QVERIFY catches a screen that was not loaded.
    auto *test = static_cast<frmtest *>(screen(ScreenId::Test));
    QVERIFY(test);
    // What stood on the screens at each attempt to write.
    fakes().results.onWrite([this] {
        // Looked up at the moment of the write, not when the callback is set: a null pointer means
        // the screen is not loaded, and the visibility is then not asked for.
        Screen *result = screen(ScreenId::Risultato);
        m_atWrite.append(
                {result != nullptr, result && result->isVisible(), screen(ScreenId::Test) != nullptr});
    });
    const Module1 &quiz = state();
    const bool timeOut = ending == Ending::TimeOutAfterThree;
    // The first function picks the answer for a position, the second scripts the "Yes" to its
    // confirm box. On a time-out just positions 1 to 3 are answered, and the test stays open.
    Answering::answer(
            *test, timeOut ? 3 : TestRules::questionsPerTest,
            [&](int position) {
                // A wrong answer is the next one along, with the last index wrapping round to 0.
                // It differs from the right one as long as a question has more than one answer.
                const int right = Answering::right(quiz, position);
                return ending == Ending::TenRight && position > 10
                        ? (right + 1) % TestRules::answersPerQuestion
                        : right;
            },
            [&] { fakes().messages.answerNext(MessageBoxes::Yes); });
    if (timeOut) {
        // Passes the whole allowance minute by minute through the fake clock, with no real
        // waiting. The last pass must end the test by itself, as the result screen is expected
        // straight after the loop.
        for (int minute = 1; minute <= TestRules::minutes; ++minute)
            fakes().minutePasses(test);
    }
    QVERIFY(screen(ScreenId::Risultato) && screen(ScreenId::Risultato)->isVisible());
    // Read while the result screen is still up, before "Ritorna" leaves it.
    m_shownPercentages.append(caption("lblpercentuale"));
    control<QPushButton>(ScreenId::Risultato, QStringLiteral("cmdritorna"))->click();
    QVERIFY(screen(ScreenId::Copertina)->isVisible());
}

// A pass, a failure and a time-out: one line each, in the order the tests
// ended, each written while its result screen was loading, with the test
// screen still there; "Ritorna" writes nothing more.
void TestResultsProgram::finishedTests_eachLeavesOneLineBeforeItsResultAppears()
{
    // The blanks round the origin are there on purpose: the row must hold "Liceo Volta" without
    // them, and the surname in capitals.
    candidate(QStringLiteral("Rossi"), QStringLiteral("  Liceo Volta "), Ending::AllRight);
    QCOMPARE(lines().size(), 1);
    // Both fields start like a spreadsheet formula. The row must carry them with an apostrophe in
    // front, '=1+1 and '@SUM(A1), so that a spreadsheet takes them as text.
    candidate(QStringLiteral("=1+1"), QStringLiteral("@SUM(A1)"), Ending::TenRight);
    QCOMPARE(lines().size(), 2);
    candidate(QStringLiteral("Verdi"), QString(), Ending::TimeOutAfterThree);

    const QList<QStringList> rows = lines();
    QCOMPARE(rows.size(), 3);
    // Result screen loaded but not yet on view, test screen still loaded. Comparing the full list
    // also proves that there were three attempts and no more.
    const AtWrite loading{true, false, true};
    QCOMPARE(m_atWrite, (QList<AtWrite>{loading, loading, loading}));
    // Ten right and the rest wrong; three right before the time ran out.
    constexpr int N = TestRules::questionsPerTest;
    // Ten right marks plus a wrong mark for each of the other N - 10 positions. In the time-out
    // the unanswered positions add nothing, so its total is three right marks.
    constexpr int tenRight = 10 * TestRules::markRight + (N - 10) * TestRules::markWrong;
    constexpr int threeRight = 3 * TestRules::markRight;
    QCOMPARE(m_shownPercentages, (QStringList{QStringLiteral("100,00%"), RulesTexts::percent(tenRight),
                                              RulesTexts::percent(threeRight)}));
    // Columns 1 to 11: the candidate's details, the outcome, the mark, the counts, how the test
    // ended and the minutes. Column 0 and the columns of the single positions are left out.
    auto figures = [](const QStringList &row) { return row.mid(1, 11); };
    const QString whole = QStringLiteral("%1 domande").arg(N);
    QCOMPARE(figures(rows.at(0)),
             (QStringList{QStringLiteral("ROSSI"), QString(), QStringLiteral("Liceo Volta"),
                          QStringLiteral("superato"), QString::number(TestRules::maximum),
                          QStringLiteral("100,00"), QString::number(N), QStringLiteral("0"),
                          QStringLiteral("0"), whole, QStringLiteral("0")}));
    QCOMPARE(figures(rows.at(1)),
             (QStringList{QStringLiteral("'=1+1"), QString(), QStringLiteral("'@SUM(A1)"),
                          QStringLiteral("non superato"), QString::number(tenRight),
                          RulesTexts::percentNumber(tenRight), QStringLiteral("10"), QString::number(N - 10),
                          QStringLiteral("0"), whole, QStringLiteral("0")}));
    // The counts are 3, 0 and 0: positions never reached are not added to the third count. "tempo
    // scaduto" takes the place of the number of questions, and the minutes are the full allowance,
    // where the other two rows have 0 because no minute passed.
    QCOMPARE(figures(rows.at(2)),
             (QStringList{QStringLiteral("VERDI"), QString(), QString(), QStringLiteral("non superato"),
                          QString::number(threeRight), RulesTexts::percentNumber(threeRight),
                          QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0"),
                          QStringLiteral("tempo scaduto"), QString::number(TestRules::minutes)}));
    // The time-out's positions: three passed, the rest empty.
    const QStringList &late = rows.at(2);
    // Each position takes two columns from fixedColumns on, the question's number and then the
    // answer. Position 3 is therefore at +4 and +5, and the empty ones start at +6. estratte is
    // counted from 1, so its index 3 is the third question drawn.
    QCOMPARE(late.at(ResultRow::fixedColumns + 4), QString::number(state().estratte[3]));
    QVERIFY(!late.at(ResultRow::fixedColumns + 5).isEmpty());
    for (int c = ResultRow::fixedColumns + 6; c < ResultRow::setColumn; ++c)
        QCOMPARE(late.at(c), QString());
    QCOMPARE(late.at(ResultRow::setColumn), QStringLiteral("interne"));
    // A test cut short still fills its row to the full width with empty cells, so the columns line
    // up from row to row.
    for (const QStringList &row : rows)
        QCOMPARE(row.size(), ResultRow::columns);
}

// While the file fails the candidate meets exactly the boxes of a test and
// the same result; the lines wait and reach the file, in order, with the
// first line written after it is back.
void TestResultsProgram::fileFails_candidateSeesNothingAndLinesWaitInOrder()
{
    ScriptedResultsRecord &results = fakes().results;
    // Set before the first candidate, so that both of the first two rows are refused and have to
    // wait.
    results.failWith(refused);
    candidate(QStringLiteral("Primo"), QString(), Ending::AllRight);
    candidate(QStringLiteral("Secondo"), QString(), Ending::TenRight);
    QCOMPARE(results.unwritten(), 2);
    QCOMPARE(results.problem(), refused);
    QCOMPARE(m_shownPercentages,
             (QStringList{QStringLiteral("100,00%"),
                          RulesTexts::percent(10 * TestRules::markRight
                                              + (TestRules::questionsPerTest - 10) * TestRules::markWrong)}));
    const QList<ScriptedMessageBoxes::Shown> &shown = fakes().messages.shown();
    // Both candidates answered every position, so a single box about the results file would make
    // the count one too many. The titles below rule out a box of another kind.
    QCOMPARE(shown.size(), 2 * TestRules::questionsPerTest); // a confirm box a position
    for (const ScriptedMessageBoxes::Shown &box : shown)
        QCOMPARE(box.title, QStringLiteral("Conferma tentativo"));

    results.recover();
    candidate(QStringLiteral("Terzo"), QString(), Ending::TimeOutAfterThree);
    QCOMPARE(results.unwritten(), 0);
    QCOMPARE(results.problem(), QString());
    const QList<QStringList> rows = lines();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).at(1), QStringLiteral("PRIMO"));
    QCOMPARE(rows.at(1).at(1), QStringLiteral("SECONDO"));
    QCOMPARE(rows.at(2).at(1), QStringLiteral("TERZO"));
    // One attempt per finished test: two refused, and a third that carried the two waiting lines
    // along with its own.
    QCOMPARE(results.attempts(), 3);
}

void TestResultsProgram::startUp_noticeOnlyWhenTheFileCannotBeOpened()
{
    {
        // A separate program with a working record, in its own block so that it is gone before the
        // second half. The fakes are declared first because the program uses them and must be
        // destroyed before them.
        FakeServices fakes;
        Program program(fakes.services, Program::Guard::Off);
        program.start();
        QVERIFY(QTest::qWaitForWindowExposed(program.screen(ScreenId::Copertina)));
        // Lets anything posted during the start run, so that a notice merely on its way would be
        // caught by the next check.
        QCoreApplication::processEvents();
        QVERIFY(fakes.messages.shown().isEmpty());
    }

    // As main starts it: the box comes over the cover once it is on view,
    // through the cover's own boxes.
    fakes().results.failWith(refused);
    // The reply is scripted before the call, because the box is shown and answered inside it.
    fakes().messages.answerNext(MessageBoxes::Ok);
    static_cast<frmcopertina *>(screen(ScreenId::Copertina))->tellStaffAboutResults();
    QCOMPARE(fakes().messages.shown().size(), 1);
    const ScriptedMessageBoxes::Shown box = fakes().messages.shown().first();
    QCOMPARE(box.text,
             QStringLiteral("Impossibile scrivere i risultati in /prova/risultati.csv: Permesso negato"));
    QCOMPARE(box.flags, 64);
    QCOMPARE(box.title, QStringLiteral("Risultati"));
    // The program goes on: the cover is there for the first candidate.
    QVERIFY(screen(ScreenId::Copertina)->isVisible());
    QVERIFY(!flow().hasEnded());
}

// A file whose folder is a file: the notice names the path and the
// system's own reason.
void TestResultsProgram::startUp_realFileTellsTheSystemsReason()
{
    QTemporaryDir folder;
    // A plain file where a folder is expected makes the open fail for any user, even root, which
    // taking away permissions would not do.
    const QString blocker = folder.filePath(QStringLiteral("chiavetta"));
    {
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString where = blocker + QStringLiteral("/risultati.csv");
    ResultsFile file(where, ResultRow::header());
    FakeServices fakes;
    // Everything is fake except the record, which is the real file class. All of it is declared
    // before the program, and so outlives it.
    Services services{fakes.messages, fakes.random, fakes.documents, file, fakes.clock};
    fakes.messages.answerNext(MessageBoxes::Ok);
    Program program(services, Program::Guard::Off);
    program.start();
    QTRY_COMPARE(fakes.messages.shown().size(), 1);
    // Opening the same path again yields the system's own reason, so the expected text follows the
    // platform and its language instead of a fixed wording.
    QFile same(where);
    QVERIFY(!same.open(QIODevice::Append));
    QCOMPARE(fakes.messages.shown().first().text,
             QStringLiteral("Impossibile scrivere i risultati in %1: %2")
                     .arg(QDir::toNativeSeparators(where), same.errorString()));
}

void TestResultsProgram::esci_withLinesWaiting_data()
{
    // The replies are a script read from left to right. A 0 is no answer but the moment the file
    // comes back: during the box of the next reply, or before "Esci" if no reply follows.
    QTest::addColumn<int>("waiting"); // lines the file refused before "Esci"
    QTest::addColumn<QList<int>>("replies"); // to the end box, in turn; 0: the file comes back
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<int>("written");
    QTest::addRow("none waiting: no box") << 0 << QList<int>{} << 0 << true << 0;
    QTest::addRow("file back by then: written, no box") << 2 << QList<int>{0} << 0 << true << 2;
    QTest::addRow("cancel: back to the cover, lines kept")
            << 2 << QList<int>{MessageBoxes::Cancel} << 1 << false << 0;
    QTest::addRow("retry in vain, then cancel")
            << 1 << QList<int>{MessageBoxes::Yes, MessageBoxes::Cancel} << 2 << false << 0;
    // The file recovers while the one box is open and "Sì" is then pressed, so the retry succeeds:
    // one box, two lines written, program ended.
    QTest::addRow("retry once the file is back: written, ended")
            << 2 << QList<int>{0, MessageBoxes::Yes} << 1 << true << 2;
    QTest::addRow("no: ended without them, as the box said")
            << 3 << QList<int>{MessageBoxes::No} << 1 << true << 0;
}

void TestResultsProgram::esci_withLinesWaiting()
{
    QFETCH(int, waiting);
    QFETCH(QList<int>, replies);
    QFETCH(int, boxes);
    QFETCH(bool, ended);
    QFETCH(int, written);
    ScriptedResultsRecord &results = fakes().results;
    results.failWith(refused);
    for (int n = 1; n <= waiting; ++n)
        candidate(QStringLiteral("Candidato%1").arg(n), QString(), Ending::AllRight);
    // Marks off the confirm boxes of the tests above, so that just the boxes raised by "Esci" are
    // counted.
    const qsizetype before = fakes().messages.shown().size();

    bool back = false;
    for (int reply : replies) {
        if (reply == 0) {
            back = true;
            continue;
        }
        // The staff fix the file while the box is open, when the script says so.
        fakes().messages.answerNext(reply, [&results, fix = back] {
            if (fix)
                results.recover();
        });
        back = false;
    }
    // A 0 with no reply after it, as in "file back by then": the record works again before "Esci"
    // is pressed.
    if (back)
        results.recover();
    // Has to exist before the click, as a spy does not see signals emitted earlier.
    QSignalSpy endings(&flow(), &ScreenFlow::programEnded);
    control<QPushButton>(ScreenId::Copertina, QStringLiteral("cmdesci"))->click();

    const QList<ScriptedMessageBoxes::Shown> shown = fakes().messages.shown().mid(before);
    QCOMPARE(shown.size(), boxes);
    for (const ScriptedMessageBoxes::Shown &box : shown) {
        // Each box names the same number of lines, since a retry in vain neither writes nor drops
        // any.
        QCOMPARE(box.text, endText(waiting));
        QCOMPARE(box.flags, endFlags);
        QCOMPARE(box.title, QStringLiteral("Risultati"));
    }
    // No scripted reply may be left over; one still pending would mean that an expected box never
    // came.
    QCOMPARE(fakes().messages.pending(), 0);
    QCOMPARE(flow().hasEnded(), ended);
    QCOMPARE(endings.size(), ended ? 1 : 0);
    QCOMPARE(lines().size(), written);
    // All or nothing: with 2 waiting and 2 written none is left, while with 3 waiting and "No" all
    // 3 still count as unwritten.
    QCOMPARE(results.unwritten(), written == waiting ? 0 : waiting);
    if (!ended)
        QVERIFY(screen(ScreenId::Copertina)->isVisible());
}

// The end box as the staff meet it: its buttons in Italian, Enter on
// "Sì"; Escape answers "Annulla" and keeps both the lines and the program,
// and only "No" ends it without them.
void TestResultsProgram::esci_realBox_escapeKeepsTheLinesAndNoEnds()
{
    FakeServices fakes;
    // Real boxes with every other service fake, so the keys and buttons are Qt's own while the
    // record can still be made to fail.
    QtMessageBoxes real;
    Services services{real, fakes.random, fakes.documents, fakes.results, fakes.clock};
    Program program(services, Program::Guard::Off);
    ScreenFlow &flow = program.flow();
    flow.show(ScreenId::Copertina);
    // Key presses and the access key need an active window, so the case waits for that and not
    // merely for the cover to be visible.
    QVERIFY(QTest::qWaitForWindowActive(flow.screen(ScreenId::Copertina)));
    fakes.results.failWith(refused);
    // Puts one line in waiting directly, without playing a whole test; this is why endText(1) is
    // expected below.
    fakes.results.append(QStringLiteral("riga\r\n"));

    // Plain copies, because the box may no longer exist by the time the case looks at what it
    // showed.
    struct Seen
    {
        QString title;
        QString text;
        QStringList buttons;
        QString defaultButton;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };
    QList<Seen> seen;
    // Answers the next real box, once it is on view, with `answer`.
    auto answerWith = [&](std::function<void(QMessageBox *)> answer) {
        // Call this before the action that opens the box: a modal box holds up the caller, and the
        // timer goes on firing inside the box's own event loop. Each call serves one box.
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [&seen, poll, answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Until the box is active a key press could miss it, so the timer simply tries again
            // at its next tick.
            if (!box || !box->isVisible() || !box->isActiveWindow())
                return;
            // Stopped before the answer is given, so that events handled while the box closes
            // cannot answer twice. Deletion is put off because the timer is still emitting its
            // signal here.
            poll->stop();
            poll->deleteLater();
            Seen s{box->windowTitle(), box->text(), {}, box->defaultButton()->text(), box->icon()};
            for (QAbstractButton *b : box->buttons())
                s.buttons.append(b->text());
            seen.append(s);
            answer(box);
        });
        poll->start(5);
    };
    auto *esci = flow.screen(ScreenId::Copertina)->findChild<QPushButton *>(QStringLiteral("cmdesci"));

    answerWith([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    QTest::mouseClick(esci, Qt::LeftButton);
    // Can be checked at once: mouseClick() returns after the box has been closed.
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.at(0).title, QStringLiteral("Risultati"));
    QCOMPARE(seen.at(0).text, endText(1));
    // In the order the platform lays them out.
    QStringList buttons = seen.at(0).buttons;
    // Sorted because the layout differs between platforms. "&" sorts before "A", hence &No, &Sì,
    // Annulla.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("&No"), QStringLiteral("&Sì"), QStringLiteral("Annulla")}));
    QCOMPARE(seen.at(0).defaultButton, QStringLiteral("&Sì"));
    QCOMPARE(seen.at(0).icon, QMessageBox::Warning);
    QVERIFY(!flow.hasEnded());
    QCOMPARE(fakes.results.unwritten(), 1);
    // The access key used next works only in the active window, and the focus may come back a
    // little after the box has closed.
    QTRY_VERIFY(flow.screen(ScreenId::Copertina)->isActiveWindow());

    answerWith([](QMessageBox *box) {
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == QStringLiteral("&No"))
                QTest::mouseClick(b, Qt::LeftButton);
        }
    });
    // The access key presses "Esci" a moment later, as a button shows its
    // press first.
    QTest::keyClick(flow.screen(ScreenId::Copertina), Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE(seen.size(), 2);
    QTRY_VERIFY(flow.hasEnded());
    QCOMPARE(seen.at(1).text, endText(1));
}

void TestResultsProgram::options_chooseTheRecord_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("off");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("help");
    QTest::addRow("none: the default file") << QStringList{} << false << QString() << QString() << false;
    // The expected path is resolved against the current folder, as the program must do, so the
    // case passes wherever it is started.
    QTest::addRow("a file, relative")
            << QStringList{QStringLiteral("--risultati"), QStringLiteral("gara.csv")} << false
            << QFileInfo(QStringLiteral("gara.csv")).absoluteFilePath() << QString() << false;
    QTest::addRow("a file, with =") << QStringList{QStringLiteral("--risultati=/media/chiavetta/r.csv")}
                                    << false
                                    << QFileInfo(QStringLiteral("/media/chiavetta/r.csv")).absoluteFilePath()
                                    << QString() << false;
    QTest::addRow("off") << QStringList{QStringLiteral("--senza-risultati")} << true << QString() << QString()
                         << false;
    // With both options the record counts as off, no file name is kept, and the error tells the
    // two apart from a plain --senza-risultati.
    QTest::addRow("both") << QStringList{QStringLiteral("--senza-risultati"), QStringLiteral("--risultati"),
                                         QStringLiteral("r.csv")}
                          << true << QString()
                          << QStringLiteral("--risultati e --senza-risultati non vanno insieme.") << false;
    // An empty name given on purpose is an error. Without the option the file name is empty as
    // well, but there is no error and the default file is used.
    QTest::addRow("an empty name") << QStringList{QStringLiteral("--risultati"), QString()} << false
                                   << QString() << QStringLiteral("--risultati vuole il nome di un file.")
                                   << false;
    QTest::addRow("help") << QStringList{QStringLiteral("-h")} << false << QString() << QString() << true;
}

void TestResultsProgram::options_chooseTheRecord()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, off);
    QFETCH(QString, file);
    QFETCH(QString, error);
    QFETCH(bool, help);
    QCommandLineParser parser;
    CommandLine::describe(parser);
    // parse() skips the first entry as the program's name, so one has to be put in front. Unlike
    // process(), it reports a bad option by returning false and does not end the test program.
    QVERIFY(parser.parse(QStringList{QStringLiteral("quiz-informatica")} + arguments));
    const CommandLine::Options options = CommandLine::read(parser);
    QCOMPARE(options.resultsOff, off);
    QCOMPARE(options.resultsFile, file);
    QCOMPARE(options.error, error);
    QCOMPARE(options.help, help);
}

// The real program, started as the staff would from a terminal.
void TestResultsProgram::program_helpInItalianAndVersion()
{
    // Returns -1 if the program does not start or is not done in 30 seconds, which matches neither
    // exit code expected below; out and err then keep their old contents.
    auto run = [](const QStringList &arguments, QString *out, QString *err) {
        QProcess program;
        program.start(QStringLiteral(QUIZ_PROGRAM), arguments);
        if (!program.waitForFinished(30000))
            return -1;
        *out = QString::fromLocal8Bit(program.readAllStandardOutput());
        *err = QString::fromLocal8Bit(program.readAllStandardError());
        return program.exitCode();
    };
    QString out, err;
    QCOMPARE(run({QStringLiteral("--version")}, &out, &err), 0);
    // QUIZ_VERSION must be a string literal from the build, since it is joined to the text beside
    // it at compile time.
    QCOMPARE(out.trimmed(), QStringLiteral("Quiz Informatica " QUIZ_VERSION));

    QCOMPARE(run({QStringLiteral("--help")}, &out, &err), 0);
    for (const QString &piece : {QStringLiteral("Utilizzo:"), QStringLiteral("Opzioni:"),
                                 QStringLiteral("Mostra questa guida alle opzioni."),
                                 QStringLiteral("--risultati <FILE>"), QStringLiteral("--senza-risultati"),
                                 QStringLiteral("Non scrive i risultati."), QStringLiteral("--version")})
        QVERIFY2(out.contains(piece), qPrintable(piece + QStringLiteral(" not in:\n") + out));
    // "Displays" begins Qt's own English descriptions of the help and version options; finding it
    // would mean that one was left untranslated.
    QVERIFY2(!out.contains(QStringLiteral("Displays")), qPrintable(out));

    QCOMPARE(
            run({QStringLiteral("--senza-risultati"), QStringLiteral("--risultati"), QStringLiteral("r.csv")},
                &out, &err),
            1);
    // Just the last line is compared, so messages printed earlier on the error stream do not
    // matter.
    QCOMPARE(err.trimmed().split(u'\n').last(),
             QStringLiteral("--risultati e --senza-risultati non vanno insieme."));
}

// Creates a QApplication, which the widgets need. The moc file is included below because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestResultsProgram)
#include "tst_resultsprogram.moc"
