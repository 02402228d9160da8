// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/giftreader.h"

#include <QRegularExpression>

#include <utility>

namespace GiftReader {

namespace {

// The lines of one question, blank lines being the bounds: its text with a
// '\n' between lines, and the file's line of every character.
struct Chunk
{
    QString text;
    QList<int> lineOf;
};

QList<Chunk> chunks(const QList<QuestionLine> &lines)
{
    QList<Chunk> out;
    Chunk current;
    for (const QuestionLine &line : lines) {
        const QString trimmed = line.text.trimmed();
        if (trimmed.startsWith(QStringLiteral("//")))
            continue; // a comment belongs to no question and ends none
        if (trimmed.isEmpty()) {
            if (!current.text.isEmpty())
                out.append(std::exchange(current, {}));
            continue;
        }
        if (!current.text.isEmpty()) {
            current.text.append(u'\n');
            current.lineOf.append(current.lineOf.last());
        }
        current.text.append(line.text);
        current.lineOf.append(QList<int>(line.text.size(), line.number));
    }
    if (!current.text.isEmpty())
        out.append(current);
    return out;
}

} // namespace

bool weightAt(const QString &text, qsizetype pos)
{
    static const QRegularExpression weight(QStringLiteral("%-?[0-9]+([.,][0-9]+)?%"));
    return weight
            .match(text, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
            .hasMatch();
}

namespace {

bool isEscapable(QChar c)
{
    return QStringView(u"~=#{}:\\").contains(c);
}

// The shown form of a text read from the file: one line, blanks as single
// blanks, and every '&' doubled so that the label shows it and makes no
// access key of it.
QString caption(const QString &read)
{
    return read.simplified().replace(u'&', QStringLiteral("&&"));
}

class ChunkParser
{
public:
    ChunkParser(const Chunk &chunk, QuestionParse &out)
        : m_text(chunk.text)
        , m_lineOf(chunk.lineOf)
        , m_out(out)
    {
    }

    // Whether the question's '{' was left open when its lines ended.
    bool parse();

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    int lineAt(qsizetype pos) const { return m_lineOf.at(std::min(pos, m_text.size() - 1)); }
    void skipBlanks();
    // Reads up to the first unescaped character that `stop` accepts.
    template<typename Stop>
    QString readUntil(Stop stop);
    void error(qsizetype pos, const QString &message);
    bool readHeader();
    bool readAnswers();
    void readFeedback();
    bool checkKind(qsizetype open);
    void finish(qsizetype open);

    const QString &m_text;
    const QList<int> &m_lineOf;
    QuestionParse &m_out;
    qsizetype m_pos = 0;
    Question m_question;
    QString m_title;
    int m_right = 0;
    int m_answers = 0;
    bool m_failed = false;
    bool m_feedback = false;
    bool m_leftOpen = false;
    int m_matchLine = 0; // the first answer with "->", which pairs in matching questions
};

void ChunkParser::skipBlanks()
{
    while (!atEnd() && peek().isSpace())
        ++m_pos;
}

template<typename Stop>
QString ChunkParser::readUntil(Stop stop)
{
    QString read;
    while (!atEnd()) {
        const QChar c = peek();
        if (c == u'\\' && m_pos + 1 < m_text.size() && isEscapable(m_text.at(m_pos + 1))) {
            read.append(m_text.at(m_pos + 1));
            m_pos += 2;
            continue;
        }
        if (stop(c))
            break;
        read.append(c);
        ++m_pos;
    }
    return read;
}

void ChunkParser::error(qsizetype pos, const QString &message)
{
    const QString name = m_question.text.isEmpty() ? m_title : m_question.text;
    m_out.errors.append({lineAt(pos), name, message});
    m_failed = true;
}

// The title, a format mark and the question's text, up to its '{'.
bool ChunkParser::readHeader()
{
    skipBlanks();
    if (m_text.mid(m_pos, 10).compare(QStringLiteral("$CATEGORY:"), Qt::CaseInsensitive) == 0) {
        m_out.notes.append({lineAt(m_pos),
                            {},
                            QStringLiteral("la categoria di Moodle ($CATEGORY) non serve al test ed è "
                                           "ignorata.")});
        while (!atEnd() && peek() != u'\n')
            ++m_pos;
        skipBlanks();
        if (atEnd())
            return false;
    }
    m_question.line = lineAt(m_pos);
    if (m_text.mid(m_pos, 2) == QStringLiteral("::")) {
        const qsizetype open = m_pos;
        m_pos += 2;
        m_title = readUntil([this](QChar c) {
                      return c == u':' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u':';
                  }).simplified();
        if (atEnd()) {
            error(open, QStringLiteral("il titolo aperto con :: non è chiuso da un altro ::."));
            return false;
        }
        m_pos += 2;
        skipBlanks();
    }
    if (peek() == u'[') {
        const qsizetype close = m_text.indexOf(u']', m_pos);
        const QString mark = close < 0 ? QString() : m_text.mid(m_pos, close - m_pos + 1).toLower();
        if (mark == QStringLiteral("[plain]")) {
            m_pos = close + 1;
        } else if (mark == QStringLiteral("[html]") || mark == QStringLiteral("[markdown]")
                   || mark == QStringLiteral("[moodle]")) {
            error(m_pos,
                  QStringLiteral("il testo %1 non è accettato: scrivete la domanda e le risposte "
                                 "come testo semplice, senza %1.")
                          .arg(mark));
            return false;
        }
    }
    const qsizetype textStart = m_pos;
    m_question.text = caption(readUntil([](QChar c) { return c == u'{' || c == u'}'; }));
    if (atEnd()) {
        error(textStart,
              QStringLiteral("mancano le risposte: dopo la domanda servono { e } con una "
                             "risposta giusta (=) e tre sbagliate (~)."));
        return false;
    }
    if (peek() == u'}') {
        error(m_pos, QStringLiteral("una } senza la { che la apre: per mostrarla scrivete \\}."));
        return false;
    }
    return true;
}

// Kinds of question that are not multiple choice, told by how their
// answers begin.
bool ChunkParser::checkKind(qsizetype open)
{
    skipBlanks();
    if (atEnd())
        return true; // the brace left open is said by finish()
    if (peek() == u'}') {
        error(m_pos,
              QStringLiteral("nessuna risposta tra { e }: le domande aperte non sono accettate, "
                             "solo quelle a scelta multipla."));
        return false;
    }
    if (peek() == u'#') {
        error(m_pos,
              QStringLiteral("le domande numeriche ({#...}) non sono accettate, solo quelle a "
                             "scelta multipla."));
        return false;
    }
    qsizetype end = m_pos;
    while (end < m_text.size() && m_text.at(end).isLetter())
        ++end;
    const QString word = m_text.mid(m_pos, end - m_pos).toUpper();
    const QChar after = end < m_text.size() ? m_text.at(end) : QChar();
    if ((word == u"T" || word == u"F" || word == u"TRUE" || word == u"FALSE")
        && (after.isNull() || after.isSpace() || after == u'}' || after == u'#')) {
        error(open,
              QStringLiteral("le domande vero/falso non sono accettate, solo quelle a scelta "
                             "multipla con quattro risposte."));
        return false;
    }
    return true;
}

void ChunkParser::readFeedback()
{
    m_feedback = true;
    readUntil([](QChar c) { return c == u'=' || c == u'~' || c == u'}'; });
}

bool ChunkParser::readAnswers()
{
    const qsizetype open = m_pos;
    ++m_pos;
    if (!checkKind(open))
        return false;
    for (;;) {
        skipBlanks();
        if (atEnd()) {
            error(open,
                  QStringLiteral("la { aperta qui non è chiusa da } prima della fine della domanda "
                                 "(una riga vuota o la fine del file)."));
            m_leftOpen = true;
            return false;
        }
        const QChar c = peek();
        if (c == u'}')
            break;
        if (c == u'#') {
            readFeedback();
            continue;
        }
        if (c != u'=' && c != u'~') {
            error(m_pos,
                  QStringLiteral("una risposta senza = o ~ davanti: la giusta comincia con =, "
                                 "le sbagliate con ~."));
            readUntil([](QChar s) { return s == u'=' || s == u'~' || s == u'}'; });
            continue;
        }
        const int markLine = lineAt(m_pos);
        ++m_pos;
        if (weightAt(m_text, m_pos)) {
            error(m_pos,
                  QStringLiteral("i pesi come %50% non sono accettati: una sola risposta è giusta "
                                 "(=) e le altre sono sbagliate (~)."));
            return false;
        }
        skipBlanks();
        const qsizetype start = m_pos;
        const QString read
                = readUntil([](QChar s) { return s == u'=' || s == u'~' || s == u'#' || s == u'}'; });
        if (read.contains(QStringLiteral("->")) && m_matchLine == 0)
            m_matchLine = lineAt(start);
        if (c == u'=')
            ++m_right;
        if (m_answers < TestRules::answersPerQuestion) {
            m_question.answers[std::size_t(m_answers)] = caption(read);
            m_question.answerLines[std::size_t(m_answers)] = markLine;
            if (c == u'=')
                m_question.right = qint16(m_answers);
        }
        ++m_answers;
        if (peek() == u'#')
            readFeedback();
    }
    finish(open);
    return true;
}

void ChunkParser::finish(qsizetype open)
{
    ++m_pos; // the '}'
    skipBlanks();
    if (!atEnd()) {
        if (m_text.indexOf(u'{', m_pos) >= 0)
            error(m_pos, QStringLiteral("manca la riga vuota tra questa domanda e la successiva."));
        else
            error(m_pos,
                  QStringLiteral("testo dopo la }: le domande a completamento non sono accettate; "
                                 "la domanda va scritta tutta prima della {."));
    }
    const int wrong = m_answers - m_right;
    // Pairs "a -> b" with no wrong answer make a matching question; among
    // wrong answers "->" is only text ("File -> Salva").
    if (wrong == 0 && m_matchLine > 0) {
        m_out.errors.append(
                {m_matchLine, m_question.text,
                 QStringLiteral("le domande ad abbinamento (->) non sono accettate, solo quelle a "
                                "scelta multipla.")});
        return;
    }
    if (m_answers != 4 || m_right != 1) {
        QString found = m_answers == 1 ? QStringLiteral("una risposta")
                                       : QStringLiteral("%1 risposte").arg(m_answers);
        found += m_right == 0  ? QStringLiteral(", nessuna giusta")
                : m_right == 1 ? QStringLiteral(", una giusta")
                               : QStringLiteral(", %1 giuste").arg(m_right);
        found += wrong == 1 ? QStringLiteral(" e una sbagliata")
                            : QStringLiteral(" e %1 sbagliate").arg(wrong);
        error(open,
              QStringLiteral("%1: ne servono esattamente quattro, una giusta (=) e tre sbagliate (~).")
                      .arg(found));
    }
    if (m_feedback) {
        m_out.notes.append({m_question.line, m_question.text,
                            QStringLiteral("il commento dopo # non è mostrato nel test ed è ignorato.")});
    }
}

bool ChunkParser::parse()
{
    if (readHeader() && readAnswers() && !m_failed)
        m_out.questions.append(m_question);
    return m_leftOpen;
}

// The lines after a blank line inside a question's braces: more of its
// answers, already counted in the error about the brace.
bool continuesAnswers(const Chunk &chunk)
{
    const QString text = chunk.text.trimmed();
    return text.startsWith(u'~') || text.startsWith(u'=') || text.startsWith(u'}') || text.startsWith(u'#');
}

} // namespace

QuestionParse read(const QList<QuestionLine> &lines)
{
    QuestionParse out;
    bool open = false;
    for (const Chunk &chunk : chunks(lines)) {
        if (open && continuesAnswers(chunk)) {
            open = !chunk.text.contains(u'}');
            continue;
        }
        open = ChunkParser(chunk, out).parse();
    }
    return out;
}

} // namespace GiftReader
