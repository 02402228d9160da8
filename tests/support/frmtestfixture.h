// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A test screen on view, its quiz state and its scripted services, for the
// tests of the test screen.
#include "app/program.h"
#include "core/module1.h"
#include "platform/fonts.h"
#include "platform/language.h"
#include "screens/frmrisultato.h"
#include "screens/frmtest.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "support/fakeservices.h"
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

class Fixture : public QObject
{
protected:
    static void setUpTestCase()
    {
        Fonts::install();
        Language::install();
    }

    void setUp()
    {
        m_fakes = std::make_unique<FakeServices>();
        m_realServices = std::make_unique<Services>(
                Services{m_realBoxes, m_fakes->random, m_fakes->documents, m_fakes->results});
        m_program = std::make_unique<Program>(m_fakes->services, Program::Guard::Off);
        m_state = &m_program->state();
        m_flow = &m_program->flow();
        m_result = {};
        m_flow->setFactory(ScreenId::Risultato, [this](ScreenFlow &flow) {
            ++m_result.loads;
            m_result.domandesvolte = m_state->domandesvolte;
            m_result.minutirimasti = m_state->minutirimasti;
            m_result.testStillLoaded = flow.isLoaded(ScreenId::Test);
            if (frmtest *t = test())
                m_result.timerRunning
                        = t->findChild<QTimer *>(QStringLiteral("Tempodisponibile"))->isActive();
            return std::make_unique<frmrisultato>(Screen::Context{flow, *m_state, m_fakes->services});
        });
        // A varied draw: the first question is 109, the longest of the bank.
        m_fakes->random.feed({0.905f, 0.1f, 0.5f, 0.7f, 0.3f});
        m_flow->show(ScreenId::Copertina);
        startTest();
    }

    void tearDown()
    {
        QVERIFY2(m_fakes->messages.unexpected().isEmpty(),
                 qPrintable(m_fakes->messages.unexpected().join(u'|')));
        m_program.reset();
    }

    frmtest *test() const { return static_cast<frmtest *>(m_flow->screen(ScreenId::Test)); }
    template<typename T = QWidget>
    T *control(const QString &name) const
    {
        return test()->findChild<T *>(name);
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
        m_flow->show(ScreenId::Test);
        m_flow->hide(ScreenId::Copertina);
    }

    // A new test whose boxes are the toolkit's own.
    void restartWithRealBoxes()
    {
        m_flow->show(ScreenId::Copertina);
        m_flow->unload(ScreenId::Test);
        m_flow->setFactory(ScreenId::Test, [this](ScreenFlow &flow) {
            return std::make_unique<frmtest>(Screen::Context{flow, *m_state, *m_realServices});
        });
        startTest();
    }

    // The highlighted answer, -1 for none, -2 for more than one.
    int highlighted() const
    {
        int found = -1;
        for (int i = 0; i <= 3; ++i) {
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
            m_fakes->messages.answerNext(n);
            conferma()->click();
            break;
        case 'A':
            m_fakes->messages.answerNext(n);
            annulla()->click();
            break;
        default:
            QFAIL("unknown step");
        }
    }

    std::unique_ptr<FakeServices> m_fakes;
    QtMessageBoxes m_realBoxes;
    std::unique_ptr<Services> m_realServices;
    std::unique_ptr<Program> m_program;
    Module1 *m_state = nullptr;
    ScreenFlow *m_flow = nullptr;
    ResultSeen m_result;
};
} // namespace FrmTestFixture
