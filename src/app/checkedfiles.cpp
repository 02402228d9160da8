// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/checkedfiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// Names what the file holds; another layout of it is not read.
const QString kind = QStringLiteral("quiz-informatica domande verificate 1");
// A file of 32 keys is about 2.5 KB; anything much larger is not ours.
constexpr qint64 bytesAtMost = 64 * 1024;
} // namespace

CheckedFiles::CheckedFiles(QString path)
    : m_path(std::move(path))
{
}

QString CheckedFiles::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
            + QStringLiteral("/domande verificate.json");
}

QByteArray CheckedFiles::key(const QByteArray &sha256, const QByteArray &context)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(kind.toUtf8() + '\n');
    // Another release, or another build of this one, may measure
    // otherwise: the executable's size and time tell a rebuild.
    hash.addData(QCoreApplication::applicationVersion().toUtf8() + '\n');
    const QFileInfo program(QCoreApplication::applicationFilePath());
    hash.addData(QByteArray::number(program.size()) + ' '
                 + QByteArray::number(program.lastModified().toMSecsSinceEpoch()) + '\n');
    hash.addData(sha256);
    hash.addData(context);
    return hash.result().toHex();
}

QList<QByteArray> CheckedFiles::read() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > bytesAtMost)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("tipo")).toString() != kind)
        return {};
    QList<QByteArray> keys;
    const QJsonArray listed = root.value(QStringLiteral("chiavi")).toArray();
    for (const QJsonValue &value : listed) {
        const QByteArray key = value.toString().toLatin1();
        if (key.size() == 64 && !keys.contains(key))
            keys.append(key);
    }
    return keys;
}

bool CheckedFiles::contains(const QByteArray &key) const
{
    return read().contains(key);
}

void CheckedFiles::add(const QByteArray &key) const
{
    QList<QByteArray> keys = read();
    keys.removeAll(key);
    keys.prepend(key);
    QJsonArray listed;
    for (qsizetype i = 0; i < keys.size() && i < kept; ++i)
        listed.append(QString::fromLatin1(keys.at(i)));
    const QJsonObject root{{QStringLiteral("tipo"), kind}, {QStringLiteral("chiavi"), listed}};

    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return;
    // A start that is killed while writing leaves the old file, or none.
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    file.commit();
}
