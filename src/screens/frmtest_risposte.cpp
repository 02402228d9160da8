// SPDX-License-Identifier: GPL-3.0-or-later
// The test screen's answers: highlighting one, confirming or skipping it.
#include "screens/frmtest.h"

#include "widgets/captionlabel.h"
#include "widgets/messagebox.h"
#include "widgets/picturebutton.h"

#include <QPushButton>

namespace {
bool isHighlighted(const CaptionLabel *label)
{
    return label->backStyle() != CaptionLabel::Transparent;
}
} // namespace

// Highlights answer `index` and makes it the choice.
void frmtest::highlight(int index)
{
    lblrisposta[std::size_t(index)]->setBackStyle(CaptionLabel::Opaque);
    m_scelta = qint16(index);
}

// Takes the highlight from every answer but `index`, top to bottom.
void frmtest::clearOthers(int index)
{
    for (int i = 0; i < TestRules::answersPerQuestion; ++i) {
        if (i != index)
            lblrisposta[std::size_t(i)]->setBackStyle(CaptionLabel::Transparent);
    }
}

void frmtest::cmdpulsante_Click(int index)
{
    CaptionLabel *answer = lblrisposta[std::size_t(index)];
    if (!isHighlighted(answer)) {
        highlight(index);
        cmdconferma->setEnabled(true);
        clearOthers(index);
    } else {
        answer->setBackStyle(CaptionLabel::Transparent);
        cmdconferma->setEnabled(false);
    }
    showChoice();
}

// As the button beside it, but the focus follows: to the answer's own button
// when it becomes highlighted, to the first button when it stops being.
void frmtest::lblrisposta_Click(int index)
{
    CaptionLabel *answer = lblrisposta[std::size_t(index)];
    if (!isHighlighted(answer)) {
        highlight(index);
        cmdpulsante[std::size_t(index)]->setFocus(Qt::OtherFocusReason);
        cmdconferma->setEnabled(true);
        clearOthers(index);
    } else {
        answer->setBackStyle(CaptionLabel::Transparent);
        cmdpulsante[0]->setFocus(Qt::OtherFocusReason);
        cmdconferma->setEnabled(false);
    }
    showChoice();
}

// Takes every highlight away; the caller disables "Conferma" itself.
void frmtest::azzerascelte()
{
    for (CaptionLabel *answer : lblrisposta)
        answer->setBackStyle(CaptionLabel::Transparent);
    showChoice();
}

// Tells assistive technology which answer is highlighted: the button beside
// it counts as checked.
void frmtest::showChoice()
{
    for (std::size_t i = 0; i < lblrisposta.size(); ++i)
        cmdpulsante[i]->setChosen(isHighlighted(lblrisposta[i]));
}

void frmtest::cmdconferma_Click()
{
    Module1 &quiz = state();
    if (m_tentativi == 0) {
        const int risposta = msgBox(QStringLiteral("Sei certo di confermare la risposta?"),
                                    MessageBoxes::YesNo | MessageBoxes::Exclamation,
                                    QStringLiteral("Conferma tentativo"));
        if (isUnloaded())
            return; // the time ran out while the box was open
        if (risposta == MessageBoxes::Yes) {
            ++quiz.domandesvolte;
            cmdconferma->setEnabled(false);
            quiz.rispostedate[m_numdom] = m_scelta;
            ++m_numdom;
            nextPosition();
        } else {
            backToChoosing();
            ++m_tentativi;
            keep();
        }
        return;
    }

    msgBox(QStringLiteral("I tuoi tentativi sono terminati."),
           MessageBoxes::OkOnly | MessageBoxes::Information, QStringLiteral("Conferma ultimo tentativo"));
    if (isUnloaded())
        return;
    m_tentativi = 0;
    ++quiz.domandesvolte;
    // The press that used up the attempts is the answer: the candidate
    // pressed "Conferma" on it, and the box says it was their last try. So
    // every position passed is written in this test, never left to hold an
    // earlier candidate's answer.
    quiz.rispostedate[m_numdom] = m_scelta;
    ++m_numdom;
    cmdconferma->setEnabled(false);
    nextPosition();
}

void frmtest::cmdannulla_Click()
{
    Module1 &quiz = state();
    const int risposta = msgBox(QStringLiteral("Sei certo di annullare la risposta?"),
                                MessageBoxes::YesNo | MessageBoxes::Exclamation,
                                QStringLiteral("Conferma Annullamento"));
    if (isUnloaded())
        return;
    if (risposta == MessageBoxes::Yes) {
        cmdconferma->setEnabled(false);
        quiz.rispostedate[m_numdom] = -1;
        ++quiz.domandesvolte;
        ++m_numdom;
        nextPosition();
    } else {
        // A skip refused costs nothing, but the highlight goes all the same.
        backToChoosing();
    }
}

// After a refused box the position stays, with no answer highlighted.
void frmtest::backToChoosing()
{
    cmdconferma->setEnabled(false);
    azzerascelte();
    cmdpulsante[0]->setFocus(Qt::OtherFocusReason);
}

void frmtest::nextPosition()
{
    if (m_numdom <= TestRules::questionsPerTest) {
        showPosition();
        const Module1 &quiz = state();
        mostradomanda(quiz.estratte, quiz.domande, quiz.risposte, quiz.ordinerisposte);
        azzerascelte();
        cmdpulsante[0]->setFocus(Qt::OtherFocusReason);
        keep();
    } else {
        endTest();
    }
}
