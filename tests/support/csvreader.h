// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads the results file back as a spreadsheet would: fields between ';',
// quoted fields with doubled quotes and line breaks inside, CRLF after every
// line. Anything else is an error, so a torn or interleaved line shows.
#include <QList>
#include <QString>
#include <QStringList>

struct CsvTable
{
    QList<QStringList> rows;
    QString error; // empty when the whole text was well formed
};

inline CsvTable readCsv(const QString &text)
{
    CsvTable table;
    QStringList row;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto fail = [&](const QString &why) {
        table.error
                = QStringLiteral("%1 at character %2 (line %3)").arg(why).arg(i).arg(table.rows.size() + 1);
        return table;
    };
    while (i < n) {
        if (text.at(i) == u'"') {
            ++i;
            for (;;) {
                if (i >= n)
                    return fail(QStringLiteral("unterminated quoted field"));
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
        } else {
            while (i < n && text.at(i) != u';' && text.at(i) != u'\r' && text.at(i) != u'\n') {
                if (text.at(i) == u'"')
                    return fail(QStringLiteral("quote inside an unquoted field"));
                field += text.at(i++);
            }
        }
        if (i >= n)
            return fail(QStringLiteral("no line end after the last line"));
        if (text.at(i) == u';') {
            row.append(field);
            field.clear();
            ++i;
            continue;
        }
        if (text.at(i) != u'\r' || i + 1 >= n || text.at(i + 1) != u'\n')
            return fail(QStringLiteral("line end other than CRLF"));
        row.append(field);
        field.clear();
        table.rows.append(row);
        row.clear();
        i += 2;
    }
    return table;
}
