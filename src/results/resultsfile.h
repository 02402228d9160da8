// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/resultsrecord.h"

#include <QByteArray>
#include <QLockFile>
#include <QString>

namespace WaitingRows {
struct Contents;
struct Row;
}
namespace SharedFile {
class Writer;
}

// The results as a CSV file that is only ever appended to: UTF-8 with a
// byte-order mark and a header line when the file is new, then one line per
// test. Every append holds a lock file beside it ("risultati.csv.lock"), so
// copies of the program on several PCs can share one file, writes where it
// found the end by reading, reaches the disk and is read back before it
// counts. Rows the file refuses wait in the waiting file on this PC (see
// WaitingRows) and go out ahead of the next ones; so do rows for a folder
// that is not where it was at start-up (a share gone from its mount point)
// and for a file system whose bytes do not come back as written.
class ResultsFile final : public ResultsRecord
{
public:
    // `waitingPath` empty: refused rows wait in memory only. `makeFolder`:
    // the file's folder is made again whenever it is missing, as the
    // program's own data folder is.
    ResultsFile(const QString &path, const QString &header, const QString &waitingPath = QString(),
                bool makeFolder = false);
    Q_DISABLE_COPY_MOVE(ResultsFile)

    QString location() const override;
    QString unsafeProblem() const override { return m_unsafe; }
    QString waitingLocation() const override;
    Earlier earlier() const override { return m_earlier; }

    // "risultati.csv" in the program's data folder (the folder named after
    // the application, under the user's application data).
    static QString defaultPath();

    // How long an append waits for another copy of the program to finish
    // its own.
    static constexpr int lockWaitMs = 1000;

protected:
    QString write(const QString &rows) override;
    QString open() override;
    bool keep(const QStringList &rows) override;
    qsizetype kept() const override { return m_kept; }

private:
    struct Taken;
    QString appendBytes(const QByteArray &bytes);
    QString writeVerified(SharedFile::Writer &out, const QByteArray &data, qint64 before);
    QString placeProblem(const QString &folder, bool exists);
    QString refused(const SharedFile::Writer &out);
    QString unsafe(const QString &why);
    void notePlace(const QString &folder);
    static QString unreachable();
    QString takeWaiting(QLockFile &lock, Taken &taken) const;
    QString noteMove(Taken &taken, qint64 start, int rows, const QString &check) const;
    bool settleMove(WaitingRows::Contents &waiting) const;
    void count(const WaitingRows::Contents &waiting);
    // The rows as they go into the file, and the fingerprint of bytes.
    static QByteArray joined(const QList<WaitingRows::Row> &rows, qsizetype count);
    static QString fingerprint(const QByteArray &bytes);
    void noteUncertain(WaitingRows::Contents &waiting, const QStringList &rows);

    QString m_path;
    QByteArray m_header;
    QString m_waitingPath;
    bool m_makeFolder;
    qsizetype m_kept = 0;
    qsizetype m_moved = 0;
    Earlier m_earlier;
    // The results folder at start-up, and whether the file was there (or
    // has been made since).
    bool m_placeKnown = false;
    quint64 m_device = 0;
    bool m_existed = false;
    // Why the file cannot be written safely; `m_unsafeStays`: its bytes came
    // back wrong, and nothing more is written to it until the next start.
    QString m_unsafe;
    bool m_unsafeStays = false;
    // The last append's rows when it failed after writing them: where they
    // began, how many of them had waited already, all their bytes, and
    // those of the rows new to the file.
    struct Uncertain
    {
        bool pending = false;
        qint64 start = -1;
        int kept = 0;
        QByteArray written;
        QByteArray fresh;
    };
    Uncertain m_uncertain;
};
