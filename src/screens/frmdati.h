// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screens/screen.h"

class CaptionLabel;
class GuideBox;
class Picture;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The registration screen, between the cover and the test: the candidate's
// surname, name and origin, and the link to the guide to the test.
class frmdati : public Screen
{
    Q_OBJECT

public:
    explicit frmdati(const Context &context);

    void Activate() override;
    void cmdavanti_Click();

protected:
    void closeRequested() override;

private:
    Picture *Image1;
    CaptionLabel *Label6;
    CaptionLabel *Label5;
    QGroupBox *Frame1;
    CaptionLabel *Label1;
    QLineEdit *txtcognome;
    CaptionLabel *Label2;
    QLineEdit *txtnome;
    CaptionLabel *Label4;
    QLineEdit *txtprovenienza;
    CaptionLabel *Label7;
    GuideBox *OLE1;
    Picture *Image2;
    QPushButton *cmdavanti;
};
