// SPDX-License-Identifier: GPL-3.0-or-later
// The work of a test start: the draw of 25 questions alone, and the whole
// start of a test screen, from its show to its first question on view.
#include "benchprogram.h"

#include "core/estrazione.h"
#include "core/module1.h"
#include "platform/clockrandomsource.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "screens/screens.h"
#include "widgets/captionlabel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
void BM_Draw25(benchmark::State &state)
{
    auto quiz = std::make_unique<Module1>();
    ClockRandomSource random;
    for (auto _ : state) {
        preparaelenco(*quiz);
        estraidomande(*quiz, random);
        benchmark::DoNotOptimize(quiz->estratte[25]);
    }
}
BENCHMARK(BM_Draw25)->Unit(benchmark::kMicrosecond);

// Show of the test screen (build, load handler: bank, draw, first question)
// and, with `paint`, the first paint of the whole window as well.
void testStart(benchmark::State &state, bool paint)
{
    BenchProgram program;
    ScreenFlow &flow = program.flow;
    for (auto _ : state) {
        flow.show(ScreenId::Test);
        QWidget *screen = flow.screen(ScreenId::Test);
        // The question as it is wrapped for its label.
        benchmark::DoNotOptimize(screen->findChild<CaptionLabel *>(QStringLiteral("lbldomanda"))->lines());
        if (paint)
            benchmark::DoNotOptimize(screen->grab());

        state.PauseTiming();
        flow.unload(ScreenId::Test);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_TestStart(benchmark::State &state)
{
    testStart(state, false);
    state.SetLabel("target: < 2 ms");
}
BENCHMARK(BM_TestStart)->Unit(benchmark::kMicrosecond);

void BM_TestStartAndFirstPaint(benchmark::State &state)
{
    testStart(state, true);
}
BENCHMARK(BM_TestStartAndFirstPaint)->Unit(benchmark::kMicrosecond);
} // namespace

// The screens after the cover, from their show to the end of their first
// paint: each must appear within a frame.
void BM_ScreenAppears(benchmark::State &state)
{
    const auto id = ScreenId(state.range(0));
    BenchProgram program;
    ScreenFlow &flow = program.flow;
    // The result screen scores a test: give it one.
    flow.show(ScreenId::Test);
    flow.unload(ScreenId::Test);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (auto _ : state) {
        flow.show(id);
        benchmark::DoNotOptimize(flow.screen(id)->grab());

        state.PauseTiming();
        // The registration screen is built once in the program; here it is
        // built afresh each time, which is its slowest appearance.
        flow.unload(id);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.SetLabel("target: < 16 ms");
}
BENCHMARK(BM_ScreenAppears)
        ->ArgName("screen")
        ->Arg(int(ScreenId::Dati))
        ->Arg(int(ScreenId::Risultato))
        ->Unit(benchmark::kMicrosecond);
