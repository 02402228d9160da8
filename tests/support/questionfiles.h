// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/testrules.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Question files for the tests, written as a teacher would: `count`
// different questions with four different answers, the right one moving
// through A..D. GIFT takes eight lines a question (seven and a blank),
// Aiken seven (six and a blank).
namespace QuestionFiles {

inline QByteArray gift(int count, int first = 1)
{
    QByteArray out;
    for (int n = first; n < first + count; ++n) {
        const int key = n % 4;
        out += QStringLiteral("Che cosa fa il comando numero %1?\n{\n").arg(n).toUtf8();
        for (int a = 0; a < TestRules::answersPerQuestion; ++a) {
            out += (a == key ? "=" : "~")
                    + QStringLiteral("Risposta %1 della domanda %2\n").arg(QChar(u'A' + a)).arg(n).toUtf8();
        }
        out += "}\n\n";
    }
    return out;
}

inline QByteArray aiken(int count, int first = 1)
{
    QByteArray out;
    for (int n = first; n < first + count; ++n) {
        out += QStringLiteral("Quale periferica porta il numero %1?\n").arg(n).toUtf8();
        for (int a = 0; a < TestRules::answersPerQuestion; ++a)
            out += QStringLiteral("%1. Periferica %1 del numero %2\n").arg(QChar(u'A' + a)).arg(n).toUtf8();
        out += QStringLiteral("ANSWER: %1\n\n").arg(QChar(u'A' + n % 4)).toUtf8();
    }
    return out;
}

// `bytes` as the file `name` in `dir`; its path.
inline QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace QuestionFiles
