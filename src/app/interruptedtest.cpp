// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/interruptedtest.h"

#include "core/module1.h"
#include "core/punteggio.h"
#include "core/teststate.h"
#include "results/kepttest.h"
#include "results/resultrow.h"
#include "results/resultsrecord.h"
#include "widgets/messagebox.h"

#include <QDateTime>

namespace InterruptedTest {

// Settles a test left unfinished by an earlier run, before the first screen comes up. offer()
// looks for the kept test, tells the staff of a file that cannot be used, and asks what to do with
// a test it finds. The answer leads to resumeWith(), to close(), which turns the snapshot into a
// results row, or to leaving with nothing changed. The Outcome tells the caller what to show next.
QString text(const TestState::Snapshot &test)
{
    // Trimming drops the joining space when one name is missing, and leaves nothing when both are.
    QString who = (test.cognome + u' ' + test.nome).trimmed();
    if (who.isEmpty())
        who = QStringLiteral("un candidato senza nome");
    // The count is of questions already done, so with 4 done the box says question 5.
    return QStringLiteral("Il test di %1 si è interrotto alla domanda %2 di %3, con %4 di tempo rimasto.")
            .arg(who)
            .arg(test.domandesvolte + 1)
            .arg(TestRules::questionsPerTest)
            .arg(TestState::timeLeft(test.msLeft));
}

// The row is appended before the kept test is removed, so a stop between the two leaves the test
// on offer instead of losing it.
void close(const TestState::Snapshot &test, KeptTest &kept, ResultsRecord &results)
{
    const Module1 quiz = TestState::closing(test);
    // The row carries the time of closing, not that of the interruption.
    results.append(ResultRow::closedRow(quiz, Punteggio::calcola(quiz, quiz.domandesvolte),
                                        QDateTime::currentDateTime()));
    // While rows are still held only in memory the kept test stays, since its row may not be on
    // the disk yet.
    if (results.onlyInMemory() == 0)
        kept.remove();
}

Outcome offer(KeptTest &kept, MessageBoxes &boxes, ResultsRecord &results, const Module1 &quiz)
{
    if (kept.location().isEmpty()) {
        boxes.msgBox(nullptr,
                     QStringLiteral("I test in corso non si possono conservare su questo PC (%1): dopo "
                                    "un'interruzione andrebbero ripetuti. Il programma continua.")
                             .arg(kept.problem()),
                     MessageBoxes::OkOnly | MessageBoxes::Information, title);
        return Outcome::Nothing;
    }
    const KeptTest::Found found = kept.find();
    if (!found.setAside.isEmpty()) {
        boxes.msgBox(nullptr,
                     QStringLiteral("Il file del test in corso non si può usare (%1). È stato messo da parte "
                                    "come %2; il programma continua.")
                             .arg(found.why, found.setAside),
                     MessageBoxes::OkOnly | MessageBoxes::Information, title);
    } else if (!found.problem.isEmpty()) {
        boxes.msgBox(nullptr,
                     QStringLiteral("Il file del test in corso %1 non si può leggere (%2); il programma "
                                    "continua.")
                             .arg(kept.location(), found.problem),
                     MessageBoxes::OkOnly | MessageBoxes::Information, title);
    }
    // The notices above do not end the function: whether there is a test to offer is decided here
    // alone.
    if (!found.test)
        return Outcome::Nothing;
    const TestState::Snapshot &test = *found.test;
    if (const QString why = TestState::against(test, quiz.banca); !why.isEmpty()) {
        const int reply = boxes.choose(
                nullptr,
                text(test)
                        + QStringLiteral("\n\nNon si può riprendere: %1. Per riprenderlo uscite e avviate il "
                                         "programma con le sue domande.\n\n«Chiudi il test» scrive ora la "
                                         "sua riga nei risultati con le risposte date finora.")
                                  .arg(why),
                title, QStringLiteral("&Chiudi il test"), QStringLiteral("&Esci"));
        // Any reply but the first button leaves the kept test untouched, for a start with the
        // right questions.
        if (reply != MessageBoxes::Yes)
            return Outcome::Leave;
        close(test, kept, results);
        return Outcome::Closed;
    }
    // Here any reply but "Riprendi" closes the test and writes its row.
    const int reply = boxes.choose(
            nullptr,
            text(test)
                    + QStringLiteral("\n\n«Riprendi» riporta il candidato a quella domanda, con le stesse "
                                     "domande e lo stesso tempo.\n«Chiudi il test» lo finisce così com'è: "
                                     "la sua riga va nei risultati con le risposte date finora."),
            title, QStringLiteral("&Riprendi"), QStringLiteral("&Chiudi il test"));
    if (reply == MessageBoxes::Yes) {
        kept.resumeWith(test);
        return Outcome::Resume;
    }
    close(test, kept, results);
    return Outcome::Closed;
}

} // namespace InterruptedTest
