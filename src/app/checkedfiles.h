// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The question files that passed the whole check on this PC, so that the
// next start on the same file need not lay every text out on the test
// screen again, which is most of what --domande adds to the start. A file
// is known by a key made of its SHA-256 and of everything the layout's
// verdict depends on (the program's version and build, the fonts, the
// screen's scale): change any of them and the file is measured again. The
// keys are kept in a small file in the program's cache folder, replaced
// whole at every change (written beside it, then renamed over it); a file
// that cannot be read, or is not one of ours, counts as holding no key and
// is replaced at the next pass.
class CheckedFiles
{
public:
    explicit CheckedFiles(QString path = defaultPath());

    // "domande verificate.json" in the program's cache folder.
    static QString defaultPath();

    // The key of a file whose bytes have `sha256`, checked where the layout
    // depends on `context` (the fonts' fingerprint and the screen's scale).
    static QByteArray key(const QByteArray &sha256, const QByteArray &context);

    bool contains(const QByteArray &key) const;

    // Records `key`, the newest first; the oldest go beyond a few dozen.
    // Quietly does nothing where the cache cannot be written: the next start
    // only measures again.
    void add(const QByteArray &key) const;

    // So many keys are kept: a school's files of a year, each with its edits.
    static constexpr int kept = 32;

private:
    QList<QByteArray> read() const;

    QString m_path;
};
