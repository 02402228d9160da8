// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screens/screen.h"

class CaptionLabel;
class Picture;
class QPushButton;
class QTimer;

// The result screen: one per finished test. It scores the test once, when
// it is loaded, and makes the verdict blink until "Ritorna".
class frmrisultato : public Screen
{
    Q_OBJECT

public:
    explicit frmrisultato(const Context &context);

    void Load() override;
    void Aspettaeaccendi_Timer();
    void Aspettaespegni_Timer();
    void cmdritorna_Click();

protected:
    void closeRequested() override;

private:
    Picture *Image1;
    CaptionLabel *lblrisultato;
    CaptionLabel *Label1;
    CaptionLabel *lblpercentuale;
    CaptionLabel *Label3;
    CaptionLabel *lblnumesatte;
    QPushButton *cmdritorna;
    QTimer *Aspettaeaccendi;
    QTimer *Aspettaespegni;
};
