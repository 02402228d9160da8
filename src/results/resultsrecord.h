// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Where the finished tests are kept for the staff. A row that cannot be
// written now is not lost: it is kept, in order, where the record keeps
// such rows (on this PC's disk when it can, in memory otherwise), and goes
// out ahead of the next row or at the next retry. Nothing here ever shows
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
    // candidate); the reason is then problem(). Rows kept from an earlier
    // session are written too when they can be.
    bool check();

    // Rows still waiting, wherever they are kept.
    qsizetype unwritten() const { return m_waiting.size() + kept(); }
    // Of those, the ones held only in memory, which the end of the program
    // would lose.
    qsizetype onlyInMemory() const { return m_waiting.size(); }
    // Why the last attempt failed, as the system put it; empty after one
    // that succeeded.
    const QString &problem() const { return m_problem; }
    // Where the rows go, as the staff would type it.
    virtual QString location() const = 0;
    // Where rows that cannot be written wait on this PC, as the staff would
    // type it; empty when they can only wait in memory.
    virtual QString waitingLocation() const { return QString(); }

    // What check() found of an earlier session: rows that had waited for
    // this record, how many of them it wrote, and rows that wait for other
    // files (which go out when the program starts with that file).
    struct Earlier
    {
        qsizetype found = 0;
        qsizetype written = 0;
        qsizetype forOtherFiles = 0;
        QStringList otherFiles;
        // Files by the waiting file's name that were not waiting files and
        // were put aside, as the staff would type them: they may hold rows.
        QStringList setAside;
    };
    virtual Earlier earlier() const { return {}; }

    // Why the record's file system cannot be written safely (its appends
    // fail in ways a disk's do not, or its bytes come back other than
    // written), so that rows wait; empty when it can.
    virtual QString unsafeProblem() const { return QString(); }
    // True the first time the record is found unsafe, and only then: the
    // staff are told once per start.
    bool tellUnsafe();

protected:
    // Writes `rows` (whole lines, possibly none) at the end of the record,
    // behind any rows the record keeps itself, all of them or none, and
    // returns an empty string or the reason it failed.
    virtual QString write(const QString &rows) = 0;
    // Opens the record for appending without writing a row.
    virtual QString open() = 0;
    // Takes over rows that write() refused, to keep them somewhere safer
    // than memory; false when it cannot, and they stay in memory.
    virtual bool keep(const QStringList &rows)
    {
        Q_UNUSED(rows);
        return false;
    }
    // Rows the record keeps itself, waiting.
    virtual qsizetype kept() const { return 0; }

private:
    QStringList m_waiting;
    QString m_problem;
    bool m_unsafeTold = false;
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
