// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/questionproblem.h"

namespace {
// Enough of a question to find it in the file, on one line of a message.
QString shortened(const QString &question)
{
    constexpr qsizetype shownAtMost = 60;
    const QString shown = question.simplified().replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (shown.size() <= shownAtMost)
        return shown;
    // One of the 60 places is kept for the ellipsis: a longer question keeps at most 59
    // characters, fewer if the cut leaves a blank to trim.
    return shown.left(shownAtMost - 1).trimmed() + QChar(0x2026);
}
} // namespace

QString QuestionProblem::text() const
{
    QString where;
    if (line > 0)
        where = QStringLiteral("Riga %1").arg(line);
    if (!question.trimmed().isEmpty()) {
        where += where.isEmpty() ? QStringLiteral("Domanda") : QStringLiteral(", domanda");
        where += QStringLiteral(" «%1»").arg(shortened(question));
    }
    // With neither line nor question in front, the message opens the sentence and gets a capital.
    // An empty one is returned as it is, since front() needs a character.
    if (where.isEmpty())
        return message.isEmpty() ? message : message.front().toUpper() + message.mid(1);
    return where + QStringLiteral(": ") + message;
}

void QuestionParse::note(int line, const QString &question, const QString &message)
{
    for (QuestionProblem &seen : notes) {
        // Only the message is compared, so the line and question of later calls are dropped.
        if (seen.message == message) {
            ++seen.faults;
            return;
        }
    }
    notes.append({line, question, message});
}
