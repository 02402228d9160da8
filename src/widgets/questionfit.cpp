// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/questionfit.h"

#include "platform/captionlayout.h"
#include "platform/fonts.h"
#include "platform/twips.h"

#include <QFontMetricsF>
#include <QImage>

#include <array>
#include <memory>

namespace QuestionFit {

namespace {
constexpr std::array<int, 2> resolutions = {96, 120};

QImage deviceAt(int dpi)
{
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    return device;
}

// The width the label wraps its text in, in the device's pixels.
qreal textWidth(const Box &box, int dpi)
{
    return Twips::toPixels(box.widthTwips) * qreal(dpi) / 96 - (box.border ? 2 : 0);
}

// A box's face measured at one resolution, with what the box holds.
struct Measure
{
    Measure(const Box &box, int dpi)
        : device(deviceAt(dpi))
        , metrics(Fonts::font(u"Arial", box.points), &device)
        , width(textWidth(box, dpi))
        , dpi(dpi)
    {
    }

    QImage device;
    QFontMetricsF metrics;
    qreal width;
    int dpi;
};
} // namespace

int linesHeld(const Box &box)
{
    const QImage device = deviceAt(96);
    const QFontMetricsF metrics(Fonts::font(u"Arial", box.points), &device);
    const int height = Twips::toPixels(box.heightTwips) - (box.border ? 2 : 0);
    return height / CaptionLayout::linePitch(metrics);
}

int linesAt(const QString &caption, const Box &box, int dpi)
{
    const Measure measure(box, dpi);
    return int(CaptionLayout::wrap(CaptionLayout::parse(caption).shown, measure.metrics, measure.width).size());
}

QuestionCheck::Fit forTestScreen()
{
    struct Label
    {
        int held;
        std::vector<std::unique_ptr<Measure>> at;
    };
    auto labels = std::make_shared<std::array<Label, 2>>();
    const std::array<Box, 2> boxes = {domanda, risposta};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        (*labels)[i].held = linesHeld(boxes[i]);
        for (int dpi : resolutions)
            (*labels)[i].at.push_back(std::make_unique<Measure>(boxes[i], dpi));
    }
    return [labels](const QString &caption, QuestionCheck::Label which) {
        const Label &label = (*labels)[which == QuestionCheck::Label::Domanda ? 0 : 1];
        const QString shown = CaptionLayout::parse(caption).shown;
        for (const auto &measure : label.at) {
            const auto lines = CaptionLayout::wrap(shown, measure->metrics, measure->width).size();
            if (lines > label.held) {
                return QStringLiteral("non sta nel suo riquadro sullo schermo del test: a %1 dpi va su %2 "
                                      "righe e il riquadro ne mostra %3; va accorciata.")
                        .arg(measure->dpi)
                        .arg(lines)
                        .arg(label.held);
            }
        }
        return QString();
    };
}

} // namespace QuestionFit
