// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/questioncheck.h"

#include <QtGlobal>

// Whether a question file's texts fit the labels of the test screen, laid
// out by the very code the labels use, at 96 and at 120 dots per inch.
namespace QuestionFit {

// A label of the test screen as the screen builds it.
struct Box
{
    int widthTwips;
    int heightTwips;
    qreal points; // of Arial, which Liberation Sans stands in for
    bool border; // a single border takes a pixel on every side
};

inline constexpr Box domanda{8055, 1215, 18, false}; // lbldomanda
inline constexpr Box risposta{7815, 855, 15.75, true}; // lblrisposta(0..3)

// The lines the label shows whole: as many as its height holds at 96 dpi,
// the resolution its size was designed at.
int linesHeld(const Box &box);

// The lines `caption` takes in `box` at `dpi`.
int linesAt(const QString &caption, const Box &box, int dpi);

// The check for QuestionCheck: a text fits when, at 96 and at 120 dpi alike,
// it takes no more lines than its label holds. Needs the application object
// and the program's fonts (Fonts::install()).
QuestionCheck::Fit forTestScreen();

// What the verdicts of forTestScreen() depend on besides the texts: the
// file of the face the labels are measured in, the toolkit that lays them
// out, and the labels' boxes. Two runs with the same fingerprint give every
// text the same verdict; empty when the face's file cannot be told. Needs
// what forTestScreen() needs.
QByteArray fingerprint();

} // namespace QuestionFit
