// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/questionfit.h"

#include "platform/fonts.h"
#include "widgets/captionlayout.h"
#include "widgets/twips.h"

#include <QCryptographicHash>
#include <QFontMetricsF>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>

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
        , font(Fonts::font(u"Arial", box.points))
        , metrics(font, &device)
        , width(textWidth(box, dpi))
        , dpi(dpi)
    {
    }

    QImage device;
    QFont font;
    QFontMetricsF metrics;
    qreal width;
    int dpi;
};
// How far the width of a piece of text measured on its own (as the label
// measures it) may stand from its width read off the whole text laid out
// once: the kerning between its last character and the next, well under
// this at the labels' sizes.
constexpr qreal kerningSlack = 3;

// The lines a greedy break of `shown` takes at `width`, from the x of every
// character boundary in one layout of the whole text; -1 when a word is too
// wide for a line of its own, which only the label's own code cuts right.
int linesFromPositions(const QString &shown, const QList<qreal> &x, qreal width)
{
    int lines = 0;
    qsizetype start = 0;
    while (start < shown.size()) {
        qsizetype end = start;
        qsizetype fits = -1;
        while (end < shown.size()) {
            while (end < shown.size() && shown.at(end) == u' ')
                ++end;
            while (end < shown.size() && shown.at(end) != u' ')
                ++end;
            if (x.at(end) - x.at(start) > width)
                break;
            fits = end;
        }
        if (fits < 0)
            return -1;
        ++lines;
        start = fits;
        while (start < shown.size() && shown.at(start) == u' ')
            ++start;
    }
    return lines;
}

// Whether `shown` takes more than `held` lines in the label at `measure`:
// settled from one layout of the text when it clears the limit by more than
// the slack either way, by the label's own wrapping otherwise.
bool overflows(const QString &shown, const Measure &measure, int held, int *lines)
{
    QTextLayout layout(shown, measure.font, &measure.device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e9);
    layout.endLayout();
    // Lines start and end only where a blank begins or ends.
    QList<qreal> x(shown.size() + 1);
    for (qsizetype i = 0; i <= shown.size(); ++i) {
        if (i == 0 || i == shown.size() || (shown.at(i) == u' ') != (shown.at(i - 1) == u' '))
            x[i] = line.cursorToX(int(i));
    }
    const int tight = linesFromPositions(shown, x, measure.width - kerningSlack);
    if (tight > 0 && tight <= held) {
        *lines = tight;
        return false;
    }
    const int loose = linesFromPositions(shown, x, measure.width + kerningSlack);
    if (loose > held) {
        *lines = loose;
        return true;
    }
    *lines = int(CaptionLayout::wrap(shown, measure.metrics, measure.width).size());
    return *lines > held;
}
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
    return int(
            CaptionLayout::wrap(CaptionLayout::parse(caption).shown, measure.metrics, measure.width).size());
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
            int lines = 0;
            // A text of several lines, which few are, is laid out as the
            // label lays it out.
            if (shown.contains(u'\n')) {
                lines = int(CaptionLayout::wrap(shown, measure->metrics, measure->width).size());
                if (lines <= label.held)
                    continue;
            }
            // A text no wider than its label is one line, and every label
            // holds one: most answers are measured once.
            else if (measure->metrics.horizontalAdvance(shown) <= measure->width)
                continue;
            if (lines > label.held || overflows(shown, *measure, label.held, &lines)) {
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

QByteArray fingerprint()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The face's header table holds its revision and the checksum of its
    // whole file: another release, or another file found for the family,
    // changes it. Both labels use the one face.
    const QFont font = Fonts::font(u"Arial", domanda.points);
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray head = raw.fontTable("head");
    if (head.isEmpty())
        return {};
    hash.addData(raw.familyName().toUtf8());
    hash.addData(head);
    hash.addData(qVersion());
    for (const Box &box : {domanda, risposta}) {
        hash.addData(QByteArray::number(box.widthTwips) + ' ' + QByteArray::number(box.heightTwips) + ' '
                     + QByteArray::number(box.points) + ' ' + QByteArray::number(int(box.border)) + ';');
    }
    for (int dpi : resolutions)
        hash.addData(QByteArray::number(dpi) + ';');
    return hash.result();
}

} // namespace QuestionFit
