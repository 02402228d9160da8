#include "fonts.h"

#include <QDir>
#include <QFontDatabase>

void Fonts::install()
{
    const QDir dir(QStringLiteral(":/fonts"));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    for (const QString &file : files) {
        if (QFontDatabase::addApplicationFont(dir.filePath(file)) < 0)
            qWarning("Quiz Informatica: could not load the embedded font %s", qPrintable(file));
    }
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
    return f;
}
