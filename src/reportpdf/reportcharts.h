// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>

class QPainter;
namespace ReportStats {
struct Event;
}

// The report's charts, drawn by Qt Charts in greys and patterns that a
// black-and-white printer keeps apart. Each is laid out at the screen's
// resolution and scaled into `target` of the page, so its fonts keep their
// sizes on paper.
namespace ReportCharts {

// The scores in bars of 25 points, the pass mark a dashed line between two.
void histogram(QPainter &painter, const QRectF &target, const ReportStats::Event &event);

// Each question judged as a point: its facility across, its discrimination
// up, with the lines below which a question is flagged.
void indices(QPainter &painter, const QRectF &target, const ReportStats::Event &event);

} // namespace ReportCharts
