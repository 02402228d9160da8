// SPDX-License-Identifier: GPL-3.0-or-later
// A copy of the program's keeping of a test, alone in a process of its
// own, so that a test can kill it at a chosen system call or run two at
// once:
//   keptprobe save FILE N   claims FILE, keeps a test at position N + 1
//   keptprobe find FILE     claims FILE and says what it holds
//   keptprobe hold FILE N   as save, then holds the file until stdin closes
#include "core/teststate.h"
#include "results/kepttest.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {
TestState::Snapshot at(int passed)
{
    TestState::Snapshot s;
    s.cognome = QStringLiteral("ROSSI");
    s.nome = QStringLiteral("ANNA");
    s.banca = QStringLiteral("interne");
    s.domandesvolte = passed;
    s.msLeft = 600000;
    for (int i = 0; i < TestRules::questionsPerTest; ++i) {
        const auto p = std::size_t(i);
        s.estratte[p] = i + 1;
        s.ordine[p] = {0, 1, 2, 3};
        s.esatte[p] = QuestionSet::interne().domande.at(i).right;
        s.rispostedate[p] = i < passed ? i % 4 : 0;
    }
    return s;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    KeptTest kept(args.at(2));
    if (!kept.claim()) {
        std::printf("problem %s\n", qPrintable(kept.problem()));
        return 1;
    }
    if (args.at(1) == u"find") {
        const KeptTest::Found found = kept.find();
        if (found.test)
            std::printf("found %d\n", found.test->domandesvolte);
        else if (!found.setAside.isEmpty())
            std::printf("aside %s\n", qPrintable(found.why));
        else
            std::printf("none\n");
        return 0;
    }
    if (!kept.save(at(args.value(3).toInt()))) {
        std::printf("problem %s\n", qPrintable(kept.problem()));
        return 1;
    }
    std::printf("saved %s\n", qPrintable(kept.location()));
    std::fflush(stdout);
    if (args.at(1) == u"hold")
        QTextStream(stdin).readAll();
    return 0;
}
