// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/rowparser.h"

#include "core/testrules.h"
#include "results/resultrow.h"

#include <algorithm>
#include <limits>

namespace RowParser {

using ResultRow::Layout;
using ResultsReader::Answer;
using ResultsReader::Row;

namespace {
// Turns one CSV record into a report row, or into an Italian reason for leaving it out. parse
// picks a column layout from the number of fields, then fills one row that its helpers share; a
// helper returns an empty string when its step passed. The order matters: how the test ended must
// be known before the positions are read, and the answers before the counts are held against them.
// guessPositions supplies the number of positions when no header gave it.
const QString builtIn = QStringLiteral("interne");

// A name as typed: the apostrophe the file puts before text that a
// spreadsheet would read as a formula or a value taken away again.
QString typed(const QString &field)
{
    return field.startsWith(u'\'') ? field.mid(1) : field;
}

// A whole number, also as a spreadsheet may save one ("190,00", "190.0").
std::optional<int> readNumber(const QString &text)
{
    QString t = text.trimmed();
    bool ok = false;
    const int whole = t.toInt(&ok);
    if (ok)
        return whole;
    t.replace(u',', u'.');
    const double value = t.toDouble(&ok);
    if (!ok || value != double(qRound(value)))
        return std::nullopt;
    return qRound(value);
}

// The 25 positions: a question's number and its answer, both empty for a
// position the clock never reached, and only after the last one reached.
QString readPositions(const QStringList &fields, const Layout &layout, Row &row)
{
    // Answers are appended without their position, so a gap would shift the later ones unnoticed;
    // once a blank position is met, a filled one is an error.
    bool ended = false;
    row.answers.reserve(layout.positions);
    for (int position = 1; position <= layout.positions; ++position) {
        const QString number = fields.at(layout.questionColumn(position)).trimmed();
        const QString answer = fields.at(layout.answerColumn(position)).trimmed();
        // A position with just one of its two fields filled is not blank: it goes on to the checks
        // below and is refused there.
        if (number.isEmpty() && answer.isEmpty()) {
            ended = true;
            continue;
        }
        if (ended)
            return QStringLiteral("la domanda %1 segue una posizione vuota").arg(position);
        bool ok = false;
        const int question = number.toInt(&ok);
        // The upper bound is that of the qint16 the number is stored in: 32767 passes, 32768 is
        // refused before the cast could change it.
        if (!ok || question < 1 || question > std::numeric_limits<qint16>::max())
            return QStringLiteral("Domanda %1: «%2» non è il numero di una domanda")
                    .arg(position)
                    .arg(number);
        if (std::any_of(row.answers.cbegin(), row.answers.cend(),
                        [question](const Answer &earlier) { return earlier.question == question; }))
            return QStringLiteral("la domanda %1 compare due volte nello stesso test (Domanda %2)")
                    .arg(question)
                    .arg(position);
        Answer a;
        a.question = qint16(question);
        // The letter is kept as its distance from A, so "A" is 0 and "C" is 2; -1 marks a skipped
        // question, and checkFigures counts the skips by that sign.
        if (answer == u"saltata")
            a.letter = -1;
        else if (answer.size() == 1 && answer.front() >= u'A'
                 && answer.front().unicode() - u'A' < TestRules::answersPerQuestion)
            a.letter = qint8(answer.front().unicode() - u'A');
        else
            return QStringLiteral("Risposta %1: «%2» non è A, B, C, D né «saltata»")
                    .arg(position)
                    .arg(answer);
        row.answers.append(a);
    }
    // Relies on parse having set scaduto and interrotto already: only a test ended in one of those
    // ways may have fewer answers than positions.
    if (!row.scaduto && !row.interrotto && row.answers.size() != layout.positions)
        return QStringLiteral("il test è finito con tutte le domande ma ne ha %1").arg(row.answers.size());
    return {};
}

// The counts and the score, each against the others and the answers.
QString checkFigures(const Row &row)
{
    const qsizetype skips = std::count_if(row.answers.cbegin(), row.answers.cend(),
                                          [](const Answer &a) { return a.letter < 0; });
    // With 20 answers, 3 of them skips, esatte and errate must add up to 17 and saltate must be 3.
    // The signs are tested apart, since 18 and -1 also add up to 17.
    if (row.esatte < 0 || row.errate < 0 || row.esatte + row.errate != row.answers.size() - skips
        || row.saltate != skips)
        return QStringLiteral("le risposte esatte, errate e saltate (%1, %2, %3) non corrispondono alle "
                              "risposte della riga")
                .arg(row.esatte)
                .arg(row.errate)
                .arg(row.saltate);
    if (row.punteggio
        != TestRules::markRight * row.esatte + TestRules::markWrong * row.errate
                + TestRules::markSkipped * row.saltate)
        return QStringLiteral("il punteggio %1 non corrisponde alle risposte esatte ed errate")
                .arg(row.punteggio);
    return {};
}

// A count of the closing columns: empty is `none`.
std::optional<int> readCount(const QString &text, int none)
{
    // Settled before readNumber, which finds no number in a blank field and would have the line
    // refused. No value here means unreadable, not missing.
    if (text.trimmed().isEmpty())
        return none;
    const auto n = readNumber(text);
    if (!n || *n < 0)
        return std::nullopt;
    return n;
}

// The closing columns, where the line has them.
QString readTail(const QStringList &fields, const Layout &layout, Row &row)
{
    if (!layout.withTail)
        return {};
    const auto minutes = readCount(fields.at(layout.minutesColumn()), 0);
    const auto interruptions = readCount(fields.at(layout.interruptionsColumn()), 0);
    // An empty field becomes -1, not known, as distinct from a 0 that says the candidate never
    // left; ReportAway::summary depends on the difference. readCount refuses negative numbers, so
    // -1 can only stand for an empty field.
    const auto switches = readCount(fields.at(layout.switchesColumn()), -1);
    const auto away = readCount(fields.at(layout.secondsAwayColumn()), -1);
    if (!minutes || !interruptions || !switches || !away)
        return QStringLiteral("minuti del test, interruzioni o uscite non numerici");
    row.minutiTest = *minutes;
    row.interruzioni = *interruptions;
    row.uscite = *switches;
    row.secondiFuori = *away;
    return {};
}

} // namespace

QDateTime readTime(const QString &text)
{
    const QString t = text.trimmed();
    QDateTime when = QDateTime::fromString(t, Qt::ISODate);
    if (when.isValid())
        return when;
    // QDateTime::fromString wants the whole text to match its format, so times with and without
    // seconds need one each. None of the four has an offset, so the result is in local time.
    for (const char *format :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm"}) {
        when = QDateTime::fromString(t, QString::fromLatin1(format));
        if (when.isValid())
            return when;
    }
    return {};
}

Parsed parse(const CsvRecords::Record &record, int positions)
{
    using namespace ResultRow;
    Parsed out;
    QStringList fields = record.fields;
    const qsizetype n = fields.size();
    const int full = Layout{positions}.width();
    std::optional<Layout> layout = Layout::of(positions, n);
    // A record with its quotes left open is refused even when its width fits a layout. Being
    // narrower than the full width is no error by itself, as long as Layout::of accepts that
    // width.
    if (record.cut || (!layout && n < full)) {
        out.error = QStringLiteral("riga incompleta (%1 campi invece di %2%3): forse interrotta durante la "
                                   "scrittura; non contata")
                            .arg(n)
                            .arg(full)
                            .arg(record.cut ? QStringLiteral(", virgolette non chiuse") : QString());
        return out;
    }
    if (!layout) {
        // Only lines wider than the full layout get here. Extra blank fields are dropped and the
        // line is read as a full one; a single extra field with text in it refuses the line.
        const bool emptyTail = std::all_of(fields.cbegin() + full, fields.cend(),
                                           [](const QString &f) { return f.trimmed().isEmpty(); });
        if (!emptyTail) {
            out.error = QStringLiteral("riga con %1 campi, più dei %2 di un file dei risultati; non contata")
                                .arg(n)
                                .arg(full);
            return out;
        }
        fields.resize(full);
        layout = Layout{positions};
    }
    Row row;
    row.positions = positions;
    row.when = readTime(fields.at(whenColumn));
    if (!row.when.isValid())
        out.warnings.append(QStringLiteral("data e ora «%1» non leggibili: la riga è contata, in fondo "
                                           "all'ordine di tempo")
                                    .arg(fields.at(whenColumn)));
    // Kept for the whole report: without the room the reading gave them.
    row.cognome = typed(fields.at(surnameColumn));
    row.nome = typed(fields.at(nameColumn));
    row.provenienza = typed(fields.at(originColumn));
    for (QString *text : {&row.cognome, &row.nome, &row.provenienza})
        text->squeeze();
    const auto score = readNumber(fields.at(scoreColumn));
    const auto right = readNumber(fields.at(rightColumn));
    const auto wrong = readNumber(fields.at(wrongColumn));
    const auto skipped = readNumber(fields.at(skippedColumn));
    if (!score || !right || !wrong || !skipped) {
        out.error = QStringLiteral("punteggio o conteggi non numerici; non contata");
        return out;
    }
    row.punteggio = *score;
    row.esatte = *right;
    row.errate = *wrong;
    row.saltate = *skipped;
    const QString end = fields.at(endColumn).trimmed();
    if (end != endAnswered(positions) && end != endByClock() && end != endInterrupted()) {
        out.error = QStringLiteral("«Fine del test» è «%1», né «%2» né «%3» né «%4»; non contata")
                            .arg(end, endAnswered(positions), endByClock(), endInterrupted());
        return out;
    }
    row.scaduto = end == endByClock();
    row.interrotto = end == endInterrupted();
    // The braces are evaluated left to right, and all three calls run before the loop starts:
    // readPositions fills row.answers, which checkFigures then reads. The first error wins, so a
    // bad answer is reported rather than the counts that disagree because of it.
    for (const QString &e :
         {readPositions(fields, *layout, row), checkFigures(row), readTail(fields, *layout, row)}) {
        if (!e.isEmpty()) {
            out.error = e + QStringLiteral("; non contata");
            return out;
        }
    }
    // The verdict is worked out from the score; the field in the line is only compared with it,
    // never taken over.
    row.superato = row.punteggio >= row.passMark();
    const QString esito = fields.at(verdictColumn).trimmed();
    if (esito != (row.superato ? u"superato" : u"non superato")) {
        out.error = QStringLiteral("l'esito «%1» non corrisponde al punteggio %2; non contata")
                            .arg(esito)
                            .arg(row.punteggio);
        return out;
    }
    // A line without the column of the questions counts as built-in, under the same text that
    // questionsFor in ReportCommand looks for. A column that is there but blank is refused below.
    row.set = layout->withSet ? typed(fields.at(layout->setColumn()).trimmed()) : builtIn;
    if (row.set.isEmpty()) {
        out.error = QStringLiteral("manca il nome delle domande usate; non contata");
        return out;
    }
    out.row = std::move(row);
    return out;
}

// From the width: the program's own positions when the width fits them,
// else the layout the width allows. An odd width is a line with the column
// of the questions used, with or without the four after it: with them,
// that column stands where the shorter layout would have a question's
// number.
int guessPositions(const QStringList &fields)
{
    const qsizetype n = fields.size();
    if (Layout::of(ResultRow::current.positions, n) || n <= ResultRow::fixedColumns)
        return ResultRow::current.positions;
    if ((n - ResultRow::fixedColumns) % 2 == 0)
        return int(n - ResultRow::fixedColumns) / 2;
    // With 45 fields beyond the fixed ones, the line has 20 positions (40 + 1 + 4) or 22 (44 + 1).
    // The field after the twentieth position decides: a text that is no number is the name of the
    // questions, so 20; a number or a blank belongs to a position, so 22. A withTail of 0 or less
    // rules out the longer layout, and no field is looked up.
    const int withTail = int(n - ResultRow::fixedColumns - 5) / 2;
    const QString there = withTail > 0 ? fields.at(Layout{withTail}.setColumn()).trimmed() : QString();
    bool number = false;
    there.toInt(&number);
    return withTail > 0 && !there.isEmpty() && !number ? withTail : int(n - ResultRow::fixedColumns - 1) / 2;
}

} // namespace RowParser
