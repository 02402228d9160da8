#include "frmrisultato.h"

#include "../app/screenflow.h"
#include "../platform/picture.h"
#include "../platform/systemcolours.h"
#include "../platform/twips.h"

frmrisultato::frmrisultato(const Context &context)
    : Screen(context, {screenTitle(2, 154), 9720, 7590, SystemColours::buttonFace()})
{
    Image1 = new Picture(QStringLiteral(":/pictures/sfondo.jpg"), Picture::Fit::NaturalSize, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Twips::place(Image1, 0, 0, 14400, 10800);
}

// Back to the cover for the next candidate; this result is gone for good.
void frmrisultato::cmdritorna_Click()
{
    flow().show(ScreenId::Copertina);
    flow().unload(ScreenId::Risultato);
}

void frmrisultato::closeRequested()
{
    cmdritorna_Click();
}
