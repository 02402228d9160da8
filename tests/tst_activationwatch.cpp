// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window system keeps the activation from the program (the
// offscreen platform here, Wayland on a desktop), the switches away are
// unknown, and the row must say so with empty cells rather than a 0 that
// reads as "never left".
#include "core/module1.h"
#include "screens/activationwatch.h"

#include <QGuiApplication>
#include <QTest>

class TestActivationWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void platformThatCannotTell_figuresStayUnknown();
};

void TestActivationWatch::platformThatCannotTell_figuresStayUnknown()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QVERIFY(!ActivationWatch::canSee());
    Module1 quiz;
    // What the candidate before left in the state.
    quiz.uscite = 3;
    quiz.secondifuori = 40;
    ActivationWatch watch(quiz, nullptr);
    watch.start();
    QCOMPARE(quiz.uscite, -1);
    QCOMPARE(quiz.secondifuori, -1);
    watch.end();
    QCOMPARE(quiz.uscite, -1);
    QCOMPARE(quiz.secondifuori, -1);
}

QTEST_MAIN(TestActivationWatch)
#include "tst_activationwatch.moc"
