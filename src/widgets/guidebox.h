// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class DocumentOpener;

// A box that stands for a linked document, shown as its stored caption
// picture, and opens the document when the user double-clicks it (or presses
// Enter or Space while it has the focus). It paints no background, so a
// picture lying beneath it shows through.
class GuideBox : public QWidget
{
    Q_OBJECT

public:
    // What the box keeps of its link: the class of the linked object, the
    // document and the caption lines of its stored picture.
    struct Link
    {
        QString className;
        QString path;
        QStringList captionLines;
    };

    // The stored caption picture, in its own units (1/96 inch each): the
    // lines are centred across it, each `lineHeight` high, their tops at
    // `lineTops`.
    static constexpr int pictureWidth = 96;
    static constexpr int pictureHeight = 75;
    static constexpr int lineHeight = 11;
    static constexpr int lineTops[] = {36, 49};

    GuideBox(const Link &link, DocumentOpener &opener, QWidget *parent);

    const Link &link() const { return m_link; }
    // Opens the document, as a double-click does; also what assistive
    // technology calls when it presses the box.
    void open();
    // Where the stored picture lies within the box.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Link m_link;
    DocumentOpener &m_opener;
};
