// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the GIFT reader tells a teacher, in Italian, about the answers of a
// question.
namespace GiftMessages {

// What a teacher can do about a question this program does not take.
QString remedy();

// A kind of question the test does not take, as Moodle's Italian screens
// name it ("Vero/Falso"), and how GIFT writes it ("{T} o {F}").
QString refusedKind(const QString &kind, const QString &written);

// "=%50%": the right answer given only part of the marks.
QString weightOnTheRight(double weight);

// "~%50%": a wrong answer worth part of the marks.
QString partialWeight(double weight);

// A question with no '=', which Moodle lets answer with several choices,
// taken as one right answer.
QString severalAllowed();

// Anything but four answers with one right among them.
QString answerCount(int count, int right);

QString penalties();
QString feedback();

} // namespace GiftMessages
