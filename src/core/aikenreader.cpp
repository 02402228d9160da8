// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/aikenreader.h"

namespace AikenReader {

namespace {

const QString answerTag = QStringLiteral("ANSWER:");

// The letter of an answer line ("B. testo", "B) testo"), or a null char.
QChar optionLetter(const QString &line)
{
    if (line.size() >= 3 && line.at(0) >= u'A' && line.at(0) <= u'Z'
        && (line.at(1) == u'.' || line.at(1) == u')') && line.at(2).isSpace())
        return line.at(0);
    return {};
}

QString caption(const QString &text)
{
    return text.simplified().replace(u'&', QStringLiteral("&&"));
}

const QString expected = QStringLiteral("ogni domanda vuole quattro righe A. B. C. D. e poi ANSWER: "
                                        "con la lettera della giusta.");

class Parser
{
public:
    explicit Parser(QuestionParse &out)
        : m_out(out)
    {
    }

    void line(const QuestionLine &line);
    void end();

private:
    enum class State { Question, Options, Skipping };

    void error(int line, const QString &message)
    {
        m_out.errors.append({line, m_question.text, message});
        m_state = State::Skipping;
    }
    void answer(int line, const QString &text);
    void start(const QuestionLine &line);

    QuestionParse &m_out;
    State m_state = State::Question;
    Question m_question;
    int m_options = 0;
};

void Parser::start(const QuestionLine &line)
{
    m_question = Question{};
    m_question.text = caption(line.text);
    m_question.line = line.number;
    m_options = 0;
    if (isAnswerLine(line.text))
        error(line.number, QStringLiteral("una riga ANSWER: senza la domanda e le sue risposte prima."));
    else if (!optionLetter(line.text.trimmed()).isNull())
        error(line.number, QStringLiteral("una risposta senza la sua domanda: %1").arg(expected));
    else
        m_state = State::Options;
}

void Parser::answer(int line, const QString &text)
{
    const QString letter = text.mid(answerTag.size()).trimmed();
    if (m_options != 4) {
        error(line,
              QStringLiteral("%1 risposte prima di ANSWER: ne servono esattamente quattro, "
                             "da A a D.")
                      .arg(m_options));
        return;
    }
    if (letter.size() != 1 || letter.at(0).toUpper() < u'A' || letter.at(0).toUpper() > u'D') {
        error(line, QStringLiteral("dopo ANSWER: serve una sola lettera da A a D, non «%1».").arg(letter));
        return;
    }
    m_question.right = qint16(letter.at(0).toUpper().unicode() - u'A');
    m_out.questions.append(m_question);
    m_state = State::Question;
}

void Parser::line(const QuestionLine &line)
{
    const QString text = line.text.trimmed();
    if (text.isEmpty()) {
        if (m_state == State::Skipping)
            m_state = State::Question;
        return;
    }
    switch (m_state) {
    case State::Skipping:
        // After an error the rest of that question is passed over, up to its
        // ANSWER: line or a blank line.
        if (isAnswerLine(text))
            m_state = State::Question;
        return;
    case State::Question:
        start(line);
        return;
    case State::Options:
        break;
    }
    if (isAnswerLine(text)) {
        answer(line.number, text);
        return;
    }
    const QChar letter = optionLetter(text);
    if (letter.isNull()) {
        error(line.number,
              m_options == 0 ? QStringLiteral("la domanda va scritta su una sola riga; "
                                              "dopo di essa: %1")
                                       .arg(expected)
                             : QStringLiteral("una riga che non è una risposta: %1").arg(expected));
        return;
    }
    if (m_options == 4 || letter != QChar(u'A' + m_options)) {
        error(line.number,
              m_options == 4 ? QStringLiteral("una quinta risposta (%1): ne servono esattamente "
                                              "quattro, da A a D.")
                                       .arg(letter)
                             : QStringLiteral("la risposta %1 arriva dove serve la %2: le "
                                              "risposte vanno in ordine da A a D.")
                                       .arg(letter)
                                       .arg(QChar(u'A' + m_options)));
        return;
    }
    m_question.answers[std::size_t(m_options)] = caption(text.mid(2));
    m_question.answerLines[std::size_t(m_options)] = line.number;
    ++m_options;
}

void Parser::end()
{
    if (m_state == State::Options)
        error(m_question.line, QStringLiteral("il file finisce prima della riga ANSWER: di questa domanda."));
}

} // namespace

bool isAnswerLine(const QString &line)
{
    return line.trimmed().startsWith(answerTag, Qt::CaseInsensitive);
}

QuestionParse read(const QList<QuestionLine> &lines)
{
    QuestionParse out;
    Parser parser(out);
    for (const QuestionLine &line : lines)
        parser.line(line);
    parser.end();
    return out;
}

} // namespace AikenReader
