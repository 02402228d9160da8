// SPDX-License-Identifier: GPL-3.0-or-later
#include "table.h"

#include <algorithm>

// Gathers rows under a fixed header and lays them out as text only when asked. addRow() fills
// short rows up to the header's length, which toText() relies on to index every row by column;
// toText() measures all cells before it writes the first line.
Table::Table(QStringList header)
    : m_header(std::move(header))
{
}

void Table::addRow(QStringList cells)
{
    // Cells beyond the header's length are stored but never measured or printed.
    while (cells.size() < m_header.size())
        cells.append(QString());
    m_rows.append(std::move(cells));
}

QString Table::toText() const
{
    QList<qsizetype> widths;
    for (const QString &h : m_header)
        widths.append(h.size());
    for (const QStringList &row : m_rows) {
        for (qsizetype c = 0; c < widths.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    }
    const auto line = [&widths](const QStringList &cells) {
        QString text = QStringLiteral("|");
        // With widths 4 and 2, the cells "ab" and "7" give "| ab   | 7  |".
        for (qsizetype c = 0; c < widths.size(); ++c)
            text += u' ' + cells[c].leftJustified(widths[c]) + QStringLiteral(" |");
        return text + u'\n';
    };
    QString text = line(m_header);
    QStringList rule;
    for (qsizetype w : widths)
        rule.append(QString(w, u'-'));
    text += line(rule);
    for (const QStringList &row : m_rows)
        text += line(row);
    return text;
}
