// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/resultsrecord.h"

#include <QByteArray>
#include <QLockFile>
#include <QString>

namespace WaitingRows {
struct Contents;
}

// The results as a CSV file that is only ever appended to: UTF-8 with a
// byte-order mark and a header line when the file is new, then one line per
// test. Every append holds a lock file beside it ("risultati.csv.lock"), so
// copies of the program on several PCs can share one file, and reaches the
// disk before it returns. Rows the file refuses wait in the waiting file on
// this PC (see WaitingRows) and go out ahead of the next ones.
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
    QString takeWaiting(QLockFile &lock, Taken &taken) const;
    QString noteMove(Taken &taken, qint64 start, int rows) const;
    bool settleMove(WaitingRows::Contents &waiting) const;
    void count(const WaitingRows::Contents &waiting);

    QString m_path;
    QByteArray m_header;
    QString m_waitingPath;
    bool m_makeFolder;
    qsizetype m_kept = 0;
    qsizetype m_moved = 0;
    Earlier m_earlier;
};
