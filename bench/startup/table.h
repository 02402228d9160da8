// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A plain-text table in Markdown's pipe syntax, columns padded to their
// widest cell, so it reads in a terminal and pastes into a README.
class Table
{
public:
    explicit Table(QStringList header);

    void addRow(QStringList cells);
    QString toText() const;

private:
    QStringList m_header;
    QList<QStringList> m_rows;
};
