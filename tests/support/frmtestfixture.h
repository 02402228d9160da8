// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The whole program with a test screen on view, a known draw on it, and a
// note of what the result screen found as it was built: the start of every
// case of the test screen.
#include "app/program.h"
#include "core/module1.h"
#include "screens/frmrisultato.h"
#include "screens/frmtest.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "support/fakeservices.h"
#include "support/guitest.h"
#include "widgets/captionlabel.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace FrmTestFixture {
inline constexpr int Yes = MessageBoxes::Yes;
inline constexpr int No = MessageBoxes::No;
inline constexpr int Ok = MessageBoxes::Ok;

inline const QString confirmTitle = QStringLiteral("Conferma tentativo");
inline const QString skipTitle = QStringLiteral("Conferma Annullamento");
inline const QString overTitle = QStringLiteral("Conferma ultimo tentativo");

// Runs `act` on the first real message box to open, once it is on view and
// active.
inline void whenBoxOpens(QObject *context, std::function<void(QMessageBox *)> act)
{
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, act = std::move(act)] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            box && box->isVisible() && box->isActiveWindow()) {
            poll->deleteLater();
            poll->stop();
            act(box);
        }
    });
    poll->start(5);
}

// What the result screen found in the quiz state as it was being built.
struct ResultSeen
{
    int loads = 0;
    qint16 domandesvolte = -1;
    qint16 minutirimasti = -1;
    bool testStillLoaded = false;
    bool timerRunning = true;
};

class Fixture : public GuiTest
{
public:
    Fixture()
        : GuiTest(ScreenId::Test)
    {
    }

protected:
    void startCase() override
    {
        m_result = {};
        flow().setFactory(ScreenId::Risultato, [this](ScreenFlow &flow) {
            ++m_result.loads;
            m_result.domandesvolte = state().domandesvolte;
            m_result.minutirimasti = state().minutirimasti;
            m_result.testStillLoaded = flow.isLoaded(ScreenId::Test);
            if (frmtest *t = test())
                m_result.timerRunning
                        = t->findChild<QTimer *>(QStringLiteral("Tempodisponibile"))->isActive();
            return std::make_unique<frmrisultato>(Screen::Context{flow, state(), fakes().services});
        });
        // A varied draw: the first question is 109, the longest of the bank.
        fakes().random.feed({0.905f, 0.1f, 0.5f, 0.7f, 0.3f});
        startTest();
    }

    CaptionLabel *answer(int i) const
    {
        return control<CaptionLabel>(QStringLiteral("lblrisposta(%1)").arg(i));
    }
    QPushButton *button(int i) const
    {
        return control<QPushButton>(QStringLiteral("cmdpulsante(%1)").arg(i));
    }
    QPushButton *conferma() const { return control<QPushButton>(QStringLiteral("cmdconferma")); }
    QPushButton *annulla() const { return control<QPushButton>(QStringLiteral("cmdannulla")); }

    void startTest()
    {
        flow().show(ScreenId::Test);
        flow().hide(ScreenId::Copertina);
    }

    // A new test whose boxes are the toolkit's own.
    void restartWithRealBoxes()
    {
        flow().show(ScreenId::Copertina);
        flow().unload(ScreenId::Test);
        flow().setFactory(ScreenId::Test, [this](ScreenFlow &flow) {
            return std::make_unique<frmtest>(Screen::Context{flow, state(), withRealBoxes()});
        });
        startTest();
    }

    // The highlighted answer, -1 for none, -2 for more than one.
    int highlighted() const
    {
        int found = -1;
        for (int i = 0; i < TestRules::answersPerQuestion; ++i) {
            if (answer(i)->backStyle() != CaptionLabel::Transparent) {
                if (found >= 0)
                    return -2;
                found = i;
            }
        }
        return found;
    }

    // One step of a candidate: "b2" clicks button 2, "l1" label 1 (with the
    // mouse), "C6" presses "Conferma" and answers its box with 6, "A7"
    // presses "Annulla" and answers 7.
    void act(const QString &step)
    {
        const int n = step.mid(1).toInt();
        switch (step.at(0).unicode()) {
        case 'b':
            QTest::mouseClick(button(n), Qt::LeftButton);
            break;
        case 'l':
            QTest::mouseClick(answer(n), Qt::LeftButton);
            break;
        case 'C':
            fakes().messages.answerNext(n);
            conferma()->click();
            break;
        case 'A':
            fakes().messages.answerNext(n);
            annulla()->click();
            break;
        default:
            QFAIL("unknown step");
        }
    }

    ResultSeen m_result;
};
} // namespace FrmTestFixture
