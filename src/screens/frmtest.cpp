// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/frmtest.h"

#include "core/estrazione.h"
#include "core/ordinerisposte.h"
#include "core/questionbank.h"
#include "core/teststate.h"
#include "platform/fonts.h"
#include "platform/systemcolours.h"
#include "results/kepttest.h"
#include "results/resultsrecord.h"
#include "screens/activationwatch.h"
#include "screens/screenflow.h"
#include "screens/services.h"
#include "widgets/captionlabel.h"
#include "widgets/controls.h"
#include "widgets/picture.h"
#include "widgets/picturebutton.h"
#include "widgets/twips.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <optional>

namespace {
constexpr qint64 minuteMs = 60000;

// Tops of the four answer rows, button and label alike, top to bottom.
constexpr std::array<int, 4> rowTops = {1800, 2880, 3960, 5040};

// Fill behind the four answer labels, set in buildLayout.
const QColor highlightColour(192, 192, 255);

// The parent owns the label, so nothing here deletes it. The name goes through QLatin1StringView,
// so it must be plain Latin-1 text.
CaptionLabel *label(QWidget *parent, const char *name, QStringView face, qreal points, bool bold = false)
{
    auto *l = new CaptionLabel(parent);
    l->setObjectName(QLatin1StringView(name));
    l->setFont(Fonts::font(face, points, bold));
    return l;
}
} // namespace

frmtest::frmtest(const Context &context)
    : Screen(context, {screenTitle(2, 155), 9750, 7740, SystemColours::buttonFace()})
{
    buildLayout();

    Tempodisponibile = new QTimer(this);
    Tempodisponibile->setObjectName(QStringLiteral("Tempodisponibile"));
    Tempodisponibile->setInterval(60000);
    // Fifteen minutes are fifteen minutes: a coarse timer may run 5 % late.
    Tempodisponibile->setTimerType(Qt::PreciseTimer);

    for (int i = 0; i < TestRules::answersPerQuestion; ++i) {
        connect(cmdpulsante[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { cmdpulsante_Click(i); });
        connect(lblrisposta[std::size_t(i)], &CaptionLabel::clicked, this,
                [this, i] { lblrisposta_Click(i); });
    }
    m_away = new ActivationWatch(state(), this);

    connect(cmdconferma, &QPushButton::clicked, this, &frmtest::cmdconferma_Click);
    connect(cmdannulla, &QPushButton::clicked, this, &frmtest::cmdannulla_Click);
    connect(Tempodisponibile, &QTimer::timeout, this, &frmtest::Tempodisponibile_Timer);
}

// Built from the bottom of the stacking order up.
void frmtest::buildLayout()
{
    Image1 = Picture::commonBackground(this);

    lblnumdom = label(this, "lblnumdom", u"Arial", 12.75);
    lblnumdom->setBorder(true);
    lblnumdom->setAlignment(CaptionLabel::Alignment::Centre);
    Twips::place(lblnumdom, 120, 240, 735, 375);

    lbldomanda = label(this, "lbldomanda", u"Arial", 18);
    Twips::place(lbldomanda, 1440, 240, 8055, 1215);

    for (int i = 0; i < TestRules::answersPerQuestion; ++i) {
        const QString name = QStringLiteral("lblrisposta(%1)").arg(i);
        CaptionLabel *answer = label(this, "", u"Arial", 15.75);
        answer->setObjectName(name);
        answer->setBorder(true);
        answer->setBackColour(highlightColour);
        Twips::place(answer, 1560, rowTops[std::size_t(i)], 7815, 855);
        lblrisposta[std::size_t(i)] = answer;
    }

    Label1 = label(this, "Label1", u"MS Sans Serif", 9.75);
    Label1->setCaption(QStringLiteral("Tempo rimanente"));
    Twips::place(Label1, 120, 6960, 975, 495);

    lbltempo = label(this, "lbltempo", u"MS Sans Serif", 12, true);
    lbltempo->setBorder(true);
    lbltempo->setAlignment(CaptionLabel::Alignment::Centre);
    Twips::place(lbltempo, 1200, 6960, 975, 495);

    for (int i = 0; i < TestRules::answersPerQuestion; ++i) {
        auto *button = new PictureButton(QStringLiteral(":/pictures/pulsante.png"), this);
        button->setObjectName(QStringLiteral("cmdpulsante(%1)").arg(i));
        Controls::setFixedColour(button, QPalette::Button, Qt::white);
        Twips::place(button, 360, rowTops[std::size_t(i)], 975, 855);
        cmdpulsante[std::size_t(i)] = button;
    }

    cmdannulla = Controls::pushButton(this, QStringLiteral("&Annulla"));
    cmdannulla->setObjectName(QStringLiteral("cmdannulla"));
    Twips::place(cmdannulla, 8160, 6120, 1215, 615);

    cmdconferma = Controls::pushButton(this, QStringLiteral("&Conferma"));
    cmdconferma->setObjectName(QStringLiteral("cmdconferma"));
    Twips::place(cmdconferma, 6840, 6120, 1215, 615);

    scorrimento = new QProgressBar(this);
    scorrimento->setObjectName(QStringLiteral("scorrimento"));
    scorrimento->setRange(0, TestRules::minutes);
    scorrimento->setValue(0);
    scorrimento->setTextVisible(false);
    scorrimento->setAccessibleName(QStringLiteral("Minuti trascorsi"));
    Twips::place(scorrimento, 2280, 6960, 4575, 495);

    // The whole tab order, labels included: a label's access key hands the
    // focus to the control after it.
    const QList<QWidget *> tabOrder
            = {lblnumdom,      lbldomanda,     cmdpulsante[0], lblrisposta[0], cmdpulsante[1],
               cmdpulsante[2], cmdpulsante[3], lblrisposta[1], lblrisposta[2], lblrisposta[3],
               cmdannulla,     cmdconferma,    scorrimento,    Label1,         lbltempo};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
}

void frmtest::Load()
{
    Module1 &quiz = state();
    m_startedAt = services().clock.now();
    m_usedBefore = 0;
    const std::optional<TestState::Snapshot> cut
            = services().kept ? services().kept->takeResume() : std::nullopt;
    if (cut) {
        TestState::restore(*cut, quiz);
        m_usedBefore = qint64(quiz.minutitest) * minuteMs - cut->msLeft;
        takeUp();
        // The switches away seen before the cut go on being counted.
        m_away->start();
        if (cut->uscite >= 0)
            quiz.uscite = cut->uscite;
        if (cut->secondifuori >= 0)
            quiz.secondifuori = cut->secondifuori;
        m_tentativi = qint16(cut->tentativi);
        m_numdom = qint16(quiz.domandesvolte + 1);
    } else {
        startFresh();
    }
    showPosition();
    mostradomanda(quiz.estratte, quiz.domande, quiz.risposte, quiz.ordinerisposte);
    keep();
}

void frmtest::startFresh()
{
    Module1 &quiz = state();
    Tempodisponibile->start();
    m_away->start();
    cmdconferma->setEnabled(false);
    quiz.domandesvolte = 0;
    m_minutitrascorsi = 0;
    quiz.minutitest = quiz.minutievento;
    scorrimento->setRange(0, quiz.minutitest);
    scorrimento->setValue(0);
    quiz.minutirimasti = quiz.minutitest;
    quiz.interruzioni = 0;
    showClock();
    preparaelenco(quiz);
    caricadomande(quiz.banca, quiz.domande);
    caricarisposte(quiz.banca, quiz.risposte);
    caricaesatte(quiz.banca, quiz.esatte);
    estraidomande(quiz, services().random);
    mescolarisposte(quiz, services().random);
    m_tentativi = 0;
    m_numdom = 1;
}

// The same test again after a cut, with the draw, the orders and the answers
// put back: the bank is loaded for its texts, nothing is drawn, and the
// clock goes on from the time left at the last step. The question on screen
// at the cut comes back unanswered.
void frmtest::takeUp()
{
    Module1 &quiz = state();
    cmdconferma->setEnabled(false);
    scorrimento->setRange(0, quiz.minutitest);
    caricadomande(quiz.banca, quiz.domande);
    caricarisposte(quiz.banca, quiz.risposte);
    caricaesatte(quiz.banca, quiz.esatte);
    followClock();
}

qint64 frmtest::msLeft() const
{
    return qint64(state().minutitest) * minuteMs - m_usedBefore - (services().clock.now() - m_startedAt);
}

void frmtest::keep()
{
    if (KeptTest *kept = services().kept; kept && !isUnloaded())
        kept->save(TestState::capture(state(), m_tentativi, msLeft()));
}

// Label a shows the answer that the position's order puts there: for the
// built-in bank, answer a itself.
void frmtest::mostradomanda(const Module1::Posizioni &estratte, const Module1::Domande &domande,
                            const Module1::Risposte &risposte, const Module1::Ordine &ordinerisposte)
{
    const qint16 q = estratte[m_numdom];
    lbldomanda->setCaption(domande[q]);
    for (int a = 0; a < TestRules::answersPerQuestion; ++a) {
        lblrisposta[std::size_t(a)]->setCaption(risposte(q, ordinerisposte[m_numdom][a]));
        // A screen reader has only this to tell which answer a button picks.
        cmdpulsante[std::size_t(a)]->setAccessibleName(QStringLiteral("Risposta %1: ").arg(a + 1)
                                                       + lblrisposta[std::size_t(a)]->shownText());
    }
}

// The clock and the position, with names that say what they show.
void frmtest::showClock()
{
    // The seconds are fixed text, since the clock moves only once a minute: 15:00, then 14:00,
    // down to 0:00.
    lbltempo->setCaption(QString::number(state().minutirimasti) + QStringLiteral(":00"));
    lbltempo->setAccessibleName(QStringLiteral("Tempo rimanente ") + lbltempo->shownText());
}

void frmtest::showPosition()
{
    lblnumdom->setCaption(QStringLiteral("%1/%2").arg(m_numdom).arg(TestRules::questionsPerTest));
    lblnumdom->setAccessibleName(
            QStringLiteral("Domanda %1 di %2").arg(m_numdom).arg(TestRules::questionsPerTest));
}

// The clock is read, not counted: a timer held up by a frozen or stopped PC
// fires once for all the minutes it missed, and the caption then jumps to
// the time really left.
void frmtest::Tempodisponibile_Timer()
{
    const qint16 before = state().minutirimasti;
    followClock();
    if (state().minutirimasti == 0) {
        Tempodisponibile->stop();
        endTest();
    } else if (state().minutirimasti != before) {
        keep();
    }
}

// Whole minutes left, as the caption shows them: after k minutes begun and
// ended, the test's minutes less k. The next tick comes as the next minute
// ends.
void frmtest::followClock()
{
    Module1 &quiz = state();
    const qint64 left = msLeft();
    quiz.minutirimasti = left <= 0 ? 0 : qint16((left + minuteMs - 1) / minuteMs);
    m_minutitrascorsi = qint16(quiz.minutitest - quiz.minutirimasti);
    scorrimento->setValue(m_minutitrascorsi);
    showClock();
    if (quiz.minutirimasti > 0)
        Tempodisponibile->start(int(left - qint64(quiz.minutirimasti - 1) * minuteMs));
}

// The result screen scores the test while it loads, so everything of the
// test is in the quiz state before it is shown; only then does this screen go.
// The row is written as the result screen loads; once it is on the disk
// (in the results file or among the rows waiting), the test is no longer
// kept.
void frmtest::endTest()
{
    m_away->end();
    flow().show(ScreenId::Risultato);
    if (KeptTest *kept = services().kept; kept && services().results.onlyInMemory() == 0)
        kept->remove();
    flow().unload(ScreenId::Test);
}
