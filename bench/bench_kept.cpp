// SPDX-License-Identifier: GPL-3.0-or-later
// The test kept on the disk: one step's save with its flushes, a confirmed
// answer from the click to the paint with the save and without it, side by
// side, and what a start pays to find a kept test and make its offer.
#include "benchprogram.h"

#include "app/interruptedtest.h"
#include "core/teststate.h"
#include "results/kepttest.h"
#include "screens/frmtest.h"
#include "screens/screenflow.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
TestState::Snapshot midTest()
{
    auto quiz = finishedTest();
    quiz->cognome = QStringLiteral("ROSSI");
    quiz->nome = QStringLiteral("MARIA");
    quiz->domandesvolte = 12;
    return TestState::capture(*quiz, 0, 7 * 60000);
}

// Wall time: the flushes wait for the disk. The file lies under TMPDIR, so
// the figure is that disk's (on a tmpfs the flush is free).
void BM_KeepStep(benchmark::State &state)
{
    QTemporaryDir folder;
    KeptTest kept(folder.filePath(QStringLiteral("prova in corso.json")));
    if (!kept.claim()) {
        state.SkipWithError(qPrintable(kept.problem()));
        return;
    }
    const TestState::Snapshot snapshot = midTest();
    for (auto _ : state) {
        if (!kept.save(snapshot)) {
            state.SkipWithError(qPrintable(kept.problem()));
            break;
        }
    }
    state.SetLabel("the results file's append with its flush: 0.83 ms");
}
BENCHMARK(BM_KeepStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

// From "Conferma" (its box answered Yes at once) to the end of the paint of
// the next question, as the event loop would do it next; argument 1 keeps
// the test on the disk at the step, 0 is the bare screen.
void BM_ConfirmAnswer(benchmark::State &state)
{
    BenchProgram program;
    QTemporaryDir folder;
    KeptTest kept(folder.filePath(QStringLiteral("prova in corso.json")));
    kept.claim();
    if (state.range(0) == 1)
        program.services.kept = &kept;
    auto start = [&program] {
        program.flow.unload(ScreenId::Test);
        program.flow.show(ScreenId::Test);
        QCoreApplication::processEvents();
        return static_cast<frmtest *>(program.flow.screen(ScreenId::Test));
    };
    frmtest *test = start();
    for (auto _ : state) {
        if (test->numdom() == TestRules::questionsPerTest) {
            state.PauseTiming();
            test = start();
            state.ResumeTiming();
        }
        test->cmdpulsante_Click(1);
        test->cmdconferma_Click();
        QCoreApplication::processEvents();
    }
    state.SetLabel(state.range(0) == 1 ? "kept: target <= 1.1 x bare" : "bare");
}
BENCHMARK(BM_ConfirmAnswer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A start's part of the offer: the lock taken, the file read and checked
// against the questions, the box's text; argument 0 with nothing kept.
void BM_StartFindsKeptTest(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("prova in corso.json"));
    const TestState::Snapshot snapshot = midTest();
    Module1 quiz;
    for (auto _ : state) {
        state.PauseTiming();
        if (state.range(0) == 1) {
            KeptTest writer(path);
            writer.claim();
            writer.save(snapshot);
        }
        state.ResumeTiming();
        KeptTest kept(path);
        kept.claim();
        const KeptTest::Found found = kept.find();
        if (found.test) {
            benchmark::DoNotOptimize(TestState::against(*found.test, quiz.banca));
            benchmark::DoNotOptimize(InterruptedTest::text(*found.test));
        }
    }
    state.SetLabel(state.range(0) == 1 ? "kept: target <= 5 ms more than none" : "none kept");
}
BENCHMARK(BM_StartFindsKeptTest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
