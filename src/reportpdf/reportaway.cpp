// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportpdf/reportaway.h"

#include "reportpdf/reportpages.h"

#include <algorithm>

namespace ReportAway {

// Picks the rows whose count of switches is above zero and reports them as a sentence and a table.
// The sign of uscite carries the meaning throughout: negative is not known, 0 is never left,
// positive is how often. section prints the sentence from summary, then the table if whoLeft finds
// someone.
QList<ResultsReader::Row> whoLeft(const QList<ResultsReader::Row> &rows)
{
    QList<ResultsReader::Row> left;
    std::copy_if(rows.cbegin(), rows.cend(), std::back_inserter(left),
                 [](const ResultsReader::Row &r) { return r.uscite > 0; });
    return left;
}

QString summary(const QList<ResultsReader::Row> &rows)
{
    // Rows with counts 2, 0 and -1 give seen 2 and left 1: one candidate out of two, and one row
    // for which it is not known.
    const qsizetype seen = std::count_if(rows.cbegin(), rows.cend(),
                                         [](const ResultsReader::Row &r) { return r.uscite >= 0; });
    const qsizetype left = whoLeft(rows).size();
    if (seen == 0)
        return QStringLiteral("Le righe non dicono se i candidati sono usciti dal test (sessione Wayland, o "
                              "file di una versione precedente).");
    QString text = left == 0
            ? QStringLiteral("Nessun candidato è uscito dal test per un'altra finestra.")
            : QStringLiteral("%1 %2 su %3 %4 dal test per un'altra finestra almeno una volta.")
                      .arg(left)
                      .arg(left == 1 ? QStringLiteral("candidato") : QStringLiteral("candidati"))
                      .arg(seen)
                      .arg(left == 1 ? QStringLiteral("è uscito") : QStringLiteral("sono usciti"));
    if (seen < rows.size())
        text += QStringLiteral(" Per %1 righe non si sa.").arg(rows.size() - seen);
    return text;
}

void section(ReportPages &pages, const QList<ResultsReader::Row> &rows)
{
    pages.skip(4 * pages.millimetre());
    pages.paragraph(QStringLiteral("Uscite dal test"), pages.font(13, true));
    pages.paragraph(summary(rows), pages.font(9));
    const QList<ResultsReader::Row> left = whoLeft(rows);
    if (left.isEmpty())
        return;
    const QList<ReportPages::Column> columns{{0.25}, {0.25}, {0.2, true}, {0.3, true}};
    const QStringList head{QStringLiteral("Cognome"), QStringLiteral("Nome"),
                           QStringLiteral("Uscite dal test"), QStringLiteral("Secondi fuori dal test")};
    const QFont bold = pages.font(9, true);
    pages.row(columns, head, bold, true);
    for (const ResultsReader::Row &r : left) {
        // Without 12 mm left on the page the table goes on overleaf, where the head is drawn again
        // so that the columns stay named.
        if (pages.y() + 12 * pages.millimetre() > pages.area().bottom()) {
            pages.newPage();
            pages.row(columns, head, bold, true);
        }
        // Unknown seconds are left blank, since a 0 would read as a measured time.
        pages.row(columns,
                  {r.cognome, r.nome, QString::number(r.uscite),
                   r.secondiFuori >= 0 ? QString::number(r.secondiFuori) : QString()},
                  pages.font(9));
    }
}

} // namespace ReportAway
