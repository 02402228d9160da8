// SPDX-License-Identifier: GPL-3.0-or-later
// The order of the answers on screen: a file's questions, which Moodle
// exports with the right answer first, in an order of their own for each
// candidate; the built-in bank, a question kept in order and a whole file
// kept in order as written; the score by the label, the results file by the
// question's own letter.
#include "app/commandline.h"
#include "app/questionoptions.h"
#include "core/estrazione.h"
#include "core/ordinerisposte.h"
#include "core/punteggio.h"
#include "core/questionbank.h"
#include "platform/clockrandomsource.h"
#include "results/resultrow.h"
#include "screens/frmtest.h"
#include "support/csvreader.h"
#include "support/guitest.h"
#include "support/questionfiles.h"
#include "widgets/captionlabel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cstdlib>

namespace {
using Order = std::array<int, TestRules::answersPerQuestion>;

// The parts of the whole program a case reaches into, as the fixture
// gives them.
struct Whole
{
    FakeServices &fakes;
    Module1 &state;
    Program &program;

    Screen *screen(ScreenId id) const { return program.screen(id); }
    template<typename T = QWidget>
    T *control(ScreenId id, const QString &name) const
    {
        return program.control<T>(id, name);
    }
};

// A file as Moodle's GIFT export writes a multiple-choice question typed as
// plain text: its number and name in a comment, its title, then the right
// answer first and the wrong ones after it.
QByteArray moodleGift(int count)
{
    QByteArray out;
    for (int n = 1; n <= count; ++n) {
        out += QStringLiteral(
                       "// question: %1  name: Domanda %1\n::Domanda %1::Quale memoria ha il numero %1?{\n")
                       .arg(n)
                       .toUtf8();
        out += QStringLiteral("\t=La memoria giusta numero %1\n").arg(n).toUtf8();
        for (int w = 1; w <= 3; ++w)
            out += QStringLiteral("\t~La memoria sbagliata %1 del numero %2\n").arg(w).arg(n).toUtf8();
        out += "}\n\n";
    }
    return out;
}

Order orderAt(const Module1 &quiz, int position)
{
    Order order{};
    for (int a = 0; a <= 3; ++a)
        order[std::size_t(a)] = quiz.ordinerisposte[position][a];
    return order;
}

constexpr Order written = {0, 1, 2, 3};

// A test's numbers that draw questions 1, 2, 3 ... in turn: each picks the
// first of the pool.
constexpr int drawNumbers = TestRules::questionsPerTest;
void feedDrawInOrder(FedRandomSource &random)
{
    for (int i = 0; i < drawNumbers; ++i)
        random.feed({0.0f});
}

// The event, registered and on its test screen, on `banca`.
frmtest *startTest(const Whole &p, const QuestionSet &banca)
{
    p.state.banca = banca;
    p.control<QPushButton>(ScreenId::Copertina, QStringLiteral("cmdavanti"))->click();
    p.control<QLineEdit>(ScreenId::Dati, QStringLiteral("txtcognome"))->setText(QStringLiteral("Rossi"));
    p.control<QPushButton>(ScreenId::Dati, QStringLiteral("cmdavanti"))->click();
    return static_cast<frmtest *>(p.screen(ScreenId::Test));
}

QStringList shownAnswers(const Whole &p)
{
    QStringList shown;
    for (int a = 0; a <= 3; ++a)
        shown.append(
                p.control<CaptionLabel>(ScreenId::Test, QStringLiteral("lblrisposta(%1)").arg(a))->caption());
    return shown;
}

// The label whose caption is `text`, or -1.
int labelShowing(const Whole &p, const QString &text)
{
    return int(shownAnswers(p).indexOf(text));
}

void confirm(const Whole &p, frmtest *test, int label)
{
    test->cmdpulsante_Click(label);
    p.fakes.messages.answerNext(MessageBoxes::Yes);
    test->cmdconferma_Click();
}

void skip(const Whole &p, frmtest *test)
{
    p.fakes.messages.answerNext(MessageBoxes::Yes);
    test->cmdannulla_Click();
}

QStringList onlyRow(const Whole &p)
{
    const CsvTable table = readCsv(p.fakes.results.text());
    if (!table.error.isEmpty() || table.rows.size() != 1)
        return {};
    return table.rows.at(0);
}

QString letterAt(const QStringList &row, int position)
{
    return row.value(ResultRow::fixedColumns + 2 * (position - 1) + 1);
}
} // namespace

class TestOrdineRisposte : public GuiTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void scriptedNumbers_giveAKnownOrder_andTheResultsNameTheFilesLetter();
    void builtInBank_keepsItsOrderAndTakesNoNumber();
    void questionKeptInOrder_showsTheFilesOrder();
    void fileOrderOption_keepsEveryQuestionInOrder_data();
    void fileOrderOption_keepsEveryQuestionInOrder();
    void rightAnswerAsShown_isTheOneScored_data();
    void rightAnswerAsShown_isTheOneScored();
    void manyCandidates_findTheRightAnswerInEveryLabel();

private:
    Whole whole() const { return {fakes(), state(), program()}; }

    QTemporaryDir m_dir;
    QuestionSet m_moodle; // 30 questions, the right answer first
    QString m_moodlePath;
};

void TestOrdineRisposte::initTestCase()
{
    GuiTest::initTestCase();
    QVERIFY(m_dir.isValid());
    m_moodlePath = QuestionFiles::write(m_dir, QStringLiteral("moodle.gift"), moodleGift(30));
    ScriptedMessageBoxes boxes;
    const std::optional<QuestionSet> set = QuestionOptions::loadForEvent(m_moodlePath, boxes);
    QVERIFY2(set, "the export is refused");
    m_moodle = *set;
    QCOMPARE(m_moodle.size(), 30);
    for (const Question &q : std::as_const(m_moodle.domande)) {
        QCOMPARE(q.right, 0);
        QVERIFY(q.shuffleAnswers);
    }
}

// Each label takes one of the answers still left, picked as the draw picks
// a question from its pool.
void TestOrdineRisposte::scriptedNumbers_giveAKnownOrder_andTheResultsNameTheFilesLetter()
{
    const Whole p = whole();
    feedDrawInOrder(p.fakes.random);
    // Position 1: the last of four (D), the first of three left (A), the
    // second of two left (C), then B; every later position repeats 0.5: the
    // third of four (C), the second of three (B), the second of two (D), A.
    p.fakes.random.feed({0.99f, 0.0f, 0.5f});
    frmtest *test = startTest(p, m_moodle);
    QVERIFY(test);
    QCOMPARE(p.state.estratte[1], 1);
    QCOMPARE(orderAt(p.state, 1), (Order{3, 0, 2, 1}));
    QCOMPARE(orderAt(p.state, 2), (Order{2, 1, 3, 0}));
    QCOMPARE(p.fakes.random.taken(), drawNumbers + 3 * TestRules::questionsPerTest);

    const Question &first = m_moodle.domande.at(0);
    QCOMPARE(shownAnswers(p),
             (QStringList{first.answers[3], first.answers[0], first.answers[2], first.answers[1]}));
    QCOMPARE(esattaMostrata(p.state, 1), 1);
    QCOMPARE(esattaMostrata(p.state, 2), 3);
    // The button's name for a screen reader follows its label.
    QCOMPARE(p.control<QWidget>(ScreenId::Test, QStringLiteral("cmdpulsante(0)"))->accessibleName(),
             QStringLiteral("Risposta 1: ") + first.answers[3]);

    confirm(p, test, 1); // the file's A, right
    QCOMPARE(p.state.rispostedate[1], 1);
    confirm(p, test, 0); // the file's C, wrong
    QCOMPARE(p.state.rispostedate[2], 0);
    for (int position = 3; position <= TestRules::questionsPerTest; ++position)
        skip(p, test);
    QTRY_VERIFY(p.screen(ScreenId::Risultato) && p.screen(ScreenId::Risultato)->isVisible());

    const QStringList row = onlyRow(p);
    QCOMPARE(row.size(), ResultRow::columns);
    QCOMPARE(row.at(5), QStringLiteral("5")); // +10 -5
    QCOMPARE(row.at(7), QStringLiteral("1"));
    QCOMPARE(row.at(8), QStringLiteral("1"));
    QCOMPARE(letterAt(row, 1), QStringLiteral("A"));
    QCOMPARE(letterAt(row, 2), QStringLiteral("C"));
    QCOMPARE(letterAt(row, 3), QStringLiteral("saltata"));
}

void TestOrdineRisposte::builtInBank_keepsItsOrderAndTakesNoNumber()
{
    const Whole p = whole();
    p.fakes.random.feed({0.3f, 0.8f, 0.55f, 0.1f, 0.97f, 0.42f});
    frmtest *test = startTest(p, QuestionSet::interne());
    QVERIFY(test);
    QCOMPARE(p.fakes.random.taken(), drawNumbers);
    for (int position = 1; position <= TestRules::questionsPerTest; ++position) {
        QCOMPARE(orderAt(p.state, position), written);
        QCOMPARE(esattaMostrata(p.state, position), p.state.esatte[p.state.estratte[position]]);
    }
    const int q = p.state.estratte[1];
    QCOMPARE(shownAnswers(p),
             (QStringList{p.state.risposte(q, 0), p.state.risposte(q, 1), p.state.risposte(q, 2),
                          p.state.risposte(q, 3)}));
}

// A question of Moodle XML whose "shuffle the choices" is off.
void TestOrdineRisposte::questionKeptInOrder_showsTheFilesOrder()
{
    QuestionSet banca = m_moodle;
    for (int n = 1; n <= banca.size(); n += 2)
        banca.domande[n - 1].shuffleAnswers = false;
    const Whole p = whole();
    feedDrawInOrder(p.fakes.random);
    p.fakes.random.feed({0.99f}); // every shuffled question shows D, C, B, A
    QVERIFY(startTest(p, banca));
    int kept = 0;
    for (int position = 1; position <= TestRules::questionsPerTest; ++position) {
        const bool keeps = !banca.domande.at(p.state.estratte[position] - 1).shuffleAnswers;
        kept += keeps ? 1 : 0;
        QCOMPARE(orderAt(p.state, position), keeps ? written : (Order{3, 2, 1, 0}));
    }
    QCOMPARE(kept, (TestRules::questionsPerTest + 1) / 2); // questions 1, 3, 5 ...
    QCOMPARE(p.fakes.random.taken(), drawNumbers + 3 * (TestRules::questionsPerTest - kept));
    const Question &first = banca.domande.at(0);
    QCOMPARE(shownAnswers(p),
             (QStringList{first.answers[0], first.answers[1], first.answers[2], first.answers[3]}));
}

void TestOrdineRisposte::fileOrderOption_keepsEveryQuestionInOrder_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("keeps");

    QTest::addRow("--domande alone") << QStringList{} << false;
    QTest::addRow("with --ordine-del-file") << QStringList{QStringLiteral("--ordine-del-file")} << true;
    QTest::addRow("with --ordine-del-file first")
            << QStringList{QStringLiteral("--ordine-del-file"), QStringLiteral("--senza-risultati")} << true;
}

// The command line as the staff type it, read by the program's own parser.
void TestOrdineRisposte::fileOrderOption_keepsEveryQuestionInOrder()
{
    QFETCH(QStringList, options);
    QFETCH(bool, keeps);

    const CommandLine::Options read
            = CommandLine::parse(QStringList{QStringLiteral("quiz-informatica")} + options
                                 + QStringList{QStringLiteral("--domande"), m_moodlePath});
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.questions.fileOrder, keeps);

    const Whole p = whole();
    const std::optional<QuestionSet> set = QuestionOptions::loadForEvent(
            read.questions.eventFile, p.fakes.messages, read.questions.fileOrder);
    QVERIFY(set);
    feedDrawInOrder(p.fakes.random);
    p.fakes.random.feed({0.99f});
    QVERIFY(startTest(p, *set));
    for (int position = 1; position <= TestRules::questionsPerTest; ++position)
        QCOMPARE(orderAt(p.state, position), keeps ? written : (Order{3, 2, 1, 0}));
    QCOMPARE(shownAnswers(p).at(0), m_moodle.domande.at(0).answers[keeps ? 0 : 3]);
}

void TestOrdineRisposte::rightAnswerAsShown_isTheOneScored_data()
{
    QTest::addColumn<bool>("byText");
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("letter");

    // Every question shows D, C, B, A: the right answer, the file's first,
    // stands at the bottom.
    QTest::addRow("the label showing the right answer") << true << TestRules::maximum << QStringLiteral("A");
    QTest::addRow("the top label, where the file has the right answer")
            << false << TestRules::questionsPerTest * TestRules::markWrong << QStringLiteral("D");
}

void TestOrdineRisposte::rightAnswerAsShown_isTheOneScored()
{
    QFETCH(bool, byText);
    QFETCH(int, score);
    QFETCH(QString, letter);

    const Whole p = whole();
    feedDrawInOrder(p.fakes.random);
    p.fakes.random.feed({0.99f});
    frmtest *test = startTest(p, m_moodle);
    QVERIFY(test);
    for (int position = 1; position <= TestRules::questionsPerTest; ++position) {
        const Question &asked = m_moodle.domande.at(p.state.estratte[position] - 1);
        const int label = byText ? labelShowing(p, asked.answers[std::size_t(asked.right)]) : 0;
        QCOMPARE(label, byText ? 3 : 0);
        confirm(p, test, label);
    }
    QTRY_VERIFY(p.screen(ScreenId::Risultato) && p.screen(ScreenId::Risultato)->isVisible());
    QCOMPARE(Punteggio::calcola(p.state).punteggio, score);
    const QStringList row = onlyRow(p);
    QCOMPARE(row.size(), ResultRow::columns);
    QCOMPARE(row.at(5), QString::number(score));
    for (int position = 1; position <= TestRules::questionsPerTest; ++position)
        QCOMPARE(letterAt(row, position), letter);
}

// The program's own source, test after test: the right answer stands in
// each label about as often as in any other, and every order comes up.
void TestOrdineRisposte::manyCandidates_findTheRightAnswerInEveryLabel()
{
    constexpr int candidates = 2000;
    ClockRandomSource random;
    Module1 quiz;
    quiz.banca = m_moodle;
    std::array<int, 4> rightIn{};
    QSet<int> orders;
    for (int c = 0; c < candidates; ++c) {
        preparaelenco(quiz);
        caricaesatte(quiz.banca, quiz.esatte);
        estraidomande(quiz, random);
        mescolarisposte(quiz, random);
        for (int position = 1; position <= TestRules::questionsPerTest; ++position) {
            const Order order = orderAt(quiz, position);
            QVERIFY(std::is_permutation(order.begin(), order.end(), written.begin()));
            ++rightIn[std::size_t(esattaMostrata(quiz, position))];
            orders.insert(order[0] * 64 + order[1] * 16 + order[2] * 4 + order[3]);
        }
    }
    // A quarter of the answers expected in each label; one that is off by
    // 2 % of them (1,000 of 50,000 at 25 questions) is more than eight
    // standard deviations out.
    constexpr int answers = candidates * TestRules::questionsPerTest;
    for (int a = 0; a <= 3; ++a) {
        QVERIFY2(std::abs(rightIn[std::size_t(a)] - answers / 4) < answers / 50,
                 qPrintable(QStringLiteral("label %1 held the right answer %2 times of %3")
                                    .arg(a)
                                    .arg(rightIn[std::size_t(a)])
                                    .arg(candidates * TestRules::questionsPerTest)));
    }
    QCOMPARE(orders.size(), 24);
}

QTEST_MAIN(TestOrdineRisposte)
#include "tst_ordinerisposte.moc"
