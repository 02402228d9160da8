// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/resultsreader.h"

#include <QList>

class ReportPages;

// The candidates who switched away from the test to another program's
// window during it, with how often and for how long, and how many they
// were: for the staff to judge, the program judges nothing.
namespace ReportAway {

// Those of `rows` who left at least once, in their order.
QList<ResultsReader::Row> whoLeft(const QList<ResultsReader::Row> &rows);
// "3 candidati su 20 ...", or that none did, or that the rows cannot tell.
QString summary(const QList<ResultsReader::Row> &rows);

void section(ReportPages &pages, const QList<ResultsReader::Row> &rows);

} // namespace ReportAway
