// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportpdf/reportpages.h"

#include "platform/fonts.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

ReportPages::ReportPages(QPagedPaintDevice &device, QPainter &painter, QString footer)
    : m_device(device)
    , m_painter(painter)
    , m_footer(std::move(footer))
{
    m_mm = device.logicalDpiY() / 25.4;
    const double margin = 15 * m_mm;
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
    if (m_y + height > m_area.bottom() && m_y > m_area.top())
        newPage();
}

void ReportPages::newPage()
{
    foot();
    m_device.newPage();
    ++m_page;
    m_y = m_area.top();
}

double ReportPages::measure(const QString &text, const QFont &font, double width) const
{
    const QFontMetricsF metrics(font, &m_device);
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
}

double ReportPages::paragraph(const QString &text, const QFont &font)
{
    const double height = measure(text, font, m_area.width());
    need(height);
    m_painter.setFont(font);
    m_painter.drawText(QRectF(m_area.left(), m_y, m_area.width(), height), Qt::TextWordWrap, text);
    m_y += height;
    return height;
}

void ReportPages::row(const QList<Column> &columns, const QStringList &cells, const QFont &font, bool rule)
{
    const QFontMetricsF metrics(font, &m_device);
    const double height = metrics.height() * 1.25;
    need(height);
    m_painter.setFont(font);
    double x = m_area.left();
    const double pad = m_mm;
    // Drawn at a point rather than in a rectangle: a cell is one line, and
    // the toolkit's layout of a rectangle's text costs twice as much.
    const double baseline = m_y + (height - metrics.height()) / 2 + metrics.ascent();
    for (qsizetype i = 0; i < columns.size() && i < cells.size(); ++i) {
        const double width = columns[i].share * m_area.width();
        const double room = width - 2 * pad;
        QString text = cells[i];
        double advance = metrics.horizontalAdvance(text);
        if (advance > room) {
            text = metrics.elidedText(text, Qt::ElideRight, room);
            advance = metrics.horizontalAdvance(text);
        }
        m_painter.drawText(QPointF(columns[i].right ? x + width - pad - advance : x + pad, baseline), text);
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
