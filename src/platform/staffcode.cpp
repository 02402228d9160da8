// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/staffcode.h"

#include "platform/passwordhash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>

#include <array>

namespace StaffCode {

namespace {
// Keeps the staff's code as one line of text and checks typed codes against it. Going out, write()
// draws a random salt, hashed() derives the hash, and format() makes the line that replaces the
// file in one step. Coming back, read() examines the file before trusting its bytes to parse(),
// and matches() repeats the derivation with the salt and rounds found there. An empty salt is the
// shared sign of "no valid code", so a Stored must be filled by parse() or hashed() before it can
// match.
constexpr char scheme[] = "pbkdf2-sha256";
// More rounds than this would keep "Esci" waiting for minutes.
constexpr int mostIterations = 100000000;
// A file of the code is one short line; anything much longer is not one.
constexpr qint64 longestFile = 1024;

QString quoted(const QString &path)
{
    return QStringLiteral("«%1»").arg(QDir::toNativeSeparators(path));
}

QString setAgain()
{
    return QStringLiteral("Impostate di nuovo il codice con: quiz-informatica --imposta-codice");
}
} // namespace

QByteArray format(const Stored &stored)
{
    // Base64 never contains '$', so parse() can split on it and find exactly four parts.
    return QByteArray(scheme) + '$' + QByteArray::number(stored.iterations) + '$' + stored.salt.toBase64()
            + '$' + stored.hash.toBase64() + '\n';
}

Stored parse(QByteArrayView line)
{
    QByteArray text = line.toByteArray();
    // The line feed goes first, so a CRLF ending loses both bytes. Only one line end is taken off.
    if (text.endsWith('\n'))
        text.chop(1);
    if (text.endsWith('\r'))
        text.chop(1);
    const QList<QByteArray> parts = text.split('$');
    if (parts.size() != 4 || parts.at(0) != scheme)
        return {};
    bool ok = false;
    const int rounds = parts.at(1).toInt(&ok);
    // The lower bound is the current default: a line with 599999 rounds is refused. Raising that
    // default therefore makes files written with the old one unreadable until the code is set
    // again.
    if (!ok || rounds < iterations || rounds > mostIterations)
        return {};
    // A bad character gives empty bytes rather than a partial decoding, so the size checks below
    // turn the line down.
    const auto decoded = [](const QByteArray &part) {
        const auto result = QByteArray::fromBase64Encoding(part, QByteArray::AbortOnBase64DecodingErrors);
        return result ? *result : QByteArray();
    };
    Stored stored{decoded(parts.at(2)), rounds, decoded(parts.at(3))};
    // A longer salt is accepted, but the hash must be exactly 32 bytes, the length hashed() asks
    // for.
    if (stored.salt.size() < saltBytes || stored.hash.size() != hashBytes)
        return {};
    return stored;
}

Stored hashed(const QString &code, const QByteArray &salt, int rounds)
{
    // The code is hashed as typed, neither trimmed nor changed in case, so spaces count.
    return {salt, rounds, PasswordHash::pbkdf2Sha256(code.toUtf8(), salt, rounds, hashBytes)};
}

bool matches(const Stored &stored, const QString &code)
{
    if (stored.salt.isEmpty() || stored.hash.size() != hashBytes)
        return false;
    return PasswordHash::sameBytes(hashed(code, stored.salt, stored.iterations).hash, stored.hash);
}

QString problemWithCode(const QString &code)
{
    // write() does not ask this itself; the check belongs before it.
    if (code.isEmpty())
        return QStringLiteral("Il codice non può essere vuoto.");
    return {};
}

QString defaultPath()
{
    // Qt builds this folder from the application's name, which must be set before the call.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
            + QStringLiteral("/codice-chiosco");
}

Reading read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {Reading::Status::Missing,
                {},
                QStringLiteral("Il codice del personale non è impostato (manca %1).").arg(quoted(path))};
    if (!info.isFile())
        return {Reading::Status::Refused,
                {},
                QStringLiteral("%1 non è un file: non vale come codice del personale.").arg(quoted(path))};
#ifndef Q_OS_WIN
    // Windows keeps the user's profile to the user; on POSIX systems the
    // bits say it, and a hash that others can read can be attacked at
    // leisure, one they can write replaced with their own.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther;
    // One bit is enough: mode 640 is refused for the group's read, while the 600 that write() sets
    // passes.
    if (info.permissions() & others)
        return {Reading::Status::Refused,
                {},
                QStringLiteral(
                        "Il file del codice %1 può essere letto o modificato anche da altri utenti, "
                        "che potrebbero indovinare o sostituire il codice: non viene usato. "
                        "Rendetelo leggibile soltanto al proprietario (chmod 600) o impostate di nuovo "
                        "il codice con: quiz-informatica --imposta-codice")
                        .arg(quoted(path))};
#endif
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {Reading::Status::Refused,
                {},
                QStringLiteral("Il file del codice %1 non si può leggere: %2.")
                        .arg(quoted(path), file.errorString())};
    // One byte past the limit tells a file of 1024 bytes, still parsed, from a longer one, without
    // reading all of it.
    const QByteArray text = file.read(longestFile + 1);
    if (text.trimmed().isEmpty())
        return {Reading::Status::Refused,
                {},
                QStringLiteral("Il file del codice %1 è vuoto. %2").arg(quoted(path), setAgain())};
    Stored stored = text.size() > longestFile ? Stored() : parse(text);
    if (stored.salt.isEmpty())
        return {Reading::Status::Refused,
                {},
                QStringLiteral("Il file del codice %1 non contiene un codice valido. %2")
                        .arg(quoted(path), setAgain())};
    return {Reading::Status::Set, stored, {}};
}

QString write(const QString &path, const QString &code)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("%1 è una cartella: il codice non si può scrivere lì.").arg(quoted(path));
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("Impossibile creare la cartella %1.").arg(quoted(info.absolutePath()));
    // Four 32-bit words make the 16 bytes; saltBytes must stay a multiple of four, or the copy
    // below would read past the array.
    std::array<quint32, saltBytes / sizeof(quint32)> words;
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const QByteArray salt(reinterpret_cast<const char *>(words.data()), saltBytes);
    const Stored stored = hashed(code, salt);
    // Checked before the file is opened, so a failed derivation leaves the previous code in force.
    if (stored.hash.size() != hashBytes)
        return QStringLiteral("Il sistema non ha saputo calcolare l'impronta del codice.");
    QSaveFile file(path);
    // The new file is its owner's alone before a byte of it is written.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return QStringLiteral("Impossibile scrivere %1: %2.").arg(quoted(path), file.errorString());
    // The result is not looked at here because QSaveFile remembers a failed write: commit() then
    // fails and the old file stays.
    file.write(format(stored));
    if (!file.commit())
        return QStringLiteral("Impossibile scrivere %1: %2.").arg(quoted(path), file.errorString());
    return {};
}

} // namespace StaffCode
