// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screens/screen.h"

class CaptionLabel;
class Picture;
class QPushButton;

// The cover: the program starts here and the user leaves it only from here.
class frmcopertina : public Screen
{
    Q_OBJECT

public:
    explicit frmcopertina(const Context &context);

    void cmdavanti_Click();
    void cmdesci_Click();

    // At start-up, with the cover on view: what the staff must know about the
    // results file, if anything. The program goes on either way.
    void tellStaffAboutResults();

    void Activate() override;

protected:
    void closeRequested() override;

private:
    Picture *Image1;
    CaptionLabel *Label1;
    CaptionLabel *Label2;
    QPushButton *cmdavanti;
    QPushButton *cmdesci;
};
