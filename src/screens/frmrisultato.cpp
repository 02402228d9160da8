// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/frmrisultato.h"

#include "core/module1.h"
#include "core/punteggio.h"
#include "platform/fonts.h"
#include "platform/systemcolours.h"
#include "results/resultrow.h"
#include "results/resultsrecord.h"
#include "screens/screenflow.h"
#include "screens/services.h"
#include "widgets/captionlabel.h"
#include "widgets/controls.h"
#include "widgets/picture.h"
#include "widgets/twips.h"

#include <QDateTime>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

namespace {
CaptionLabel *label(QWidget *screen, const QString &text)
{
    auto *l = new CaptionLabel(screen);
    l->setCaption(text);
    return l;
}

// A figure in its box: 18 pt, centred, with a single border.
CaptionLabel *figure(QWidget *screen)
{
    auto *l = new CaptionLabel(screen);
    l->setFont(Fonts::font(u"MS Sans Serif", 18));
    l->setAlignment(CaptionLabel::Alignment::Centre);
    l->setBorder(true);
    return l;
}

// The verdict carries the names exactly as they were typed. A caption reads
// "&" as an access-key mark, so every ampersand is doubled to show as itself.
QString asTyped(const QString &text)
{
    return QString(text).replace(u'&', QStringLiteral("&&"));
}

QTimer *blinkTimer(QObject *screen, const QString &name)
{
    auto *timer = new QTimer(screen);
    timer->setObjectName(name);
    timer->setInterval(500);
    return timer;
}
} // namespace

frmrisultato::frmrisultato(const Context &context)
    : Screen(context, {screenTitle(2, 154), 9720, 7590, SystemColours::buttonFace()})
{
    // Built from the bottom of the stacking order up.
    Image1 = Picture::commonBackground(this);

    cmdritorna = Controls::pushButton(this, QStringLiteral("&Ritorna"));
    cmdritorna->setObjectName(QStringLiteral("cmdritorna"));
    Twips::place(cmdritorna, 7440, 6600, 1575, 615);

    lblnumesatte = figure(this);
    lblnumesatte->setObjectName(QStringLiteral("lblnumesatte"));
    Twips::place(lblnumesatte, 2040, 5160, 1695, 495);

    Label3 = label(this, QStringLiteral(u"N\u00B0 risposte esatte"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Twips::place(Label3, 480, 5280, 1455, 375);

    lblpercentuale = figure(this);
    lblpercentuale->setObjectName(QStringLiteral("lblpercentuale"));
    Twips::place(lblpercentuale, 2040, 4320, 1695, 495);

    Label1 = label(this, QStringLiteral("Percentuale ottenuta"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Twips::place(Label1, 480, 4440, 1455, 375);

    // The verdict starts in the look of the layout: 24 pt, plain, in the
    // system's text colour, until the first tick of the blinking.
    lblrisultato = new CaptionLabel(this);
    lblrisultato->setObjectName(QStringLiteral("lblrisultato"));
    lblrisultato->setFont(Fonts::font(u"MS Sans Serif", 24));
    lblrisultato->setAlignment(CaptionLabel::Alignment::Centre);
    Twips::place(lblrisultato, 120, 120, 9495, 3495);

    // Both run from the loading of the screen; each tick hands over to the
    // other timer, so the two looks alternate every half second.
    Aspettaeaccendi = blinkTimer(this, QStringLiteral("Aspettaeaccendi"));
    Aspettaespegni = blinkTimer(this, QStringLiteral("Aspettaespegni"));
    connect(Aspettaeaccendi, &QTimer::timeout, this, &frmrisultato::Aspettaeaccendi_Timer);
    connect(Aspettaespegni, &QTimer::timeout, this, &frmrisultato::Aspettaespegni_Timer);
    Aspettaeaccendi->start();
    Aspettaespegni->start();

    connect(cmdritorna, &QPushButton::clicked, this, &frmrisultato::cmdritorna_Click);
}

void frmrisultato::Load()
{
    const Module1 &quiz = state();
    const Punteggio::Esito esito = Punteggio::calcola(quiz);
    lblrisultato->setCaption(asTyped(Punteggio::verdetto(esito, quiz.cognome, quiz.nome)));
    // The screens speak Italian whatever the PC is set to, the decimal
    // comma included: "76,00%" on an English Windows too.
    lblpercentuale->setCaption(Punteggio::testoPercentuale(Punteggio::percentuale(esito.punteggio),
                                                           QLocale(QLocale::Italian, QLocale::Italy)));
    lblnumesatte->setCaption(Punteggio::testoNumesatte(esito.numesatte));
    // A figure alone says nothing to a screen reader: it carries the label
    // beside it.
    lblpercentuale->setAccessibleName(Label1->shownText() + u' ' + lblpercentuale->shownText());
    lblnumesatte->setAccessibleName(Label3->shownText() + u' ' + lblnumesatte->shownText());
    // The staff's record of the test is on the disk before the result is
    // on view, so neither "Ritorna" nor a power cut can lose it. A record
    // that cannot be written keeps the row for later and shows nothing here.
    services().results.append(ResultRow::row(quiz, esito, QDateTime::currentDateTime()));
}

// Plain look; the label re-wraps its text at the new size by itself.
void frmrisultato::Aspettaeaccendi_Timer()
{
    lblrisultato->setFont(Fonts::font(u"MS Sans Serif", 36, false));
    lblrisultato->setForeColour(QColor(0, 0, 0));
    Aspettaeaccendi->stop();
    Aspettaespegni->start();
}

// Bold look.
void frmrisultato::Aspettaespegni_Timer()
{
    lblrisultato->setFont(Fonts::font(u"MS Sans Serif", 32, true));
    lblrisultato->setForeColour(QColor(0, 0, 255));
    Aspettaespegni->stop();
    Aspettaeaccendi->start();
}

// Back to the cover for the next candidate; this result is gone for good,
// and unloading stops both timers before either can tick again.
void frmrisultato::cmdritorna_Click()
{
    flow().show(ScreenId::Copertina);
    flow().unload(ScreenId::Risultato);
}

void frmrisultato::closeRequested()
{
    cmdritorna_Click();
}
