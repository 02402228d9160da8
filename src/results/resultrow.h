// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/testrules.h"

#include <QString>
#include <QStringList>

#include <optional>

class QDateTime;
struct Module1;
namespace Punteggio {
struct Esito;
}

// One finished test as a line of the staff's results file: CSV for a
// spreadsheet set to Italian (';' between fields, decimal comma, quoting as
// in RFC 4180, CRLF at the end). The text is built here, without any file,
// so that every hostile name can be tried on it directly.
namespace ResultRow {

// The columns before the test's positions, in their order.
enum FixedColumn : int {
    whenColumn,
    surnameColumn,
    nameColumn,
    originColumn,
    verdictColumn,
    scoreColumn,
    percentColumn,
    rightColumn,
    wrongColumn,
    skippedColumn,
    endColumn,
    minutesUsedColumn,
    fixedColumns
};

// Where each field of a line stands. The fixed columns come first; each
// position then has two, the bank's question number and the answer given;
// the next column names the questions the numbers refer to. Four close the
// line: the minutes the test was given, how many times it was cut and
// resumed, how many times the candidate switched away from it and the
// whole seconds spent away (the last two empty where switching away cannot
// be seen). A file begun before a column existed keeps its header: its new
// lines only have more fields. A program built with other rules writes
// another number of positions, and its lines are as long as that makes
// them: a line is read by the header's positions and its own width.
struct Layout
{
    int positions = TestRules::questionsPerTest;
    bool withSet = true; // the column of the questions used (not in the first release)
    bool withTail = true; // the four after it

    // Positions from 1.
    constexpr int questionColumn(int position) const { return fixedColumns + 2 * (position - 1); }
    constexpr int answerColumn(int position) const { return questionColumn(position) + 1; }
    constexpr int setColumn() const { return fixedColumns + 2 * positions; }
    constexpr int minutesColumn() const { return setColumn() + 1; }
    constexpr int interruptionsColumn() const { return setColumn() + 2; }
    constexpr int switchesColumn() const { return setColumn() + 3; }
    constexpr int secondsAwayColumn() const { return setColumn() + 4; }
    constexpr int width() const { return setColumn() + (withSet ? 1 : 0) + (withTail ? 4 : 0); }

    // The layout of a line of `width` fields of `positions` positions, in
    // any release; none when no release wrote such a line.
    static constexpr std::optional<Layout> of(int positions, qsizetype width)
    {
        for (const Layout l :
             {Layout{positions, true, true}, Layout{positions, true, false}, Layout{positions, false, false}})
            if (l.width() == width)
                return l;
        return std::nullopt;
    }
};

// The lines this program writes now.
inline constexpr Layout current{};
inline constexpr int setColumn = current.setColumn();
inline constexpr int minutesColumn = current.minutesColumn();
inline constexpr int interruptionsColumn = current.interruptionsColumn();
inline constexpr int switchesColumn = current.switchesColumn();
inline constexpr int secondsAwayColumn = current.secondsAwayColumn();
inline constexpr int columns = current.width();
// The widths of the lines of earlier releases: without the column of the
// questions used, and without the four after it.
inline constexpr int columnsWithoutSet = Layout{TestRules::questionsPerTest, false, false}.width();
inline constexpr int columnsWithoutTail = Layout{TestRules::questionsPerTest, true, false}.width();

// The positions a header line's fields name ("Domanda 1" to "Domanda N",
// each followed by its "Risposta"); none when the fields are not a header
// of this program's.
std::optional<int> positionsOf(const QStringList &header);

// The header line of a new file, CRLF included.
QString header();

// "Fine del test": a test that reached its last position (of `positions`),
// and one that the clock ended.
QString endAnswered(int positions = TestRules::questionsPerTest);
QString endByClock();
// A test closed after the program stopped under it (a crash, a power cut):
// counted with the answers it has.
QString endInterrupted();

// The line for the test just scored: `esito` as the result screen shows it,
// the names as stored, the origin as typed (blanks at the ends trimmed),
// the time `when` with its offset from UTC. CRLF included.
QString row(const Module1 &quiz, const Punteggio::Esito &esito, const QDateTime &when);
// The same for a cut test closed where it stood: the positions passed
// (1..domandesvolte) with their answers, the others empty, as after 0:00.
QString closedRow(const Module1 &quiz, const Punteggio::Esito &esito, const QDateTime &when);

// A typed text as the line carries it. Text that a spreadsheet would run as
// a formula (a '=', '+', '-' or '@' after any blanks, a leading tab or
// carriage return) or take for a value (digits but no letter, as "1/2"
// or "007"; a truth value such as "VERO"; "1E5") gets a leading apostrophe and
// stays text; a field with a ';', a ',', a tab, a quote or a line break is
// quoted, its quotes doubled.
QString field(const QString &text);

// A whole line as it comes back from where rows wait (which the staff may
// have edited by hand), made safe again on its way to the results file:
// the typed columns get the guard of field() once more, any other field
// that would run as a formula gets the apostrophe, and the line ends with
// one CRLF. A line the program wrote comes out unchanged. One that is not
// CSV any more (a quote left open) arrives as one guarded field, so that
// it cannot run into the lines after it.
QString guarded(const QString &line);

// "2025-03-14T09:05:00+01:00": local time to the second, the offset always
// written out, "+00:00" included.
QString timestamp(const QDateTime &when);

} // namespace ResultRow
