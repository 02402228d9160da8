/*
 * Shows a picture resource in a label, at its own size or stretched, and builds the shared
 * background that lies beneath a screen's other controls.
 */
#include "picture.h"

#include "twips.h"

#include <QPixmap>

Picture::Picture(const QString &resource, Fit fit, QWidget *parent)
    : QLabel(parent)
{
    setPixmap(QPixmap(resource));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setScaledContents(fit == Fit::Stretch);
    setFocusPolicy(Qt::NoFocus);
}

Picture *Picture::commonBackground(QWidget *screen)
{
    auto *picture = new Picture(QStringLiteral(":/pictures/sfondo.jpg"), Fit::NaturalSize, screen);
    picture->setObjectName(QStringLiteral("Image1"));
    Twips::place(picture, 0, 0, 14400, 10800);
    // Siblings made earlier would otherwise be covered.
    picture->lower();
    return picture;
}
