// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/guitest.h"

#include "screens/frmrisultato.h"
#include "screens/frmtest.h"
#include "support/answering.h"

#include <QLineEdit>
#include <QPushButton>

#include <QLocale>
#include <QTest>

// Gives each case its own fakes and its own program, then drives that program's widgets along the
// candidate's route. The order of life matters throughout: init() makes the services before
// rebuild() makes the program over them, and the program is taken down before the fakes are
// replaced.
GuiTest::GuiTest(std::optional<ScreenId> subject)
    : m_subject(subject)
{
}

GuiTest::~GuiTest() = default;

void GuiTest::initTestCase()
{
    Program::prepareApplication();
}

void GuiTest::init()
{
    // A case may switch to another language; the next starts in Italian.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    m_program.reset();
    m_fakes = std::make_unique<FakeServices>();
    m_withRealBoxes = std::make_unique<Services>(
            Services{m_realBoxes, m_fakes->random, m_fakes->documents, m_fakes->results, m_fakes->clock});
    rebuild();
    startCase();
}

void GuiTest::cleanup()
{
    // Copied before the program goes, checked after it: QVERIFY2 returns on failure, so a reset
    // placed below it would be skipped.
    const QStringList unexpected = m_fakes->messages.unexpected();
    m_program.reset();
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'|')));
}

void GuiTest::rebuild(Services &services)
{
    // Without this, make_unique would build the new program while the old one still lived.
    m_program.reset();
    m_program = std::make_unique<Program>(services, Program::Guard::Off);
    m_program->start();
}

frmtest *GuiTest::test() const
{
    return static_cast<frmtest *>(screen(ScreenId::Test));
}

frmrisultato *GuiTest::result() const
{
    return static_cast<frmrisultato *>(screen(ScreenId::Risultato));
}

// Starts from the cover, so it can't be called again midway. An id past Test answers the whole
// test.
void GuiTest::reach(ScreenId id, const std::function<int(int)> &choose)
{
    if (id == ScreenId::Copertina)
        return;
    control<QPushButton>(ScreenId::Copertina, QStringLiteral("cmdavanti"))->click();
    if (id == ScreenId::Dati)
        return;
    control<QLineEdit>(ScreenId::Dati, QStringLiteral("txtcognome"))->setText(QStringLiteral("Rossi"));
    control<QPushButton>(ScreenId::Dati, QStringLiteral("cmdavanti"))->click();
    if (id == ScreenId::Test)
        return;
    Answering::answer(*test(), TestRules::questionsPerTest, choose,
                      [this] { fakes().messages.answerNext(MessageBoxes::Yes); });
}
