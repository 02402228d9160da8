// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/module1.h"
#include "screens/screen.h"

#include <QtGlobal>

#include <array>

class ActivationWatch;
class CaptionLabel;
class Picture;
class QProgressBar;
class PictureButton;
class QPushButton;
class QTimer;

// The test screen: one per test. It draws 25 questions, shows them one at a
// time, takes the candidate's answers and keeps the fifteen minutes.
class frmtest : public Screen
{
    Q_OBJECT

public:
    explicit frmtest(const Context &context);

    void Load() override;

    void cmdpulsante_Click(int index);
    void lblrisposta_Click(int index);
    void cmdconferma_Click();
    void cmdannulla_Click();
    void Tempodisponibile_Timer();

    qint16 tentativi() const { return m_tentativi; }
    qint16 numdom() const { return m_numdom; }
    qint16 scelta() const { return m_scelta; }
    qint16 minutitrascorsi() const { return m_minutitrascorsi; }
    // The test's time not yet used, in ms, on the steady clock.
    qint64 msLeft() const;

    // Keeps the test as it stands on the disk, to be taken up after a cut.
    void keep();

    // The close box is refused (the default): a test ends only after its
    // 25th position or when its time is up.

private:
    void buildLayout();
    void mostradomanda(const Module1::Posizioni &estratte, const Module1::Domande &domande,
                       const Module1::Risposte &risposte, const Module1::Ordine &ordinerisposte);
    void azzerascelte();
    void showChoice();
    void showClock();
    void showPosition();
    void highlight(int index);
    void clearOthers(int index);
    void backToChoosing();
    void nextPosition();
    void endTest();
    void startFresh();
    void takeUp();
    void followClock();

    // Members of the test, all set by Load() or before they are read.
    qint16 m_tentativi = 0; // confirmations refused at this position, 0 or 1
    qint16 m_numdom = 1; // the current position; 26 once the 25th is passed
    qint16 m_scelta = 0; // index of the answer highlighted last
    qint16 m_minutitrascorsi = 0;
    // The test's time used before this screen took it (by a copy cut
    // earlier), and the steady clock when it did.
    qint64 m_usedBefore = 0;
    qint64 m_startedAt = 0;

    QTimer *Tempodisponibile;
    // Every switch away from the test, for the results row.
    ActivationWatch *m_away;
    Picture *Image1;
    CaptionLabel *lblnumdom;
    CaptionLabel *lbldomanda;
    std::array<CaptionLabel *, 4> lblrisposta;
    CaptionLabel *Label1;
    CaptionLabel *lbltempo;
    std::array<PictureButton *, 4> cmdpulsante;
    QPushButton *cmdannulla;
    QPushButton *cmdconferma;
    QProgressBar *scorrimento;
};
