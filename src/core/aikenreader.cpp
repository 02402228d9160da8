// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/aikenreader.h"

namespace AikenReader {

namespace {

// Turns lines into questions with a small state machine that sees each line once. A question's
// line moves it to Options, the answers fill `m_question` in order, and a good ANSWER: line
// appends the question and goes back to Question. An error is recorded under the question's text
// and moves the parser to Skipping, where the lines passed over give no errors of their own. end()
// has to follow the last line, since only there does a question still waiting for its ANSWER: line
// come to light.
const QString answerTag = QStringLiteral("ANSWER:");

// The letter of an answer line, as Moodle tells one: a capital letter and
// '.' or ')', with or without a blank after them ("B. testo", "B)testo");
// a null char for any other line.
QChar optionLetter(const QString &line)
{
    if (line.size() >= 2 && line.at(0) >= u'A' && line.at(0) <= u'Z'
        && (line.at(1) == u'.' || line.at(1) == u')'))
        return line.at(0);
    return {};
}

QString caption(const QString &text)
{
    return text.simplified().replace(u'&', QStringLiteral("&&"));
}

const QString expected = QStringLiteral("ogni domanda vuole quattro righe A. B. C. D. e poi ANSWER: "
                                        "con la lettera della giusta.");

// Reads line by line as Moodle's own Aiken importer does: a line that is
// neither an answer nor ANSWER: starts a question, and a question left
// unfinished is dropped with an error while the reading goes on with the
// next one, so that every good question after a bad one is still counted.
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
    // The question being read has an error already: the rest of it is
    // passed over, up to its ANSWER: line or the next question.
    void error(int line, const QString &message)
    {
        m_out.errors.append({line, m_question.text, message});
        m_broken = true;
    }
    void option(int line, const QString &text);
    void answer(int line, const QString &text);
    void start(const QuestionLine &line, const QString &text);

    QuestionParse &m_out;
    bool m_open = false;
    bool m_broken = false;
    Question m_question;
    int m_options = 0;
};

void Parser::start(const QuestionLine &line, const QString &text)
{
    if (m_open && !m_broken) {
        error(line.number,
              QStringLiteral("qui comincia un'altra domanda, ma questa (riga %1) non ha ancora le sue "
                             "risposte e la riga ANSWER:. La domanda va scritta su una sola riga; dopo di "
                             "essa: %2")
                      .arg(m_question.line)
                      .arg(expected));
    }
    m_question = Question{};
    m_question.text = caption(text);
    m_question.line = line.number;
    m_options = 0;
    m_open = true;
    m_broken = false;
}

void Parser::option(int line, const QString &text)
{
    const QChar letter = optionLetter(text);
    if (!m_open) {
        m_out.errors.append(
                {line, {}, QStringLiteral("una risposta senza la sua domanda: %1").arg(expected)});
        return;
    }
    if (m_broken)
        return;
    if (m_options == 4 || letter != QChar(u'A' + m_options)) {
        error(line,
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
    m_question.answerLines[std::size_t(m_options)] = line;
    ++m_options;
}

void Parser::answer(int line, const QString &text)
{
    if (!m_open) {
        m_out.errors.append(
                {line, {}, QStringLiteral("una riga ANSWER: senza la domanda e le sue risposte prima.")});
        return;
    }
    m_open = false;
    if (m_broken)
        return;
    const QString letter = text.mid(answerTag.size()).trimmed();
    if (m_options != 4) {
        const QString found = m_options == 0 ? QStringLiteral("nessuna risposta")
                : m_options == 1             ? QStringLiteral("una sola risposta")
                                             : QStringLiteral("%1 risposte").arg(m_options);
        error(line,
              QStringLiteral("%1 prima di ANSWER: ne servono esattamente quattro, da A a D.").arg(found));
        return;
    }
    if (letter.size() != 1 || letter.at(0).toUpper() < u'A' || letter.at(0).toUpper() > u'D') {
        error(line, QStringLiteral("dopo ANSWER: serve una sola lettera da A a D, non «%1».").arg(letter));
        return;
    }
    m_question.right = qint16(letter.at(0).toUpper().unicode() - u'A');
    m_out.questions.append(m_question);
}

void Parser::line(const QuestionLine &line)
{
    const QString text = line.text.trimmed();
    // Moodle passes over a line of fewer than two characters, blank or not.
    if (text.size() < 2)
        return;
    if (isAnswerLine(text))
        answer(line.number, text);
    else if (!optionLetter(text).isNull())
        option(line.number, text);
    else
        start(line, text);
}

void Parser::end()
{
    if (m_open && !m_broken)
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
