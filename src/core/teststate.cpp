// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/teststate.h"

#include <QJsonArray>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

namespace TestState {

namespace {
// fromJson() refuses a file with any other number, so a change in the keys or in what their values
// mean needs a new number here.
constexpr int version = 1;
const QString program = QStringLiteral("Quiz Informatica, test in corso");
constexpr int minutesAtMost = 240;

// Takes a pointer and a count so that the draw, the right answers, the given answers and each
// inner order of answers share one writer. readInts() is its counterpart.
QJsonArray ints(const int *first, std::size_t n)
{
    QJsonArray out;
    for (std::size_t i = 0; i < n; ++i)
        out.append(first[i]);
    return out;
}

// The whole numbers of `value`, exactly `n` of them; false for anything else.
bool readInts(const QJsonValue &value, int *into, std::size_t n)
{
    const QJsonArray array = value.toArray();
    // toArray() gives an empty array for a value of another type, so the type is asked for as well
    // as the length.
    if (!value.isArray() || std::size_t(array.size()) != n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const QJsonValue v = array.at(qsizetype(i));
        // JSON has only one kind of number. toInt() falls back to 0 for a fraction or a number
        // beyond int, so 2.5 compares as 2.5 against 0 and is refused, while 3.0 passes as 3.
        if (!v.isDouble() || v.toDouble() != double(v.toInt()))
            return false;
        // Elements before a bad one are already written when false is returned, so the target is
        // of use only after true.
        into[i] = v.toInt();
    }
    return true;
}

// A missing key reads as undefined, which is no number: the result is false and `into` keeps its
// value.
bool readInt(const QJsonObject &top, QStringView key, int &into)
{
    const QJsonValue v = top.value(key);
    if (!v.isDouble() || v.toDouble() != double(v.toInt()))
        return false;
    into = v.toInt();
    return true;
}

// Why the values break the rules of a test; empty when they keep them.
QString checkRules(const Snapshot &s)
{
    constexpr int n = TestRules::questionsPerTest;
    // The minutes come first because the next check takes its upper limit from them.
    if (s.minutitest < 1 || s.minutitest > minutesAtMost)
        return QStringLiteral("i minuti del test (%1) non sono fra 1 e %2")
                .arg(s.minutitest)
                .arg(minutesAtMost);
    // With 15 minutes the time left may be 1 to 900000 ms. A test with no time left is refused.
    if (s.msLeft <= 0 || s.msLeft > qint64(s.minutitest) * 60000)
        return QStringLiteral("il tempo rimasto non è fra 0 e i minuti del test");
    // This counts the positions passed, so 0 to 24 are good and 25 would be a finished test. The
    // message speaks of the question on screen, which is one more, hence 1 to 25.
    if (s.domandesvolte < 0 || s.domandesvolte >= n)
        return QStringLiteral("la domanda raggiunta non è fra 1 e %1").arg(n);
    if (s.tentativi < 0 || s.tentativi > 1 || s.interruzioni < 0 || s.uscite < -1 || s.secondifuori < -1)
        return QStringLiteral("i contatori del test sono fuori dai limiti");
    QSet<int> drawn;
    for (int i = 0; i < n; ++i) {
        const auto p = std::size_t(i);
        // Only the lower bound and repeats can be checked here, as the size of the question set is
        // not known yet; against() checks the upper bound.
        if (s.estratte[p] < 1 || drawn.contains(s.estratte[p]))
            return QStringLiteral("le domande estratte non sono %1 numeri diversi").arg(n);
        drawn.insert(s.estratte[p]);
        QSet<int> shown(s.ordine[p].cbegin(), s.ordine[p].cend());
        // Four different values, all from 0 to 3, must be each index exactly once. An order of 0,
        // 1, 1, 3 leaves three in the set and fails.
        const bool permutation = shown.size() == TestRules::answersPerQuestion
                && std::all_of(shown.cbegin(), shown.cend(),
                               [](int a) { return a >= 0 && a < TestRules::answersPerQuestion; });
        if (!permutation || s.esatte[p] < 0 || s.esatte[p] >= TestRules::answersPerQuestion)
            return QStringLiteral("l'ordine delle risposte della domanda %1 non è valido").arg(i + 1);
        // -1 stands for a skipped position. Positions not yet passed are not checked.
        if (i < s.domandesvolte
            && (s.rispostedate[p] < -1 || s.rispostedate[p] >= TestRules::answersPerQuestion))
            return QStringLiteral("la risposta %1 non è una delle quattro né saltata").arg(i + 1);
    }
    return {};
}
} // namespace

Snapshot capture(const Module1 &quiz, int tentativi, qint64 msLeft)
{
    Snapshot s;
    s.cognome = quiz.cognome;
    s.nome = quiz.nome;
    s.provenienza = quiz.provenienza;
    s.banca = quiz.banca.nome;
    s.sha256 = quiz.banca.sha256;
    s.minutitest = quiz.minutitest;
    s.interruzioni = quiz.interruzioni;
    s.uscite = quiz.uscite;
    s.secondifuori = quiz.secondifuori;
    s.domandesvolte = quiz.domandesvolte;
    s.tentativi = tentativi;
    s.msLeft = msLeft;
    for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
        const auto p = std::size_t(i - 1);
        s.estratte[p] = quiz.estratte[i];
        // The quiz keeps right answers by question number, the snapshot by position. If position 1
        // drew question 40, estratte[0] is 40 and esatte[0] is quiz.esatte[40].
        s.esatte[p] = quiz.esatte[quiz.estratte[i]];
        for (int a = 0; a < TestRules::answersPerQuestion; ++a)
            s.ordine[p][std::size_t(a)] = quiz.ordinerisposte[i][a];
        // What a position not yet passed holds is an earlier test's.
        s.rispostedate[p] = i <= quiz.domandesvolte ? quiz.rispostedate[i] : 0;
    }
    return s;
}

QByteArray toJson(const Snapshot &s)
{
    QJsonArray ordine;
    for (const auto &order : s.ordine)
        ordine.append(ints(order.data(), order.size()));
    // The keys are the file's format: fromJson() looks up these same names, and a number missing
    // under one of them makes it refuse the file.
    const QJsonObject top{
            {QStringLiteral("programma"), program},
            {QStringLiteral("versione"), version},
            {QStringLiteral("cognome"), s.cognome},
            {QStringLiteral("nome"), s.nome},
            {QStringLiteral("provenienza"), s.provenienza},
            {QStringLiteral("domande"), s.banca},
            {QStringLiteral("sha256"), s.sha256},
            {QStringLiteral("minutitest"), s.minutitest},
            {QStringLiteral("interruzioni"), s.interruzioni},
            {QStringLiteral("uscite"), s.uscite},
            {QStringLiteral("secondifuori"), s.secondifuori},
            {QStringLiteral("domandesvolte"), s.domandesvolte},
            {QStringLiteral("tentativi"), s.tentativi},
            {QStringLiteral("msrimasti"), s.msLeft},
            {QStringLiteral("estratte"), ints(s.estratte.data(), s.estratte.size())},
            {QStringLiteral("ordine"), ordine},
            {QStringLiteral("esatte"), ints(s.esatte.data(), s.esatte.size())},
            {QStringLiteral("rispostedate"), ints(s.rispostedate.data(), s.rispostedate.size())},
    };
    return QJsonDocument(top).toJson(QJsonDocument::Compact);
}

QString fromJson(const QByteArray &bytes, Snapshot &s)
{
    // Clears what the caller's snapshot held. After an error it may be partly filled, so it counts
    // only when the returned text is empty.
    s = Snapshot();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QStringLiteral("non è il file di un test in corso, o è troncato");
    const QJsonObject top = document.object();
    if (top.value(u"programma").toString() != program)
        return QStringLiteral("non è il file di un test in corso");
    // A missing version reads as 0 and is refused here too.
    if (top.value(u"versione").toInt() != version)
        return QStringLiteral("è di un'altra versione del programma");
    // Names are not checked: a missing one reads as empty. An empty sha256 is also accepted, since
    // the built-in bank has none.
    s.cognome = top.value(u"cognome").toString();
    s.nome = top.value(u"nome").toString();
    s.provenienza = top.value(u"provenienza").toString();
    s.banca = top.value(u"domande").toString();
    s.sha256 = top.value(u"sha256").toString();
    const QJsonValue ms = top.value(u"msrimasti");
    // A fraction gives -1 here, which passes the number test below but is then refused by
    // checkRules() as time out of range.
    s.msLeft = ms.toInteger(-1);
    bool ok = ms.isDouble() && !s.banca.isEmpty() && readInt(top, u"minutitest", s.minutitest)
            && readInt(top, u"interruzioni", s.interruzioni) && readInt(top, u"uscite", s.uscite)
            && readInt(top, u"secondifuori", s.secondifuori)
            && readInt(top, u"domandesvolte", s.domandesvolte) && readInt(top, u"tentativi", s.tentativi)
            && readInts(top.value(u"estratte"), s.estratte.data(), s.estratte.size())
            && readInts(top.value(u"esatte"), s.esatte.data(), s.esatte.size())
            && readInts(top.value(u"rispostedate"), s.rispostedate.data(), s.rispostedate.size());
    const QJsonArray ordine = top.value(u"ordine").toArray();
    // The number of orders must be settled before the loop, which writes into an array of fixed
    // size and would run past its end on a longer list.
    ok = ok && ordine.size() == TestRules::questionsPerTest;
    for (qsizetype i = 0; ok && i < ordine.size(); ++i)
        ok = readInts(ordine.at(i), s.ordine[std::size_t(i)].data(), TestRules::answersPerQuestion);
    if (!ok)
        return QStringLiteral("mancano dati del test o non sono numeri interi");
    // Ranges are checked last, once every number is known to be present and whole.
    return checkRules(s);
}

QString against(const Snapshot &s, const QuestionSet &banca)
{
    if (s.banca != banca.nome || s.sha256 != banca.sha256) {
        return s.sha256.isEmpty()
                ? QStringLiteral("era un test con le domande interne, e il programma ora usa %1")
                          .arg(banca.nome)
                : QStringLiteral("le sue domande («%1») non sono quelle che il programma usa ora: il file è "
                                 "cambiato, manca o non è stato indicato con --domande")
                          .arg(s.banca);
    }
    for (std::size_t p = 0; p < s.estratte.size(); ++p) {
        // Question numbers start at 1 and the list at 0. The size is compared first so that at()
        // is never asked beyond the end. Comparing right answers also catches a changed built-in
        // bank, which has no hash to show it.
        if (s.estratte[p] > banca.size() || banca.domande.at(s.estratte[p] - 1).right != s.esatte[p])
            return QStringLiteral("le sue domande non corrispondono a quelle del programma");
    }
    return {};
}

// Goes from the snapshot's positions, counted from 0, to the quiz's, counted from 1. The refusal
// used and the time left are not put back here; the caller has them in the snapshot.
void restore(const Snapshot &s, Module1 &quiz)
{
    quiz.cognome = s.cognome;
    quiz.nome = s.nome;
    quiz.provenienza = s.provenienza;
    quiz.minutitest = qint16(s.minutitest);
    quiz.interruzioni = qint16(s.interruzioni + 1);
    quiz.uscite = s.uscite;
    quiz.secondifuori = s.secondifuori;
    quiz.domandesvolte = qint16(s.domandesvolte);
    for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
        const auto p = std::size_t(i - 1);
        quiz.estratte[i] = qint16(s.estratte[p]);
        quiz.rispostedate[i] = qint16(s.rispostedate[p]);
        for (int a = 0; a < TestRules::answersPerQuestion; ++a)
            quiz.ordinerisposte[i][a] = qint16(s.ordine[p][std::size_t(a)]);
    }
}

Module1 closing(const Snapshot &s)
{
    Module1 quiz;
    restore(s, quiz);
    // restore() has counted one more interruption, but closing a test does not resume it, so the
    // recorded number is put back.
    quiz.interruzioni = qint16(s.interruzioni);
    quiz.banca.nome = s.banca;
    quiz.banca.sha256 = s.sha256;
    // The right answers are indexed by question number, so the array must reach the highest number
    // drawn, not just the count of positions.
    const int largest = *std::max_element(s.estratte.cbegin(), s.estratte.cend());
    quiz.esatte.redim(largest);
    for (std::size_t p = 0; p < s.estratte.size(); ++p)
        quiz.esatte[s.estratte[p]] = qint16(s.esatte[p]);
    const qint64 minute = 60000;
    // Rounds up to whole minutes: 61000 ms gives 2, 60000 gives 1, and a single millisecond still
    // gives 1.
    quiz.minutirimasti = qint16((s.msLeft + minute - 1) / minute);
    return quiz;
}

QString timeLeft(qint64 msLeft)
{
    // 569001 ms becomes 570 seconds, shown as 9:30, so 0:00 appears only when nothing is left.
    const qint64 seconds = (msLeft + 999) / 1000;
    // Seconds are padded to two digits, 65 giving 1:05. Minutes are not split into hours, so a
    // long test can read 240:00.
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
}

} // namespace TestState
