// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The screens name Windows faces. We draw them with free faces of the same
// metrics: Liberation Sans for Arial, MS Sans Serif and Tahoma, Dancing
// Script for the handwriting face. The program carries those faces, so text
// looks, wraps and measures the same on every machine; where the system has
// the very same files (on Debian, from fonts-liberation2 and
// fonts-dancingscript) they are left to the system's font configuration,
// which finds them without registering anything.
namespace Fonts {

// A face the program carries, and the places a system keeps the same file.
struct EmbeddedFace
{
    QString resource; // ":/fonts/..."
    QStringList systemFiles;
};

QList<EmbeddedFace> embeddedFaces();

// Registers with the application each of `faces` that the system does not
// have, and returns their resources. The system has a face when one of its
// system files exists with the embedded file's size: the same release of the
// same file. Asking costs a look at a few file names, not the font database,
// so nothing of the fonts is loaded before the first screen needs it;
// registering waits for prepare().
QStringList registerMissing(const QList<EmbeddedFace> &faces);

// Starts reading the system's font configuration (fontconfig's, where there
// is one) on a worker thread, so that it is ready by the first paint instead
// of being read during it. Optional; call after the application object
// exists, then awaitConfiguration() before the first paint.
void prepare();

// Waits for what prepare() started, if anything. The toolkit would not wait:
// had it to ask fontconfig while the reading is under way, it would read it
// all a second time.
void awaitConfiguration();

// registerMissing(embeddedFaces()). Call once, after the application object
// exists and before any screen is built.
void install();

// The family that stands in for `face`; unknown faces are returned as given.
QString familyFor(QStringView face);

QFont font(QStringView face, qreal points, bool bold = false);

} // namespace Fonts
