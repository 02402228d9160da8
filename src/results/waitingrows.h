// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rows that could not reach their results file yet, kept on this PC's
// own disk ("risultati in attesa.json" in the program's data folder) so that
// neither the end of the program nor a power cut loses them. Each row
// names the file it is for. The file is only ever replaced whole (written
// beside, flushed, then renamed over the old one), so after a kill at any
// instant it holds either the old rows or the new ones, never a part.
//
// A move into a results file leaves a note in it first: the results file,
// and the offset where the moved rows begin there. If the program dies
// after the rows were written but before they were taken out of here, the
// next attempt finds the note, sees those very bytes at that offset and
// takes the rows out instead of writing them twice; if they are not there,
// the rows were never written and go out again. So a row reaches its file
// exactly once, whatever instant a kill comes at. The bytes are looked for
// by their content, not by the file's size, which a network file system
// may give from an old cache.
namespace WaitingRows {

struct Row
{
    QString file; // the results file, absolute
    QString text; // one whole line, its line end included
};

// A move under way: the first `rows` rows for `file` were being appended
// there, beginning at byte `start`.
struct Move
{
    QString file;
    qint64 start = -1;
    int rows = 0;
    // The moved bytes' SHA-256, in hex: the rows found in the file later
    // are those very rows, whatever became of the waiting file meanwhile.
    QString check;
};

struct Contents
{
    QList<Row> rows;
    // Where read() put a file by this name that was not a waiting file
    // (unreadable, or a folder), as the staff would type it; empty if none.
    QString setAside;
    // At most one move per results file.
    QList<Move> moves;
    // Rows for `file`, in the order they were kept.
    QList<Row> rowsFor(const QString &file) const;
    // Takes out the first `count` rows for `file`.
    void takeOut(const QString &file, int count);
    // The move under way into `file`, or none.
    const Move *moveInto(const QString &file) const;
    void setMove(const Move &move);
    void forgetMove(const QString &file);
};

// Reads the file; a missing one holds nothing, and so does one that is not
// a waiting file, or not a file at all (a folder, a pipe): it is renamed
// aside, "….illeggibile-<date>", and kept, since it may hold results.
// False, with the reason, when it cannot be read or put aside.
bool read(const QString &path, Contents &contents, QString &problem);

// Everything put aside beside the file so far, as the staff would type it.
QStringList setAside(const QString &path);

// Removes what a save cut short left beside the file (the new contents,
// written under a name of their own, that never replaced the old). Only
// with the waiting file's lock held, so that no other copy's save is
// under way.
void removeLeftovers(const QString &path);

// Replaces the file with `contents` (or removes it when nothing is left),
// flushed to the disk before it returns.
bool save(const QString &path, const Contents &contents, QString &problem);

// Writes `bytes` as the whole of the file in the same way: beside it,
// flushed, renamed over it, and its folder flushed. A kill at any instant
// leaves the old file or the new one.
bool replaceWhole(const QString &path, const QByteArray &bytes, QString &problem);

// Renames `path` (a file or anything else by that name) aside, to
// "….illeggibile-<date>" beside it, `aside` then naming it as the staff
// would type it; false, with the reason (`why` it went aside in it), when
// it cannot be moved.
bool setFileAside(const QString &path, const QString &why, QString &aside, QString &problem);

// "risultati in attesa.json" in the program's data folder.
QString defaultPath();

} // namespace WaitingRows
