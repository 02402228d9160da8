// SPDX-License-Identifier: GPL-3.0-or-later
// An afternoon of candidates on one PC: a thousand of them back to back,
// from the cover to "Ritorna", leave nothing behind.
#include "app/program.h"
#include "core/module1.h"
#include "platform/fonts.h"
#include "screens/frmtest.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "support/answering.h"
#include "support/fakeservices.h"
#include "support/guitest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// What the program still holds at the end of a cycle, as plain counts. Two of them are equal only
// when all three counts agree, so one extra widget is enough to tell.
struct Census
{
    qsizetype windows = 0;
    qsizetype widgets = 0;
    qsizetype timers = 0;
    friend bool operator==(const Census &, const Census &) = default;
};

// Windows and widgets are counted over the whole application, hidden ones included. Timers are
// only the QTimer objects found below a window, at any depth.
Census census()
{
    Census c;
    const QWidgetList windows = QApplication::topLevelWidgets();
    c.windows = windows.size();
    c.widgets = QApplication::allWidgets().size();
    for (QWidget *w : windows)
        c.timers += w->findChildren<QTimer *>().size();
    return c;
}

// QCOMPARE finds this overload through the type of its argument and prints both counts with it on
// a failure. QTest frees the text with delete[], hence qstrdup.
char *toString(const Census &c)
{
    return qstrdup(qPrintable(
            QStringLiteral("%1 windows, %2 widgets, %3 timers").arg(c.windows).arg(c.widgets).arg(c.timers)));
}
} // namespace

class TestAfternoon : public GuiTest
{
    Q_OBJECT

private Q_SLOTS:
    void thousandCandidates_leaveNothingBehind();
};

void TestAfternoon::thousandCandidates_leaveNothingBehind()
{
    // A variable that is set but holds no number reads as 0: the loop then never runs, the first
    // count stays at zero windows and the check on two windows fails.
    const int candidates = qEnvironmentVariableIsSet("QUIZ_CANDIDATES")
            ? qEnvironmentVariableIntValue("QUIZ_CANDIDATES")
            : 1000;

    Census first;
    for (int n = 1; n <= candidates; ++n) {
        flow().screen(ScreenId::Copertina)->findChild<QPushButton *>(QStringLiteral("cmdavanti"))->click();
        Screen *dati = flow().screen(ScreenId::Dati);
        dati->findChild<QLineEdit *>(QStringLiteral("txtcognome"))->setText(QStringLiteral("Candidato"));
        dati->findChild<QPushButton *>(QStringLiteral("cmdavanti"))->click();
        auto *test = static_cast<frmtest *>(flow().screen(ScreenId::Test));
        QVERIFY(test);
        // Some answer, some skip, some run out of time at the tenth
        // position.
        const bool timeRunsOut = n % 3 == 0;
        Answering::answer(
                *test, timeRunsOut ? 9 : TestRules::questionsPerTest,
                [](int position) {
                    return position % 2 == 0 ? position % TestRules::answersPerQuestion : Answering::skip;
                },
                [this] { fakes().messages.answerNext(MessageBoxes::Yes); });
        if (timeRunsOut) {
            for (int minute = 0; minute < TestRules::minutes; ++minute)
                fakes().minutePasses(test);
        }
        QVERIFY(flow().isLoaded(ScreenId::Risultato));
        flow().screen(ScreenId::Risultato)->findChild<QPushButton *>(QStringLiteral("cmdritorna"))->click();
        // Objects given to deleteLater() are not removed by processEvents() here, outside an event
        // loop, so their deletion events are sent by hand. Without that the census would still
        // count them.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const Census now = census();
        // The first whole cycle gives the measure, so what is built once and then kept counts as
        // normal; a difference after it fails.
        if (n == 1)
            first = now;
        else if (!(now == first))
            QCOMPARE(now, first); // reported at the first cycle that grew
    }
    QVERIFY(fakes().messages.unexpected().isEmpty());
    // Cover and registration screens, nothing else.
    QCOMPARE(first.windows, 2);
    QCOMPARE(first.timers, 0);
}

QTEST_MAIN(TestAfternoon)
#include "tst_afternoon.moc"
