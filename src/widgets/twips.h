// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

// Layout tables give places and sizes in twips (1/1440 inch). At the
// reference resolution of 96 dots per inch there are 15 twips to a pixel; we
// lay out in device-independent pixels, so the screens keep their proportions
// at any scaling the system applies.
namespace Twips {

inline constexpr int perPixel = 15;

constexpr int toPixels(int twips)
{
    return twips >= 0 ? (twips + perPixel / 2) / perPixel : -((-twips + perPixel / 2) / perPixel);
}

constexpr QSize size(int width, int height)
{
    return QSize(toPixels(width), toPixels(height));
}

constexpr QRect rect(int left, int top, int width, int height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

// Places a control from its row of a layout table: left, top, width, height.
inline void place(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(rect(left, top, width, height));
}

} // namespace Twips
