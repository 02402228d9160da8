// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/moodlexmlreader.h"

#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>

#include <optional>

namespace MoodleXmlReader {

namespace {

// Turns a Moodle XML export into questions, errors and notes. A parser runs once over the bytes:
// it finds the root, then takes the questions one at a time and sends each by its type to be read
// in full, refused with an error or set aside with a note. All steps share one forward-only stream
// reader, so attributes and line numbers are taken before reading on. A multiple-choice question
// is first collected, then its answers are checked, then its texts are converted, and it joins the
// result only if none of this found a problem.
const QString remedy = QStringLiteral("togliete la domanda dal file, o esportate di nuovo da Moodle la "
                                      "categoria senza di essa.");

// A text as the file holds it: its format, where it is, and the name of
// any file kept inside it.
struct Raw
{
    QString text;
    QuestionText::Format format = QuestionText::Format::Moodle;
    // Stays 0 when the element was never met; readMultichoice() then falls back on the line of the
    // question.
    int line = 0;
    // A name here makes shown() refuse the text. Only the first one is kept, for the message to
    // quote.
    QString file;
    // Trimmed, and used only to learn whether there was any feedback at all.
    QString feedback;
};

struct Answer
{
    // A percentage: exactly 100 is the right answer, 0 or less a wrong one, and anything else
    // makes checkAnswers() refuse the question.
    double fraction = 0;
    Raw raw;
};

// A question type as Moodle's Italian screens name it.
QString kindName(const QString &type)
{
    static const QHash<QString, QString> names = {
            {QStringLiteral("truefalse"), QStringLiteral("Vero/Falso")},
            {QStringLiteral("shortanswer"), QStringLiteral("Risposta breve")},
            {QStringLiteral("numerical"), QStringLiteral("Numerica")},
            {QStringLiteral("matching"), QStringLiteral("Corrispondenza")},
            {QStringLiteral("essay"), QStringLiteral("Componimento")},
            {QStringLiteral("description"), QStringLiteral("Descrizione")},
            {QStringLiteral("cloze"), QStringLiteral("Risposte incorporate (Cloze)")},
            {QStringLiteral("calculated"), QStringLiteral("Calcolata")},
            {QStringLiteral("calculatedsimple"), QStringLiteral("Calcolata semplice")},
            {QStringLiteral("calculatedmulti"), QStringLiteral("Calcolata a scelta multipla")},
            {QStringLiteral("randomsamatch"), QStringLiteral("Corrispondenza casuale a risposta breve")},
            {QStringLiteral("random"), QStringLiteral("Domanda casuale")},
            {QStringLiteral("ddwtos"), QStringLiteral("Trascina e rilascia nel testo")},
            {QStringLiteral("ddimageortext"), QStringLiteral("Trascina e rilascia nell'immagine")},
            {QStringLiteral("ddmarker"), QStringLiteral("Trascina e rilascia marcatori")},
            {QStringLiteral("gapselect"), QStringLiteral("Seleziona parole mancanti")},
            {QStringLiteral("ordering"), QStringLiteral("Ordinamento")},
    };
    // A type that is not in the table is shown under its own name from the file, so the message
    // still tells which type was met.
    return names.value(type, type);
}

// Moodle's own reading of <single> and <shuffleanswers>: "false", "0" and
// nothing are false, anything else true.
bool truth(const QString &text)
{
    const QString t = text.trimmed();
    return !(t.isEmpty() || t == u"false" || t == u"0");
}

// One object serves one run(), since the stream reader only moves forward. The result and the text
// reader are held by reference and must outlive it.
class Parser
{
public:
    Parser(const QByteArray &bytes, QuestionParse &out, const QuestionText::Reader &reader)
        : m_xml(bytes)
        , m_out(out)
        , m_reader(reader)
    {
    }

    void run();

private:
    int line() const { return int(m_xml.lineNumber()); }
    void error(int line, const QString &question, const QString &message)
    {
        m_out.errors.append({line, question, message});
    }
    bool readRoot();
    void readQuestion();
    void readOther(int at, const QString &type);
    QString plainName(const Raw &raw) const;
    void readCategory();
    Raw readText();
    void readMultichoice(int line);
    bool checkAnswers(int line, const QString &name, bool single, const QList<Answer> &answers);
    QString shown(const Raw &raw, const QString &name, bool &failed);
    void xmlError();

    QXmlStreamReader m_xml;
    QuestionParse &m_out;
    const QuestionText::Reader &m_reader;
};

void Parser::run()
{
    // After a refused DTD or root element the stream reader has no error of its own, so the
    // message from readRoot() stands alone.
    if (readRoot()) {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"question")
                readQuestion();
            else
                m_xml.skipCurrentElement();
        }
    }
    // An XML error makes readNextStartElement() return false, which ends the reading loops, and it
    // is reported once, here. Questions completed before the fault stay in the result beside the
    // error.
    if (m_xml.hasError())
        xmlError();
}

// Up to <quiz>. A DTD stops the reading where it stands: Moodle writes none,
// and only a DTD can declare the entities of an "XML bomb".
bool Parser::readRoot()
{
    // Goes token by token because readNextStartElement() would pass over a DTD without a sign. The
    // XML declaration and comments before the root are simply stepped over.
    while (!m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            error(line(), {},
                  QStringLiteral(
                          "il file dichiara un DTD (<!DOCTYPE ...>), che le esportazioni di Moodle non "
                          "hanno: il file non è letto."));
            return false;
        }
        if (token == QXmlStreamReader::StartElement) {
            if (m_xml.name() == u"quiz")
                return true;
            error(line(), {},
                  QStringLiteral("il file XML comincia con <%1>: un'esportazione Moodle XML comincia con "
                                 "<quiz>.")
                          .arg(m_xml.name().toString()));
            return false;
        }
    }
    // Reached when reading stopped before any element. No message is added here, because run()
    // reports the reader's own error.
    return false;
}

void Parser::xmlError()
{
    QString message;
    // A cut-off file has an error code of its own, while bad encoding is recognised by a word in
    // Qt's message, so that branch depends on Qt's wording.
    if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        message = QStringLiteral("il file finisce a metà, forse copiato o scaricato solo in parte: "
                                 "esportatelo di nuovo da Moodle.");
    else if (m_xml.errorString().contains(QStringLiteral("encoded")))
        message = QStringLiteral("il testo non è UTF-8 valido: esportate di nuovo il file da Moodle, o "
                                 "salvatelo come UTF-8.");
    else
        message = QStringLiteral("il file non è XML valido (%1).").arg(m_xml.errorString());
    error(line(), {}, message);
}

void Parser::readQuestion()
{
    // Taken before any child is read, as the reader's line number moves on with it.
    const int at = line();
    const QString type = m_xml.attributes().value(QStringLiteral("type")).toString();
    if (type == u"category") {
        readCategory();
    } else if (type == u"multichoice") {
        readMultichoice(at);
    } else {
        readOther(at, type);
    }
}

// A question of a type the test does not take, read only for its name.
void Parser::readOther(int at, const QString &type)
{
    QString title;
    QString asked;
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == u"name")
            title = readText().text.simplified();
        else if (m_xml.name() == u"questiontext")
            asked = plainName(readText());
        else
            m_xml.skipCurrentElement();
    }
    // The message quotes the title, or the question text when there is no title, so that the
    // question can be found in Moodle.
    error(at, title.isEmpty() ? asked : title,
          QStringLiteral("le domande di tipo «%1» non sono accettate, solo quelle a «Scelta multipla» con "
                         "una sola risposta giusta: %2")
                  .arg(kindName(type), remedy));
}

// A text as a message can quote it: its plain text, or nothing.
QString Parser::plainName(const Raw &raw) const
{
    // The error and notes of the conversion are dropped here, as the caption only labels another
    // message. For a question that is taken, shown() converts the text again and reports them.
    return QuestionText::shown(raw.text, raw.format, m_reader).caption;
}

void Parser::readCategory()
{
    // Skipping leaves the reader at the closing tag, so the line is noted first.
    const int at = line();
    m_xml.skipCurrentElement();
    m_out.note(at, {}, QStringLiteral("le categorie di Moodle non servono al test e sono ignorate."));
}

// An element that holds a text: <text>, perhaps <file>s, and for an answer
// its <feedback>.
Raw Parser::readText()
{
    Raw raw;
    raw.line = line();
    // When fromXmlFormat() gives no value, the default set in Raw stands.
    if (const std::optional<QuestionText::Format> format
        = QuestionText::fromXmlFormat(m_xml.attributes().value(QStringLiteral("format"))))
        raw.format = *format;
    // Each branch consumes its child up to the closing tag. Otherwise this loop would take the
    // child's end for that of its own element and stop early.
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == u"text") {
            // An element inside <text>, such as HTML neither escaped nor in CDATA, becomes an XML
            // error here; reading stops and run() reports it.
            raw.text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        } else if (m_xml.name() == u"file") {
            if (raw.file.isEmpty())
                raw.file = m_xml.attributes().value(QStringLiteral("name")).toString();
            m_xml.skipCurrentElement();
        } else if (m_xml.name() == u"feedback") {
            // The recursion consumes the whole <feedback> but keeps only its text, so a file
            // inside the feedback does not reach raw.file and does not get the answer refused.
            raw.feedback = readText().text.trimmed();
        } else {
            m_xml.skipCurrentElement();
        }
    }
    return raw;
}

// The loop only collects; judging waits until the title, the flags and the answers have been read.
// A question that fails along the way is left out of the result, with its errors recorded.
void Parser::readMultichoice(int at)
{
    QString title;
    Raw asked;
    // A question without <single> is taken as having one right answer.
    bool single = true;
    bool shuffle = false; // as Moodle reads a question that does not say
    bool feedback = false;
    int oldPicture = 0; // the line of a picture in the form Moodle wrote before 2.0
    QList<Answer> answers;
    while (m_xml.readNextStartElement()) {
        const QStringView name = m_xml.name();
        if (name == u"name") {
            title = readText().text.simplified();
        } else if (name == u"questiontext") {
            asked = readText();
        } else if (name == u"generalfeedback") {
            feedback = feedback || !readText().text.trimmed().isEmpty();
        } else if (name == u"single") {
            single = truth(m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement));
        } else if (name == u"shuffleanswers") {
            shuffle = truth(m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement));
        } else if (name == u"image" || name == u"image_base64") {
            // Noted before the content is read, since that may run over many lines. An empty
            // element is no picture, and only the first picture's line is kept.
            const int pictureLine = line();
            if (!m_xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed().isEmpty()
                && oldPicture == 0)
                oldPicture = pictureLine;
        } else if (name == u"answer") {
            Answer answer;
            bool ok = false;
            answer.fraction = m_xml.attributes().value(QStringLiteral("fraction")).toDouble(&ok);
            // A missing or unreadable fraction counts as a wrong answer. If that leaves no answer
            // at 100, checkAnswers() refuses the question.
            if (!ok)
                answer.fraction = 0;
            answer.raw = readText();
            feedback = feedback || !answer.raw.feedback.isEmpty();
            answers.append(answer);
        } else {
            m_xml.skipCurrentElement();
        }
    }
    // The error may have cut the answers short, and judging them would add a misleading second
    // message to the one from run().
    if (m_xml.hasError())
        return;
    // Past this point there are exactly four answers, one at 100 and the others at 0 or less. The
    // loop over the answers relies on it for at(a) and for q.right.
    if (!checkAnswers(at, title.isEmpty() ? plainName(asked) : title, single, answers))
        return;
    // Set by the steps below and never cleared, so the problems of the question and of all its
    // answers are reported in one pass before it is dropped.
    bool failed = false;
    Question q;
    q.line = asked.line > 0 ? asked.line : at;
    q.text = shown(asked, title, failed);
    if (oldPicture > 0) {
        error(oldPicture, q.text.isEmpty() ? title : q.text,
              QStringLiteral("la domanda ha un'immagine (<image>, la forma delle esportazioni di Moodle più "
                             "vecchie), che il test non può mostrare: riscrivete il testo in Moodle senza "
                             "di essa, o togliete la domanda dal file."));
        failed = true;
    }
    if (!single)
        m_out.note(at, q.text,
                   QStringLiteral("in Moodle questa domanda accetta più risposte («Una o più risposte»), ma "
                                  "una sola vale il 100% e le altre nulla o meno: nel test è a una sola "
                                  "risposta, quella giusta."));
    q.shuffleAnswers = shuffle;
    for (int a = 0; a < TestRules::answersPerQuestion; ++a) {
        const Answer &answer = answers.at(a);
        // Messages about an answer quote the question's converted text, or its title when that
        // text came out empty.
        q.answers[std::size_t(a)] = shown(answer.raw, q.text.isEmpty() ? title : q.text, failed);
        q.answerLines[std::size_t(a)] = answer.raw.line;
        // The same exact comparison as in checkAnswers(), so it holds for one answer only. With
        // fractions 0, 100, 0, 0 the index stored is 1.
        if (answer.fraction == 100)
            q.right = qint16(a);
        if (answer.fraction < 0)
            m_out.note(answer.raw.line, q.text,
                       QStringLiteral("le penalità di Moodle sulle risposte sbagliate (come -33.33333) non "
                                      "contano: il test dà il suo punteggio, uguale per ogni domanda."));
    }
    if (feedback)
        m_out.note(at, q.text,
                   QStringLiteral("il commento di Moodle (feedback) non è mostrato nel test ed è ignorato."));
    // Notes made above remain even when the question itself is dropped.
    if (!failed)
        m_out.questions.append(q);
}

// Judges the fractions before the count and stops at the first partial one: 50, 50, 0, 0 gives a
// single error, on the first answer's line. 100, 0, 0 gets through the loop and is then refused
// for having three answers, on the question's line.
bool Parser::checkAnswers(int at, const QString &name, bool single, const QList<Answer> &answers)
{
    int right = 0;
    for (const Answer &a : answers) {
        if (a.fraction == 100) {
            ++right;
        } else if (a.fraction > 0) {
            error(a.raw.line, name,
                  single ? QStringLiteral("una risposta che vale in parte (fraction=\"%1\") non è accettata: nel "
                                          "test una sola risposta è giusta (100) e le altre sono sbagliate "
                                          "(0 o meno).")
                                   .arg(QLocale::c().toString(a.fraction))
                         : QStringLiteral("in Moodle questa domanda accetta più risposte («Una o più "
                                          "risposte») e questa ne vale una parte (fraction=\"%1\"): nel test "
                                          "una sola risposta è giusta. In Moodle sceglietene «Una sola "
                                          "risposta», con una risposta al 100%, o %2")
                                   .arg(QLocale::c().toString(a.fraction), remedy));
            return false;
        }
    }
    if (answers.size() == TestRules::answersPerQuestion && right == 1)
        return true;
    // The two halves of the message are worded apart to get singular and plural right: 100, 100,
    // 0, 0 reads "4 risposte, 2 giuste".
    const QString found = answers.size() == 1 ? QStringLiteral("una risposta")
                                              : QStringLiteral("%1 risposte").arg(answers.size());
    const QString rights = right == 0 ? QStringLiteral("nessuna giusta")
            : right == 1              ? QStringLiteral("una giusta")
                                      : QStringLiteral("%1 giuste").arg(right);
    error(at, name,
          QStringLiteral("%1, %2: ne servono esattamente quattro, una giusta (fraction=\"100\") e tre "
                         "sbagliate.")
                  .arg(found, rights));
    return false;
}

// Converts one text and records what came of it under the text's own line. A conversion error
// takes precedence over an included file, so a text gives at most one error. Notes are recorded
// either way, and `failed` is only ever set, so the caller can pass the same flag to several
// calls.
QString Parser::shown(const Raw &raw, const QString &name, bool &failed)
{
    const QuestionText::Shown text = QuestionText::shown(raw.text, raw.format, m_reader);
    QString problem = text.error;
    if (problem.isEmpty() && !raw.file.isEmpty())
        problem = QStringLiteral("contiene un file incluso (%1), che il test non può mostrare: riscrivete il "
                                 "testo in Moodle senza di esso, o togliete la domanda dal file.")
                          .arg(raw.file);
    if (!problem.isEmpty()) {
        error(raw.line, text.caption.isEmpty() ? name : text.caption, problem);
        failed = true;
    }
    for (const QString &note : text.notes)
        m_out.note(raw.line, text.caption.isEmpty() ? name : text.caption, note);
    return text.caption;
}

} // namespace

// The mark is cut off before the blanks: EF BB BF, a newline and <quiz> give true. Only the
// opening characters count, so <quizzes> passes here and is refused later by readRoot().
bool looksLikeXml(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    view = view.trimmed();
    return view.startsWith("<?xml") || view.startsWith("<quiz");
}

QuestionParse read(const QByteArray &bytes, const QuestionText::Reader &reader)
{
    QuestionParse out;
    // The parser is a temporary that writes into `out` by reference, and it is gone before `out`
    // is returned.
    Parser(bytes, out, reader).run();
    return out;
}

} // namespace MoodleXmlReader
