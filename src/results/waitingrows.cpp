// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/waitingrows.h"

#include "platform/diskfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace WaitingRows {

QList<Row> Contents::rowsFor(const QString &file) const
{
    QList<Row> out;
    for (const Row &row : rows) {
        if (row.file == file)
            out.append(row);
    }
    return out;
}

void Contents::takeOut(const QString &file, int count)
{
    for (qsizetype i = 0; i < rows.size() && count > 0;) {
        if (rows.at(i).file == file) {
            rows.removeAt(i);
            --count;
        } else {
            ++i;
        }
    }
}

const Move *Contents::moveInto(const QString &file) const
{
    for (const Move &move : moves) {
        if (move.file == file)
            return &move;
    }
    return nullptr;
}

void Contents::setMove(const Move &move)
{
    forgetMove(move.file);
    moves.append(move);
}

void Contents::forgetMove(const QString &file)
{
    moves.removeIf([&file](const Move &move) { return move.file == file; });
}

namespace {
const QString asideMark = QStringLiteral(".illeggibile-");

bool putAside(const QString &path, Contents &contents, QString &problem, const QString &why)
{
    return setFileAside(path, why, contents.setAside, problem);
}
} // namespace

// Not ours any more (edited by hand, a disk's fault, a folder made by that
// name): it is put aside whole, for the staff to look at, and a new one
// begins, so that it never stands between the rows and their file.
bool setFileAside(const QString &path, const QString &why, QString &aside, QString &problem)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = path + asideMark + stamp;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = path + asideMark + stamp + QStringLiteral("-%1").arg(n);
    // QDir renames folders too, where QFile would copy what it cannot rename.
    if (QDir().rename(path, name)) {
        aside = QDir::toNativeSeparators(name);
        DiskFiles::folderReachesDisk(path);
        return true;
    }
    problem = QStringLiteral("il file %1 è illeggibile (%2) e non si può mettere da parte")
                      .arg(QDir::toNativeSeparators(path), why);
    return false;
}

bool read(const QString &path, Contents &contents, QString &problem)
{
    contents = Contents();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    // A pipe would hold the program for ever, a folder can never be read.
    if (!info.isFile())
        return putAside(path, contents, problem,
                        info.isDir() ? QStringLiteral("è una cartella") : QStringLiteral("non è un file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
        return false;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return putAside(path, contents, problem, error.errorString());
    const QJsonObject top = document.object();
    for (const QJsonValue &value : top.value(u"righe").toArray()) {
        const QJsonObject row = value.toObject();
        contents.rows.append({row.value(u"file").toString(), row.value(u"riga").toString()});
    }
    for (const QJsonValue &value : top.value(u"spostamenti").toArray()) {
        const QJsonObject move = value.toObject();
        contents.moves.append({move.value(u"file").toString(), move.value(u"inizio").toInteger(-1),
                               move.value(u"righe").toInt(), move.value(u"impronta").toString()});
    }
    return true;
}

bool save(const QString &path, const Contents &contents, QString &problem)
{
    if (contents.rows.isEmpty()) {
        // Nothing left: no file, and no note of a move either.
        if (QFile::exists(path) && !QFile::remove(path)) {
            problem = QStringLiteral("impossibile togliere il file %1").arg(QDir::toNativeSeparators(path));
            return false;
        }
        DiskFiles::folderReachesDisk(path);
        return true;
    }
    QJsonArray rows;
    for (const Row &row : contents.rows)
        rows.append(QJsonObject{{QStringLiteral("file"), row.file}, {QStringLiteral("riga"), row.text}});
    QJsonObject top{{QStringLiteral("righe"), rows}};
    QJsonArray moves;
    for (const Move &move : contents.moves) {
        QJsonObject note{{QStringLiteral("file"), move.file},
                         {QStringLiteral("inizio"), move.start},
                         {QStringLiteral("righe"), move.rows}};
        if (!move.check.isEmpty())
            note.insert(QStringLiteral("impronta"), move.check);
        moves.append(note);
    }
    if (!moves.isEmpty())
        top.insert(QStringLiteral("spostamenti"), moves);
    return replaceWhole(path, QJsonDocument(top).toJson(QJsonDocument::Indented), problem);
}

bool replaceWhole(const QString &path, const QByteArray &bytes, QString &problem)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes beside the file and renames it over the old one only
    // when all of it is there, but renames without flushing it first: a power
    // cut could then leave the new name on empty data.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !DiskFiles::reachDisk(file)
        || !file.commit()) {
        problem = file.errorString();
        return false;
    }
    DiskFiles::folderReachesDisk(path);
    return true;
}

QStringList setAside(const QString &path)
{
    const QFileInfo info(path);
    QStringList found;
    const QStringList names = info.dir().entryList(
            {info.fileName() + asideMark + u'*'}, QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString &name : names)
        found.append(QDir::toNativeSeparators(info.dir().filePath(name)));
    return found;
}

void removeLeftovers(const QString &path)
{
    // QSaveFile writes beside the file, under its name and six characters.
    const QFileInfo info(path);
    const QStringList names = info.dir().entryList({info.fileName() + QStringLiteral(".??????")},
                                                   QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        QFile::remove(info.dir().filePath(name));
}

QString defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/risultati in attesa.json");
}

} // namespace WaitingRows
