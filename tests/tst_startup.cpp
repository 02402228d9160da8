// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fonts.h"
#include "platform/windowsystem.h"
#include "widgets/picture.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// What the program does to start fast must not change what it shows: the
// faces it draws with, the cover's pixels, the platform it runs on.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fonts_systemCopyCountsOnlyWhenItIsTheSameFile();
    void fonts_withoutSystemFaces_embeddedOnesAreRegisteredAndUsed();
    void fonts_embeddedFacesAreUnderTheOpenFontLicense();
    void fonts_screensFacesAreDrawnWithTheirFamilies();

    void picture_preloadedShowsTheSamePixels_data();
    void picture_preloadedShowsTheSamePixels();

    void windowSystem_x11OnlyOnWaylandWithXWaylandAndNoChoice_data();
    void windowSystem_x11OnlyOnWaylandWithXWaylandAndNoChoice();
};

// A system file is the embedded face only if it has its size: another
// release of the family, or another face, makes the program use its own.
void TestStartup::fonts_systemCopyCountsOnlyWhenItIsTheSameFile()
{
#ifdef QUIZ_SYSTEM_FONTS
    QSKIP("built to draw with the system's faces (QUIZ_EMBED_FONTS=OFF): none is embedded");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString resource = QStringLiteral(":/fonts/LiberationSans-Regular.ttf");
    QFile embedded(resource);
    QVERIFY(embedded.open(QIODevice::ReadOnly));
    const QByteArray bytes = embedded.readAll();

    QFile same(dir.filePath(QStringLiteral("same.ttf")));
    QVERIFY(same.open(QIODevice::WriteOnly));
    same.write(bytes);
    same.close();
    QFile other(dir.filePath(QStringLiteral("other.ttf")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write(bytes.left(bytes.size() - 1));
    other.close();

    const QString missing = dir.filePath(QStringLiteral("absent.ttf"));
    QCOMPARE(Fonts::registerMissing({{resource, {missing, same.fileName()}}}), QStringList());
    QCOMPARE(Fonts::registerMissing({{resource, {missing, other.fileName()}}}), QStringList{resource});
    QCOMPARE(Fonts::registerMissing({{resource, {dir.path()}}}), QStringList{resource});
}

namespace {
// The faces the screens name, drawn with the families that stand in for them.
void compareScreensFaces()
{
    struct Expected
    {
        const char16_t *face;
        bool bold;
        const char *family;
    };
    for (const Expected &e :
         {Expected{u"Arial", false, "Liberation Sans"}, Expected{u"MS Sans Serif", true, "Liberation Sans"},
          Expected{u"Bradley Hand ITC", false, "Dancing Script"},
          Expected{u"Bradley Hand ITC", true, "Dancing Script"}}) {
        const QFontInfo info(Fonts::font(e.face, 20, e.bold));
        QCOMPARE(info.family(), QLatin1StringView(e.family));
        QCOMPARE(info.bold(), e.bold);
    }
}
} // namespace

// Run with a font configuration that has no fonts at all (as CTest does for
// this case), it shows that the screens' faces then come from the program.
void TestStartup::fonts_withoutSystemFaces_embeddedOnesAreRegisteredAndUsed()
{
#ifdef QUIZ_SYSTEM_FONTS
    QSKIP("built to draw with the system's faces (QUIZ_EMBED_FONTS=OFF): none is embedded");
#endif
    if (QFontDatabase::families().contains(QStringLiteral("Liberation Sans"))
        || QFontDatabase::families().contains(QStringLiteral("Dancing Script")))
        QSKIP("needs a system without the faces: FONTCONFIG_FILE pointing at a configuration without fonts");

    QList<Fonts::EmbeddedFace> faces = Fonts::embeddedFaces();
    QStringList resources;
    for (Fonts::EmbeddedFace &face : faces) {
        resources.append(face.resource);
        face.systemFiles.clear();
    }
    QCOMPARE(Fonts::registerMissing(faces), resources);

    compareScreensFaces();
}

// Whether embedded or the system's, the screens' faces are the families
// they stand in for: a package built without copies of its own that lacks
// its fonts' packages draws with another family, and the texts no longer
// fit their boxes.
void TestStartup::fonts_screensFacesAreDrawnWithTheirFamilies()
{
    Fonts::install();
    compareScreensFaces();
}

namespace {
// The licence description (name 13) of a face's naming table, in the
// Windows platform's UTF-16 records that every one of our faces has.
QString licenceOf(const QByteArray &name)
{
    const auto *table = reinterpret_cast<const uchar *>(name.constData());
    if (name.size() < 6)
        return {};
    const int count = qFromBigEndian<quint16>(table + 2);
    const int strings = qFromBigEndian<quint16>(table + 4);
    for (int i = 0; i < count && 6 + 12 * (i + 1) <= name.size(); ++i) {
        const uchar *record = table + 6 + 12 * i;
        const int platform = qFromBigEndian<quint16>(record);
        const int id = qFromBigEndian<quint16>(record + 6);
        const int length = qFromBigEndian<quint16>(record + 8);
        const int offset = strings + qFromBigEndian<quint16>(record + 10);
        if (platform != 3 || id != 13 || offset + length > name.size())
            continue;
        QString text(length / 2, Qt::Uninitialized);
        for (int c = 0; c < length / 2; ++c)
            text[c] = QChar(qFromBigEndian<quint16>(table + offset + 2 * c));
        return text;
    }
    return {};
}
} // namespace

// A GPL-3 program may carry faces under the SIL Open Font License, but not
// Liberation 1.x (GPL-2 only), whose files have the same names as 2.x's: a
// QUIZ_FONT_DIR or a system with the old release must not slip them in.
void TestStartup::fonts_embeddedFacesAreUnderTheOpenFontLicense()
{
#ifdef QUIZ_SYSTEM_FONTS
    QSKIP("built to draw with the system's faces (QUIZ_EMBED_FONTS=OFF): none is embedded");
#endif
    const QList<Fonts::EmbeddedFace> faces = Fonts::embeddedFaces();
    QCOMPARE(faces.size(), 4);
    for (const Fonts::EmbeddedFace &face : faces) {
        QFile file(face.resource);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(face.resource));
        const QRawFont raw(file.readAll(), 12);
        QVERIFY2(raw.isValid(), qPrintable(face.resource));
        const QString licence = licenceOf(raw.fontTable("name"));
        QVERIFY2(licence.contains(u"SIL Open Font License"),
                 qPrintable(face.resource + QStringLiteral(": ") + licence.left(80)));
    }
}

void TestStartup::picture_preloadedShowsTheSamePixels_data()
{
    QTest::addColumn<bool>("shown");
    // The flag decides how the picture gets its first paint: in a window on screen, or through
    // grab() with the window never shown.
    QTest::addRow("taken at the first expose") << true;
    QTest::addRow("taken when painted unexposed") << false;
}

void TestStartup::picture_preloadedShowsTheSamePixels()
{
    QFETCH(bool, shown);
    const QString resource = QStringLiteral(":/pictures/copertina.jpg");
    // Decoded before preload() is called, so the reference owes nothing to the preloaded image.
    const QImage expected = QPixmap(resource).toImage();

    Picture::preload(resource);
    QWidget window;
    // The grab is compared with the decoded image below, and images of different sizes are never
    // equal. The widget therefore has to be as large as the image, which also leaves Stretch
    // nothing to scale.
    window.resize(640, 481);
    auto *picture = new Picture(resource, Picture::Fit::Stretch, &window);
    picture->setGeometry(0, 0, 640, 481);
    if (shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    } else {
        // Renders the widget although its window was never shown; the result is dropped because
        // only the painting matters here.
        picture->grab();
    }
    QCOMPARE(picture->pixmap().toImage(), expected);
    // QImage's comparison also looks at the format, and a grab may come in another one than the
    // decoded file, so it is converted first.
    QCOMPARE(picture->grab().toImage().convertToFormat(expected.format()), expected);

    // The preloaded image serves one picture only; the next decodes its own.
    Picture again(resource, Picture::Fit::NaturalSize, nullptr);
    QCOMPARE(again.pixmap().toImage(), expected);
}

void TestStartup::windowSystem_x11OnlyOnWaylandWithXWaylandAndNoChoice_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QByteArray>("result");
    // In these rows a null QByteArray means that the variable is unset, while QByteArray("") sets
    // it to an empty value. A null result means that QT_QPA_PLATFORM must stay as the row set it.
    QTest::addRow("Wayland with XWayland") << QByteArray() << QByteArray("wayland-0") << QByteArray(":0")
                                           << true << QByteArray("xcb;wayland");
    QTest::addRow("empty choice is no choice") << QByteArray("") << QByteArray("wayland-0")
                                               << QByteArray(":0") << true << QByteArray("xcb;wayland");
    QTest::addRow("user chose Wayland") << QByteArray("wayland") << QByteArray("wayland-0")
                                        << QByteArray(":0") << false << QByteArray("wayland");
    QTest::addRow("Wayland without XWayland")
            << QByteArray() << QByteArray("wayland-0") << QByteArray() << false << QByteArray();
    QTest::addRow("X11 session") << QByteArray() << QByteArray() << QByteArray(":0") << false << QByteArray();
}

void TestStartup::windowSystem_x11OnlyOnWaylandWithXWaylandAndNoChoice()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, display);
    QFETCH(bool, chosen);
    QFETCH(QByteArray, result);

    const char *const names[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"};
    // In the same order as names, since the loop pairs them by index.
    const QByteArray values[] = {platform, wayland, display};
    QByteArray saved[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = qgetenv(names[i]);
        // isNull() and not isEmpty(): the row with an empty choice needs the variable set but
        // empty, which isEmpty() would turn into an unset one.
        if (values[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], values[i]);
    }

    const bool chose = WindowSystem::preferX11();
    // Read before forgetChoice(), which is expected to remove the variable.
    const QByteArray after = qgetenv("QT_QPA_PLATFORM");
    if (chose)
        WindowSystem::forgetChoice();
    const bool forgotten = !qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    for (int i = 0; i < 3; ++i)
        qputenv(names[i], saved[i]);

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // The comparisons come last because a failing QCOMPARE returns from the function at once, and
    // the loop above would then be skipped.
    QCOMPARE(chose, chosen);
    QCOMPARE(after, result.isNull() ? platform : result);
    // The variable is gone either because a choice was made and then forgotten, or because it was
    // never set. With "user chose Wayland" neither holds, so it must still be there; with "X11
    // session" it was unset from the start.
    QCOMPARE(forgotten, chosen || platform.isNull());
#else
    // Other systems have no such choice: nothing is chosen, nothing changed.
    Q_UNUSED(chosen);
    Q_UNUSED(result);
    Q_UNUSED(forgotten);
    QVERIFY(!chose);
    QCOMPARE(after, platform);
#endif
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
