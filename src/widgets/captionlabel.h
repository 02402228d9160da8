// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

// A label that behaves like the labels the screens were designed with: a
// fixed size in which the caption wraps at blanks, a line pitch equal to the
// font's height, a transparent or opaque background, an optional single
// border, left or centred text, and '&' access keys. The caption is always
// plain text: nothing in it is ever read as markup.
class CaptionLabel : public QWidget
{
    Q_OBJECT

public:
    enum BackStyle { Transparent = 0, Opaque = 1 };
    enum class Alignment { Left, Centre };

    explicit CaptionLabel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // The caption as shown: without its access-key marks.
    QString shownText() const { return m_shown; }
    // The lines the caption takes at the label's present size and font.
    QStringList lines() const;

    int backStyle() const { return m_backStyle; }
    void setBackStyle(int style);
    QColor backColour() const { return m_backColour; }
    void setBackColour(const QColor &colour);
    // The text colour: the palette's window text (the system's default text
    // colour) until a screen sets one of its own.
    QColor foreColour() const;
    void setForeColour(const QColor &colour);
    bool hasBorder() const { return m_border; }
    void setBorder(bool single);
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment);

    // The area the text is laid out in: inside the border, if any.
    QRect textRect() const;

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void focusNextControl();
    void relayout();
    const QStringList &wrapped() const;

    QString m_caption;
    QString m_shown;
    int m_accessKey = -1;
    int m_shortcutId = 0;
    int m_backStyle = Transparent;
    QColor m_backColour = Qt::white;
    std::optional<QColor> m_foreColour;
    bool m_border = false;
    Alignment m_alignment = Alignment::Left;
    bool m_pressed = false;
    // The caption's lines at the present font and size; a blinking label is
    // painted twice a second and need not wrap its text again each time.
    mutable QStringList m_lines;
    mutable bool m_linesValid = false;
};
