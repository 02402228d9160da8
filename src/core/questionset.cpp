// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/questionset.h"

#include "core/bankdata.h"

// Turns the built-in table into a QuestionSet on the first call and returns that same object from
// then on. Questions keep the table's order; their lines stay 0 and sha256 stays empty, as no file
// stands behind them.
const QuestionSet &QuestionSet::interne()
{
    static const QuestionSet bank = [] {
        QuestionSet set;
        set.nome = QStringLiteral("interne");
        set.domande.reserve(qsizetype(bankData.size()));
        for (const BankEntry &entry : bankData) {
            Question q;
            q.text = QString::fromUtf16(entry.domanda);
            for (std::size_t a = 0; a < TestRules::answersPerQuestion; ++a)
                q.answers[a] = QString::fromUtf16(entry.risposte[a]);
            q.right = entry.esatta;
            // The bank's answers stand in the order they were written in.
            q.shuffleAnswers = false;
            set.domande.append(q);
        }
        return set;
    }();
    return bank;
}
