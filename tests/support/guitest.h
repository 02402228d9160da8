// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every test of whole screens starts from: the program as main puts it
// together, over a fresh quiz state and scripted services, its cover on
// view, in Italian. Input goes straight to the widgets, without the input
// guard. A test class derives from it, starts each case where it needs to
// in startCase(), and when its cases are about one screen names that
// screen, which control(name) then searches.
#include "app/program.h"
#include "core/module1.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "screens/services.h"
#include "support/fakeservices.h"
#include "widgets/messagebox.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class frmrisultato;
class frmtest;

class GuiTest : public QObject
{
    Q_OBJECT

public:
    explicit GuiTest(std::optional<ScreenId> subject = std::nullopt);
    ~GuiTest() override;

protected Q_SLOTS:
    void initTestCase();
    void init();
    // Fails the case on a box that opened without an answer set for it.
    void cleanup();

protected:
    // The last step of init(), with the cover on view.
    virtual void startCase() { }

    // The program put together again, over `services` or the scripted
    // ones, with the cover on view; the quiz state starts afresh, the
    // scripted services carry on.
    void rebuild(Services &services);
    void rebuild() { rebuild(m_fakes->services); }
    // The scripted services, but with the toolkit's own message boxes.
    Services &withRealBoxes() const { return *m_withRealBoxes; }

    FakeServices &fakes() const { return *m_fakes; }
    Program &program() const { return *m_program; }
    Module1 &state() const { return m_program->state(); }
    ScreenFlow &flow() const { return m_program->flow(); }
    Screen *screen(ScreenId id) const { return m_program->screen(id); }
    frmtest *test() const;
    frmrisultato *result() const;
    // Goes the candidate's way from the cover to screen `id`: "Rossi" on the
    // registration, and on the way to the result every position given the
    // answer `choose(position)`, or skipped, each box answered "Sì".
    void reach(ScreenId id, const std::function<int(int)> &choose);

    template<typename T = QWidget>
    T *control(ScreenId id, const QString &name) const
    {
        return m_program->control<T>(id, name);
    }
    // A control of the screen the cases are about.
    template<typename T = QWidget>
    T *control(const QString &name) const
    {
        return control<T>(m_subject.value(), name);
    }

private:
    const std::optional<ScreenId> m_subject;
    QtMessageBoxes m_realBoxes;
    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<Services> m_withRealBoxes;
    // Last, so that it goes before the services it uses.
    std::unique_ptr<Program> m_program;
};
