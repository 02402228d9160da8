// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tests of waiting rows share: a folder of their own with a data
// folder (XDG_DATA_HOME) and a stick, rows of a finished test, the results
// file read back, and the probe process started on the stick's file.
#include "core/module1.h"
#include "core/punteggio.h"
#include "results/resultrow.h"
#include "results/waitingrows.h"
#include "support/csvreader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

inline const QByteArray bom("\xEF\xBB\xBF");

inline QString rowFor(const QString &nome)
{
    Module1 quiz;
    for (int q = 1; q <= quiz.numeroDomande(); ++q)
        quiz.esatte[q] = qint16(q % TestRules::answersPerQuestion);
    for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
        quiz.estratte[i] = qint16(i);
        quiz.rispostedate[i] = quiz.esatte[i];
    }
    quiz.minutirimasti = 4;
    quiz.cognome = QStringLiteral("ATTESA");
    quiz.nome = nome;
    return ResultRow::row(quiz, Punteggio::calcola(quiz), QDateTime::currentDateTime());
}

inline QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rows after the header, read as a spreadsheet would; a torn file
// gives its error as its only row.
inline QList<QStringList> rowsOf(const QString &path)
{
    const QByteArray bytes = contents(path);
    if (!bytes.startsWith(bom))
        return {{QStringLiteral("no byte-order mark")}};
    const CsvTable t = readCsv(QString::fromUtf8(bytes.mid(bom.size())));
    if (!t.error.isEmpty())
        return {{t.error}};
    return t.rows.mid(1);
}

inline QStringList column(const QList<QStringList> &rows, int c)
{
    QStringList out;
    for (const QStringList &row : rows)
        out.append(row.value(c));
    return out;
}

inline QStringList guardedNumbers(int count)
{
    QStringList out;
    for (int n = 1; n <= count; ++n)
        out.append(u'\'' + QString::number(n));
    return out;
}

// The line a process wrote first, once it has.
inline QString firstLine(QProcess &process)
{
    QByteArray said;
    while (!said.contains('\n') && process.waitForReadyRead(30000))
        said += process.readAllStandardOutput();
    return QString::fromUtf8(said).trimmed();
}

class WaitingFolder
{
public:
    QTemporaryDir folder;

    QString dataHome() const { return folder.filePath(QStringLiteral("dati")); }
    QString waitingPath() const
    {
        return dataHome() + QStringLiteral("/Quiz Informatica/risultati in attesa.json");
    }
    QString stick() const { return folder.filePath(QStringLiteral("chiavetta")); }
    QString target() const { return stick() + QStringLiteral("/gara.csv"); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        // What a session keeps of the program goes to the test's folder too.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        return env;
    }

    // The probe with these words on the stick's file.
    void startProbe(QProcess &probe, const QStringList &words,
                    const QProcessEnvironment &extra = QProcessEnvironment()) const
    {
        QProcessEnvironment env = environment();
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(RESULTS_PROBE),
                    words + QStringList{QStringLiteral("--risultati"), target()});
    }

    // The start-up check of a probe that starts after the others.
    QString deliver() const
    {
        QProcess probe;
        startProbe(probe, {QStringLiteral("deliver")});
        if (!probe.waitForFinished(60000))
            return QStringLiteral("probe did not finish");
        return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    }

    // Rows kept for the stick's file, as an earlier session left them.
    void seedWaiting(int count) const
    {
        WaitingRows::Contents waiting;
        for (int n = 1; n <= count; ++n)
            waiting.rows.append({target(), rowFor(QString::number(n))});
        QString problem;
        QVERIFY2(WaitingRows::save(waitingPath(), waiting, problem), qPrintable(problem));
    }
};
