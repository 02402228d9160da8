#include "frmtest.h"

#include "../platform/picture.h"
#include "../platform/systemcolours.h"
#include "../platform/twips.h"

frmtest::frmtest(const Context &context)
    : Screen(context, {screenTitle(2, 155), 9750, 7740, SystemColours::buttonFace()})
{
    Image1 = new Picture(QStringLiteral(":/pictures/sfondo.jpg"), Picture::Fit::NaturalSize, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Twips::place(Image1, 0, 0, 14400, 10800);
}
