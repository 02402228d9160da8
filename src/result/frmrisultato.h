#pragma once

#include "../app/screen.h"

class Picture;

// The result screen: one per finished test.
class frmrisultato : public Screen
{
    Q_OBJECT

public:
    explicit frmrisultato(const Context &context);

    void cmdritorna_Click();

protected:
    void closeRequested() override;

private:
    Picture *Image1;
};
