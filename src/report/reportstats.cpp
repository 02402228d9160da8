// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/reportstats.h"

#include "core/module1.h"
#include "core/punteggio.h"
#include "core/testrules.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace ReportStats {

namespace {
using ResultsReader::Row;

// A question's marks over the tests that drew it, paired with the rest of
// each test's score, as the sums their correlation needs: a question of a
// year's events is drawn hundreds of thousands of times, and its marks
// need not be kept one by one.
struct Samples
{
    Question q;
    // The sums are doubles although marks and scores are whole numbers, so the divisions in
    // correlation() keep their fractions.
    double n = 0;
    double x = 0, y = 0, xx = 0, yy = 0, xy = 0;

    void add(double item, double rest)
    {
        // One pair per test that drew the question. The six totals are all that correlation()
        // reads, so pairs can arrive in any order.
        n += 1;
        x += item;
        y += rest;
        xx += item * item;
        yy += rest * rest;
        xy += item * rest;
    }

    // Pearson's r of the pairs; none when either side never varies.
    std::optional<double> correlation() const
    {
        if (n < 2)
            return std::nullopt;
        // The sum of squared distances from the mean, got without a second pass over the data:
        // marks 1, 0, 1 give 2 - 2 * 2 / 3 = 0.67.
        const double sxx = xx - x * x / n;
        const double syy = yy - y * y / n;
        const double sxy = xy - x * y / n;
        // The marks and scores are whole numbers, so a side that never
        // varies leaves only rounding here.
        if (sxx <= 1e-9 * std::max(1.0, xx) || syy <= 1e-9 * std::max(1.0, yy))
            return std::nullopt;
        // Neither factor can be zero here, as the test above has already returned for a side that
        // does not vary.
        return sxy / std::sqrt(sxx * syy);
    }
};

QString letter(int index)
{
    return QString(QChar(u'A' + index));
}

// Expects the counts, the right answer and the discrimination to be set already. A question drawn
// too few times, or without a known right answer, keeps an empty list of flags.
void judge(Question &q)
{
    if (q.tooFew() || q.right < 0)
        return;
    // Skipped questions count in the divisor, so 8 right, 1 wrong and 1 skipped give 0.8. At the
    // minimum of 5 draws, only 5 right out of 5 reaches the upper threshold and only 0 the lower.
    const double share = double(q.chosen[std::size_t(q.right)]) / double(q.drawn);
    if (share >= nearlyAllRight)
        q.flags.append(QStringLiteral("quasi tutti rispondono giusto"));
    else if (share <= nearlyNoneRight)
        q.flags.append(QStringLiteral("quasi nessuno risponde giusto"));
    // The negative case comes first, since a negative value is also below the low threshold and
    // would otherwise get the milder flag.
    if (q.discrimination && *q.discrimination < 0)
        q.flags.append(QStringLiteral("discriminazione negativa"));
    else if (q.discrimination && *q.discrimination < lowDiscrimination)
        q.flags.append(QStringLiteral("discriminazione bassa"));
    // Every wrong answer that beats the right one, in one sentence.
    QStringList beating;
    // The comparison is strict, so a wrong answer chosen as often as the right one is not named.
    for (int i = 0; i < TestRules::answersPerQuestion; ++i) {
        if (i != q.right && q.chosen[std::size_t(i)] > q.chosen[std::size_t(q.right)])
            beating.append(letter(i));
    }
    if (beating.size() == 1)
        q.flags.append(QStringLiteral("la risposta sbagliata %1 è scelta più della giusta %2")
                               .arg(beating.first(), letter(q.right)));
    else if (beating.size() > 1)
        q.flags.append(
                QStringLiteral("le risposte sbagliate %1 e %2 sono scelte ciascuna più della giusta %3")
                        .arg(beating.mid(0, beating.size() - 1).join(QStringLiteral(", ")), beating.last(),
                             letter(q.right)));
}

// Needs at least one row: the mean divides by their number and the median indexes into them.
// compute() returns before this call when there are none.
void figures(Event &e, const QList<Row> &rows)
{
    QList<int> scores;
    scores.reserve(rows.size());
    double sum = 0;
    for (const Row &r : rows) {
        scores.append(r.punteggio);
        sum += r.punteggio;
        e.passed += r.superato ? 1 : 0;
        e.timedOut += r.scaduto ? 1 : 0;
        e.interrupted += r.interrotto ? 1 : 0;
        // A row with an unreadable time still counts in every figure, but cannot move the event's
        // start or end.
        if (r.when.isValid()) {
            if (!e.first.isValid() || r.when < e.first)
                e.first = r.when;
            if (!e.last.isValid() || r.when > e.last)
                e.last = r.when;
        }
    }
    e.candidates = int(rows.size());
    e.mean = sum / double(rows.size());
    std::sort(scores.begin(), scores.end());
    const qsizetype n = scores.size();
    // Dividing by 2.0 keeps the half: the middle scores 10 and 15 give 12.5, not 12.
    e.median = n % 2 ? scores[n / 2] : (scores[n / 2 - 1] + scores[n / 2]) / 2.0;
    if (n > 1) {
        double squares = 0;
        for (const int s : scores)
            squares += (s - e.mean) * (s - e.mean);
        e.deviation = std::sqrt(squares / double(n - 1));
    }
    // Bars at every multiple of barWidth the scores can reach.
    const int lowest = e.positions * std::min(TestRules::markWrong, TestRules::markSkipped);
    // Floor on a double rounds down below zero too: a lowest score of -40 gives -1.6, then -2, so
    // the first bar stands at -50. Integer division would stop at -25.
    e.firstBar = int(std::floor(double(lowest) / barWidth)) * barWidth;
    const int lastBar = int(std::ceil(double(e.maximum()) / barWidth)) * barWidth;
    // One more than the number of steps, because both end bars are included: from -50 to 100 there
    // are 6 steps and 7 bars.
    e.bars = QList<int>((lastBar - e.firstBar) / barWidth + 1, 0);
    // Each score goes to the nearest bar: with the first at -50, a score of 30 gives 80 / 25 =
    // 3.2, so index 3, the bar at 25. The bounds put a score outside the expected range in an end
    // bar instead of past the list.
    for (const int s : scores)
        ++e.bars[qBound(qsizetype(0), qsizetype(std::lround(double(s - e.firstBar) / barWidth)),
                        e.bars.size() - 1)];
}

void rank(Event &e, QList<Row> &&rows)
{
    e.ranking = std::move(rows);
    ResultsReader::sortRows(e.ranking, [](const Row &a, const Row &b) {
        if (a.punteggio != b.punteggio)
            return a.punteggio > b.punteggio;
        // compare() gives 0 for equal surnames, ignoring case, and only then does the first name
        // decide. Rows equal in all three keep their incoming order, as sortRows is stable.
        if (const int c = a.cognome.compare(b.cognome, Qt::CaseInsensitive))
            return c < 0;
        return a.nome.compare(b.nome, Qt::CaseInsensitive) < 0;
    });
}
} // namespace

Event compute(const QString &set, QList<Row> rows, const QuestionSet *questions, const QString &whyUnknown)
{
    Event e;
    e.set = set;
    e.questionsKnown = questions != nullptr;
    e.whyUnknown = whyUnknown;
    if (rows.isEmpty())
        return e;
    // One row speaks for all, since the caller passes rows of a single number of positions, as
    // bySet() groups them.
    e.positions = rows.first().positions;
    figures(e, rows);

    // A sorted map, so that the loop further down appends the questions in order of number.
    QMap<int, Samples> byNumber;
    for (const Row &r : rows) {
        for (const ResultsReader::Answer &a : r.answers) {
            Samples &s = byNumber[a.question];
            Question &q = s.q;
            q.number = a.question;
            ++q.drawn;
            if (a.letter < 0)
                ++q.skipped;
            else
                ++q.chosen[std::size_t(a.letter)];
            // The counts above are kept even without a key; only the marks, which need the right
            // answer, are left out.
            if (!questions || a.question > questions->size())
                continue;
            const qint16 right = questions->domande.at(a.question - 1).right;
            const int mark = a.letter < 0 ? TestRules::markSkipped
                                          : (a.letter == right ? TestRules::markRight : TestRules::markWrong);
            // The question's own mark is taken off the score, otherwise it would be correlated
            // partly with itself.
            s.add(mark, r.punteggio - mark);
        }
    }
    // The rows are moved away here, so everything that reads them has to come before.
    rank(e, std::move(rows));
    const int lowMark = std::min({TestRules::markRight, TestRules::markWrong, TestRules::markSkipped});
    const int highMark = std::max({TestRules::markRight, TestRules::markWrong, TestRules::markSkipped});
    for (Samples &s : byNumber) {
        Question &q = s.q;
        if (questions && q.number <= questions->size()) {
            const ::Question &source = questions->domande.at(q.number - 1);
            q.text = source.text;
            q.right = source.right;
            // The condition is the same one that let marks in above, so there is at least one
            // sample to divide by. With marks from -1 to 3, an average of 1 gives 100 * 2 / 4 =
            // 50.
            q.facility = 100.0 * (s.x / s.n - lowMark) / double(highMark - lowMark);
            if (const auto r = s.correlation())
                q.discrimination = 100.0 * *r;
        }
        // Comes after the right answer and the discrimination are filled in, as the flags depend
        // on both.
        judge(q);
        e.questions.append(q);
    }
    return e;
}

QList<std::pair<QString, QList<Row>>> bySet(QList<Row> rows)
{
    QList<std::pair<QString, QList<Row>>> sets;
    // Most events use one set: its rows move whole, with no second list.
    if (!rows.isEmpty() && std::all_of(rows.cbegin(), rows.cend(), [&first = rows.first()](const Row &r) {
            return r.set == first.set && r.positions == first.positions;
        })) {
        // The name is copied out before the rows are moved, as it is read from the first of them.
        const QString set = rows.first().set;
        sets.append({set, std::move(rows)});
        return sets;
    }
    QHash<QString, qsizetype> where;
    for (Row &r : rows) {
        // The separator keeps name and number apart: without it, set "a1" with 20 positions and
        // set "a12" with 0 would share the key "a120".
        const QString key = r.set + u'\x1f' + QString::number(r.positions);
        auto it = where.constFind(key);
        if (it == where.cend()) {
            // The size before the append is the index the new group is about to get. An index
            // stays good when the list grows, where a pointer to a group might not.
            it = where.insert(key, sets.size());
            sets.append({r.set, {}});
        }
        sets[*it].second.append(std::move(r));
    }
    return sets;
}

QString hashOf(const QString &set)
{
    // The last space, so that a file name with spaces in it still gives up its hash.
    const qsizetype space = set.lastIndexOf(u' ');
    if (space < 0)
        return {};
    const QString tail = set.mid(space + 1);
    const bool hex = tail.size() == 12 && std::all_of(tail.cbegin(), tail.cend(), [](QChar c) {
                         return c.isDigit() || (c >= u'a' && c <= u'f');
                     });
    return hex ? tail : QString();
}

QString fileOf(const QString &set)
{
    const QString hash = hashOf(set);
    // The extra 1 drops the space: "gara.txt 3f9a0c41b2d7" has 21 characters, and 21 - 12 - 1
    // leaves the 8 of "gara.txt". A name without a hash comes back unchanged.
    return hash.isEmpty() ? set : set.left(set.size() - hash.size() - 1);
}

} // namespace ReportStats
