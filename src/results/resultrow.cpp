// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/resultrow.h"

#include "core/module1.h"
#include "core/punteggio.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace ResultRow {

namespace {
const QChar separator = u';';
const QString lineEnd = QStringLiteral("\r\n");

QString joined(const QStringList &fields)
{
    return fields.join(separator) + lineEnd;
}

// The letter of an answer index as the candidate saw it, top to bottom.
QString letter(qint16 risposta)
{
    if (risposta == -1)
        return QStringLiteral("saltata");
    return QString(QChar(u'A' + risposta));
}
} // namespace

QString header()
{
    QStringList fields{QStringLiteral("Data e ora"),
                       QStringLiteral("Cognome"),
                       QStringLiteral("Nome"),
                       QStringLiteral("Provenienza"),
                       QStringLiteral("Esito"),
                       QStringLiteral("Punteggio"),
                       QStringLiteral("Percentuale"),
                       QStringLiteral("Risposte esatte"),
                       QStringLiteral("Risposte errate"),
                       QStringLiteral("Risposte saltate"),
                       QStringLiteral("Fine del test"),
                       QStringLiteral("Minuti usati")};
    for (int i = 1; i <= Module1::domandePerTest; ++i) {
        fields.append(QStringLiteral("Domanda %1").arg(i));
        fields.append(QStringLiteral("Risposta %1").arg(i));
    }
    fields.append(QStringLiteral("Domande usate"));
    return joined(fields);
}

QString field(const QString &text)
{
    QString out = text;
    if (!out.isEmpty()) {
        switch (out.front().unicode()) {
        case u'=':
        case u'+':
        case u'-':
        case u'@':
        case u'\t':
        case u'\r':
            out.prepend(u'\'');
            break;
        default:
            break;
        }
    }
    const bool quoted
            = out.contains(separator) || out.contains(u'"') || out.contains(u'\r') || out.contains(u'\n');
    if (!quoted)
        return out;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

QString timestamp(const QDateTime &when)
{
    const int offset = when.offsetFromUtc();
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+')
            + QStringLiteral("%1:%2")
                      .arg(minutes / 60, 2, 10, QChar(u'0'))
                      .arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString row(const Module1 &quiz, const Punteggio::Esito &esito, const QDateTime &when)
{
    // The test ended at 0:00 when no minute is left; then only the positions
    // passed were answered in it, as the score counts them.
    const bool scaduto = quiz.minutirimasti == 0;
    const int passate = scaduto ? quiz.domandesvolte : Module1::domandePerTest;
    const int esatte = qRound(esito.numesatte);
    const int errate = (10 * esatte - esito.punteggio) / 5;
    // The file is for a spreadsheet set to Italian, whatever the PC's own
    // settings: the percentage reads as on an Italian screen, "76,00%",
    // which such a spreadsheet takes as the number 0,76 shown as a percentage.
    const QString percentuale = Punteggio::testoPercentuale(Punteggio::percentuale(esito.punteggio),
                                                            QLocale(QLocale::Italian, QLocale::Italy));

    // Only what candidates typed can hold a formula; the figures are ours,
    // and a score of -125 stays a number.
    QStringList fields{timestamp(when),
                       field(quiz.cognome),
                       field(quiz.nome),
                       field(quiz.provenienza.trimmed()),
                       esito.superato ? QStringLiteral("superato") : QStringLiteral("non superato"),
                       QString::number(esito.punteggio),
                       percentuale,
                       QString::number(esatte),
                       QString::number(errate),
                       QString::number(passate - esatte - errate),
                       scaduto ? QStringLiteral("tempo scaduto") : QStringLiteral("25 domande"),
                       QString::number(15 - quiz.minutirimasti)};
    for (int i = 1; i <= Module1::domandePerTest; ++i) {
        if (i > passate) {
            // Not reached before 0:00.
            fields.append(QString());
            fields.append(QString());
            continue;
        }
        fields.append(QString::number(quiz.estratte[i]));
        fields.append(letter(quiz.rispostedate[i]));
    }
    // "interne", or the staff's file by name and the start of its SHA-256.
    fields.append(field(quiz.banca.nome));
    return joined(fields);
}

} // namespace ResultRow
