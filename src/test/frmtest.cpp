/*
 * Builds the test screen at a fixed size over the common background picture.
 */
#include "frmtest.h"

#include "../platform/picture.h"
#include "../platform/systemcolours.h"

frmtest::frmtest(const Context &context)
    : Screen(context, {screenTitle(2, 155), 9750, 7740, SystemColours::buttonFace()})
{
    Image1 = Picture::commonBackground(this);
}
