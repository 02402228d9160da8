// SPDX-License-Identifier: GPL-3.0-or-later
// Micro-benchmarks of the work a test start and every question do:
// loading the bank into the quiz state and laying out captions.
#include "app/program.h"
#include "core/module1.h"
#include "core/questionbank.h"
#include "platform/fonts.h"
#include "widgets/captionlayout.h"

#include <QApplication>
#include <QFontMetricsF>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
void BM_LoadBank(benchmark::State &state)
{
    auto quiz = std::make_unique<Module1>();
    for (auto _ : state) {
        caricadomande(quiz->banca, quiz->domande);
        caricarisposte(quiz->banca, quiz->risposte);
        caricaesatte(quiz->banca, quiz->esatte);
        benchmark::DoNotOptimize(quiz->esatte[quiz->numeroDomande()]);
    }
    // What the loaded bank holds in memory: the record plus the texts' storage.
    qsizetype textBytes = 0;
    for (int n = 1; n <= quiz->numeroDomande(); ++n) {
        textBytes += quiz->domande[n].capacity() * qsizetype(sizeof(QChar));
        for (int a = 0; a < TestRules::answersPerQuestion; ++a)
            textBytes += quiz->risposte(n, a).capacity() * qsizetype(sizeof(QChar));
    }
    state.counters["record_bytes"] = double(sizeof(Module1));
    state.counters["text_bytes"] = double(textBytes);
}
BENCHMARK(BM_LoadBank);

// Every caption of the bank as the test screen wraps it.
void BM_WrapWholeBank(benchmark::State &state)
{
    auto quiz = std::make_unique<Module1>();
    caricadomande(quiz->banca, quiz->domande);
    caricarisposte(quiz->banca, quiz->risposte);
    const QFontMetricsF question(Fonts::font(u"Arial", 18));
    const QFontMetricsF answer(Fonts::font(u"Arial", 15.75));
    for (auto _ : state) {
        qsizetype lines = 0;
        for (int n = 1; n <= quiz->numeroDomande(); ++n) {
            lines += CaptionLayout::wrap(CaptionLayout::parse(quiz->domande[n]).shown, question, 537).size();
            for (int a = 0; a < TestRules::answersPerQuestion; ++a)
                lines += CaptionLayout::wrap(CaptionLayout::parse(quiz->risposte(n, a)).shown, answer, 519)
                                 .size();
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_WrapWholeBank)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the screens are widgets
    Program::prepareApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
