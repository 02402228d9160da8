// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/resultsrecord.h"

void ResultsRecord::append(const QString &row)
{
    m_waiting.append(row);
    retry();
}

bool ResultsRecord::retry()
{
    if (m_waiting.isEmpty() && kept() == 0)
        return true;
    // All waiting rows in one write: they reach the record in the order
    // the tests ended, and a failure leaves every one of them waiting.
    m_problem = write(m_waiting.join(QString()));
    if (m_problem.isEmpty()) {
        m_waiting.clear();
        return kept() == 0;
    }
    // Refused rows are put in a safer place at once, so that the end of the
    // program, however it comes, cannot take them.
    if (!m_waiting.isEmpty() && keep(m_waiting))
        m_waiting.clear();
    return false;
}

bool ResultsRecord::check()
{
    m_problem = open();
    return m_problem.isEmpty();
}

bool ResultsRecord::tellUnsafe()
{
    if (m_unsafeTold || unsafeProblem().isEmpty())
        return false;
    m_unsafeTold = true;
    return true;
}
