#pragma once

#include <QLabel>
#include <QString>

// A picture control: shown at its own size from the top-left corner (and
// clipped by the box), or stretched to fill the box.
class Picture : public QLabel
{
    Q_OBJECT

public:
    enum class Fit { NaturalSize, Stretch };

    Picture(const QString &resource, Fit fit, QWidget *parent);

    // The picture behind the registration, test and result screens: at its
    // own size from the top-left corner, under every other control.
    static Picture *commonBackground(QWidget *screen);
};
