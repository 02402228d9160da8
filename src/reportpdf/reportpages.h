// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;

// Pages filled from the top: text that wraps, rows of a table, a new page
// when the next piece does not fit, each page numbered at its foot. The
// units are the device's, at its resolution.
class ReportPages
{
public:
    ReportPages(QPagedPaintDevice &device, QPainter &painter, QString footer);

    QPainter &painter() { return m_painter; }
    QRectF area() const { return m_area; } // the page within its margins
    double y() const { return m_y; }
    double millimetre() const { return m_mm; }

    // A font of the program's sans-serif face, at `points`.
    QFont font(double points, bool bold = false) const;

    // Starts a new page unless `height` still fits below y.
    void need(double height);
    void newPage();
    void skip(double height) { m_y += height; }

    // Text across the page's width, wrapped; returns its height.
    double paragraph(const QString &text, const QFont &font);
    double measure(const QString &text, const QFont &font, double width) const;

    // One row of a table: each cell's text in its column (widths in parts
    // of the page's width, summing to 1), left- or right-aligned. A text
    // too long for its cell wraps onto more lines (inside a word too, when
    // one word is longer than the cell), and the row grows to hold it:
    // nothing is ever cut.
    struct Column
    {
        double share;
        bool right = false;
    };
    // The height row() gives these cells.
    double rowHeight(const QList<Column> &columns, const QStringList &cells, const QFont &font) const;
    void row(const QList<Column> &columns, const QStringList &cells, const QFont &font, bool rule = false);

    // Draws `height` of page at y through `draw`, given the rectangle.
    void block(double height, const std::function<void(const QRectF &)> &draw);

    void finish();

private:
    void foot();

    QPagedPaintDevice &m_device;
    QPainter &m_painter;
    QString m_footer;
    QRectF m_area;
    double m_mm = 1;
    double m_y = 0;
    int m_page = 1;
};
