// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/resultsrecord.h"

void ResultsRecord::append(const QString &row)
{
    m_waiting.append(row);
    retry();
}

bool ResultsRecord::retry()
{
    if (m_waiting.isEmpty())
        return true;
    // All waiting rows in one write: they reach the record in the order
    // the tests ended, and a failure leaves every one of them waiting.
    m_problem = write(m_waiting.join(QString()));
    if (!m_problem.isEmpty())
        return false;
    m_waiting.clear();
    return true;
}

bool ResultsRecord::check()
{
    m_problem = open();
    return m_problem.isEmpty();
}
