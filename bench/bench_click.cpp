// SPDX-License-Identifier: GPL-3.0-or-later
// A click on an answer to the end of its repaint, side by side: a bare
// label that changes its background on a press, the test screen's answer
// label, and the same in the kiosk (backdrops up, the activation watched).
#include "app/kiosk.h"
#include "benchprogram.h"
#include "screens/screen.h"
#include "widgets/captionlabel.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
// What the toolkit alone costs: a label that a press makes opaque, or
// clear again.
class BareLabel final : public QLabel
{
public:
    BareLabel()
    {
        setText(QStringLiteral("Una risposta di prova, su una riga"));
        resize(521, 57);
    }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        setAutoFillBackground(!autoFillBackground());
        update();
    }
};

void click(QWidget *target)
{
    const QPointF inside(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, inside, target->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, target->mapToGlobal(inside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    // Paints what the click made dirty, as the event loop would next.
    QCoreApplication::processEvents();
}

void clickAnswers(benchmark::State &state, bool kiosk)
{
    BenchProgram p;
    std::unique_ptr<Kiosk> inKiosk;
    if (kiosk)
        inKiosk = std::make_unique<Kiosk>(p.flow, p.messages, StaffCode::Stored());
    p.flow.show(ScreenId::Copertina);
    if (inKiosk)
        inKiosk->start();
    p.flow.show(ScreenId::Test);
    p.flow.hide(ScreenId::Copertina);
    Screen *test = p.flow.screen(ScreenId::Test);
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state)
        click(test->findChild<CaptionLabel *>(
                QStringLiteral("lblrisposta(%1)").arg(i++ % TestRules::answersPerQuestion)));
}
} // namespace

void BM_ClickBareLabel(benchmark::State &state)
{
    BareLabel label;
    label.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        click(&label);
    state.SetLabel("the floor of the two below");
}
BENCHMARK(BM_ClickBareLabel)->Unit(benchmark::kMicrosecond);

void BM_ClickAnswerPlain(benchmark::State &state)
{
    clickAnswers(state, false);
}
BENCHMARK(BM_ClickAnswerPlain)->Unit(benchmark::kMicrosecond);

void BM_ClickAnswerInKiosk(benchmark::State &state)
{
    clickAnswers(state, true);
    state.SetLabel("target: within 1.10 times BM_ClickAnswerPlain");
}
BENCHMARK(BM_ClickAnswerInKiosk)->Unit(benchmark::kMicrosecond);
