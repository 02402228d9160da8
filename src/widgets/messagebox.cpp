// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/messagebox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {
using Button = std::pair<QMessageBox::StandardButton, int>;

QList<Button> buttonsFor(int flags)
{
    using B = QMessageBox;
    switch (flags & 7) {
    case MessageBoxes::OkOnly:
        return {{B::Ok, MessageBoxes::Ok}};
    case MessageBoxes::YesNoCancel:
        return {{B::Yes, MessageBoxes::Yes}, {B::No, MessageBoxes::No}, {B::Cancel, MessageBoxes::Cancel}};
    case MessageBoxes::YesNo:
        return {{B::Yes, MessageBoxes::Yes}, {B::No, MessageBoxes::No}};
    default:
        qFatal("Quiz Informatica: no message box has the buttons of flags %d", flags);
    }
}

QMessageBox::Icon iconFor(int flags)
{
    switch (flags & ~7) {
    case 0:
        return QMessageBox::NoIcon;
    case MessageBoxes::Critical:
        return QMessageBox::Critical;
    case MessageBoxes::Exclamation:
        return QMessageBox::Warning;
    case MessageBoxes::Information:
        return QMessageBox::Information;
    default:
        qFatal("Quiz Informatica: no message box has the icon or default of flags %d", flags);
    }
}

// A box whose buttons are the only way out, as the flags word promises for
// Yes/No: neither Escape nor the close box answers it. A box with an OK-only
// or a Cancel button lets both answer with it.
class AnswerBox final : public QMessageBox
{
public:
    AnswerBox(QWidget *parent, bool escapable)
        : QMessageBox(parent)
        , m_escapable(escapable)
    {
    }

    // Once the box is set up (setting it up gives the title bar its close
    // box again), a box that cannot be escaped shows no close box.
    int exec() override
    {
        if (!m_escapable)
            setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        return QMessageBox::exec();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!m_escapable && event->matches(QKeySequence::Cancel))
            return;
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent *event) override
    {
        if (!m_escapable) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool m_escapable;
};

bool escapable(int flags)
{
    return (flags & 7) != MessageBoxes::YesNo;
}
} // namespace

int QtMessageBoxes::msgBox(QWidget *parent, const QString &text, Flags word, const QString &title)
{
    return show(parent, text, word, title, {});
}

int QtMessageBoxes::choose(QWidget *parent, const QString &text, const QString &title, const QString &yes,
                           const QString &no)
{
    return show(parent, text, YesNo | Exclamation, title, {yes, no});
}

int QtMessageBoxes::show(QWidget *parent, const QString &text, Flags word, const QString &title,
                         const QStringList &captions)
{
    const int flags = word.toInt();
    AnswerBox box(parent, escapable(flags));
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText); // what the program shows is never markup
    box.setText(text);
    box.setIcon(iconFor(flags));
    box.setWindowModality(Qt::ApplicationModal);

    const QList<Button> buttons = buttonsFor(flags);
    QList<QPushButton *> made;
    for (const Button &b : buttons) {
        made.append(box.addButton(b.first));
        if (made.size() <= captions.size())
            made.last()->setText(captions.at(made.size() - 1));
    }

    box.setDefaultButton(made.first());

    box.exec();
    // Escape and the close box answer with Cancel or the only button, where
    // there is one; a box with no button pressed at all was closed by the
    // program, which is no answer.
    const qsizetype pressed = made.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return pressed >= 0 ? buttons.at(pressed).second : MessageBoxes::None;
}
