// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

class QWidget;

// Modal message boxes described by the standard flags word: the low bits pick
// the buttons, the next the icon; the first button is the default. The word
// is made of the flags below only (the compiler refuses a plain number) and
// keeps their standard values: YesNo | Exclamation is 52. The reply is the
// code of the button pressed. Only the words the program uses are known; any
// other is a program error. Screens talk to the user through this interface
// so that tests can answer in advance.
class MessageBoxes
{
public:
    enum Flag : int {
        OkOnly = 0,
        YesNoCancel = 3,
        YesNo = 4,
        Critical = 16,
        Exclamation = 48,
        Information = 64,
    };
    Q_DECLARE_FLAGS(Flags, Flag)
    // None: the box was closed by the program, not answered.
    enum Reply : int { None = 0, Ok = 1, Cancel = 2, Yes = 6, No = 7 };

    virtual ~MessageBoxes() = default;

    // Shows `text` under `title` over `parent` and waits for the user.
    virtual int msgBox(QWidget *parent, const QString &text, Flags flags, const QString &title) = 0;

    // A question whose two buttons say what they do, `yes` (answering Yes,
    // the default) and `no` (answering No), with access keys marked by "&":
    // otherwise the Yes/No box with the exclamation icon, as flags 52.
    virtual int choose(QWidget *parent, const QString &text, const QString &title, const QString &yes,
                       const QString &no)
    {
        Q_UNUSED(yes);
        Q_UNUSED(no);
        return msgBox(parent, text, Flags(YesNo) | Exclamation, title);
    }
};
Q_DECLARE_OPERATORS_FOR_FLAGS(MessageBoxes::Flags)

// The real boxes, on QMessageBox.
class QtMessageBoxes final : public MessageBoxes
{
public:
    int msgBox(QWidget *parent, const QString &text, Flags flags, const QString &title) override;
    int choose(QWidget *parent, const QString &text, const QString &title, const QString &yes,
               const QString &no) override;

private:
    int show(QWidget *parent, const QString &text, Flags flags, const QString &title,
             const QStringList &captions);
};
