#include "picture.h"

#include <QPixmap>

Picture::Picture(const QString &resource, Fit fit, QWidget *parent)
    : QLabel(parent)
{
    setPixmap(QPixmap(resource));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setScaledContents(fit == Fit::Stretch);
    setFocusPolicy(Qt::NoFocus);
}
