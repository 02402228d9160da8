// SPDX-License-Identifier: GPL-3.0-or-later
// Rows that may be in the results file already: those of a move cut short,
// and those whose write could not be confirmed, found again by their bytes.
#include "results/resultsfile.h"

#include "results/resultrow.h"
#include "results/resultsbytes.h"
#include "results/waitingrows.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <utility>

// The rows as they go into the file: guarded again, since the waiting file
// is plain text that anyone may have edited since the rows were made.
QByteArray ResultsFile::joined(const QList<WaitingRows::Row> &rows, qsizetype count)
{
    QByteArray out;
    for (qsizetype i = 0; i < count && i < rows.size(); ++i)
        out += ResultRow::guarded(rows.at(i).text).toUtf8();
    return out;
}

QString ResultsFile::fingerprint(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A move into this file that was under way when the program last stopped:
// when the file holds the moved rows' very bytes (where the move began, or
// anywhere, should the end it found have been wrong), they were written and
// only their taking out was missing; otherwise they were never written, and
// they go out again. The bytes are checked against the note's fingerprint
// first: rows that are not those moved are never taken out for them. True
// when the waiting rows changed.
bool ResultsFile::settleMove(WaitingRows::Contents &waiting) const
{
    const WaitingRows::Move *move = waiting.moveInto(m_path);
    if (!move)
        return false;
    const QList<WaitingRows::Row> rows = waiting.rowsFor(m_path);
    const int moved = move->rows;
    if (moved > 0 && moved <= rows.size()) {
        const QByteArray bytes = joined(rows, moved);
        const bool same = move->check.isEmpty() || move->check == fingerprint(bytes);
        if (same
            && (ResultsBytes::holdsAt(m_path, move->start, bytes)
                || ResultsBytes::holdsAnywhere(m_path, bytes)))
            waiting.takeOut(m_path, moved);
    }
    waiting.forgetMove(m_path);
    return true;
}

// Rows that went to the file but could not be seen there after (the write
// or its read-back failed) may be in it or not. They wait under a note of
// their move, as rows do while a move is under way: the next attempt looks
// for their bytes in the file, and writes only those it does not find.
void ResultsFile::noteUncertain(WaitingRows::Contents &waiting, const QStringList &rows)
{
    const Uncertain was = std::exchange(m_uncertain, Uncertain());
    if (!was.pending || rows.join(QString()).toUtf8() != was.fresh)
        return;
    const WaitingRows::Move *move = waiting.moveInto(m_path);
    if ((move ? move->rows : 0) != was.kept || (move && move->start != was.start))
        return;
    const qsizetype n = was.kept + rows.size();
    const QByteArray bytes = joined(waiting.rowsFor(m_path), n);
    if (bytes != was.written)
        return;
    waiting.setMove({m_path, was.start, int(n), fingerprint(bytes)});
}
