// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/frmdati.h"

#include "core/module1.h"
#include "guidedocument.h"
#include "platform/fonts.h"
#include "platform/systemcolours.h"
#include "screens/screenflow.h"
#include "screens/services.h"
#include "widgets/captionlabel.h"
#include "widgets/controls.h"
#include "widgets/guidebox.h"
#include "widgets/messagebox.h"
#include "widgets/picture.h"
#include "widgets/twips.h"

#include <QByteArray>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {
CaptionLabel *frameLabel(QWidget *frame, const QString &text)
{
    auto *label = new CaptionLabel(frame);
    label->setCaption(text);
    label->setFont(Fonts::font(u"MS Sans Serif", 9.75));
    return label;
}

// A text box in the screen's own font (not the frame's larger one). No
// length limit of ours: the toolkit's own bound is far beyond any name.
// A text pasted with its line breaks stays one line: each break becomes a
// blank, as it would between two words typed on the box's single line.
QLineEdit *textBox(QWidget *frame, const QFont &screenFont)
{
    auto *box = new QLineEdit(frame);
    box->setFont(screenFont);
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString &text) {
        if (!text.contains(u'\n') && !text.contains(u'\r'))
            return;
        const int cursor = box->cursorPosition();
        QString oneLine = text;
        oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        const int shorter = int(text.size() - oneLine.size());
        oneLine.replace(u'\n', u' ').replace(u'\r', u' ');
        box->setText(oneLine);
        box->setCursorPosition(std::max(0, cursor - shorter));
    });
    return box;
}

// One row of the frame, at `top` within it: the box, then its label over it
// in the stacking order. A screen reader names the box after its label, not
// after the frame around both.
std::pair<QLineEdit *, CaptionLabel *> frameRow(QWidget *frame, const QFont &screenFont, const char *boxName,
                                                const char *labelName, const QString &caption, int top)
{
    QLineEdit *box = textBox(frame, screenFont);
    box->setObjectName(QLatin1StringView(boxName));
    Twips::place(box, 1920, top, 4575, 375);
    CaptionLabel *label = frameLabel(frame, caption);
    label->setObjectName(QLatin1StringView(labelName));
    Twips::place(label, 120, top, 1335, 375);
    box->setAccessibleName(label->shownText());
    return {box, label};
}

// The guide document, as the build was told where the school keeps it.
GuideBox::Link guideLink()
{
    return {QStringLiteral("PowerPoint.Show.8"),
            QString::fromUtf8(QByteArray::fromHex(QUIZ_GUIDE_DOCUMENT_UTF8_HEX)),
            {QStringLiteral(u"Guida all\u2019uso del "), QStringLiteral("Test.pps")}};
}
} // namespace

frmdati::frmdati(const Context &context)
    : Screen(context, {screenTitle(3, 148), 9585, 7245, SystemColours::activeBorder()})
{
    // Built from the bottom of the stacking order up.
    Image1 = Picture::commonBackground(this);

    cmdavanti = Controls::pushButton(this, QStringLiteral("&Inizia il Test"));
    cmdavanti->setObjectName(QStringLiteral("cmdavanti"));
    Twips::place(cmdavanti, 7800, 6360, 1335, 615);

    // The icon lies under the guide box, which paints no background over it.
    Image2 = new Picture(QStringLiteral(":/pictures/guida.jpg"), Picture::Fit::NaturalSize, this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Twips::place(Image2, 4080, 6000, 465, 480);

    OLE1 = new GuideBox(guideLink(), services().documents, this);
    OLE1->setObjectName(QStringLiteral("OLE1"));
    Twips::place(OLE1, 3480, 5880, 1695, 1215);

    Label7 = new CaptionLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setCaption(
            QStringLiteral("Fare doppio click nel riquadro al lato per avviare una guida sul test"));
    Label7->setFont(Fonts::font(u"MS Sans Serif", 12));
    Label7->setAlignment(CaptionLabel::Alignment::Centre);
    Twips::place(Label7, 240, 6120, 3135, 855);

    Frame1 = new QGroupBox(QStringLiteral("Registrazione"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // The classic etched frame over a plain fill: other styles tint the
    // inside of a group box, and the lavender must show as it is.
    Controls::setFixedColour(Frame1, QPalette::Window, QColor(192, 192, 255));
    Frame1->setFont(Fonts::font(u"MS Sans Serif", 12));
    Frame1->setAutoFillBackground(true);
    Twips::place(Frame1, 720, 2040, 6855, 3255);

    // Inside the frame, places are relative to the frame.
    std::tie(txtprovenienza, Label4)
            = frameRow(Frame1, font(), "txtprovenienza", "Label4", QStringLiteral("Provenienza"), 2280);
    std::tie(txtnome, Label2) = frameRow(Frame1, font(), "txtnome", "Label2", QStringLiteral("Nome"), 1440);
    std::tie(txtcognome, Label1)
            = frameRow(Frame1, font(), "txtcognome", "Label1", QStringLiteral("Cognome"), 600);

    Label5 = Controls::handwriting(this, QStringLiteral("Informatica"), 36);
    Label5->setObjectName(QStringLiteral("Label5"));
    Twips::place(Label5, 4320, 120, 3975, 735);

    Label6 = Controls::handwriting(this, QStringLiteral("TEST"), 36);
    Label6->setObjectName(QStringLiteral("Label6"));
    Twips::place(Label6, 1560, 120, 2895, 615);

    setTabOrder(txtcognome, txtnome);
    setTabOrder(txtnome, txtprovenienza);
    setTabOrder(txtprovenienza, cmdavanti);
    setTabOrder(cmdavanti, OLE1);

    connect(cmdavanti, &QPushButton::clicked, this, &frmdati::cmdavanti_Click);
}

// Runs each time the cover brings the screen up: a fresh form for the next
// candidate.
void frmdati::Activate()
{
    txtcognome->setText(QString());
    txtnome->setText(QString());
    txtprovenienza->setText(QString());
    txtcognome->setFocus(Qt::OtherFocusReason);
}

void frmdati::cmdavanti_Click()
{
    // Exactly empty: a name of blanks is a name.
    if (txtcognome->text().isEmpty() && txtnome->text().isEmpty()) {
        msgBox(QStringLiteral("Inserisci i tuoi dati."), MessageBoxes::OkOnly | MessageBoxes::Information,
               QStringLiteral("Dati"));
        if (isUnloaded())
            return;
        txtcognome->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Blanks at the ends are no part of a name, as they are none of the
    // school's: " Anna" is ANNA on the result screen and in the staff's
    // file alike.
    const QLocale locale;
    state().cognome = locale.toUpper(txtcognome->text().trimmed());
    state().nome = locale.toUpper(txtnome->text().trimmed());
    state().provenienza = txtprovenienza->text();
    flow().show(ScreenId::Test);
    flow().hide(ScreenId::Dati);
}

// Closing the registration screen goes back to the cover, which is the way
// the user came.
void frmdati::closeRequested()
{
    flow().show(ScreenId::Copertina);
    flow().hide(ScreenId::Dati);
}
