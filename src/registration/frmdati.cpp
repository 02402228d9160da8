#include "frmdati.h"

#include "../app/screenflow.h"
#include "../platform/picture.h"
#include "../platform/systemcolours.h"
#include "../platform/twips.h"

frmdati::frmdati(const Context &context)
    : Screen(context, {screenTitle(3, 148), 9585, 7245, SystemColours::activeBorder()})
{
    Image1 = new Picture(QStringLiteral(":/pictures/sfondo.jpg"), Picture::Fit::NaturalSize, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Twips::place(Image1, 0, 0, 14400, 10800);
}

// Closing the registration screen goes back to the cover, which is the way
// the user came.
void frmdati::closeRequested()
{
    flow().show(ScreenId::Copertina);
    flow().hide(ScreenId::Dati);
}
