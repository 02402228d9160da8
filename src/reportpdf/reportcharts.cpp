// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportpdf/reportcharts.h"

#include "core/punteggio.h"
#include "platform/fonts.h"
#include "report/reportstats.h"

#include "reportpdf/reporttext.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ReportCharts {

namespace {
// The layout's unit: a screen's pixel, 1/96 inch.
constexpr double layoutDpi = 96.0;

QFont chartFont(double points, bool bold = false)
{
    return Fonts::font(u"Arial", points, bold);
}

QChart *plainChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundVisible(false);
    chart->setDropShadowEnabled(false);
    chart->setTitle(title);
    chart->setTitleFont(chartFont(10, true));
    chart->setTitleBrush(Qt::black);
    chart->legend()->setFont(chartFont(8));
    chart->legend()->setLabelColor(Qt::black);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

void styleAxis(QAbstractAxis *axis, const QString &title)
{
    axis->setLabelsFont(chartFont(8));
    axis->setLabelsColor(Qt::black);
    axis->setTitleText(title);
    axis->setTitleFont(chartFont(8));
    axis->setTitleBrush(Qt::black);
    axis->setLinePen(QPen(Qt::black, 1));
    axis->setGridLinePen(QPen(QColor(0xc0, 0xc0, 0xc0), 0.5, Qt::DotLine));
}

// Where a point of the chart's lands on the page.
using ToPage = std::function<QPointF(const QPointF &value, QAbstractSeries *series)>;

// The scene's chart, laid out at the screen's resolution, scaled onto the
// page; then `over` draws on top, with the chart's values mapped to the page.
void render(QPainter &painter, const QRectF &target, QChart *chart,
            const std::function<void(const ToPage &)> &over = {})
{
    const double scale = painter.device()->logicalDpiX() / layoutDpi;
    QGraphicsScene scene;
    scene.addItem(chart);
    const QRectF layout(0, 0, target.width() / scale, target.height() / scale);
    chart->setGeometry(layout);
    scene.setSceneRect(layout);
    scene.render(&painter, target, layout);
    if (over)
        over([&](const QPointF &value, QAbstractSeries *series) {
            const QPointF at = chart->mapToPosition(value, series);
            return QPointF(target.left() + at.x() * target.width() / layout.width(),
                           target.top() + at.y() * target.height() / layout.height());
        });
}

// A step of 1, 2 or 5 times a power of ten that gives at most eight
// intervals up to `top`.
int niceStep(int top)
{
    for (int power = 1;; power *= 10)
        for (const int m : {1, 2, 5})
            if (top <= 8 * m * power)
                return m * power;
}

QLineSeries *line(const QString &name, QPointF from, QPointF to, Qt::PenStyle style)
{
    auto *series = new QLineSeries;
    series->setName(name);
    series->append(from);
    series->append(to);
    series->setPen(QPen(Qt::black, 2, style));
    return series;
}

// An upright axis of whole numbers from `bottom` to `top`, ticked every
// `step` counted from 0.
QValueAxis *wholeAxis(double bottom, double top, double step, const QString &title)
{
    auto *axis = new QValueAxis;
    axis->setRange(bottom, top);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setLabelFormat(QStringLiteral("%d"));
    styleAxis(axis, title);
    return axis;
}

// `chart` with every series on `x` below and `y` on the left, drawn.
void renderOnAxes(QPainter &painter, const QRectF &target, QChart *chart, QAbstractAxis *x, QAbstractAxis *y,
                  const std::function<void(const ToPage &)> &over = {})
{
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries *s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    render(painter, target, chart, over);
}

// An upright axis of percentages from `bottom` to 100, labelled every 20
// with the report's own minus sign, which a number format would not give.
QCategoryAxis *percentAxis(double bottom, const QString &title)
{
    auto *axis = new QCategoryAxis;
    axis->setRange(bottom, 100);
    axis->setStartValue(bottom);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int v = int(bottom); v <= 100; v += 20)
        axis->append(ReportText::minus(QString::number(v)), v);
    styleAxis(axis, title);
    return axis;
}
} // namespace

void histogram(QPainter &painter, const QRectF &target, const ReportStats::Event &event)
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QChart *chart = plainChart(QStringLiteral("Punteggi dei candidati"));
    auto *bars = new QBarSet(QStringLiteral("Candidati"));
    // A grey with a hatching, as a printer without colour keeps it.
    bars->setBrush(QBrush(QColor(0x80, 0x80, 0x80), Qt::BDiagPattern));
    bars->setPen(QPen(Qt::black, 1));
    QStringList labels;
    int highest = 0;
    for (qsizetype i = 0; i < event.bars.size(); ++i) {
        bars->append(event.bars[i]);
        highest = std::max(highest, event.bars[i]);
        labels.append(QString::number(event.firstBar + int(i) * ReportStats::barWidth)
                              .replace(u'-', QChar(0x2212)));
    }
    auto *series = new QBarSeries;
    series->append(bars);
    series->setBarWidth(0.85);
    chart->addSeries(series);

    // The pass mark in the bars' own units: bar i stands at x = i.
    const double at = (event.passMark() - event.firstBar) / ReportStats::barWidth;
    const int step = niceStep(std::max(1, highest));
    const int top = (highest / step + 1) * step;
    QLineSeries *pass = line(
            QStringLiteral("Soglia per superare il test: %1").arg(italian.toString(event.passMark(), 'f', 1)),
            QPointF(at, 0), QPointF(at, top), Qt::DashLine);
    chart->addSeries(pass);

    // The pass line's entry drawn as the line is, dashed (the bars keep
    // their square: with the series' own shape Qt Charts cuts their label).
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    // Dashes short enough that the legend's short stroke shows two of them.
    QPen dashes = pass->pen();
    dashes.setDashPattern({2.0, 1.5});
    pass->setPen(dashes);
    for (QLegendMarker *m : chart->legend()->markers(series))
        m->setShape(QLegend::MarkerShapeRectangle);

    auto *x = new QBarCategoryAxis;
    x->append(labels);
    styleAxis(x, QStringLiteral("Punteggio (ogni barra: ±12,5 punti)"));
    x->setGridLineVisible(false);
    // Sixteen bars: upright labels would not fit under them.
    x->setLabelsAngle(-90);
    renderOnAxes(painter, target, chart, x, wholeAxis(0, top, step, QStringLiteral("Candidati")));
}

void indices(QPainter &painter, const QRectF &target, const ReportStats::Event &event)
{
    QChart *chart = plainChart(QStringLiteral("Le domande: facilità e discriminazione"));
    // Each entry drawn as its series is (a circle, a square, a dashed line),
    // which black and white keep apart where colours would not. (The bars'
    // legend keeps its squares: with its series' shapes, Qt Charts cuts
    // their labels short.)
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    auto *judged = new QScatterSeries;
    judged->setName(QStringLiteral("Domanda estratta almeno %1 volte").arg(ReportStats::drawsToJudge));
    judged->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    judged->setMarkerSize(7);
    judged->setColor(Qt::white);
    judged->setBorderColor(Qt::black);
    auto *flagged = new QScatterSeries;
    flagged->setName(QStringLiteral("Da rivedere"));
    flagged->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    flagged->setMarkerSize(8);
    flagged->setColor(Qt::black);
    flagged->setBorderColor(Qt::black);
    double lowest = -20;
    QList<std::pair<int, QPointF>> numbered;
    for (const ReportStats::Question &q : event.questions) {
        if (q.tooFew() || !q.facility || !q.discrimination)
            continue;
        lowest = std::min(lowest, *q.discrimination);
        (q.flags.isEmpty() ? judged : flagged)->append(*q.facility, *q.discrimination);
        if (!q.flags.isEmpty())
            numbered.append({q.number, QPointF(*q.facility, *q.discrimination)});
    }
    chart->addSeries(judged);
    chart->addSeries(flagged);
    const double bottom = std::floor(lowest / 20) * 20;
    chart->addSeries(line(QStringLiteral("Discriminazione %1%").arg(ReportStats::lowDiscrimination),
                          QPointF(0, ReportStats::lowDiscrimination),
                          QPointF(100, ReportStats::lowDiscrimination), Qt::DashLine));
    auto *x = new QValueAxis;
    x->setRange(0, 100);
    x->setTickCount(11);
    x->setLabelFormat(QStringLiteral("%d"));
    styleAxis(x, QStringLiteral("Facilità (%)"));
    // Each flagged point carries its question's number, to find it in the
    // table below.
    renderOnAxes(painter, target, chart, x, percentAxis(bottom, QStringLiteral("Discriminazione (%)")),
                 [&](const ToPage &toPage) {
                     painter.save();
                     painter.setFont(chartFont(7, true));
                     painter.setPen(Qt::black);
                     const double mm = painter.device()->logicalDpiX() / 25.4;
                     for (const auto &[number, value] : numbered) {
                         const QPointF at = toPage(value, flagged);
                         painter.drawText(at + QPointF(1.8 * mm, -1.2 * mm), QString::number(number));
                     }
                     painter.restore();
                 });
}

} // namespace ReportCharts
