// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

// PBKDF2 with HMAC-SHA256 (RFC 8018), from a library that keeps it: Qt's
// own on Linux (QPasswordDigestor), the system's CNG on Windows
// (BCryptDeriveKeyPBKDF2), whose Qt build here has no network module.
namespace PasswordHash {

QByteArray pbkdf2Sha256(QByteArrayView password, QByteArrayView salt, int iterations, int length);

// Equal bytes, in a time that depends on the lengths alone, so that a
// guess's nearness to the stored hash cannot be timed.
bool sameBytes(QByteArrayView a, QByteArrayView b);

} // namespace PasswordHash
