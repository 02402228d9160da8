// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/resultsnotices.h"

#include "results/resultsrecord.h"

namespace ResultsNotices {

QString startText(const ResultsRecord &results)
{
    return QStringLiteral("Impossibile scrivere i risultati in %1: %2")
            .arg(results.location(), results.problem());
}

QString endText(const ResultsRecord &results)
{
    const qsizetype n = results.unwritten();
    const QString what = n == 1 ? QStringLiteral("1 risultato non è stato scritto")
                                : QStringLiteral("%1 risultati non sono stati scritti").arg(n);
    return QStringLiteral("%1 in %2: %3.\n\n"
                          "Riprovare adesso? Con \u00ABNo\u00BB il programma si chiude e %4; "
                          "con \u00ABAnnulla\u00BB si torna alla copertina.")
            .arg(what, results.location(), results.problem(),
                 n == 1 ? QStringLiteral("questo risultato va perso")
                        : QStringLiteral("questi risultati vanno persi"));
}

} // namespace ResultsNotices
