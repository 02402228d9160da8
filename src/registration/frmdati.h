#pragma once

#include "../app/screen.h"

class Picture;

// The registration screen, between the cover and the test.
class frmdati : public Screen
{
    Q_OBJECT

public:
    explicit frmdati(const Context &context);

protected:
    void closeRequested() override;

private:
    Picture *Image1;
};
