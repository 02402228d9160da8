// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/passwordhash.h"

#ifdef Q_OS_WIN
// bcrypt.h needs the types of windows.h before it.
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on
#else
#include <QCryptographicHash>
#include <QPasswordDigestor>
#endif

namespace PasswordHash {

// On Windows a failure of either system call gives an empty array, never a partly filled key;
// sameBytes finds two empty arrays equal, so a caller tells failure by the size.
QByteArray pbkdf2Sha256(QByteArrayView password, QByteArrayView salt, int iterations, int length)
{
#ifdef Q_OS_WIN
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    // PBKDF2 runs the hash as an HMAC keyed with the password, so the derivation needs a provider
    // opened with the HMAC flag.
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG)
        != 0)
        return {};
    QByteArray key(length, '\0');
    const NTSTATUS status = BCryptDeriveKeyPBKDF2(
            algorithm, reinterpret_cast<PUCHAR>(const_cast<char *>(password.data())), ULONG(password.size()),
            reinterpret_cast<PUCHAR>(const_cast<char *>(salt.data())), ULONG(salt.size()),
            ULONGLONG(iterations), reinterpret_cast<PUCHAR>(key.data()), ULONG(key.size()), 0);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return status == 0 ? key : QByteArray();
#else
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toByteArray(),
                                              salt.toByteArray(), iterations, quint64(length));
#endif
}

bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    // Besides deciding unequal lengths, this keeps b[i] in range below.
    if (a.size() != b.size())
        return false;
    // No early return: every byte is looked at whatever the first differs.
    unsigned char difference = 0;
    // A differing bit stays set through the OR: 0x41 against 0x43 leaves 0x02, whatever equal
    // bytes follow.
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace PasswordHash
