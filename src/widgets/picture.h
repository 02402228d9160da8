// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QLabel>
#include <QString>

#include <future>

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

    // On Linux, starts decoding `resource` on a worker thread. The next
    // Picture built from it takes the decoded image when its window is first
    // exposed, so the decoding runs while the window is being built, shown
    // and framed, rather than before. For the first screen's picture. Call
    // after the application object exists. Elsewhere it does nothing, and
    // the picture decodes its resource when it is built.
    static void preload(const QString &resource);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void takePreloaded();

    std::future<QImage> m_preloaded; // valid until taken
};
