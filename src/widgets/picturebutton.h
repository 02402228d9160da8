// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

// A push button that carries only a picture. It has no caption to read, so
// it tells assistive technology its name, and whether the choice it stands
// for is the one taken (checked), while it looks like any other button.
class PictureButton : public QPushButton
{
    Q_OBJECT

public:
    PictureButton(const QString &picture, QWidget *parent);

    bool isChosen() const { return m_chosen; }
    void setChosen(bool chosen);

private:
    bool m_chosen = false;
};
