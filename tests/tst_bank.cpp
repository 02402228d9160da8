// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/module1.h"
#include "core/questionbank.h"
#include "platform/fonts.h"
#include "widgets/captionlayout.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Taken from the built-in set, so the loops over 1..entries cover all of it. The totals in
// facts_data() are fixed numbers that must add up to it: the rows by key give 30 + 28 + 35 + 27 =
// 120, the rows by closing mark 39 + 76 + 5 = 120. Adding or removing an entry means changing both
// groups.
const int entries = QuestionSet::interne().size();
constexpr int threeLineEntry = 109; // the only question that needs a third line
constexpr int ampersandEntry = 107; // its answers are the only texts with an ampersand
// The entries whose wording is fixed word for word; the form checks judge only
// the wording of the others.
constexpr int fixedWording[] = {1, 2, 40, 107, 109};
// Chance makes the right answer the longest of four in about a quarter of the
// entries; well above that, always picking the longest (or the shortest)
// answer would score without knowing anything.
constexpr int keyByLengthAtMost = 35;

// What one fact of the bank measures: a number, and the entries or texts
// behind it, named in the failure message.
struct Finding
{
    // Depending on the measure this is a count, a length or a run, so it need not equal the size
    // of `where`: the longest question has value 100 with a single text behind it.
    int value = 0;
    QStringList where;
};

using Measure = std::function<Finding(const Module1 &)>;

// Exactly pins a figure that an edit to the bank may move and that must then be changed here too;
// AtMost leaves room below a limit.
enum class Bound { Exactly, AtMost };

void load(Module1 &bank)
{
    caricadomande(QuestionSet::interne(), bank.domande);
    caricarisposte(QuestionSet::interne(), bank.risposte);
    caricaesatte(QuestionSet::interne(), bank.esatte);
}

QString entryName(int n, const QString &question)
{
    return QStringLiteral("%1 \"%2\"").arg(n).arg(question);
}

// Every text of entry `n` with its name: the question first, then the answers.
QList<std::pair<QString, QString>> namedTexts(const Module1 &bank, int n)
{
    // The question is always at index 0 and the answers follow in key order; lengthExtreme() cuts
    // the list by these places.
    QList<std::pair<QString, QString>> texts;
    texts.append({QStringLiteral("%1 question").arg(n), bank.domande[n]});
    for (int a = 0; a < TestRules::answersPerQuestion; ++a)
        texts.append({QStringLiteral("%1 answer %2").arg(n).arg(a), bank.risposte(n, a)});
    return texts;
}

QStringList answersOf(const Module1 &bank, int n)
{
    QStringList answers;
    for (int a = 0; a < TestRules::answersPerQuestion; ++a)
        answers.append(bank.risposte(n, a));
    return answers;
}

// The number of entries that pass `test`.
Measure entriesWhere(std::function<bool(const Module1 &, int)> test)
{
    // The test is copied into the returned function, which facts() calls long after the row was
    // built; a captured reference would dangle by then.
    return [test](const Module1 &bank) {
        Finding found;
        for (int n = 1; n <= entries; ++n) {
            if (test(bank, n)) {
                ++found.value;
                found.where.append(entryName(n, bank.domande[n]));
            }
        }
        return found;
    };
}

Measure questionsWhere(std::function<bool(const QString &)> test)
{
    return entriesWhere([test](const Module1 &bank, int n) { return test(bank.domande[n]); });
}

// The number of texts, questions and answers alike, that pass `test`.
Measure textsWhere(std::function<bool(const QString &)> test)
{
    // Counts texts and not entries: an entry whose question and two answers pass adds 3, and each
    // is listed under its own name.
    return [test](const Module1 &bank) {
        Finding found;
        for (int n = 1; n <= entries; ++n) {
            for (const auto &[name, text] : namedTexts(bank, n)) {
                if (test(text)) {
                    ++found.value;
                    found.where.append(QStringLiteral("%1 \"%2\"").arg(name, text));
                }
            }
        }
        return found;
    };
}

enum class Texts { Questions, Answers };
enum class Extreme { Shortest, Longest };

// The length of the shortest or longest question or answer, with the texts of
// that length.
Measure lengthExtreme(Texts which, Extreme extreme)
{
    // Groups the texts by length in a QMap, which keeps its keys sorted: the first group is the
    // shortest, the last the longest. Lengths are those of the stored text, so a doubled ampersand
    // counts as two characters.
    return [which, extreme](const Module1 &bank) {
        QMap<int, QStringList> byLength;
        for (int n = 1; n <= entries; ++n) {
            const auto texts = namedTexts(bank, n);
            // The question alone is the range [0, 1) of the named texts, the answers are [1, end).
            const auto first = which == Texts::Questions ? texts.begin() : texts.begin() + 1;
            const auto last = which == Texts::Questions ? texts.begin() + 1 : texts.end();
            for (auto it = first; it != last; ++it)
                byLength[int(it->second.size())].append(
                        QStringLiteral("%1 \"%2\"").arg(it->first, it->second));
        }
        Finding found;
        if (byLength.isEmpty())
            return found;
        const auto pick
                = extreme == Extreme::Shortest ? byLength.constBegin() : std::prev(byLength.constEnd());
        found.value = pick.key();
        found.where = pick.value();
        return found;
    };
}

bool hasFixedWording(int n)
{
    return std::ranges::find(fixedWording, n) != std::end(fixedWording);
}

// Whether the right answer of entry `n`, as shown, is strictly longer (or
// strictly shorter) than each of the other three.
bool keyStandsOutByLength(const Module1 &bank, int n, Extreme extreme)
{
    // A tie is enough to hide the key: with a key of 12 characters and wrong answers of 9, 10 and
    // 12, neither extreme holds. The check on the range below must come first, since the key is
    // used as an answer's index.
    const int key = bank.esatte[n];
    if (key < 0 || key > 3)
        return false; // counted by the row on keys outside 0..3
    // Measures what the candidate sees, after parsing, so "&&" counts as the one "&" it shows.
    const auto shownLength
            = [&bank, n](int a) { return CaptionLayout::parse(bank.risposte(n, a)).shown.size(); };
    for (int a = 0; a < TestRules::answersPerQuestion; ++a) {
        if (a == key)
            continue;
        const bool beyond = extreme == Extreme::Longest ? shownLength(key) > shownLength(a)
                                                        : shownLength(key) < shownLength(a);
        if (!beyond)
            return false;
    }
    return true;
}

// A candidate who meets the same question twice in one test takes the program
// for broken, even when the two differ only in capitals or blanks; so stems
// are compared folded to lower case with every blank taken out.
QString stemKey(const QString &question)
{
    // Case folding and removing blanks turn "1 Kb è pari a:" into "1kbèparia:". Punctuation and
    // accents stay, so stems that differ in those remain different.
    QString key = question.toCaseFolded();
    key.removeIf([](QChar c) { return c.isSpace(); });
    return key;
}

// The stems that more than one entry uses, with the entries that use them.
Finding sharedStems(const Module1 &bank)
{
    // Entries are added in rising order, so each list of users is sorted and its first one lends
    // its wording to the message.
    QHash<QString, QList<int>> byStem;
    for (int n = 1; n <= entries; ++n)
        byStem[stemKey(bank.domande[n])].append(n);
    Finding found;
    for (const QList<int> &users : std::as_const(byStem)) {
        if (users.size() < 2)
            continue;
        // One per stem, however many entries use it: three entries with the same stem add 1, not 3
        // or 2.
        ++found.value;
        QStringList numbers;
        for (int n : users)
            numbers.append(QString::number(n));
        found.where.append(
                QStringLiteral("\"%1\" in %2").arg(bank.domande[users.first()], numbers.join(u", ")));
    }
    // QHash hands out its stems in no fixed order, so the list is sorted to make the message the
    // same on each run.
    found.where.sort();
    return found;
}

// The longest stretch of consecutive entries with the same key.
Finding longestKeyRun(const Module1 &bank)
{
    Finding found;
    // Keys 2, 2, 0, 0, 0 give runs of 1, 2, 1, 2, 3 and the value 3. Entry 1 has no entry before
    // it and starts at 1.
    int run = 0;
    for (int n = 1; n <= entries; ++n) {
        run = n > 1 && bank.esatte[n] == bank.esatte[n - 1] ? run + 1 : 1;
        // Strictly greater, so of several runs of equal length the first is the one named, with
        // the entry where it reached that length.
        if (run > found.value) {
            found.value = run;
            found.where = {QStringLiteral("key %1 up to entry %2").arg(bank.esatte[n]).arg(n)};
        }
    }
    return found;
}

bool hasDisallowedCharacter(const QString &text)
{
    // The ampersand is allowed here because its own rows limit it to the answers of one entry. A
    // new accented letter or sign in the bank, such as a semicolon, must be added to this list
    // first, or the row that expects 0 fails.
    static const QString allowed
            = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                             " '\"&(),-./:?àèéìòùÈ");
    return std::any_of(text.begin(), text.end(), [](QChar c) { return !allowed.contains(c); });
}

// An apostrophe elides a vowel before the next word, so a letter follows it.
// One before a blank or at the end stands for an accent ("E'", "perche'").
bool hasApostropheForAccent(const QString &text)
{
    // "l'accesso" passes; "perche'" fails at the end of the text and "E' vero" at the blank.
    // Whatever else is not a letter fails too, so an apostrophe before a digit, or one used as a
    // closing quotation mark before a blank, is caught as well.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\'' && (i + 1 == text.size() || !text.at(i + 1).isLetter()))
            return true;
    }
    return false;
}

// The texts of entry `n`, named, that `telltale` finds.
QStringList textsMatching(const Module1 &bank, int n, const QRegularExpression &telltale)
{
    QStringList found;
    for (const auto &[name, text] : namedTexts(bank, n)) {
        if (telltale.match(text).hasMatch())
            found.append(QStringLiteral("%1 \"%2\"").arg(name, text));
    }
    return found;
}

// Returns an empty string when the caption fits, otherwise all its faults in one line, followed by
// the lines as they were wrapped. A `height` of 0 switches off the check on the height and a
// `needLines` of 0 the one on the exact number of lines; `maxLines` always holds.
QString fitProblem(const QString &name, const QString &caption, const QFontMetricsF &metrics, qreal width,
                   qreal height, int maxLines, int needLines)
{
    const QString shown = CaptionLayout::parse(caption).shown;
    const QStringList lines = CaptionLayout::wrap(shown, metrics, width);
    QStringList faults;
    if (lines.size() > maxLines)
        faults.append(QStringLiteral("%1 lines, at most %2").arg(lines.size()).arg(maxLines));
    if (needLines > 0 && lines.size() != needLines)
        faults.append(QStringLiteral("%1 lines, expected %2").arg(lines.size()).arg(needLines));
    for (const QString &line : lines) {
        // Measured line by line after wrapping, so the check does not rest on wrap() having kept
        // to the width: a small number of lines is no proof that each one fits.
        const qreal advance = metrics.horizontalAdvance(line);
        if (advance > width)
            faults.append(QStringLiteral("line \"%1\" is %2 px wide, the label %3 px")
                                  .arg(line)
                                  .arg(advance)
                                  .arg(width));
    }
    // Three lines at a pitch of 27 px would just fill the 81 px of the question label at 96 dpi
    // and pass; more than that overflows.
    if (height > 0 && lines.size() * CaptionLayout::linePitch(metrics) > height) {
        faults.append(QStringLiteral("%1 lines of %2 px overflow %3 px")
                              .arg(lines.size())
                              .arg(CaptionLayout::linePitch(metrics))
                              .arg(height));
    }
    if (faults.isEmpty())
        return {};
    return QStringLiteral("%1 \"%2\": %3 [%4]").arg(name, caption, faults.join(u"; "), lines.join(u" | "));
}

} // namespace

// Measure and Bound are types of this file, and a test table can carry them only once the
// meta-type system knows them: addColumn() and QFETCH look them up.
Q_DECLARE_METATYPE(Measure)
Q_DECLARE_METATYPE(Bound)

class TestBank : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void facts_data();
    void facts();

    void fitsTheTestScreen_data();
    void fitsTheTestScreen();

    void sharedStems_foundDespiteCaseAndBlanks_data();
    void sharedStems_foundDespiteCaseAndBlanks();

    void loadingAgainChangesNothing();

    void fixedEntries_data();
    void fixedEntries();

    void ampersandAnswers_showOneAmpersandAndNoAccessKey_data();
    void ampersandAnswers_showOneAmpersandAndNoAccessKey();

    void rewrittenEntries_keyNamesTheRightAnswer_data();
    void rewrittenEntries_keyNamesTheRightAnswer();

    void sharedForm_rightAnswerLooksLikeTheWrongOnes_data();
    void sharedForm_rightAnswerLooksLikeTheWrongOnes();

    void answeringPairs_reworkedEntryHoldsNoTelltale_data();
    void answeringPairs_reworkedEntryHoldsNoTelltale();

private:
    // Loaded once and then only read. Tests that change an entry work on a bank of their own, as a
    // change here would reach the tests that run after.
    Module1 m_bank;
};

void TestBank::initTestCase()
{
    // QTest runs this before the other functions, the ones that build rows included, so
    // sharedStems_foundDespiteCaseAndBlanks_data() can already read a stem from the bank. The
    // fonts must be installed before fitsTheTestScreen() measures with them.
    Fonts::install();
    load(m_bank);
}

void TestBank::facts_data()
{
    // Each row is one fact: a measure, how to compare it and the number expected. The rows only
    // build functions; the bank is read when facts() runs the measure.
    QTest::addColumn<Measure>("measure");
    QTest::addColumn<Bound>("bound");
    QTest::addColumn<int>("expected");

    // Where the right answer sits.
    static constexpr int perKey[] = {30, 28, 35, 27};
    // The key is captured by value, as the loop is over when the measures run.
    for (int key = 0; key < TestRules::answersPerQuestion; ++key) {
        QTest::addRow("entries with key %d", key)
                << entriesWhere([key](const Module1 &bank, int n) { return bank.esatte[n] == key; })
                << Bound::Exactly << perKey[key];
    }
    // The rows by key cannot point at a bad key, only show that a total is short. This one names
    // the entry, and it covers the entries that keyStandsOutByLength() passes over.
    QTest::addRow("keys outside 0..3") << entriesWhere([](const Module1 &bank, int n) {
        return bank.esatte[n] < 0 || bank.esatte[n] > 3;
    }) << Bound::Exactly << 0;
    // QTest takes the type of a cell from the value it is given, so a plain function must be
    // turned into a Measure to match the column. The same goes for the bare lambda further down.
    QTest::addRow("longest run of one key") << Measure(longestKeyRun) << Bound::AtMost << 4;

    // Whether the right answer gives itself away by its length.
    QTest::addRow("own entries whose key is strictly the longest answer")
            << entriesWhere([](const Module1 &bank, int n) {
                   return !hasFixedWording(n) && keyStandsOutByLength(bank, n, Extreme::Longest);
               })
            << Bound::AtMost << keyByLengthAtMost;
    QTest::addRow("own entries whose key is strictly the shortest answer")
            << entriesWhere([](const Module1 &bank, int n) {
                   // An entry can count in one of the two rows at most: its key cannot be both
                   // strictly longer and strictly shorter than the same answers.
                   return !hasFixedWording(n) && keyStandsOutByLength(bank, n, Extreme::Shortest);
               })
            << Bound::AtMost << keyByLengthAtMost;

    // How the questions end.
    QTest::addRow("questions ending in ?")
            << questionsWhere([](const QString &q) { return q.endsWith(u'?'); }) << Bound::Exactly << 39;
    // This row, the one on "?" and the one on no closing mark split the bank, so a question
    // reworded from one ending to another moves two of the three numbers.
    QTest::addRow("stems ending in :")
            << questionsWhere([](const QString &q) { return q.endsWith(u':'); }) << Bound::Exactly << 76;
    // A part of the 76 above, not a group beside them. "Che cosa distingue un CD-RW da un CD-R? Il
    // CD-RW:" is one.
    QTest::addRow("stems ending in : with a ? inside")
            << questionsWhere([](const QString &q) { return q.endsWith(u':') && q.contains(u'?'); })
            << Bound::Exactly << 11;
    QTest::addRow("questions with no closing mark")
            << questionsWhere([](const QString &q) { return !q.endsWith(u'?') && !q.endsWith(u':'); })
            << Bound::Exactly << 5;

    // Lengths and their extremes.
    QTest::addRow("shortest question")
            << lengthExtreme(Texts::Questions, Extreme::Shortest) << Bound::Exactly << 9;
    QTest::addRow("longest question")
            << lengthExtreme(Texts::Questions, Extreme::Longest) << Bound::Exactly << 100;
    // With the longest question at exactly 100 characters, this row leaves entry 109 as the only
    // one that long.
    QTest::addRow("questions of 100 characters besides %d", threeLineEntry) << entriesWhere(
            [](const Module1 &bank, int n) { return n != threeLineEntry && bank.domande[n].size() >= 100; })
                                                                            << Bound::Exactly << 0;
    QTest::addRow("shortest answer") << lengthExtreme(Texts::Answers, Extreme::Shortest) << Bound::Exactly
                                     << 1;
    QTest::addRow("longest answer") << lengthExtreme(Texts::Answers, Extreme::Longest) << Bound::Exactly
                                    << 95;

    // What the texts are written with.
    QTest::addRow("empty texts") << textsWhere([](const QString &t) { return t.isEmpty(); }) << Bound::Exactly
                                 << 0;
    QTest::addRow("texts with a character outside the allowed set")
            << textsWhere(hasDisallowedCharacter) << Bound::Exactly << 0;
    QTest::addRow("texts with a leading or trailing blank")
            << textsWhere([](const QString &t) { return t.startsWith(u' ') || t.endsWith(u' '); })
            << Bound::Exactly << 0;
    QTest::addRow("texts with a double blank")
            << textsWhere([](const QString &t) { return t.contains(QStringLiteral("  ")); }) << Bound::Exactly
            << 0;
    QTest::addRow("texts with an apostrophe for an accent")
            << textsWhere(hasApostropheForAccent) << Bound::Exactly << 0;
    QTest::addRow("entries other than %d with an ampersand", ampersandEntry) << entriesWhere(
            [](const Module1 &bank, int n) {
                const auto texts = namedTexts(bank, n);
                return n != ampersandEntry && std::any_of(texts.begin(), texts.end(), [](const auto &named) {
                           return named.second.contains(u'&');
                       });
            }) << Bound::Exactly << 0;
    QTest::addRow("ampersand in the question of %d", ampersandEntry) << entriesWhere(
            [](const Module1 &bank, int n) { return n == ampersandEntry && bank.domande[n].contains(u'&'); })
                                                                     << Bound::Exactly << 0;
    // Looks at one entry only, so the value counts answers: 4 means that each of them has "&&". In
    // a caption a single "&" marks an access key instead of being shown.
    QTest::addRow("answers of %d with a doubled ampersand", ampersandEntry)
            << Measure([](const Module1 &bank) {
                   Finding found;
                   for (const QString &answer : answersOf(bank, ampersandEntry)) {
                       if (answer.contains(QStringLiteral("&&"))) {
                           ++found.value;
                           found.where.append(answer);
                       }
                   }
                   return found;
               })
            << Bound::Exactly << 4;

    // Repeated texts.
    QTest::addRow("stems shared by entries, ignoring case and blanks")
            << Measure(sharedStems) << Bound::Exactly << 0;
    // "Mai", "sempre", "qualunque" in every wrong answer: the right one is
    // found by elimination, without knowing anything.
    QTest::addRow("entries whose every wrong answer holds an absolute word")
            << entriesWhere([](const Module1 &bank, int n) {
                   // The word boundaries keep "mai" from being found in "email". With Unicode
                   // properties an accented letter counts as part of a word, so no boundary falls
                   // between it and the letter beside it.
                   static const QRegularExpression absolute(
                           QStringLiteral(R"(\b(mai|sempre|qualunque|qualsiasi|ogni|tutt[aoie]|nessun[ao]?|)"
                                          R"(solo|soltanto|unicamente|esclusivamente)\b)"),
                           QRegularExpression::CaseInsensitiveOption
                                   | QRegularExpression::UseUnicodePropertiesOption);
                   for (int a = 0; a <= 3; ++a) {
                       // One wrong answer without such a word is enough to clear the entry; the
                       // right answer is not looked at.
                       if (a != bank.esatte[n] && !absolute.match(bank.risposte(n, a)).hasMatch())
                           return false;
                   }
                   return true;
               })
            << Bound::Exactly << 0;
    QTest::addRow("entries repeating an answer") << entriesWhere([](const Module1 &bank, int n) {
        // The list is a copy, so the bank keeps its answers. removeDuplicates() returns how many
        // it took out; it compares exactly, so answers that differ in a capital are not repeats.
        QStringList answers = answersOf(bank, n);
        return answers.removeDuplicates() > 0;
    }) << Bound::Exactly << 0;
}

void TestBank::facts()
{
    QFETCH(Measure, measure);
    QFETCH(Bound, bound);
    QFETCH(int, expected);

    const Finding found = measure(m_bank);
    const bool holds = bound == Bound::Exactly ? found.value == expected : found.value <= expected;
    // Keeps the message readable: 45 finds show the first 20 and "... and 25 more". The value
    // compared above is not touched by the cut.
    constexpr int shownAtMost = 20;
    QStringList where = found.where.mid(0, shownAtMost);
    if (found.where.size() > shownAtMost)
        where.append(QStringLiteral("... and %1 more").arg(found.where.size() - shownAtMost));
    QVERIFY2(holds,
             qPrintable(QStringLiteral("measured %1, expected %2%3; found in:\n  %4")
                                .arg(found.value)
                                .arg(bound == Bound::AtMost ? QStringLiteral("at most ") : QString())
                                .arg(expected)
                                .arg(where.join(QStringLiteral("\n  ")))));
}

void TestBank::fitsTheTestScreen_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("checkHeight");

    QTest::addRow("96 dpi") << 96 << true;
    // At 120 dpi only the lines and their widths are judged; the heights are passed as 0, which
    // switches that check off in fitProblem().
    QTest::addRow("120 dpi") << 120 << false;
}

void TestBank::fitsTheTestScreen()
{
    QFETCH(int, dpi);
    QFETCH(bool, checkHeight);

    // The metrics take their resolution from this one-pixel image and not from the screen the test
    // runs on. An image stores dots per metre: 96 / 0.0254 rounds to 3780, 120 / 0.0254 to 4724.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));

    const QFont questionFont = Fonts::font(u"Arial", 18);
    const QFont answerFont = Fonts::font(u"Arial", 15.75);
    // Asking for Arial must give Liberation Sans. With another font in its place the widths could
    // differ from machine to machine, and the line counts below would mean nothing.
    QCOMPARE(QFontInfo(questionFont).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(answerFont).family(), QStringLiteral("Liberation Sans"));
    const QFontMetricsF questionMetrics(questionFont, &device);
    const QFontMetricsF answerMetrics(answerFont, &device);

    // A twip is 1/1440 of an inch. At 96 dpi that makes 15 twips a pixel: the question label is
    // 537 by 81 px, the inside of an answer label 521 - 2 = 519 by 57 - 2 = 55 px. At 120 dpi the
    // results can be fractions, 671.25 for the width of the question, and are kept as such.
    const auto pixels = [dpi](int twips) { return twips * qreal(dpi) / 1440; };
    // The question label has no border; an answer label's single border
    // takes one pixel on every side.
    const qreal questionWidth = pixels(8055);
    const qreal questionHeight = checkHeight ? pixels(1215) : 0;
    const qreal answerWidth = pixels(7815) - 2;
    const qreal answerHeight = checkHeight ? pixels(855) - 2 : 0;

    QStringList problems;
    const auto note = [&problems](const QString &problem) {
        if (!problem.isEmpty())
            problems.append(problem);
    };
    for (int n = 1; n <= entries; ++n) {
        // Entry 109 must take exactly three lines: if it came to fit in two it would fail as well,
        // a sign that its special case is no longer needed.
        const bool third = n == threeLineEntry;
        note(fitProblem(QStringLiteral("%1 question").arg(n), m_bank.domande[n], questionMetrics,
                        questionWidth, questionHeight, third ? 3 : 2, third ? 3 : 0));
        for (int a = 0; a < TestRules::answersPerQuestion; ++a) {
            note(fitProblem(QStringLiteral("%1 answer %2").arg(n).arg(a), m_bank.risposte(n, a),
                            answerMetrics, answerWidth, answerHeight, 2, 0));
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

void TestBank::sharedStems_foundDespiteCaseAndBlanks_data()
{
    QTest::addColumn<QString>("copy");
    QTest::addColumn<int>("shared");

    // Entry 84 gets a version of the stem of entry 8.
    const QString stem = m_bank.domande[8];
    QTest::addRow("the same text") << stem << 1;
    QTest::addRow("other capitals") << stem.toUpper() << 1;
    // A blank is put at both ends and every blank is then doubled, so leading, trailing and inner
    // ones are all tried.
    QTest::addRow("other blanks") << QStringLiteral(" %1 ").arg(stem).replace(u' ', QStringLiteral("  "))
                                  << 1;
    // The letters stay as they are; only the blank inside "di input" goes, which a comparison that
    // merely squeezes runs of blanks would miss.
    QTest::addRow("a blank less") << QString(stem).replace(QStringLiteral("di input"),
                                                           QStringLiteral("diinput"))
                                  << 1;
    // The counter-check: one different word must keep the stems apart, or a measure that takes all
    // stems for equal would pass the rows above.
    QTest::addRow("another word") << QString(stem).replace(QStringLiteral("input"), QStringLiteral("rete"))
                                  << 0;
}

void TestBank::sharedStems_foundDespiteCaseAndBlanks()
{
    QFETCH(QString, copy);
    QFETCH(int, shared);

    Module1 bank;
    load(bank);
    // If entry 84 already held this text, replacing it would change nothing and the row would test
    // the bank rather than the measure.
    QVERIFY2(copy != m_bank.domande[84], "the copy must replace a different stem");
    bank.domande[84] = copy;

    // The exact number also relies on the bank having no shared stems of its own, which a row of
    // facts() checks.
    const Finding found = sharedStems(bank);
    QCOMPARE(found.value, shared);
    if (shared > 0)
        QCOMPARE(found.where, QStringList{QStringLiteral("\"%1\" in 8, 84").arg(m_bank.domande[8])});
}

void TestBank::loadingAgainChangesNothing()
{
    Module1 bank;
    load(bank);
    const Module1::Domande domande = bank.domande;
    const Module1::Risposte risposte = bank.risposte;
    const Module1::Esatte esatte = bank.esatte;
    // Two loads that both did nothing would be equal too; these checks rule that out.
    QVERIFY2(!(domande == Module1::Domande{}), "the first load left the questions empty");
    QVERIFY2(!(risposte == Module1::Risposte{}), "the first load left the answers empty");

    load(bank);
    QVERIFY(bank.domande == domande);
    QVERIFY(bank.risposte == risposte);
    QVERIFY(bank.esatte == esatte);

    // Loading over other contents overwrites every element.
    Module1 used;
    // Old contents are put in the questions, answers and keys first. -1 is no valid key, so an
    // element the load skips cannot agree by chance.
    for (int n = 1; n <= entries; ++n) {
        used.domande[n] = QStringLiteral("old question %1").arg(n);
        for (int a = 0; a < TestRules::answersPerQuestion; ++a)
            used.risposte(n, a) = QStringLiteral("old answer %1.%2").arg(n).arg(a);
        used.esatte[n] = -1;
    }
    load(used);
    QVERIFY(used.domande == domande);
    QVERIFY(used.risposte == risposte);
    QVERIFY(used.esatte == esatte);
}

void TestBank::fixedEntries_data()
{
    // Each row repeats an entry in full: the question, the four answers in their order and the key
    // as an index from 0, so that key 2 in the first row is "Data - cartridge".
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("key");

    QTest::addRow("1") << 1 << QStringLiteral("Quale tra le seguenti memorie non permette l'accesso random?")
                       << QStringList{QStringLiteral("RAM"), QStringLiteral("Zip disk"),
                                      QStringLiteral("Data - cartridge"), QStringLiteral("CD-ROM")}
                       << 2;
    QTest::addRow("2") << 2 << QStringLiteral("In Internet l'indirizzo di posta elettronica prevede:")
                       << QStringList{QStringLiteral("Il numero dell'utente e il numero del sito che ospita "
                                                     "la casella elettronica"),
                                      QStringLiteral("Il nome simbolico dell'utente ed il numero del sito "
                                                     "che ospita la casella elettronica"),
                                      QStringLiteral("Il numero dell'utente ed il nome simbolico del sito "
                                                     "che ospita la casella elettronica"),
                                      QStringLiteral("Il nome simbolico dell'utente ed il nome simbolico del "
                                                     "sito che ospita la casella elettronica")}
                       << 3;
    QTest::addRow("40") << 40 << QStringLiteral("1 Kb è pari a:")
                        << QStringList{QStringLiteral("1.000 byte"), QStringLiteral("1.024 byte"),
                                       QStringLiteral("1.000.000 byte"), QStringLiteral("1.024 Mb")}
                        << 1;
    QTest::addRow("107") << 107 << QStringLiteral("Il termine ICT è l'acronimo di:")
                         << QStringList{QStringLiteral("Information && Communication Tecnologies"),
                                        QStringLiteral("Information && Communication Technique"),
                                        QStringLiteral("Information && Computer Tecnologies"),
                                        QStringLiteral("Information && Commun Tecnologies")}
                         << 0;
    QTest::addRow("109") << 109
                         << QStringLiteral(
                                    "In che modo possono essere classificati, correttamente, i componenti "
                                    "fisici e logici di un computer?")
                         << QStringList{QStringLiteral("Hardware e software"),
                                        QStringLiteral("Sistemi centrali e sistemi periferici"),
                                        QStringLiteral("Sistemi di input e di output"),
                                        QStringLiteral("Sistemi base e sistemi applicativi")}
                         << 0;
}

void TestBank::fixedEntries()
{
    QFETCH(int, number);
    QFETCH(QString, question);
    QFETCH(QStringList, answers);
    QFETCH(int, key);

    QCOMPARE(m_bank.domande[number], question);
    // Compares the answers as a list, so an exchange of two fails even if the key was moved along.
    QCOMPARE(answersOf(m_bank, number), answers);
    QCOMPARE(int(m_bank.esatte[number]), key);
}

void TestBank::ampersandAnswers_showOneAmpersandAndNoAccessKey_data()
{
    QTest::addColumn<int>("answer");
    for (int a = 0; a < TestRules::answersPerQuestion; ++a)
        QTest::addRow("answer %d", a) << a;
}

void TestBank::ampersandAnswers_showOneAmpersandAndNoAccessKey()
{
    QFETCH(int, answer);

    // Three sides of the same rule: one ampersand in the text shown, nothing else changed by
    // parsing, and no access key, which is what -1 stands for.
    const QString caption = m_bank.risposte(ampersandEntry, answer);
    const CaptionLayout::Parsed parsed = CaptionLayout::parse(caption);
    QCOMPARE(int(parsed.shown.count(u'&')), 1);
    QCOMPARE(parsed.shown, QString(caption).replace(QStringLiteral("&&"), QStringLiteral("&")));
    QCOMPARE(parsed.accessKey, -1);
}

void TestBank::rewrittenEntries_keyNamesTheRightAnswer_data()
{
    // Unlike the fixed entries only the right answer is given, so the wrong ones may be reworded
    // without touching these rows.
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("rightAnswer");
    QTest::addColumn<int>("key");

    QTest::addRow("4") << 4 << QStringLiteral("Che cosa fa un ransomware?")
                       << QStringLiteral("Cifra i file del computer e chiede un riscatto per restituirli")
                       << 0;
    QTest::addRow("27") << 27
                        << QStringLiteral(
                                   "In Esplora file, quale tasto si tiene premuto per selezionare più file "
                                   "non vicini?")
                        << QStringLiteral("Ctrl") << 0;
    QTest::addRow("41") << 41
                        << QStringLiteral(
                                   "In un programma di videoscrittura, un paragrafo \"giustificato\" è:")
                        << QStringLiteral("Allineato sia al margine sinistro sia al destro") << 1;
    QTest::addRow("18") << 18 << QStringLiteral("Un processore \"dual core\":")
                        << QStringLiteral(
                                   "Contiene due nuclei di elaborazione, che possono lavorare in parallelo")
                        << 0;
    QTest::addRow("23")
            << 23 << QStringLiteral("Guardare un video in streaming significa:")
            << QStringLiteral("Vederlo mentre arriva dalla rete, senza aspettare di averlo ricevuto tutto")
            << 3;
    QTest::addRow("61") << 61 << QStringLiteral("Un documento si salva in formato PDF soprattutto per:")
                        << QStringLiteral("Farlo apparire uguale, con la stessa impaginazione, su computer e "
                                          "telefoni diversi")
                        << 2;
    QTest::addRow("69") << 69 << QStringLiteral("Nell'indirizzo \"www.scuola.it\" la sigla \"it\" indica:")
                        << QStringLiteral("Il dominio di primo livello assegnato all'Italia") << 2;
    QTest::addRow("79")
            << 79 << QStringLiteral("L'autenticazione a due fattori rende più sicuro un account perché:")
            << QStringLiteral("Oltre alla password, chiede ad esempio un codice inviato al telefono") << 0;
    QTest::addRow("87") << 87 << QStringLiteral("Salvare un file nel cloud significa:")
                        << QStringLiteral("Conservarlo presso un servizio in Internet, per riaprirlo ovunque")
                        << 3;
    QTest::addRow("88") << 88 << QStringLiteral("Che cosa distingue un CD-RW da un CD-R? Il CD-RW:")
                        << QStringLiteral("Si può cancellare e riscrivere") << 0;
    QTest::addRow("90") << 90
                        << QStringLiteral(
                                   "Se si salva un documento con \"Salva con nome\" e un nome nuovo, il "
                                   "file di partenza:")
                        << QStringLiteral("Resta com'era, e le modifiche vanno solo nel nuovo file") << 1;
    QTest::addRow("104") << 104 << QStringLiteral("A che cosa serve lo SPID?")
                         << QStringLiteral("Ad accedere con un'unica identità ai servizi pubblici online")
                         << 0;
}

// The entries written anew, each with the answer that makes it right: a
// reordering of the answers that forgets the key fails here.
void TestBank::rewrittenEntries_keyNamesTheRightAnswer()
{
    QFETCH(int, number);
    QFETCH(QString, question);
    QFETCH(QString, rightAnswer);
    QFETCH(int, key);

    QCOMPARE(m_bank.domande[number], question);
    // The key is checked before it is used: QCOMPARE leaves the function on a failure, so the next
    // line reads the answer the bank itself calls right.
    QCOMPARE(int(m_bank.esatte[number]), key);
    QCOMPARE(m_bank.risposte(number, key), rightAnswer);
}

void TestBank::sharedForm_rightAnswerLooksLikeTheWrongOnes_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("opening"); // a pattern every answer starts with
    QTest::addColumn<QString>("right"); // words of the right answer

    // Three restrictive wrong answers ("Solo se...") against one "Anche se"
    // gave the right one away; so did the one "un sistema" among three
    // "un programma che".
    QTest::addRow("114") << 114 << QStringLiteral("Anche (se|senza) ") << QStringLiteral("è spento");
    QTest::addRow("117") << 117 << QStringLiteral("un sistema che ") << QStringLiteral("filtra il traffico");
}

// The entries whose right answer once stood out by its form: now every
// answer opens alike, and the key still names the right one.
void TestBank::sharedForm_rightAnswerLooksLikeTheWrongOnes()
{
    QFETCH(int, number);
    QFETCH(QString, opening);
    QFETCH(QString, right);

    // The opening is anchored to the start of the answer and case matters, so "Un sistema che"
    // would fail. It is used as a pattern, so "Anche (se|senza) " accepts either word.
    const QRegularExpression form(u'^' + opening);
    for (int a = 0; a < 4; ++a)
        QVERIFY2(form.match(m_bank.risposte(number, a)).hasMatch(), qPrintable(m_bank.risposte(number, a)));
    // The index comes from the bank and not from the row: the answers may change places as long as
    // the key follows.
    QVERIFY2(m_bank.risposte(number, m_bank.esatte[number]).contains(right),
             qPrintable(m_bank.risposte(number, m_bank.esatte[number])));
}

void TestBank::answeringPairs_reworkedEntryHoldsNoTelltale_data()
{
    // The order of the two numbers matters: `reworked` must be free of the telltale, `other` must
    // hold it.
    QTest::addColumn<int>("reworked");
    QTest::addColumn<int>("other");
    QTest::addColumn<QString>("telltale");

    // Pairs of entries where one gave the other away, or made it trivial. A
    // candidate meets both of a pair in the same test about once in every few
    // tests, so the reworked entry must no longer speak of what the other
    // asks. The telltale names what the other entry asks about, so it must
    // still find that entry.
    QTest::addRow("88 said a CD-ROM can only be read, answering 81")
            << 88 << 81 << QStringLiteral(R"(CD-ROM|sola lettura|soltanto leggere)");
    QTest::addRow("4 spelled ROM out as read-only memory, answering 81")
            << 4 << 81 << QStringLiteral(R"(\bROM\b|read only|sola lettura)");
    QTest::addRow("69 showed an address starting with http, answering 21")
            << 69 << 21 << QStringLiteral(R"(http)");
    QTest::addRow("61 defined application software and firmware, answering 68")
            << 61 << 68 << QStringLiteral(R"(applicativ|firmware|\bROM\b|\bBIOS\b)");
    QTest::addRow("41 put the cache next to the processor, cueing 96")
            << 41 << 96 << QStringLiteral(R"(cache|veloc)");
    QTest::addRow("104 asked for hardware beside 109's hardware and software")
            << 104 << 109 << QStringLiteral(R"(hardware|software|component)");
    QTest::addRow("90 asked the multiples of the byte like 40")
            << 90 << 40 << QStringLiteral(R"(byte|\bKb\b|1\.024)");
    QTest::addRow("79 on the rights of a licence ruled out an answer of 70")
            << 79 << 70 << QStringLiteral(R"(licenza|cop(ia|ie)|duplic|vend)");
    QTest::addRow("27 on output devices mirrored 8 on input devices")
            << 27 << 8 << QStringLiteral(R"(periferic|input|output)");
    // Besides the words this finds a law by the form of its number: digits, a slash and four
    // digits, as in "12/2001".
    QTest::addRow("87 asked the privacy law by its number like 97")
            << 87 << 97 << QStringLiteral(R"(dati personali|privacy|\d+/\d{4}|D\.\s*Lgs|\blegge\b)");
    QTest::addRow("18 named the arithmetic-logic unit, which 26 asks about")
            << 18 << 26 << QStringLiteral(R"(aritmetic|\bALU\b)");
    QTest::addRow("18 named the control unit, which 37 asks about")
            << 18 << 37 << QStringLiteral(R"(unità di controllo|\bCU\b)");
    QTest::addRow("23 said SMTP sends mail, ruling out an answer of 21")
            << 23 << 21 << QStringLiteral(R"(SMTP|POP3|IMAP|posta|pagin)");
}

void TestBank::answeringPairs_reworkedEntryHoldsNoTelltale()
{
    QFETCH(int, reworked);
    QFETCH(int, other);
    QFETCH(QString, telltale);

    const QRegularExpression pattern(telltale, QRegularExpression::CaseInsensitiveOption);
    // A pattern with an error matches nothing, and the last check would then pass without having
    // looked.
    QVERIFY2(pattern.isValid(), qPrintable(pattern.errorString()));
    // Guards the check after it: once the other entry is reworded, an outdated telltale could find
    // nothing anywhere and the row would pass for no reason.
    QVERIFY2(!textsMatching(m_bank, other, pattern).isEmpty(),
             qPrintable(QStringLiteral("the telltale no longer names what %1 asks").arg(other)));
    const QStringList found = textsMatching(m_bank, reworked, pattern);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

// Font metrics need a GUI application, so this test cannot use the guiless main.
QTEST_MAIN(TestBank)
#include "tst_bank.moc"
