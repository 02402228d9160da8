// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/giftchunks.h"

#include <utility>

namespace GiftChunks {

// Groups lines into chunks ended by blank lines, with text and lineOf kept the same length so that
// an error at a character finds its file line. The reader parses each chunk, and continuesAnswers
// lets it skip the remains of a question left open.
QList<Chunk> split(const QList<QuestionLine> &lines)
{
    QList<Chunk> out;
    Chunk current;
    for (const QuestionLine &line : lines) {
        const QString trimmed = line.text.trimmed();
        if (trimmed.startsWith(QStringLiteral("//")))
            continue; // a comment belongs to no question and ends none
        if (trimmed.isEmpty()) {
            // Blank lines in a row make no empty chunk.
            if (!current.text.isEmpty())
                out.append(std::exchange(current, {}));
            continue;
        }
        if (!current.text.isEmpty()) {
            current.text.append(u'\n');
            // The joining '\n' counts as part of the line before it.
            current.lineOf.append(current.lineOf.last());
        }
        current.text.append(line.text);
        current.lineOf.append(QList<int>(line.text.size(), line.number));
    }
    if (!current.text.isEmpty())
        out.append(current);
    return out;
}

bool continuesAnswers(const Chunk &chunk)
{
    const QString text = chunk.text.trimmed();
    return text.startsWith(u'~') || text.startsWith(u'=') || text.startsWith(u'}') || text.startsWith(u'#');
}

} // namespace GiftChunks
