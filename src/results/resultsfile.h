// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/resultsrecord.h"

#include <QByteArray>
#include <QString>

// The results as a CSV file that is only ever appended to: UTF-8 with a
// byte-order mark and a header line when the file is new, then one line per
// test. Every append holds a lock file beside it ("risultati.csv.lock"), so
// copies of the program on several PCs can share one file, and reaches the
// disk before it returns.
class ResultsFile final : public ResultsRecord
{
public:
    ResultsFile(const QString &path, const QString &header);
    Q_DISABLE_COPY_MOVE(ResultsFile)

    QString location() const override;

    // "risultati.csv" in the program's data folder (the folder named after
    // the application, under the user's application data).
    static QString defaultPath();

    // How long an append waits for another copy of the program to finish
    // its own.
    static constexpr int lockWaitMs = 1000;

protected:
    QString write(const QString &rows) override;
    QString open() override;

private:
    QString appendBytes(const QByteArray &bytes);

    QString m_path;
    QByteArray m_header;
};
