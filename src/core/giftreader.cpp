// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/giftreader.h"

#include "core/giftchunks.h"
#include "core/giftmessages.h"

#include <QRegularExpression>

namespace GiftReader {

namespace {

const QRegularExpression &weightPattern()
{
    static const QRegularExpression weight(QStringLiteral("%(-?[0-9]+([.,][0-9]+)?)%"));
    return weight;
}


bool isEscapable(QChar c)
{
    return QStringView(u"~=#{}:\\n").contains(c);
}

// Stands, while a text is read, for the \n that makes a line break, apart
// from the line ends of the file, which are blanks.
constexpr QChar lineBreak = QChar::LineSeparator;

// The text as read, in its format, and where it began.
struct Raw
{
    QString text;
    QuestionText::Format format = QuestionText::Format::Plain;
    int line = 0;
};

struct Answer
{
    QChar mark; // '=' or '~'
    std::optional<double> weight; // the percentage after the mark, if any
    Raw raw;
};

// The right answer: '=', alone or with a weight of 100%, or '~' with a
// weight of 100%.
bool isRight(const Answer &a)
{
    return (a.mark == u'=' && (!a.weight || *a.weight == 100)) || (a.mark == u'~' && a.weight == 100);
}


class ChunkParser
{
public:
    ChunkParser(const GiftChunks::Chunk &chunk, QuestionParse &out, const QuestionText::Reader &reader)
        : m_text(chunk.text)
        , m_lineOf(chunk.lineOf)
        , m_out(out)
        , m_reader(reader)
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
    QuestionText::Format readFormat(QuestionText::Format otherwise);
    void error(int line, const QString &message);
    bool readHeader();
    bool readAnswers();
    void readFeedback();
    bool checkKind(qsizetype open);
    bool checkAfter();
    bool checkAnswers(qsizetype open);
    QString shown(const Raw &raw);
    QString taken(const Raw &raw, const QuestionText::Shown &text);
    void finish(qsizetype open);

    const QString &m_text;
    const QList<int> &m_lineOf;
    QuestionParse &m_out;
    const QuestionText::Reader &m_reader;
    qsizetype m_pos = 0;
    Question m_question;
    QString m_title;
    Raw m_asked;
    QuestionText::Shown m_askedShown;
    QList<Answer> m_answers;
    // Some errors let the reading go on, so that later ones are found as well; this flag is what
    // then keeps the question out of the output.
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
            const QChar escaped = m_text.at(m_pos + 1);
            read.append(escaped == u'n' ? lineBreak : escaped);
            m_pos += 2;
            continue;
        }
        if (stop(c))
            break;
        read.append(c == u'\n' ? u' ' : c);
        ++m_pos;
    }
    return read;
}

// A format mark such as "[html]" where the text begins; as Moodle reads it,
// a bracket that names no format is part of the text.
QuestionText::Format ChunkParser::readFormat(QuestionText::Format otherwise)
{
    if (peek() != u'[')
        return otherwise;
    const qsizetype close = m_text.indexOf(u']', m_pos);
    if (close < 0 || close - m_pos > 10)
        return otherwise;
    const std::optional<QuestionText::Format> named
            = QuestionText::fromGiftMark(QStringView(m_text).mid(m_pos + 1, close - m_pos - 1));
    if (!named)
        return otherwise;
    m_pos = close + 1;
    return *named;
}

void ChunkParser::error(int line, const QString &message)
{
    const QString name = m_question.text.isEmpty() ? m_title : m_question.text;
    m_out.errors.append({line, name, message});
    m_failed = true;
}

// The title, a format mark and the question's text, up to its '{'.
bool ChunkParser::readHeader()
{
    skipBlanks();
    if (m_text.mid(m_pos, 10).compare(QStringLiteral("$CATEGORY:"), Qt::CaseInsensitive) == 0) {
        m_out.note(lineAt(m_pos), {},
                   QStringLiteral("le categorie di Moodle ($CATEGORY) non servono al test e sono ignorate."));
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
            error(lineAt(open), QStringLiteral("il titolo aperto con :: non è chiuso da un altro ::."));
            return false;
        }
        m_pos += 2;
        skipBlanks();
    }
    m_asked.format = readFormat(QuestionText::Format::Moodle);
    m_asked.line = m_question.line;
    const qsizetype textStart = m_pos;
    m_asked.text = readUntil([](QChar c) { return c == u'{' || c == u'}'; });
    // Read once here, so that every message quotes the question as the
    // candidate would read it, never its markup.
    m_askedShown = QuestionText::shown(QString(m_asked.text).replace(lineBreak, u'\n'), m_asked.format,
                                       m_reader);
    m_question.text = m_askedShown.caption;
    if (atEnd()) {
        error(lineAt(textStart),
              QStringLiteral("mancano le risposte: dopo la domanda servono { e } con una risposta "
                             "giusta (=) e tre sbagliate (~). Se in Moodle è di tipo «Descrizione», %1")
                      .arg(GiftMessages::remedy()));
        return false;
    }
    if (peek() == u'}') {
        error(lineAt(m_pos), QStringLiteral("una } senza la { che la apre: per mostrarla scrivete \\}."));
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
    const qsizetype close = m_text.indexOf(u'}', m_pos);
    const bool essay = peek() == u'}'
            || (m_text.mid(m_pos, 4) == QStringLiteral("####") && close > 0
                && !QStringView(m_text).mid(m_pos, close - m_pos).contains(u'='));
    if (essay) {
        error(lineAt(open), GiftMessages::refusedKind(QStringLiteral("Componimento"), QStringLiteral("{}")));
        return false;
    }
    if (peek() == u'#') {
        error(lineAt(open), GiftMessages::refusedKind(QStringLiteral("Numerica"), QStringLiteral("{#...}")));
        return false;
    }
    if (peek() == u'>') {
        error(lineAt(open), GiftMessages::refusedKind(QStringLiteral("Ordinamento"), QStringLiteral("{>...}")));
        return false;
    }
    qsizetype end = m_pos;
    while (end < m_text.size() && m_text.at(end).isLetter())
        ++end;
    const QString word = m_text.mid(m_pos, end - m_pos).toUpper();
    const QChar after = end < m_text.size() ? m_text.at(end) : QChar();
    if ((word == u"T" || word == u"F" || word == u"TRUE" || word == u"FALSE")
        && (after.isNull() || after.isSpace() || after == u'}' || after == u'#')) {
        error(lineAt(open), GiftMessages::refusedKind(QStringLiteral("Vero/Falso"), QStringLiteral("{T} o {F}")));
        return false;
    }
    return true;
}

void ChunkParser::readFeedback()
{
    m_feedback = true;
    // The '#' under the position is no stopping character, so this call consumes it together with
    // the comment. Reading resumes at the next mark or at the closing brace; an '=' or '~' inside
    // a comment has to be escaped to stay part of it.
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
            error(lineAt(open),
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
            error(lineAt(m_pos),
                  QStringLiteral("una risposta senza = o ~ davanti: la giusta comincia con =, "
                                 "le sbagliate con ~."));
            readUntil([](QChar s) { return s == u'=' || s == u'~' || s == u'}'; });
            continue;
        }
        Answer answer{c, std::nullopt, {{}, m_asked.format, lineAt(m_pos)}};
        ++m_pos;
        const QRegularExpressionMatch weight
                = weightPattern().match(m_text, m_pos, QRegularExpression::NormalMatch,
                                        QRegularExpression::AnchorAtOffsetMatchOption);
        if (weight.hasMatch()) {
            answer.weight = weight.captured(1).replace(u',', u'.').toDouble();
            m_pos += weight.capturedLength();
        }
        skipBlanks();
        answer.raw.format = readFormat(m_asked.format);
        const qsizetype start = m_pos;
        answer.raw.text = readUntil([](QChar s) { return s == u'=' || s == u'~' || s == u'#' || s == u'}'; });
        if (answer.raw.text.contains(QStringLiteral("->")) && m_matchLine == 0)
            m_matchLine = lineAt(start);
        m_answers.append(answer);
        if (peek() == u'#')
            readFeedback();
    }
    finish(open);
    return true;
}

// Text after the '}': a missing-word question, or the next question with
// no blank line before it.
bool ChunkParser::checkAfter()
{
    ++m_pos; // the '}'
    skipBlanks();
    if (atEnd())
        return true;
    if (m_text.indexOf(u'{', m_pos) >= 0)
        error(lineAt(m_pos), QStringLiteral("manca la riga vuota tra questa domanda e la successiva."));
    else
        error(lineAt(m_pos),
              QStringLiteral("testo dopo la }: le domande a completamento non sono accettate; "
                             "la domanda va scritta tutta prima della {, o %1")
                      .arg(GiftMessages::remedy()));
    return false;
}

// One right answer among four, as '=' or as a weight of 100%; wrong ones
// weigh nothing or lose marks in Moodle, which this test scores its own way.
bool ChunkParser::checkAnswers(qsizetype open)
{
    int right = 0;
    int tilde = 0;
    for (const Answer &a : m_answers) {
        tilde += a.mark == u'~';
        right += isRight(a);
    }
    if (tilde == 0 && !m_answers.isEmpty()) {
        // Pairs "a -> b" with no wrong answer make a matching question; among
        // wrong answers "->" is only text ("File -> Salva").
        error(m_matchLine > 0 ? m_matchLine : lineAt(open),
              m_matchLine > 0 ? GiftMessages::refusedKind(QStringLiteral("Corrispondenza"), QStringLiteral("->"))
                              : GiftMessages::refusedKind(QStringLiteral("Risposta breve"),
                                            QStringLiteral("solo risposte con =")));
        return false;
    }
    for (const Answer &a : m_answers) {
        if (a.weight && a.mark == u'=' && *a.weight != 100) {
            error(a.raw.line, GiftMessages::weightOnTheRight(*a.weight));
            return false;
        }
        if (a.weight && a.mark == u'~' && ((*a.weight > 0 && *a.weight != 100) || *a.weight > 100)) {
            error(a.raw.line, GiftMessages::partialWeight(*a.weight));
            return false;
        }
    }
    const qsizetype count = m_answers.size();
    if (count == TestRules::answersPerQuestion && right == 1) {
        // Moodle lets several answers be chosen where no answer has '=';
        // with one answer at 100% and none worth a part, that is one right
        // answer all the same.
        if (tilde == count)
            m_out.note(lineAt(open), m_question.text, GiftMessages::severalAllowed());
        return true;
    }
    error(lineAt(open), GiftMessages::answerCount(int(count), right));
    return false;
}

QString ChunkParser::shown(const Raw &raw)
{
    return taken(raw, QuestionText::shown(QString(raw.text).replace(lineBreak, u'\n'), raw.format, m_reader));
}

QString ChunkParser::taken(const Raw &raw, const QuestionText::Shown &text)
{
    if (!text.error.isEmpty())
        error(raw.line, text.error);
    for (const QString &note : text.notes)
        m_out.note(raw.line, m_question.text, note);
    return text.caption;
}

void ChunkParser::finish(qsizetype open)
{
    if (!checkAfter() || !checkAnswers(open))
        return;
    m_question.text = taken(m_asked, m_askedShown);
    for (int a = 0; a < TestRules::answersPerQuestion; ++a) {
        const Answer &answer = m_answers.at(a);
        m_question.answers[std::size_t(a)] = shown(answer.raw);
        m_question.answerLines[std::size_t(a)] = answer.raw.line;
        if (isRight(answer))
            m_question.right = qint16(a);
        if (answer.weight && *answer.weight < 0)
            m_out.note(answer.raw.line, m_question.text, GiftMessages::penalties());
    }
    if (m_feedback) {
        m_out.note(m_question.line, m_question.text, GiftMessages::feedback());
    }
}

bool ChunkParser::parse()
{
    // The order matters: readAnswers() starts where readHeader() stops, and `m_failed` is final
    // only after both.
    if (readHeader() && readAnswers() && !m_failed)
        m_out.questions.append(m_question);
    return m_leftOpen;
}

} // namespace

bool weightAt(const QString &text, qsizetype pos)
{
    return weightPattern()
            .match(text, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
            .hasMatch();
}

QuestionParse read(const QList<QuestionLine> &lines, const QuestionText::Reader &reader)
{
    QuestionParse out;
    bool open = false;
    for (const GiftChunks::Chunk &chunk : GiftChunks::split(lines)) {
        if (open && GiftChunks::continuesAnswers(chunk)) {
            open = !chunk.text.contains(u'}');
            continue;
        }
        open = ChunkParser(chunk, out, reader).parse();
    }
    return out;
}

} // namespace GiftReader
