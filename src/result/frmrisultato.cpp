#include "frmrisultato.h"

#include "../app/screenflow.h"
#include "../platform/picture.h"
#include "../platform/systemcolours.h"

frmrisultato::frmrisultato(const Context &context)
    : Screen(context, {screenTitle(2, 154), 9720, 7590, SystemColours::buttonFace()})
{
    Image1 = Picture::commonBackground(this);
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
