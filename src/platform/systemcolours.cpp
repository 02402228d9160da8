// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/systemcolours.h"

#include <QGuiApplication>
#include <QPalette>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

QColor SystemColours::buttonFace()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
}

QColor SystemColours::activeBorder()
{
#ifdef Q_OS_WIN
    const COLORREF c = ::GetSysColor(COLOR_ACTIVEBORDER);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
#else
    // Other systems have no such colour; this is its classic Windows value.
    return QColor(212, 208, 200);
#endif
}
