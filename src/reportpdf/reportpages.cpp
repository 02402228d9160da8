// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportpdf/reportpages.h"

#include "platform/fonts.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

// Lays pieces out down a page, with m_y holding where the next one starts. Paragraphs, rows and
// blocks work out their height, ask need() for room, then draw and move m_y down. need() may go
// through newPage(), which writes the foot of the page being left before the device moves on. The
// page left open at the end gets no foot that way, so finish() has to be called once, after the
// last piece and before the painter ends.
ReportPages::ReportPages(QPagedPaintDevice &device, QPainter &painter, QString footer)
    : m_device(device)
    , m_painter(painter)
    , m_footer(std::move(footer))
{
    // Device units in a millimetre: at 300 dots per inch, 300 / 25.4, about 11.8.
    m_mm = device.logicalDpiY() / 25.4;
    const double margin = 15 * m_mm;
    // The further 6 mm at the bottom are for the foot: on a page 297 mm high the area runs from 15
    // to 276 mm, and foot() writes from 278 to 283.
    m_area = QRectF(margin, margin, device.width() - 2 * margin, device.height() - 2 * margin - 6 * m_mm);
    m_y = m_area.top();
}

QFont ReportPages::font(double points, bool bold) const
{
    QFont f = Fonts::font(u"Arial", points, bold);
    return f;
}

void ReportPages::need(double height)
{
    // At the top of a page another one would give no more room, so a piece taller than the area
    // starts there and no blank page is left.
    if (m_y + height > m_area.bottom() && m_y > m_area.top())
        newPage();
}

void ReportPages::newPage()
{
    // The foot comes before the device turns the page and before m_page goes up, so it lands on
    // the page being left, with that page's number.
    foot();
    m_device.newPage();
    ++m_page;
    m_y = m_area.top();
}

double ReportPages::measure(const QString &text, const QFont &font, double width) const
{
    // Metrics made for the device give its units; the 1e6 leaves the height open, so the width
    // alone decides the lines.
    const QFontMetricsF metrics(font, &m_device);
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
}

double ReportPages::paragraph(const QString &text, const QFont &font)
{
    const double height = measure(text, font, m_area.width());
    need(height);
    // Set after need(), since a page turned there leaves the foot's font in the painter.
    m_painter.setFont(font);
    m_painter.drawText(QRectF(m_area.left(), m_y, m_area.width(), height), Qt::TextWordWrap, text);
    m_y += height;
    return height;
}

namespace {
// Wrapped at blanks, and inside a word only where the word alone is wider
// than the cell: a long double surname stays whole on its line when it can.
QTextOption wrapping(bool right)
{
    QTextOption option(right ? Qt::AlignRight : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The lines of `text` laid out in `width`; their number.
int lines(const QString &text, const QFont &font, double width, QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    layout.setTextOption(wrapping(false));
    layout.beginLayout();
    int n = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line needs its width before the next is created, which starts where this one ends.
        line.setLineWidth(width);
        ++n;
    }
    layout.endLayout();
    return std::max(n, 1);
}
} // namespace

double ReportPages::rowHeight(const QList<Column> &columns, const QStringList &cells, const QFont &font) const
{
    const QFontMetricsF metrics(font, &m_device);
    int most = 1;
    for (qsizetype i = 0; i < columns.size() && i < cells.size(); ++i) {
        const double room = columns[i].share * m_area.width() - 2 * m_mm;
        // Most cells fit on one line, and measuring that is cheap.
        if (metrics.horizontalAdvance(cells[i]) > room)
            most = std::max(most, lines(cells[i], font, room, &m_device));
    }
    // The first line takes 1.25 times the font's height and each further one a line spacing: three
    // lines take 1.25 heights and two spacings.
    return metrics.lineSpacing() * (most - 1) + metrics.height() * 1.25;
}

void ReportPages::row(const QList<Column> &columns, const QStringList &cells, const QFont &font, bool rule)
{
    const QFontMetricsF metrics(font, &m_device);
    const double height = rowHeight(columns, cells, font);
    need(height);
    m_painter.setFont(font);
    double x = m_area.left();
    const double pad = m_mm;
    // The spare quarter of the height is split in two, an eighth above the text, for wrapped cells
    // as well, so the first lines in a row stay level.
    const double top = m_y + (metrics.height() * 1.25 - metrics.height()) / 2;
    // A cell of one line is drawn at a point rather than in a rectangle:
    // the toolkit's layout of a rectangle's text costs twice as much.
    const double baseline = top + metrics.ascent();
    for (qsizetype i = 0; i < columns.size() && i < cells.size(); ++i) {
        const double width = columns[i].share * m_area.width();
        const double room = width - 2 * pad;
        const QString &text = cells[i];
        const double advance = metrics.horizontalAdvance(text);
        if (advance <= room)
            m_painter.drawText(QPointF(columns[i].right ? x + width - pad - advance : x + pad, baseline),
                               text);
        else
            m_painter.drawText(QRectF(x + pad, top, room, height), text, wrapping(columns[i].right));
        x += width;
    }
    m_y += height;
    if (rule) {
        m_painter.setPen(QPen(Qt::black, 0.3 * m_mm));
        m_painter.drawLine(QPointF(m_area.left(), m_y), QPointF(m_area.right(), m_y));
    }
}

void ReportPages::block(double height, const std::function<void(const QRectF &)> &draw)
{
    need(height);
    draw(QRectF(m_area.left(), m_y, m_area.width(), height));
    m_y += height;
}

void ReportPages::foot()
{
    m_painter.setFont(font(8));
    m_painter.setPen(Qt::black);
    const QRectF line(m_area.left(), m_area.bottom() + 2 * m_mm, m_area.width(), 5 * m_mm);
    m_painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, m_footer);
    m_painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("pagina %1").arg(m_page));
}

void ReportPages::finish()
{
    foot();
}
