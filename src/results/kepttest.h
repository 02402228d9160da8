// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/teststate.h"

#include <QString>

#include <memory>
#include <optional>

class QLockFile;

// The test in progress kept on this PC's disk ("prova in corso.json" in the
// program's data folder, beside the waiting file), from the first question
// on screen until its row is written, so that a crash, a kill, a power cut
// or a logout loses nothing of it. Each save replaces the file whole, the
// waiting file's way: a kill at any instant leaves the last step or the one
// before, never a part.
//
// Each copy of the program running on the PC holds a lock on a file of its
// own for as long as it runs ("prova in corso.json", "prova in corso
// 2.json" ... for a second copy at once), so two copies never take up or
// overwrite each other's test. A lock left by a copy that died is taken
// over; the file it left then is offered at the start.
class KeptTest
{
public:
    // `path`: the first copy's file; the others' are numbered beside it.
    explicit KeptTest(const QString &path);
    ~KeptTest();
    Q_DISABLE_COPY_MOVE(KeptTest)

    // Takes a file for this copy: the first free one that holds a test, or
    // else the first free one. False, with problem(), when none can be had
    // (a folder that cannot be written, every file held by another copy).
    bool claim();

    // What the start finds in this copy's file. A file that is no kept test
    // (cut short, edited, of another version, a folder, a link) is renamed
    // aside, named in `setAside`, with `why`; it never stops the start.
    struct Found
    {
        std::optional<TestState::Snapshot> test;
        QString setAside;
        QString why;
        QString problem; // one that could not even be put aside
    };
    Found find();

    // Replaces the kept test with `snapshot`, on the disk when it returns.
    bool save(const TestState::Snapshot &snapshot);
    // The test's row is written: nothing is kept any more.
    void remove();

    // The test the staff chose to take up, until its screen takes it.
    void resumeWith(const TestState::Snapshot &snapshot) { m_resume = snapshot; }
    std::optional<TestState::Snapshot> takeResume() { return std::exchange(m_resume, std::nullopt); }

    // The file of this copy, as the staff would type it; empty before claim().
    QString location() const;
    const QString &problem() const { return m_problem; }

    // "prova in corso.json" in the program's data folder.
    static QString defaultPath();
    // How many copies of the program at once can each keep a test.
    static constexpr int copiesAtMost = 8;

private:
    QString slotPath(int slot) const;

    QString m_first;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    std::optional<TestState::Snapshot> m_resume;
    QString m_problem;
};
