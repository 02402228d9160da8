// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/picture.h"

#include "widgets/twips.h"

#include <QPixmap>
#include <QWindow>

namespace {
// The one picture being decoded ahead, until a Picture takes it.
struct Preloaded
{
    QString resource;
    std::future<QImage> image;
};

Preloaded &preloaded()
{
    static Preloaded slot;
    return slot;
}
} // namespace

Picture::Picture(const QString &resource, Fit fit, QWidget *parent)
    : QLabel(parent)
{
    Preloaded &ahead = preloaded();
    if (ahead.resource == resource && ahead.image.valid()) {
        ahead.resource.clear();
        m_preloaded = std::move(ahead.image);
    } else {
        setPixmap(QPixmap(resource));
    }
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setScaledContents(fit == Fit::Stretch);
    setFocusPolicy(Qt::NoFocus);
}

Picture *Picture::commonBackground(QWidget *screen)
{
    auto *picture = new Picture(QStringLiteral(":/pictures/sfondo.jpg"), Fit::NaturalSize, screen);
    picture->setObjectName(QStringLiteral("Image1"));
    Twips::place(picture, 0, 0, 14400, 10800);
    picture->lower();
    return picture;
}

// Decoding the cover ahead brings its first paint 3 to 4 ms (about 7 %)
// earlier on Linux, measured with bench_table against the same program
// without it. On Windows the thread is not worth its risk: with MinGW-w64,
// winpthreads frees a thread's thread_local storage before it runs their
// destructors, and Qt's image loading there matches the plugins' file names
// with a regular expression, whose thread_local JIT stack was then destroyed
// from freed memory as the thread ended, crashing the program at start.
void Picture::preload(const QString &resource)
{
#ifdef Q_OS_LINUX
    Preloaded &ahead = preloaded();
    ahead.resource = resource;
    // QImage, unlike QPixmap, may be made on any thread.
    ahead.image = std::async(std::launch::async, [resource] { return QImage(resource); });
#else
    Q_UNUSED(resource);
#endif
}

// A pixmap is made from the decoded image exactly as when it is loaded from
// the resource, so the picture shows the same pixels either way.
void Picture::takePreloaded()
{
    if (m_preloaded.valid())
        setPixmap(QPixmap::fromImage(m_preloaded.get()));
}

// The first expose of the window paints all of it: the picture is put in
// place just before, so that it is painted with the rest, and once.
void Picture::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    if (m_preloaded.valid()) {
        if (QWindow *handle = window()->windowHandle())
            handle->installEventFilter(this);
    }
}

bool Picture::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose) {
        watched->removeEventFilter(this);
        takePreloaded();
    }
    return QLabel::eventFilter(watched, event);
}

// Painted before its window was exposed (as by grab()): taken now.
void Picture::paintEvent(QPaintEvent *event)
{
    takePreloaded();
    QLabel::paintEvent(event);
}
