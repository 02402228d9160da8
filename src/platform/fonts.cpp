// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QResource>

#ifdef QUIZ_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <thread>
#endif

namespace {
// Where Linux distributions install the two families' files, and where the
// build looks for the files it embeds. Other systems have no such folders,
// and so always use the embedded faces.
QStringList systemFilesFor(const QString &file)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    static const char *const folders[]
            = {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/opentype/dancingscript",
               "/usr/share/fonts/truetype/dancingscript", "/usr/share/fonts/TTF", "/usr/share/fonts/OTF"};
    QStringList files;
    for (const char *folder : folders)
        files.append(QLatin1StringView(folder) + u'/' + file);
    return files;
#else
    Q_UNUSED(file);
    return {};
#endif
}

#ifndef QUIZ_SYSTEM_FONTS
Fonts::EmbeddedFace embedded(const QString &file)
{
    return {QStringLiteral(":/fonts/") + file, systemFilesFor(file)};
}
#endif

#ifdef QUIZ_HAVE_FONTCONFIG
// The thread that reads the font configuration ahead; it is always waited
// for, at the latest when the program ends.
struct ConfigReader
{
    std::thread thread;
    ~ConfigReader()
    {
        if (thread.joinable())
            thread.join();
    }
};

ConfigReader &configReader()
{
    static ConfigReader reader;
    return reader;
}
#endif

bool systemHas(const Fonts::EmbeddedFace &face)
{
    const qint64 size = QResource(face.resource).uncompressedSize();
    for (const QString &file : face.systemFiles) {
        const QFileInfo info(file);
        if (info.isFile() && info.size() == size)
            return true;
    }
    return false;
}
} // namespace

QList<Fonts::EmbeddedFace> Fonts::embeddedFaces()
{
#ifdef QUIZ_SYSTEM_FONTS
    // Built to use the system's faces (QUIZ_EMBED_FONTS=OFF): its package
    // depends on theirs, and the font configuration finds them.
    return {};
#else
    return {embedded(QStringLiteral("LiberationSans-Regular.ttf")),
            embedded(QStringLiteral("LiberationSans-Bold.ttf")),
            embedded(QStringLiteral("DancingScript-Regular.otf")),
            embedded(QStringLiteral("DancingScript-Bold.otf"))};
#endif
}

QStringList Fonts::registerMissing(const QList<EmbeddedFace> &faces)
{
    QStringList registered;
    for (const EmbeddedFace &face : faces) {
        if (systemHas(face))
            continue;
        awaitConfiguration();
        // The faces are stored uncompressed, so the data is used in place.
        const QResource data(face.resource);
        const QByteArray bytes = data.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char *>(data.data()), data.size())
                : data.uncompressedData();
        if (QFontDatabase::addApplicationFontFromData(bytes) < 0)
            qWarning("Quiz Informatica: could not load the embedded font %s", qPrintable(face.resource));
        else
            registered.append(face.resource);
    }
    return registered;
}

// Reading the configuration and the caches of every installed font is most
// of what the toolkit's font database costs on its first use, and it needs
// nothing from the toolkit: it runs while the toolkit connects to the
// display. fontconfig keeps the one configuration for the whole process.
// Measured with bench_table, this program against the same build without
// the thread, 41 alternating start-ups each, four times on Debian 12 under
// Xvfb and openbox: the first paint came at a median 38.6 to 41.5 ms with
// the thread and 42.7 to 45.5 ms without it, 0.90 to 0.91 times, about 4 ms
// saved of 43. Only where there is fontconfig: elsewhere this does nothing.
void Fonts::prepare()
{
#ifdef QUIZ_HAVE_FONTCONFIG
    std::thread &reader = configReader().thread;
    if (!reader.joinable())
        reader = std::thread([] { FcInit(); });
#endif
}

void Fonts::awaitConfiguration()
{
#ifdef QUIZ_HAVE_FONTCONFIG
    std::thread &reader = configReader().thread;
    if (reader.joinable())
        reader.join();
#endif
}

void Fonts::install()
{
    registerMissing(embeddedFaces());
}

QString Fonts::familyFor(QStringView face)
{
    if (face == u"Arial" || face == u"MS Sans Serif" || face == u"Tahoma")
        return QStringLiteral("Liberation Sans");
    if (face == u"Bradley Hand ITC")
        return QStringLiteral("Dancing Script");
    return face.toString();
}

QFont Fonts::font(QStringView face, qreal points, bool bold)
{
    QFont f(familyFor(face));
    f.setPointSizeF(points);
    f.setBold(bold);
    // Unhinted outlines give the same advances on every platform, so a text
    // that fits its label here fits it everywhere.
    f.setHintingPreference(QFont::PreferNoHinting);
#ifdef Q_OS_WIN
    // Without ClearType, the windows platform draws each glyph into an
    // image cut to the glyph's box as GDI reports it, and whatever GDI
    // paints outside that box is lost: Wine puts the stem of the 11-pixel
    // "I" one column left of its box, so "&Inizia il Test" showed only the
    // I's underline. ClearType glyphs are drawn with a margin around the
    // box, so none of their pixels is cut; the advances stay the same.
    f.setStyleStrategy(QFont::PreferAntialias);
#endif
    return f;
}
