// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/frmcopertina.h"

#include "platform/systemcolours.h"
#include "results/resultsnotices.h"
#include "results/resultsrecord.h"
#include "screens/screenflow.h"
#include "screens/services.h"
#include "widgets/captionlabel.h"
#include "widgets/controls.h"
#include "widgets/messagebox.h"
#include "widgets/picture.h"
#include "widgets/twips.h"

#include <QPushButton>
#include <QTimer>

frmcopertina::frmcopertina(const Context &context)
    : Screen(context, {screenTitle(2, 152), 9585, 7305, SystemColours::buttonFace()})
{
    // Built from the bottom of the stacking order up.
    Image1 = new Picture(QStringLiteral(":/pictures/copertina.jpg"), Picture::Fit::Stretch, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Twips::place(Image1, 0, 0, 9600, 7215);

    Label1 = Controls::handwriting(this, QStringLiteral("TEST"), 26.25);
    Label1->setObjectName(QStringLiteral("Label1"));
    Twips::place(Label1, 6600, 3480, 2895, 615);

    Label2 = Controls::handwriting(this, QStringLiteral("Informatica"), 24);
    Label2->setObjectName(QStringLiteral("Label2"));
    Twips::place(Label2, 6600, 4320, 2895, 735);

    cmdavanti = Controls::pushButton(this, QStringLiteral("&Avanti"));
    cmdavanti->setObjectName(QStringLiteral("cmdavanti"));
    Twips::place(cmdavanti, 7800, 5760, 1335, 615);

    cmdesci = Controls::pushButton(this, QStringLiteral("&Esci"));
    cmdesci->setObjectName(QStringLiteral("cmdesci"));
    Twips::place(cmdesci, 7800, 6480, 1335, 615);

    setTabOrder(cmdavanti, Label1);
    setTabOrder(Label1, Label2);
    setTabOrder(Label2, cmdesci);

    connect(cmdavanti, &QPushButton::clicked, this, &frmcopertina::cmdavanti_Click);
    connect(cmdesci, &QPushButton::clicked, this, &frmcopertina::cmdesci_Click);
}

void frmcopertina::cmdavanti_Click()
{
    flow().show(ScreenId::Dati);
    flow().hide(ScreenId::Copertina);
}

// Rows the results file refused so far get a last chance here. Any still
// left are never dropped behind the staff's back: they choose to try again,
// to go back to the cover with the rows kept, or to leave without them. In
// the kiosk the staff's code comes first.
void frmcopertina::cmdesci_Click()
{
    if (!flow().mayLeave(*this))
        return;
    ResultsRecord &results = services().results;
    while (!results.retry()) {
        const int reply
                = msgBox(ResultsNotices::endText(results),
                         MessageBoxes::YesNoCancel | MessageBoxes::Exclamation, ResultsNotices::title);
        if (reply == MessageBoxes::No)
            break;
        if (reply != MessageBoxes::Yes)
            return;
    }
    flow().endProgram();
}

// Back on the cover between two candidates: a results file found unsafe
// while the last one ended is told once, to the staff.
void frmcopertina::Activate()
{
    QTimer::singleShot(0, this, [this] {
        const QString unsafe = ResultsNotices::unsafeOnce(services().results);
        if (!unsafe.isEmpty())
            msgBox(unsafe, MessageBoxes::OkOnly | MessageBoxes::Exclamation, ResultsNotices::title);
    });
}

void frmcopertina::tellStaffAboutResults()
{
    const QString notice = ResultsNotices::atStart(services().results);
    if (!notice.isEmpty())
        msgBox(notice, MessageBoxes::OkOnly | MessageBoxes::Information, ResultsNotices::title);
}

// Closing the cover is leaving the program, as "Esci" is.
void frmcopertina::closeRequested()
{
    cmdesci_Click();
}
