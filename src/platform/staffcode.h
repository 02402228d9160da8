// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The staff's code, which lets them out of the kiosk. It is never kept: the
// file holds a random salt and the code's PBKDF2-HMAC-SHA256 hash, on one
// line, "pbkdf2-sha256$ITERATIONS$SALT$HASH" (base64), and only its owner
// may read or write it.
namespace StaffCode {

// OWASP's advice for PBKDF2-HMAC-SHA256 (2023).
inline constexpr int iterations = 600000;
inline constexpr int saltBytes = 16;
inline constexpr int hashBytes = 32;

struct Stored
{
    QByteArray salt;
    int iterations = 0;
    QByteArray hash;
};

// The file's one line, and back; an empty salt when the line is not one.
QByteArray format(const Stored &stored);
Stored parse(QByteArrayView line);

Stored hashed(const QString &code, const QByteArray &salt, int rounds = iterations);
// Whether `code` is the one stored, compared in constant time.
bool matches(const Stored &stored, const QString &code);

// What is wrong with a code the staff chose; empty when it will do.
QString problemWithCode(const QString &code);

// In the program's configuration folder.
QString defaultPath();

struct Reading
{
    enum class Status { Missing, Refused, Set };
    Status status = Status::Missing;
    Stored stored;
    QString problem; // why it is missing or refused, in Italian
};
Reading read(const QString &path);

// Stores a new salt and the hash of `code`, readable by its owner alone,
// replacing any file there. Empty on success, else why not, in Italian.
QString write(const QString &path, const QString &code);

} // namespace StaffCode
