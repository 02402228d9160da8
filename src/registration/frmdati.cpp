#include "frmdati.h"

#include "../app/screenflow.h"
#include "../platform/picture.h"
#include "../platform/systemcolours.h"

frmdati::frmdati(const Context &context)
    : Screen(context, {screenTitle(3, 148), 9585, 7245, SystemColours::activeBorder()})
{
    Image1 = Picture::commonBackground(this);
}

// Closing the registration screen goes back to the cover, which is the way
// the user came.
void frmdati::closeRequested()
{
    flow().show(ScreenId::Copertina);
    flow().hide(ScreenId::Dati);
}
