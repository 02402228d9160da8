// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class Table;

// The Google Benchmark micro-benchmarks, run as they are and read back from
// their JSON report: one row per benchmark, with its time per iteration. A
// benchmark names its own target with state.SetLabel(...), which shows in
// the target column; its counters show as notes.
namespace MicroBenchmarks {

bool addRows(Table &table, const QString &program, const QStringList &arguments, QString *error);

} // namespace MicroBenchmarks
