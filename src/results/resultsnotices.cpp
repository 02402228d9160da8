// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/resultsnotices.h"

#include "results/resultsrecord.h"

#include <QStringList>

namespace ResultsNotices {

namespace {
// Puts together the Italian texts that tell the staff what became of the results: at start-up,
// when the file turns out unsafe to write, and at closing while rows are still unwritten. The
// functions keep no state and take every count, path and reason from the ResultsRecord. atStart()
// runs the record's check before it asks for anything else, then joins the texts that apply; an
// empty string means there is nothing to tell. Singular and plural are chosen for each count,
// since verbs and participles change with it.
QString results(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 risultato") : QStringLiteral("%1 risultati").arg(n);
}
} // namespace

QString atStart(ResultsRecord &record)
{
    const bool opened = record.check();
    QStringList parts;
    // Asked after the check, so that a fault found there is told now. The unsafe warning takes the
    // place of the start text, as both would give the reason the same file cannot be written.
    const QString unsafe = unsafeOnce(record);
    if (!unsafe.isEmpty())
        parts.append(unsafe);
    else if (!opened)
        parts.append(startText(record));
    // Told whether or not the check succeeded: rows may still be waiting, or a waiting file may
    // have been put aside, in either case.
    const QString earlier = earlierText(record);
    if (!earlier.isEmpty())
        parts.append(earlier);
    return parts.join(QStringLiteral("\n\n"));
}

QString startText(const ResultsRecord &results)
{
    // Both values go in with one arg() call, so a "%1" inside a path or a system message is not
    // taken for a placeholder.
    QString text = QStringLiteral("Impossibile scrivere i risultati in %1: %2")
                           .arg(results.location(), results.problem());
    // Only a record with a waiting place can promise that rows are kept on this computer. The
    // added text begins with the full stop that closes the first sentence.
    if (!results.waitingLocation().isEmpty())
        text += QStringLiteral(".\n\nFinché il file non si può scrivere, i risultati dei candidati "
                               "sono conservati su questo computer, in %1, e vanno nel file appena "
                               "si può.")
                        .arg(results.waitingLocation());
    return text;
}

QString earlierText(const ResultsRecord &record)
{
    const ResultsRecord::Earlier earlier = record.earlier();
    QStringList parts;
    // The brackets around the choice matter: without them arg() would fill in only the plural
    // text.
    if (earlier.written > 0)
        parts.append((earlier.written == 1
                              ? QStringLiteral("%1 di una sessione precedente, rimasto in attesa, ora è "
                                               "scritto in %2.")
                              : QStringLiteral("%1 di una sessione precedente, rimasti in attesa, ora sono "
                                               "scritti in %2."))
                             .arg(results(earlier.written), record.location()));
    // With 5 found and 3 written, 2 are still waiting. The difference can fall below zero, as when
    // another copy adds a row after the count: 2 found and 3 written give -1, and nothing is said.
    const qsizetype still = earlier.found - earlier.written;
    if (still > 0)
        parts.append((still == 1
                              ? QStringLiteral("%1 di una sessione precedente è ancora in attesa in %2: "
                                               "va in %3 appena si può scriverlo.")
                              : QStringLiteral("%1 di una sessione precedente sono ancora in attesa in %2: "
                                               "vanno in %3 appena si può scriverlo."))
                             .arg(results(still), record.waitingLocation(), record.location()));
    // The count is of rows, while each file is listed once: three rows for two files give "3
    // risultati" and two paths.
    if (earlier.forOtherFiles > 0)
        parts.append(
                QStringLiteral("In %1 %2 anche %3 per un altro file (%4): %5 in quel file quando il "
                               "programma si avvia con quel file.")
                        .arg(record.waitingLocation(),
                             earlier.forOtherFiles == 1 ? QStringLiteral("c'è") : QStringLiteral("ci sono"),
                             results(earlier.forOtherFiles), earlier.otherFiles.join(QStringLiteral(", ")),
                             earlier.forOtherFiles == 1 ? QStringLiteral("va") : QStringLiteral("vanno")));
    if (earlier.setAside.size() == 1)
        parts.append(QStringLiteral("Un file dei risultati in attesa che il programma non sapeva leggere è "
                                    "stato messo da parte così com'era: %1. Potrebbe contenere risultati di "
                                    "candidati: controllatelo prima di cancellarlo.")
                             .arg(earlier.setAside.first()));
    else if (earlier.setAside.size() > 1)
        parts.append(QStringLiteral("Alcuni file dei risultati in attesa che il programma non sapeva "
                                    "leggere sono stati messi da parte così com'erano: %1. Potrebbero "
                                    "contenere risultati di candidati: controllateli prima di cancellarli.")
                             .arg(earlier.setAside.join(QStringLiteral(", "))));
    return parts.join(QStringLiteral("\n\n"));
}

QString unsafeOnce(ResultsRecord &results)
{
    // The record decides whether the warning is due; the empty string lets atStart() fall back on
    // its other text.
    if (!results.tellUnsafe())
        return QString();
    QString text = QStringLiteral("Attenzione: %1.").arg(results.unsafeProblem());
    // arg() belongs to the second text alone, the only one of the two with a placeholder.
    text += results.waitingLocation().isEmpty()
            ? QStringLiteral("\n\nI risultati dei candidati non vanno in quel file: restano in memoria "
                             "finché il programma è aperto.")
            : QStringLiteral("\n\nI risultati dei candidati non vanno in quel file: sono conservati su "
                             "questo computer, in %1, e vanno nel file al prossimo avvio del programma, se "
                             "allora si può scrivere.")
                      .arg(results.waitingLocation());
    text += QStringLiteral("\n\nSuccede con una cartella condivisa aperta dal gestore dei file o con "
                           "smbnetfs: montate la condivisione con il client SMB del sistema (CIFS su Linux, "
                           "la condivisione di Windows) e riavviate il programma.");
    return text;
}

QString endText(const ResultsRecord &results)
{
    const qsizetype n = results.unwritten();
    const QString what = n == 1 ? QStringLiteral("1 risultato non è stato scritto")
                                : QStringLiteral("%1 risultati non sono stati scritti").arg(n);
    // Rows are said to be kept only when none is in memory alone and there is a waiting place to
    // name; otherwise the text below warns of the loss. Both texts give «No» and «Annulla» a
    // meaning, so whoever shows them must offer those answers and act on them accordingly.
    if (results.onlyInMemory() == 0 && !results.waitingLocation().isEmpty())
        return QStringLiteral("%1 in %2: %3.\n\n"
                              "%4 su questo computer, in %5, e %6 in %2 appena si può: alla prossima "
                              "prova, alla chiusura o al prossimo avvio del programma.\n\n"
                              "Riprovare adesso? Con \u00ABNo\u00BB il programma si chiude e %7 in "
                              "attesa; con \u00ABAnnulla\u00BB si torna alla copertina.")
                .arg(what, results.location(), results.problem(),
                     n == 1 ? QStringLiteral("È conservato") : QStringLiteral("Sono conservati"),
                     results.waitingLocation(), n == 1 ? QStringLiteral("va") : QStringLiteral("vanno"),
                     n == 1 ? QStringLiteral("resta") : QStringLiteral("restano"));
    return QStringLiteral("%1 in %2: %3.\n\n"
                          "Riprovare adesso? Con \u00ABNo\u00BB il programma si chiude e %4; "
                          "con \u00ABAnnulla\u00BB si torna alla copertina.")
            .arg(what, results.location(), results.problem(),
                 n == 1 ? QStringLiteral("questo risultato va perso")
                        : QStringLiteral("questi risultati vanno persi"));
}

} // namespace ResultsNotices
