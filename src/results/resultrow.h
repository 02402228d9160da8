// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/testrules.h"

#include <QString>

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

// Columns before the test's positions; each position then has two, the bank's
// question number and the answer given; the next column names the questions
// the numbers refer to. Four close the line: the minutes the test was
// given, how many times it was cut and resumed, how many times the
// candidate switched away from it and the whole seconds spent away (the
// last two empty where switching away cannot be seen). A file begun before
// a column existed keeps its header: its new lines only have more fields.
inline constexpr int fixedColumns = 12;
inline constexpr int setColumn = fixedColumns + 2 * TestRules::questionsPerTest;
inline constexpr int minutesColumn = setColumn + 1;
inline constexpr int interruptionsColumn = setColumn + 2;
inline constexpr int switchesColumn = setColumn + 3;
inline constexpr int secondsAwayColumn = setColumn + 4;
inline constexpr int columns = secondsAwayColumn + 1;
// The widths of the lines of earlier releases: without the column of the
// questions used, and without the four after it.
inline constexpr int columnsWithoutSet = setColumn;
inline constexpr int columnsWithoutTail = setColumn + 1;

// The header line of a new file, CRLF included.
QString header();

// "Fine del test": a test that reached its last position, one that the
// clock ended, and one cut (a crash, a power cut) that the staff closed
// where it stood instead of taking it up.
QString endAnswered();
QString endByClock();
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
