// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Table;

// The staff's report timed from outside, as the staff run it: the whole
// program from its start to its end with the PDF written, on results files
// of the built-in questions written by report_rows.
namespace ReportTiming {

struct Programs
{
    QString program; // quiz-informatica
    QString floor; // floor_pdf: an empty PDF written by a bare Qt program
    QString rows; // report_rows
};

// Adds four rows to `table`: the peak memory of 10,000 rows (target under
// 100 MB) and its growth per byte of rows up to 50,000 (target at most
// one), 10,000 rows to a written PDF (target 1 s), and 100 rows against
// the floor (target 1.2 times), the times each the median of `runs` runs,
// the report and the floor alternating.
bool addRows(Table &table, const Programs &programs, int runs, QString *error);

} // namespace ReportTiming
