// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/estrazione.h"
#include "core/module1.h"
#include "core/questionbank.h"
#include "core/randomsource.h"
#include "support/fakeservices.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {
constexpr int N = TestRules::questionsPerTest;
// The built-in bank's size.
constexpr int bank = 120;

// A reproducible uniform source: the clock never reseeds it.
class SeededRandomSource final : public RandomSource
{
public:
    explicit SeededRandomSource(unsigned seed)
        : m_engine(seed)
    {
    }
    void seedFromClock() override { }
    float next() override { return float(m_engine() >> 8) * 0x1p-24f; }

private:
    std::mt19937 m_engine;
};

QList<qint16> pool(const Module1 &quiz)
{
    QList<qint16> numbers;
    for (int i = 1; i <= quiz.disponibili.size(); ++i)
        numbers.append(quiz.disponibili[i]);
    return numbers;
}

QList<qint16> drawn(const Module1 &quiz)
{
    QList<qint16> numbers;
    for (int i = 1; i <= TestRules::questionsPerTest; ++i)
        numbers.append(quiz.estratte[i]);
    return numbers;
}

QList<qint16> range(int first, int last, int step = 1)
{
    QList<qint16> numbers;
    for (int n = first; step > 0 ? n <= last : n >= last; n += step)
        numbers.append(qint16(n));
    return numbers;
}
} // namespace

class TestEstrazione : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void preparaelenco_fillsOneToHundredTwentyOverOldContents();
    void posizioneEstratta_picksElement_data();
    void posizioneEstratta_picksElement();
    void estraidomande_extremeNumbers_data();
    void estraidomande_extremeNumbers();
    void estraidomande_drawsDistinctAndKeepsPoolAscending();
    void estraidomande_sameFeedSameDraw_newTestRebuildsPool();
    void estraidomande_everyQuestionEquallyLikely();
    void anySizeOfBank_loadedSizedAndDrawnWithoutRepetition_data();
    void anySizeOfBank_loadedSizedAndDrawnWithoutRepetition();
};

void TestEstrazione::preparaelenco_fillsOneToHundredTwentyOverOldContents()
{
    auto quiz = std::make_unique<Module1>();
    quiz->disponibili.redim(3);
    quiz->disponibili[2] = 77;
    quiz->numdisponibili = 3;
    preparaelenco(*quiz);
    QCOMPARE(quiz->numdisponibili, 120);
    QCOMPARE(pool(*quiz), range(1, 120));
}

void TestEstrazione::posizioneEstratta_picksElement_data()
{
    QTest::addColumn<float>("r");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    const float belowOne = std::nextafter(1.0f, 0.0f);
    QTest::addRow("zero takes the first") << 0.0f << 120 << 1;
    QTest::addRow("just below 1/n takes the first") << std::nextafter(1.0f / 120, 0.0f) << 120 << 1;
    QTest::addRow("one half of 120") << 0.5f << 120 << 61;
    QTest::addRow("just below 1 takes the last of 120") << belowOne << 120 << 120;
    QTest::addRow("just below 1 takes the last of 96") << belowOne << 96 << 96;
    QTest::addRow("just below 1 takes the last of 64") << belowOne << 64 << 64;
    // The product is taken in double precision: in single precision these
    // products round up to the next whole number and pick the element after.
    QTest::addRow("exact product, 120") << 3215633 * 0x1p-24f << 120 << 23;
    QTest::addRow("exact product, 100") << 2181038 * 0x1p-24f << 100 << 13;
    QTest::addRow("exact product, 96") << 6116693 * 0x1p-24f << 96 << 35;
    QTest::addRow("just below (n-1)/n is not the last") << std::nextafter(0.99f, 0.0f) << 100 << 99;
    QTest::addRow("(n-1)/n exactly is the last") << 0.75f << 4 << 4;
}

void TestEstrazione::posizioneEstratta_picksElement()
{
    QFETCH(float, r);
    QFETCH(int, n);
    QFETCH(int, k);
    QCOMPARE(posizioneEstratta(r, qint16(n)), k);
}

void TestEstrazione::estraidomande_extremeNumbers_data()
{
    QTest::addColumn<float>("r");
    QTest::addColumn<QList<qint16>>("estratte");
    QTest::addColumn<QList<qint16>>("rest");
    // Always the first element: every other moves down by one each time.
    QTest::addRow("zero") << 0.0f << range(1, N) << range(N + 1, bank);
    // Always the last element: nothing moves.
    QTest::addRow("just below one") << std::nextafter(1.0f, 0.0f) << range(bank, bank - N + 1, -1) << range(1, bank - N);
}

void TestEstrazione::estraidomande_extremeNumbers()
{
    QFETCH(float, r);
    QFETCH(QList<qint16>, estratte);
    QFETCH(QList<qint16>, rest);
    auto quiz = std::make_unique<Module1>();
    FedRandomSource random;
    random.feed({r});
    preparaelenco(*quiz);
    estraidomande(*quiz, random);
    QCOMPARE(drawn(*quiz), estratte);
    QCOMPARE(pool(*quiz), rest);
    QCOMPARE(quiz->numdisponibili, bank - N);
}

void TestEstrazione::estraidomande_drawsDistinctAndKeepsPoolAscending()
{
    auto quiz = std::make_unique<Module1>();
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SeededRandomSource random(seed);
        preparaelenco(*quiz);
        estraidomande(*quiz, random);

        const QList<qint16> questions = drawn(*quiz);
        const QList<qint16> rest = pool(*quiz);
        QCOMPARE(quiz->numdisponibili, bank - N);
        QCOMPARE(rest.size(), bank - N);
        QVERIFY(std::is_sorted(rest.begin(), rest.end()));
        QList<qint16> all = questions + rest;
        std::sort(all.begin(), all.end());
        // Every number once: a test's worth of distinct ones drawn, the others left.
        QCOMPARE(all, range(1, bank));
    }
}

void TestEstrazione::estraidomande_sameFeedSameDraw_newTestRebuildsPool()
{
    auto quiz = std::make_unique<Module1>();
    FedRandomSource first;
    first.feed({0.3f, 0.9f, 0.1f, 0.75f, 0.5f});
    preparaelenco(*quiz);
    estraidomande(*quiz, first);
    const QList<qint16> once = drawn(*quiz);
    QCOMPARE(first.seeds(), 1);

    // The next test starts from the whole pool again, so it can ask the same
    // questions as the last one.
    FedRandomSource again;
    again.feed({0.3f, 0.9f, 0.1f, 0.75f, 0.5f});
    preparaelenco(*quiz);
    estraidomande(*quiz, again);
    QCOMPARE(drawn(*quiz), once);
    QCOMPARE(once.first(), posizioneEstratta(0.3f, 120));
}

// Over many tests every question number comes up about equally often: a
// chi-square test over the 120 numbers, at a bound that a fair draw exceeds
// about once in a thousand seeds, and that a draw never picking the pool's
// last element (or favouring its start) exceeds by far.
void TestEstrazione::estraidomande_everyQuestionEquallyLikely()
{
    constexpr int tests = 4800;
    auto quiz = std::make_unique<Module1>();
    SeededRandomSource random(20051);
    std::array<int, 121> counts{};
    for (int t = 0; t < tests; ++t) {
        preparaelenco(*quiz);
        estraidomande(*quiz, random);
        for (int i = 1; i <= TestRules::questionsPerTest; ++i)
            ++counts[std::size_t(quiz->estratte[i])];
    }
    const double expected = tests * double(N) / bank;
    double chiSquare = 0;
    for (int n = 1; n <= 120; ++n)
        chiSquare += (counts[std::size_t(n)] - expected) * (counts[std::size_t(n)] - expected) / expected;
    // 119 degrees of freedom: the 0.999 quantile is about 171.
    QVERIFY2(chiSquare < 171, qPrintable(QString::number(chiSquare)));
}

void TestEstrazione::anySizeOfBank_loadedSizedAndDrawnWithoutRepetition_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<float>("last"); // the random number of the last draw
    QTest::addRow("a test's worth, the last drawn from a pool of one") << N << 0.99f;
    QTest::addRow("five more than a test") << N + 5 << 0.0f;
    QTest::addRow("5,000, the last of the pool") << 5000 << 0.99999994f;
    QTest::addRow("10,000") << 10000 << 0.5f;
}

// A bank of any size, loaded like the built-in one: the arrays take its
// size, the pool holds all of it, and a test's different questions are drawn.
void TestEstrazione::anySizeOfBank_loadedSizedAndDrawnWithoutRepetition()
{
    QFETCH(int, size);
    QFETCH(float, last);

    auto quiz = std::make_unique<Module1>();
    quiz->banca.domande.clear();
    for (int n = 1; n <= size; ++n) {
        Question q;
        q.text = QStringLiteral("Domanda %1").arg(n);
        q.answers = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
        q.right = qint16(n % TestRules::answersPerQuestion);
        quiz->banca.domande.append(q);
    }
    preparaelenco(*quiz);
    caricadomande(quiz->banca, quiz->domande);
    caricarisposte(quiz->banca, quiz->risposte);
    caricaesatte(quiz->banca, quiz->esatte);
    QCOMPARE(quiz->numdisponibili, qint16(size));
    QCOMPARE(pool(*quiz), range(1, size));
    QCOMPARE(quiz->domande.size(), size);
    QCOMPARE(quiz->risposte.size(), size);
    QCOMPARE(quiz->esatte.size(), size);
    QCOMPARE(quiz->domande[size], QStringLiteral("Domanda %1").arg(size));
    QCOMPARE(quiz->esatte[size], size % TestRules::answersPerQuestion);

    FedRandomSource random;
    for (int i = 1; i < TestRules::questionsPerTest; ++i)
        random.feed({float(i) / N});
    random.feed({last});
    estraidomande(*quiz, random);

    QList<qint16> all = drawn(*quiz) + pool(*quiz);
    QCOMPARE(quiz->numdisponibili, qint16(size - N));
    const QList<qint16> left = pool(*quiz);
    QVERIFY(std::is_sorted(left.begin(), left.end()));
    std::sort(all.begin(), all.end());
    QCOMPARE(all, range(1, size));
}

QTEST_APPLESS_MAIN(TestEstrazione)
#include "tst_estrazione.moc"
