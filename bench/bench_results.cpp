// SPDX-License-Identifier: GPL-3.0-or-later
// The staff's record of a finished test: the line alone, and its append to
// the file, lock, write and flush to the disk included, which the result
// screen waits for before it appears.
#include "benchprogram.h"

#include "core/estrazione.h"
#include "core/module1.h"
#include "core/punteggio.h"
#include "core/randomsource.h"
#include "results/resultrow.h"
#include "results/resultsfile.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
std::unique_ptr<Module1> namedTest()
{
    auto quiz = finishedTest();
    quiz->cognome = QStringLiteral("ROSSI");
    quiz->nome = QStringLiteral("MARIA");
    quiz->provenienza = QStringLiteral("Liceo di Varnelo");
    return quiz;
}

void BM_ResultRow(benchmark::State &state)
{
    const auto quiz = namedTest();
    const Punteggio::Esito esito = Punteggio::calcola(*quiz);
    const QDateTime when = QDateTime::currentDateTime();
    for (auto _ : state)
        benchmark::DoNotOptimize(ResultRow::row(*quiz, esito, when));
    state.SetLabel("target: part of a test end");
}
BENCHMARK(BM_ResultRow)->Unit(benchmark::kMicrosecond);

// Wall time: the flush waits for the disk, not for the processor. The file
// lies under TMPDIR, so the figure is that disk's (on a tmpfs the flush is
// free).
void BM_AppendRow(benchmark::State &state)
{
    const auto quiz = namedTest();
    const QString row = ResultRow::row(*quiz, Punteggio::calcola(*quiz), QDateTime::currentDateTime());
    QTemporaryDir folder;
    ResultsFile file(folder.filePath(QStringLiteral("risultati.csv")), ResultRow::header());
    for (auto _ : state) {
        file.append(row);
        if (file.unwritten() != 0) {
            state.SkipWithError(qPrintable(file.problem()));
            break;
        }
    }
    state.SetLabel("target: < 16 ms with the result screen");
}
BENCHMARK(BM_AppendRow)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
