// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The screens as the program builds them, on the system's own random source
// and document opener and a real results file in a folder of its own, for
// the benchmarks of whole screens. Message boxes answer Yes at once: a
// benchmark has nobody to read them. No screen is shown yet.
#include "app/program.h"
#include "core/estrazione.h"
#include "core/module1.h"
#include "platform/clockrandomsource.h"
#include "platform/documentopener.h"
#include "results/resultrow.h"
#include "results/resultsfile.h"
#include "screens/screenflow.h"
#include "screens/services.h"
#include "widgets/messagebox.h"

#include <QTemporaryDir>

#include <memory>

// A test as it stands when its 25th position is passed: a fresh draw, the
// answers a mix of right, wrong and skipped, three minutes left.
inline std::unique_ptr<Module1> finishedTest()
{
    auto quiz = std::make_unique<Module1>();
    ClockRandomSource random;
    preparaelenco(*quiz);
    estraidomande(*quiz, random);
    for (int i = 1; i <= 25; ++i)
        quiz->rispostedate[i] = qint16(i % 5 - 1);
    quiz->minutirimasti = 3;
    return quiz;
}

class YesBoxes final : public MessageBoxes
{
public:
    int msgBox(QWidget *, const QString &, Flags, const QString &) override { return Yes; }
};

struct BenchProgram
{
    YesBoxes messages;
    ClockRandomSource random;
    DesktopDocumentOpener documents;
    QTemporaryDir folder;
    ResultsFile results{folder.filePath(QStringLiteral("risultati.csv")), ResultRow::header()};
    Services services{messages, random, documents, results};
    Program program{services, Program::Guard::Off};
    Module1 &quiz = program.state();
    ScreenFlow &flow = program.flow();
};
