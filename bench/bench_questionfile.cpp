// SPDX-License-Identifier: GPL-3.0-or-later
// Micro-benchmarks of the staff's question files: what --domande adds to the
// start-up for the built-in bank written out as GIFT (read from disk, checked
// whole, laid out on the test screen's labels at 96 and 120 dpi), and the
// check of a file of 5,000 questions, written by hand or exported by Moodle
// as GIFT and as Moodle XML (HTML in every text). Targets: 5 ms and 1 s.
#include "app/checkedfiles.h"
#include "app/questionoptions.h"
#include "core/giftwriter.h"
#include "core/questionfile.h"
#include "support/moodleexport.h"
#include "widgets/questionfit.h"
#include "widgets/richtext.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// Five thousand questions of the lengths a teacher writes: a question on two
// lines, answers of one and two lines.
QByteArray fiveThousand()
{
    QByteArray out;
    for (int n = 1; n <= 5000; ++n) {
        out += QStringLiteral(
                       "::D%1:: Domanda %1: quale tra le seguenti affermazioni sul componente numero %1 è "
                       "corretta?\n{\n")
                       .arg(n)
                       .toUtf8();
        for (int a = 0; a < TestRules::answersPerQuestion; ++a) {
            out += (a == n % 4 ? "\t=" : "\t~")
                    + QStringLiteral("La risposta %1 della domanda %2%3\n")
                              .arg(QChar(u'A' + a))
                              .arg(n)
                              .arg(a % 2 ? QStringLiteral(", che descrive il componente e il suo uso tipico")
                                         : QString())
                              .toUtf8();
        }
        out += "}\n\n";
    }
    return out;
}

void report(benchmark::State &state, const QuestionFile::Outcome &outcome)
{
    if (!outcome.ok())
        state.SkipWithError(qPrintable(outcome.errors.first().text()));
    state.counters["questions"] = double(outcome.set.size());
}

// The built-in bank written out as GIFT into `dir`; the file's path.
QString writeBuiltInBank(benchmark::State &state, const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("interne.gift"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(GiftWriter::write(QuestionSet::interne())) < 0)
        state.SkipWithError("cannot write the file");
    return path;
}

// All that --domande does before the cover, the fit's fonts and metrics
// included.
void BM_StartUp_BuiltInBankFromItsGiftFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writeBuiltInBank(state, dir);
    QuestionFile::Outcome outcome;
    for (auto _ : state) {
        outcome = QuestionFile::load(path, QuestionFit::forTestScreen(), RichText::reader());
        benchmark::DoNotOptimize(outcome.set.domande.data());
    }
    report(state, outcome);
}
BENCHMARK(BM_StartUp_BuiltInBankFromItsGiftFile)->Unit(benchmark::kMillisecond);

// The same at every start after the first: the file is known to the cache
// of checked files, so nothing is laid out; the fonts' fingerprint included.
void BM_StartUp_BuiltInBankCheckedBefore(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writeBuiltInBank(state, dir);
    const CheckedFiles checked(dir.filePath(QStringLiteral("cache/domande verificate.json")));
    const auto measure = [] { return QuestionFit::forTestScreen(); };
    QuestionFile::Outcome outcome
            = QuestionOptions::checkForEvent(path, checked, QuestionOptions::layoutContext, measure);
    for (auto _ : state) {
        outcome = QuestionOptions::checkForEvent(path, checked, QuestionOptions::layoutContext, measure);
        benchmark::DoNotOptimize(outcome.set.domande.data());
    }
    report(state, outcome);
}
BENCHMARK(BM_StartUp_BuiltInBankCheckedBefore)->Unit(benchmark::kMillisecond);

void BM_Check5000Questions(benchmark::State &state)
{
    const QByteArray bytes = fiveThousand();
    const QuestionCheck::Fit fit
            = state.range(0) != 0 ? QuestionFit::forTestScreen() : QuestionCheck::anyLength();
    QuestionFile::Outcome outcome;
    for (auto _ : state) {
        outcome = QuestionFile::fromBytes(bytes, QStringLiteral("cinquemila.gift"), fit, RichText::reader());
        benchmark::DoNotOptimize(outcome.set.domande.data());
    }
    report(state, outcome);
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_Check5000Questions)->ArgName("fit")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace

namespace {
// Moodle's default export of a bank of 5,000: every text an HTML paragraph,
// penalties on the wrong answers, the fit of the test screen.
void BM_CheckMoodleExport5000(benchmark::State &state)
{
    const bool xml = state.range(0) != 0;
    const QList<MoodleExport::Question> bank = MoodleExport::bank(5000);
    const QByteArray bytes = xml ? MoodleExport::xml(bank) : MoodleExport::gift(bank);
    const QuestionCheck::Fit fit = QuestionFit::forTestScreen();
    const QuestionText::Reader reader = RichText::reader();
    QuestionFile::Outcome outcome;
    for (auto _ : state) {
        outcome = QuestionFile::fromBytes(bytes, QStringLiteral("moodle"), fit, reader);
        benchmark::DoNotOptimize(outcome.set.domande.data());
    }
    report(state, outcome);
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_CheckMoodleExport5000)->ArgName("xml")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
