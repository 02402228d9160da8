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
#include "results/waitingrows.h"

#include <QDateTime>
#include <QFile>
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
// free). Each append is the whole verified one: the lock file made and
// removed, the file opened, its end found by reading, the row written,
// flushed and read back through a file opened anew. Debian 12, ext4 on a
// virtual disk, 5 repetitions three times: medians of 0.42 to 0.48 ms.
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
    state.SetLabel("target: < 1.5 ms, read back included");
}
BENCHMARK(BM_AppendRow)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The stick is out: the refused row is written, whole and flushed, to the
// waiting file on this PC's disk before the result appears (the waiting
// file holds this one row, as after the first refusal).
void BM_AppendRow_refusedToWaitingFile(benchmark::State &state)
{
    const auto quiz = namedTest();
    const QString row = ResultRow::row(*quiz, Punteggio::calcola(*quiz), QDateTime::currentDateTime());
    QTemporaryDir folder;
    const QString waiting = folder.filePath(QStringLiteral("risultati in attesa.json"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(waiting);
        ResultsFile file(folder.filePath(QStringLiteral("chiavetta/risultati.csv")), ResultRow::header(),
                         waiting);
        state.ResumeTiming();
        file.append(row);
        if (file.onlyInMemory() != 0) {
            state.SkipWithError("the row stayed in memory");
            break;
        }
    }
    state.SetLabel("target: < 16 ms with the result screen");
}
BENCHMARK(BM_AppendRow_refusedToWaitingFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The stick is back: three rows that waited move into the file ahead of
// the new one, with the note of the move written first and the waiting
// file removed after.
void BM_AppendRow_afterThreeWaiting(benchmark::State &state)
{
    const auto quiz = namedTest();
    const QString row = ResultRow::row(*quiz, Punteggio::calcola(*quiz), QDateTime::currentDateTime());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("risultati.csv"));
    const QString waiting = folder.filePath(QStringLiteral("risultati in attesa.json"));
    for (auto _ : state) {
        state.PauseTiming();
        WaitingRows::Contents kept;
        for (int i = 0; i < 3; ++i)
            kept.rows.append({path, row});
        QString problem;
        WaitingRows::save(waiting, kept, problem);
        ResultsFile file(path, ResultRow::header(), waiting);
        state.ResumeTiming();
        file.append(row);
        if (file.unwritten() != 0) {
            state.SkipWithError(qPrintable(file.problem()));
            break;
        }
    }
    state.SetLabel("target: < 16 ms with the result screen");
}
BENCHMARK(BM_AppendRow_afterThreeWaiting)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
