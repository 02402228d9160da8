// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/questioncheck.h"

#include "core/giftreader.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <iterator>

namespace QuestionCheck {

namespace {

QString letter(int answer)
{
    // Answer indices count from 0: 0 gives A, 3 gives D.
    return QString(QChar(u'A' + answer));
}

// `word` spelt with the characters the screen draws: a raised run as "^"
// and its digits (2¹⁰ as 2^10), a lowered one as its digits (CO₂ as CO2),
// a character that has a plain form as that form (ﬁ as fi, ½ as 1/2), and a
// few signs as they are typed (≤ as <=). Empty when some character has none.
QString drawableSpelling(const QString &word)
{
    // Looked up before the Unicode decomposition, because ≠ has one but composes back to itself:
    // without its entry here it would get no spelling.
    static const QHash<char32_t, QString> typed = {
            {0x2264, QStringLiteral("<=")}, {0x2265, QStringLiteral(">=")}, {0x2260, QStringLiteral("!=")},
            {0x2192, QStringLiteral("->")}, {0x2190, QStringLiteral("<-")}, {0x21D2, QStringLiteral("=>")},
            {0x2212, QStringLiteral("-")},  {0x2217, QStringLiteral("*")},  {0x221A, QStringLiteral("radice di ")},
    };
    QString out;
    bool raised = false;
    // Walks whole code points, so a character stored as two UTF-16 units is judged once.
    for (char32_t c : word.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        const QChar::Decomposition tag = QChar::decompositionTag(c);
        // Tested ahead of isDrawable, since ¹ is drawable and ⁰ is not: 2¹⁰ would otherwise come
        // out with a raised 1 beside a plain 0.
        if (tag == QChar::Super) {
            if (!raised)
                out += u'^';
            raised = true;
            out += one.normalized(QString::NormalizationForm_KC);
            continue;
        }
        // Any character that is not raised ends the run, so x²y³ becomes x^2y^3 and not x^2y3.
        raised = false;
        if (isDrawable(c))
            out += one;
        else if (typed.contains(c))
            out += typed.value(c);
        else if (tag != QChar::NoDecomposition)
            out += one.normalized(QString::NormalizationForm_KC);
        else
            return {};
    }
    // A decomposed form can itself hold characters outside the drawable set. One of them voids the
    // whole spelling, so that the teacher is never told to write something the next check would
    // refuse.
    for (char32_t c : out.toUcs4()) {
        if (!isDrawable(c))
            return {};
    }
    return out;
}

// The first character `text` holds that the screen cannot draw, as the
// teacher will find it named, with what to write instead where there is a
// plain way; empty when there is none.
QString undrawable(const QString &text)
{
    const QList<uint> chars = text.toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars.at(i);
        // isDrawable refuses the line break as a control character, so it is let through here.
        if (isDrawable(c) || c == u'\n')
            continue;
        // The code is padded to at least four hexadecimal digits: a tab gives U+0009.
        const QString code = QStringLiteral("U+%1").arg(uint(c), 4, 16, QChar(u'0')).toUpper();
        // Control characters and the soft hyphen leave nothing to see between quotes, so the
        // message gives their code alone.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD)
            return QStringLiteral("un carattere invisibile (%1), che lo schermo del test non sa mostrare: "
                                  "cancellatelo e scrivete di nuovo lo spazio o la parola intorno.")
                    .arg(code);
        // Widens from the bad character to the word around it, stopping at blanks and punctuation.
        // Mathematical signs are not punctuation, so in "(x≤5)" the word is x≤5 and the advice
        // reads x<=5.
        qsizetype begin = i;
        qsizetype end = i + 1;
        const auto inWord = [](char32_t w) { return !QChar::isSpace(w) && !QChar::isPunct(w); };
        while (begin > 0 && inWord(chars.at(begin - 1)))
            --begin;
        while (end < chars.size() && inWord(chars.at(end)))
            ++end;
        const QString word = QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()) + begin,
                                               end - begin);
        const QString spelt = drawableSpelling(word);
        const QString fix = spelt.isEmpty()
                ? QStringLiteral("usate al suo posto lettere, cifre e segni della tastiera.")
                : QStringLiteral("scrivete «%1» invece di «%2», o usate altre parole.").arg(spelt, word);
        return QStringLiteral("il carattere «%1» (%2), che lo schermo del test non sa mostrare: %3")
                .arg(QString::fromUcs4(&c, 1), code, fix);
    }
    return {};
}

// A text that GIFT would read otherwise once written out: a text that opens
// with a format mark, an answer that opens with a weight. Refused in
// Aiken files too, so that every file that passes can be exported to Moodle.
QString giftMisreads(const QString &text, Label label)
{
    // Only answers are tested for a weight; a question may open with one.
    if (label == Label::Risposta && GiftReader::weightAt(text, 0))
        return QStringLiteral("comincia con un peso come %50%, che Moodle non leggerebbe come testo.");
    // The mark counts only at the very start and in either case: "[HTML] testo" is refused,
    // "[nota] testo" passes.
    for (const char *mark : {"[html]", "[moodle]", "[markdown]", "[plain]"}) {
        if (text.startsWith(QLatin1StringView(mark), Qt::CaseInsensitive))
            return QStringLiteral("comincia con %1, che Moodle leggerebbe come formato.")
                    .arg(QLatin1StringView(mark));
    }
    return {};
}

// Runs three independent checks on one text: how GIFT would read it, its characters, its fit on
// the label. Each adds at most one error, so a single text can give three.
void checkText(QList<QuestionProblem> &errors, const Question &q, int line, const QString &text,
               const QString &what, Label label, const Fit &fit)
{
    const QString misread = giftMisreads(text, label);
    if (!misread.isEmpty())
        errors.append({line, q.text, QStringLiteral("%1 %2").arg(what, misread)});
    const QString bad = undrawable(text);
    if (!bad.isEmpty())
        errors.append({line, q.text, QStringLiteral("%1 contiene %2").arg(what, bad)});
    // An empty std::function throws when called, so without a fit the size check is skipped.
    if (fit) {
        const QString problem = fit(text, label);
        if (!problem.isEmpty())
            errors.append({line, q.text, QStringLiteral("%1 %2").arg(what, problem)});
    }
}

// Adds to `errors` whatever is wrong inside one question. It returns nothing: check() tells a good
// question by the list not having grown.
void checkQuestion(QList<QuestionProblem> &errors, const Question &q, const Fit &fit)
{
    if (q.text.isEmpty())
        errors.append({q.line, q.text, QStringLiteral("il testo della domanda è vuoto.")});
    else
        checkText(errors, q, q.line, q.text, QStringLiteral("la domanda"), Label::Domanda, fit);
    for (int a = 0; a < TestRules::answersPerQuestion; ++a) {
        const QString &answer = q.answers[std::size_t(a)];
        // An answer whose own line is unknown (0) is reported on the question's line.
        const int line = q.answerLines[std::size_t(a)] > 0 ? q.answerLines[std::size_t(a)] : q.line;
        const QString what = QStringLiteral("la risposta %1").arg(letter(a));
        // An empty answer gets this one error and is not compared with the ones before it.
        if (answer.isEmpty()) {
            errors.append({line, q.text, QStringLiteral("%1 è vuota.").arg(what)});
            continue;
        }
        checkText(errors, q, line, answer, what, Label::Risposta, fit);
        // Looks only at earlier answers, so each pair is met once, and stops at the first match.
        // If A, B and C are equal, the errors are A with B and A with C, but not B with C.
        for (int b = 0; b < a; ++b) {
            if (comparable(answer) == comparable(q.answers[std::size_t(b)])) {
                errors.append({line, q.text,
                               QStringLiteral("le risposte %1 e %2 sono uguali: servono quattro risposte "
                                              "diverse.")
                                       .arg(letter(b), letter(a))});
                break;
            }
        }
    }
}

} // namespace

Fit anyLength()
{
    return [](const QString &, Label) { return QString(); };
}

bool isDrawable(char32_t c)
{
    // The soft hyphen lies inside the second range and is taken out here. That range also brings
    // in the no-break space and ¹, ² and ³, which the superscripts below therefore leave out.
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF))
        return c != 0xAD;
    // The printable characters Windows-1252 puts in 0x80..0x9F.
    static constexpr char32_t windows1252[]
            = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
               0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
               0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    if (std::find(std::begin(windows1252), std::end(windows1252), c) != std::end(windows1252))
        return true;
    // The superscripts and subscripts that Liberation Sans has, for powers
    // and formulas (2⁸, CO₂, xⁿ): not ⁰, ⁺, ⁻, nor their subscript kin.
    return (c >= 0x2074 && c <= 0x2079) || (c >= 0x207F && c <= 0x2089) || (c >= 0x2090 && c <= 0x2094);
}

std::array<int, TestRules::answersPerQuestion> rightPerLetter(const QList<Question> &questions)
{
    std::array<int, TestRules::answersPerQuestion> perKey{};
    // The index is clamped because std::array's [] checks no bounds: -1 is counted at the first
    // letter, a number too large at the last.
    for (const Question &q : questions)
        ++perKey[std::size_t(std::clamp<int>(q.right, 0, TestRules::answersPerQuestion - 1))];
    return perKey;
}

// Fills at most one of the two fields. The questions shown in file order are judged first and can
// give the warning; the file as a whole is judged only when they give none.
KeySkew keySkew(const QList<Question> &questions, bool fileOrder)
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    // Where the right answers of `among` fall mostly on one letter: that
    // letter and how many, or nothing.
    const auto lopsided = [&italian](const QList<Question> &among) -> QString {
        const std::array<int, TestRules::answersPerQuestion> perKey = rightPerLetter(among);
        // On a tie this is the first letter, which does no harm: tied letters cannot each hold
        // more than half.
        const auto most = std::max_element(perKey.begin(), perKey.end());
        // Needs at least as many questions as there are letters, and strictly more than half on
        // one of them: 5 of 10 gives nothing, 6 of 10 is reported. This also covers an empty list.
        if (among.size() < TestRules::answersPerQuestion || *most * 2 <= among.size())
            return {};
        return QStringLiteral("la risposta giusta è la %1 in %2 domande su %3")
                .arg(letter(int(most - perKey.begin())), italian.toString(*most),
                     italian.toString(among.size()));
    };
    QList<Question> inFileOrder;
    for (const Question &q : questions) {
        if (fileOrder || !q.shuffleAnswers)
            inFileOrder.append(q);
    }
    KeySkew out;
    const QString shown = lopsided(inFileOrder);
    if (!shown.isEmpty()) {
        // When only some questions keep the file's order, the count is of those alone, and the
        // added words say so.
        const QString which = inFileOrder.size() == questions.size()
                ? QString()
                : QStringLiteral(" che il test mostra con le risposte nell'ordine del file (in Moodle "
                                 "«Mescola le alternative» è no)");
        out.warning = QStringLiteral("Attenzione: %1%2; chi se ne accorge la trova senza leggere le risposte.")
                              .arg(shown, which);
        return out;
    }
    const QString inFile = lopsided(questions);
    // The note is for a file in which every question is shuffled. If some keep their order and are
    // not lopsided themselves, neither field is set.
    if (!inFile.isEmpty() && inFileOrder.isEmpty())
        out.note = QStringLiteral("nel file %1, ma il test mescola le risposte per ogni candidato, e così non "
                                  "si nota; conterebbe con --ordine-del-file.")
                           .arg(inFile);
    return out;
}

QString comparable(const QString &text)
{
    // Accents and punctuation still count: "Che cosa?" equals "checosa?" but not "che cosa".
    QString key = text.toCaseFolded();
    key.removeIf([](QChar c) { return c.isSpace(); });
    return key;
}

// Checks each question by itself, then against the texts before it, and last judges the count.
// Errors come in question order, with the one about the whole file at the end.
QList<QuestionProblem> check(const QList<Question> &questions, const Fit &fit)
{
    QList<QuestionProblem> errors;
    // The comparable form of each question text, with the line where it first appeared.
    QHash<QString, int> firstLine;
    // The count the file is judged by is of the questions that could be
    // used as they are, not of all those read.
    int good = 0;
    for (const Question &q : questions) {
        const qsizetype before = errors.size();
        checkQuestion(errors, q, fit);
        // Already reported as empty; going on would also call two empty questions repeats of each
        // other.
        if (q.text.isEmpty())
            continue;
        const QString key = comparable(q.text);
        const auto it = firstLine.constFind(key);
        if (it == firstLine.constEnd()) {
            firstLine.insert(key, q.line);
        } else {
            errors.append({q.line, q.text,
                           QStringLiteral("la stessa domanda è già alla riga %1: un test non deve poterla "
                                          "porre due volte.")
                                   .arg(*it)});
        }
        // Adds 1 only if this question brought no error. A repeat is not counted, while the
        // question it repeats still can be.
        good += errors.size() == before;
    }
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const int count = good;
    if (count < QuestionLimits::atLeast) {
        const QString found = count == 0 ? QStringLiteral("il file non contiene nessuna domanda senza errori")
                : count == 1             ? QStringLiteral("il file contiene una sola domanda senza errori")
                             : QStringLiteral("il file contiene %1 domande senza errori").arg(count);
        errors.append({0,
                       {},
                       QStringLiteral("%1: ne servono almeno %2, quelle di un test.")
                               .arg(found)
                               .arg(QuestionLimits::atLeast)});
    } else if (questions.size() > QuestionLimits::atMost) {
        errors.append({0,
                       {},
                       QStringLiteral("il file contiene %1 domande: al massimo se ne possono usare %2.")
                               .arg(italian.toString(questions.size()),
                                    italian.toString(QuestionLimits::atMost))});
    }
    return errors;
}

} // namespace QuestionCheck
