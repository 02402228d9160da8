// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Where the finished tests are kept for the staff. A row that cannot be
// written now is not lost: it waits in memory, in order, and goes out with
// the next row or the next retry, ahead of it. Nothing here ever shows
// anything to a candidate; the staff learn of a problem from the cover.
class ResultsRecord
{
public:
    virtual ~ResultsRecord() = default;

    // Queues `row` (one whole line, its line end included) behind the rows
    // still waiting and tries to write them all.
    void append(const QString &row);
    // Tries again to write the rows still waiting; true when none is left.
    bool retry();
    // Whether the record can be written now (at start-up, before the first
    // candidate); the reason is then problem().
    bool check();

    qsizetype unwritten() const { return m_waiting.size(); }
    // Why the last attempt failed, as the system put it; empty after one
    // that succeeded.
    const QString &problem() const { return m_problem; }
    // Where the rows go, as the staff would type it.
    virtual QString location() const = 0;

protected:
    // Writes `rows` (whole lines) at the end of the record, all of them or
    // none, and returns an empty string or the reason it failed.
    virtual QString write(const QString &rows) = 0;
    // Opens the record for appending without writing a row.
    virtual QString open() = 0;

private:
    QStringList m_waiting;
    QString m_problem;
};

// The record switched off: rows go nowhere, and nothing waits.
class NoResultsRecord final : public ResultsRecord
{
public:
    QString location() const override { return QString(); }

protected:
    QString write(const QString &) override { return QString(); }
    QString open() override { return QString(); }
};
