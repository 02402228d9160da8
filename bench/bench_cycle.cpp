// SPDX-License-Identifier: GPL-3.0-or-later
// The result's arithmetic, one click on an answer, and what an afternoon of
// candidates does to the program's memory.
#include "benchprogram.h"

#include "core/estrazione.h"
#include "core/module1.h"
#include "core/punteggio.h"
#include "core/randomsource.h"
#include "screens/frmtest.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "screens/screens.h"
#include "support/answering.h"
#include "widgets/captionlabel.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <benchmark/benchmark.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <memory>

namespace {
// Heap in use by this process, in kilobytes (0 without glibc). Unlike the
// resident size it does not depend on what earlier benchmarks left in the
// allocator's arenas.
double heapKb()
{
#ifdef __GLIBC__
    return double(mallinfo2().uordblks) / 1024;
#else
    return 0;
#endif
}

// Resident memory of this process, in kilobytes (0 where /proc is missing).
double residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * 4 : 0;
}

void BM_Scoring(benchmark::State &state)
{
    const auto quiz = finishedTest();
    for (auto _ : state) {
        const Punteggio::Esito esito = Punteggio::calcola(*quiz);
        benchmark::DoNotOptimize(
                Punteggio::testoPercentuale(Punteggio::percentuale(esito.punteggio), QLocale()));
    }
    state.SetLabel("target: part of a test end");
}
BENCHMARK(BM_Scoring)->Unit(benchmark::kMicrosecond);

// The program with its cover on view, and a whole candidate through it.
struct Program : BenchProgram
{
    Program() { flow.show(ScreenId::Copertina); }

    void candidate()
    {
        flow.screen(ScreenId::Copertina)->findChild<QPushButton *>(QStringLiteral("cmdavanti"))->click();
        Screen *dati = flow.screen(ScreenId::Dati);
        dati->findChild<QLineEdit *>(QStringLiteral("txtcognome"))->setText(QStringLiteral("Rossi"));
        dati->findChild<QPushButton *>(QStringLiteral("cmdavanti"))->click();
        auto *test = static_cast<frmtest *>(flow.screen(ScreenId::Test));
        Answering::answer(*test, TestRules::questionsPerTest,
                          [](int position) { return position % TestRules::answersPerQuestion; });
        flow.screen(ScreenId::Risultato)->findChild<QPushButton *>(QStringLiteral("cmdritorna"))->click();
        // What the event loop does between two candidates: paints, and
        // deletes the screens that were unloaded.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// From a mouse press on an answer label to the end of the repaint it
// causes: the highlight moves, "Conferma" changes, the focus follows.
void BM_ClickAnswer(benchmark::State &state)
{
    Program program;
    program.flow.show(ScreenId::Test);
    program.flow.hide(ScreenId::Copertina);
    Screen *test = program.flow.screen(ScreenId::Test);
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        auto *label = test->findChild<CaptionLabel *>(
                QStringLiteral("lblrisposta(%1)").arg(i++ % TestRules::answersPerQuestion));
        const QPointF inside(20, 20);
        QMouseEvent press(QEvent::MouseButtonPress, inside, label->mapToGlobal(inside), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, inside, label->mapToGlobal(inside), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &press);
        QApplication::sendEvent(label, &release);
        // Paints what the click made dirty, as the event loop would next.
        QCoreApplication::processEvents();
    }
    state.SetLabel("target: < 1 ms");
}
BENCHMARK(BM_ClickAnswer)->Unit(benchmark::kMicrosecond);

// Memory after one candidate and after a thousand more: the heap in use,
// and the resident size.
void BM_AfternoonMemory(benchmark::State &state)
{
    for (auto _ : state) {
        Program program;
        program.candidate();
        const double heapAfterOne = heapKb();
        const double rssAfterOne = residentKb();
        for (int n = 1; n <= 1000; ++n)
            program.candidate();
        state.counters["heap_after_1_kb"] = heapAfterOne;
        state.counters["heap_after_1001_kb"] = heapKb();
        state.counters["heap_growth_kb"] = heapKb() - heapAfterOne;
        state.counters["rss_after_1_kb"] = rssAfterOne;
        state.counters["rss_after_1001_kb"] = residentKb();
    }
    state.SetLabel("target: no growth");
}
BENCHMARK(BM_AfternoonMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
