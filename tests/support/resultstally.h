// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// What the results probe's writers left behind, counted row by row: how the
// share's file and the PCs' waiting files hold each row the writers made.
namespace ResultsTally {

// tally FILE WANTED...: each is TAG=N (rows 1..N of writer TAG, each
// exactly once in FILE or a waiting file), TAG~N (at most once: a
// writer killed before its row was safe anywhere) or @PATH (a waiting
// file). Says what it found line by line; 0 when nothing is lost, doubled,
// torn or foreign and the file has one header, at its start.
int tally(const QStringList &counts);

// seed COUNT TAG: COUNT rows for `file` put in this PC's waiting file, as a
// session that could not reach the file leaves them.
int seed(const QString &file, int count, const QString &tag);

} // namespace ResultsTally
