#pragma once

#include "../app/screen.h"

class Picture;

// The test screen: one per test.
class frmtest : public Screen
{
    Q_OBJECT

public:
    explicit frmtest(const Context &context);

    // The close box is refused (the default): a test ends only after its
    // 25th position or when its time is up.

private:
    Picture *Image1;
};
