// SPDX-License-Identifier: GPL-3.0-or-later
// The staff's report through the real program, with no display: the PDF
// read back as text (pdftotext) and as pictures (pdftoppm), both from
// Debian's poppler-utils. Every candidate once and in order of score, the
// figures as worked out by hand, the charts on the page, the question
// file matched by its hash, the results files left as they were.
#include "app/commandline.h"
#include "core/questionfile.h"
#include "platform/language.h"
#include "report/reportstats.h"
#include "support/eventrows.h"
#include "support/questionfiles.h"
#include "widgets/richtext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <numeric>

namespace {
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// The program with no window system at all, as over ssh; `path` in front
// of PATH when given.
Run program(const QStringList &arguments, const QString &path = {}, const QString &dataHome = {},
            const QString &command = QStringLiteral(QUIZ_PROGRAM))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!dataHome.isEmpty())
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_SOCKET"})
        env.remove(QString::fromLatin1(name));
    if (!path.isEmpty())
        env.insert(QStringLiteral("PATH"), path + QDir::listSeparator() + env.value(QStringLiteral("PATH")));
    p.setProcessEnvironment(env);
    p.start(command, arguments);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// The tests that read the PDF back need poppler's tools.
#define REQUIRE_POPPLER() \
    if (tool("pdftotext").isEmpty() || tool("pdftoppm").isEmpty()) \
    QSKIP("pdftotext and pdftoppm are missing: run scripts/install-deps.sh test")

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(tool("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QImage page(const QString &pdf, int number, const QString &dir)
{
    QProcess p;
    const QString stem = QDir(dir).filePath(QStringLiteral("pagina"));
    p.start(tool("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(number),
             QStringLiteral("-l"), QString::number(number), pdf, stem});
    p.waitForFinished(60000);
    return QImage(stem + QStringLiteral(".png"));
}

// The share of pixels in `band` (parts of the page's height) that are not
// white.
double inked(const QImage &image, double from, double to)
{
    int dark = 0;
    int all = 0;
    for (int y = int(from * image.height()); y < int(to * image.height()); ++y)
        for (int x = 0; x < image.width(); ++x, ++all)
            dark += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
    return all ? double(dark) / all : 0;
}

QByteArray sha(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

void write(const QString &path, const QString &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF" + text.toUtf8());
}
} // namespace

class tst_ReportPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void options_data();
    void options();
    void twoPcs_everyCandidateOnceInOrder();
    void questionFile_figuresAsWorkedOut();
    void questionFile_missingOrOther_data();
    void questionFile_missingOrOther();
    void nothingToReport_saysWhy();
    void defaultOutput_besideTheFileAndOpened();
    void desktopAction_reportsTheDefaultFile();

private:
    QTemporaryDir m_dir;
};

void tst_ReportPdf::initTestCase()
{
    // The toolkit's own messages (a missing value) in Italian, as the
    // program has them.
    Language::install();
    QVERIFY(m_dir.isValid());
}

void tst_ReportPdf::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files"); // the report's, when there is no error
    QTest::addColumn<QString>("error");
    const QString uscita = QStringLiteral("--uscita");
    const QString rapporto = QStringLiteral("--rapporto");
    QTest::addRow("no file: the default") << QStringList{rapporto} << QStringList{} << QString();
    QTest::addRow("one file per PC") << QStringList{rapporto, QStringLiteral("pc1.csv"),
                                                    QStringLiteral("pc2.csv"), uscita,
                                                    QStringLiteral("r.pdf")}
                                     << QStringList{QStringLiteral("pc1.csv"), QStringLiteral("pc2.csv")}
                                     << QString();
    QTest::addRow("files before the option") << QStringList{QStringLiteral("pc1.csv"), rapporto}
                                             << QStringList{QStringLiteral("pc1.csv")} << QString();
    QTest::addRow("--uscita alone") << QStringList{uscita, QStringLiteral("r.pdf")} << QStringList{}
                                    << QStringLiteral("--uscita va con --rapporto.");
    QTest::addRow("with --risultati")
            << QStringList{rapporto, QStringLiteral("--risultati"), QStringLiteral("a.csv")} << QStringList{}
            << QStringLiteral("--rapporto va soltanto con i file dei risultati, --uscita, --finestra e "
                              "--domande.");
    QTest::addRow("--uscita a folder") << QStringList{rapporto, uscita, m_dir.path()} << QStringList{}
                                       << QStringLiteral("--uscita: «%1» è una cartella, non un file.")
                                                  .arg(QDir::toNativeSeparators(m_dir.path()));
    QTest::addRow("--uscita without its file") << QStringList{rapporto, uscita} << QStringList{}
                                               << QStringLiteral("Valore mancante dopo '--uscita'.");
}

// The report's options as the command line reads them: the words that are
// not options are its files, made absolute.
void tst_ReportPdf::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    QFETCH(QString, error);
    const CommandLine::Options o
            = CommandLine::parse(QStringList{QStringLiteral("quiz-informatica")} + arguments);
    QCOMPARE(o.error, error);
    if (!error.isEmpty())
        return;
    QVERIFY(o.report);
    QVERIFY(o.opensNoWindow());
    QStringList absolute;
    for (const QString &f : files)
        absolute.append(QFileInfo(f).absoluteFilePath());
    QCOMPARE(o.reportFiles, absolute);
}

namespace {
// The score a row was written with, read back from its sixth field.
int scoreOf(const QString &row)
{
    return row.split(u';').at(5).toInt();
}

QString italian(double value, int decimals)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(value, 'f', decimals);
}
} // namespace

// Two PCs' files, the second with a copy of a row of the first and a row
// cut short: eleven candidates, each once, in order of score (ties by
// surname), each with their score and percentage; the copy and the cut row
// said; the histogram and the questions' chart inked on their pages.
void tst_ReportPdf::twoPcs_everyCandidateOnceInOrder()
{
    REQUIRE_POPPLER();
    QRandomGenerator random(5);
    QStringList rows;
    for (int i = 0; i < 11; ++i)
        rows.append(EventRows::row(EventRows::randomTest(random, i, 0.4 + 0.05 * i)));
    const QString pc1 = m_dir.filePath(QStringLiteral("pc1.csv"));
    const QString pc2 = m_dir.filePath(QStringLiteral("pc2.csv"));
    write(pc1, ResultRow::header() + rows.mid(0, 6).join(QString()));
    write(pc2, ResultRow::header() + rows.mid(6).join(QString()) + rows[2] + rows[3].left(200));
    const QByteArray before1 = sha(pc1);
    const QByteArray before2 = sha(pc2);
    const QString pdf = m_dir.filePath(QStringLiteral("rapporto.pdf"));

    const Run run = program({QStringLiteral("--rapporto"), pc1, pc2, QStringLiteral("--uscita"), pdf});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("pc2.csv, riga 8: riga incompleta")), qPrintable(run.err));
    QCOMPARE(sha(pc1), before1);
    QCOMPARE(sha(pc2), before2);

    const QString text = pdfText(pdf);
    QList<int> order(11);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&rows](int a, int b) {
        if (scoreOf(rows[a]) != scoreOf(rows[b]))
            return scoreOf(rows[a]) > scoreOf(rows[b]);
        return QStringLiteral("COGNOME%1").arg(a) < QStringLiteral("COGNOME%1").arg(b);
    });
    qsizetype last = -1;
    double sum = 0;
    for (const int i : order) {
        const QRegularExpression line(QStringLiteral("^.*\\bCOGNOME%1\\b.*$").arg(i),
                                      QRegularExpression::MultilineOption);
        QRegularExpressionMatchIterator it = line.globalMatch(text);
        QVERIFY(it.hasNext());
        const QRegularExpressionMatch match = it.next();
        QVERIFY2(!it.hasNext(), qPrintable(QStringLiteral("COGNOME%1 twice").arg(i)));
        QVERIFY2(match.capturedStart() > last, qPrintable(QStringLiteral("COGNOME%1 out of order").arg(i)));
        last = match.capturedStart();
        const int score = scoreOf(rows[i]);
        sum += score;
        const QString expected
                = QStringLiteral("%1 +%2 +%3")
                          .arg(QString::number(score).replace(u'-', QChar(0x2212)))
                          .arg(italian(100.0 * score / TestRules::maximum, 2))
                          .arg(score >= TestRules::passMark ? QStringLiteral("superato") : QStringLiteral("non superato"));
        QVERIFY2(match.captured().contains(QRegularExpression(expected)), qPrintable(match.captured()));
    }
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Candidati \\(test finiti\\) +11\\n"))));
    QVERIFY2(text.contains(QRegularExpression(
                     QStringLiteral("Punteggio medio +%1 su %2").arg(italian(sum / 11, 1)).arg(TestRules::maximum))),
             qPrintable(text.left(2000)));
    QVERIFY(text.contains(QStringLiteral(
            "Righe presenti più di una volta (in più file, o ripetute), contate una volta: 1.")));
    QVERIFY(text.contains(QStringLiteral("pc2.csv, riga 8: riga incompleta")));
    QVERIFY(text.contains(QStringLiteral("Soglia per superare il test: %1").arg(italian(TestRules::passMark, 1))));

    // The histogram under the figures, the questions' chart at the top of
    // the page after the candidates; the margins stay white.
    const QImage first = page(pdf, 1, m_dir.path());
    QVERIFY(!first.isNull());
    QVERIFY2(inked(first, 0.33, 0.60) > 0.02, qPrintable(QString::number(inked(first, 0.33, 0.60))));
    QCOMPARE(inked(first, 0.0, 0.04), 0.0);
    const QImage second = page(pdf, 2, m_dir.path());
    QVERIFY2(inked(second, 0.05, 0.35) > 0.01, qPrintable(QString::number(inked(second, 0.05, 0.35))));
}

namespace {
// The five tests of the statistics' worked example (tst_reportstats), on a
// question file whose questions 4, 1 and 2 have the right answers A, B and
// C: each ended by the clock after those three positions.
QString workedExample(const QuestionSet &set)
{
    QString text = ResultRow::header();
    int minute = 0;
    for (const char *answers : {"ABC", "ABA", "AC-", "BBA", "ADA"}) {
        EventRows::Test t;
        t.cognome = QStringLiteral("PROVA%1").arg(minute);
        t.questions[0] = 4;
        t.questions[1] = 1;
        t.questions[2] = 2;
        for (int i = 0; i < 3; ++i)
            t.answers[std::size_t(i)] = answers[i] == '-' ? -1 : answers[i] - 'A';
        t.reached = 3;
        t.when = t.when.addSecs(60 * ++minute);
        text += EventRows::row(t, set);
    }
    return text;
}
} // namespace

// The question file the rows name (its SHA-256 matches): the figures and
// each question's indices, counts and flags as worked out by hand.
void tst_ReportPdf::questionFile_figuresAsWorkedOut()
{
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString questions = QuestionFiles::write(dir, QStringLiteral("gara.txt"), QuestionFiles::gift(TestRules::questionsPerTest));
    const QuestionFile::Outcome loaded
            = QuestionFile::load(questions, QuestionCheck::anyLength(), RichText::reader());
    QVERIFY(loaded.ok());
    const QString results = dir.filePath(QStringLiteral("gara.csv"));
    write(results, workedExample(loaded.set));
    const QString pdf = dir.filePath(QStringLiteral("gara.pdf"));
    const Run run = program({QStringLiteral("--rapporto"), results, QStringLiteral("--domande"), questions,
                             QStringLiteral("--uscita"), pdf});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString text = pdfText(pdf);
    auto has = [&text](const QString &pattern) {
        return text.contains(QRegularExpression(pattern, QRegularExpression::MultilineOption));
    };
    QVERIFY2(has(QStringLiteral("Domande del file gara.txt \\(SHA-256 %1…\\)")
                         .arg(ReportStats::hashOf(loaded.set.nome))),
             qPrintable(text.left(1500)));
    QVERIFY(has(QStringLiteral("Candidati \\(test finiti\\) +5$")));
    QVERIFY(has(QStringLiteral("Test superati +0 \\(0,0%\\)$")));
    QVERIFY(has(QStringLiteral("Finiti per tempo scaduto +5 \\(100,0%\\)$")));
    QVERIFY(has(QStringLiteral("Punteggio medio +10,0 su %1$").arg(TestRules::maximum)));
    QVERIFY(has(QStringLiteral("Mediana +5,0$")));
    QVERIFY(has(QStringLiteral("Deviazione standard +12,7$")));
    // Question, drawn, facility, discrimination, A, B, C, D, skipped.
    QVERIFY2(has(QStringLiteral("^ *4 +5 +80,0 +−9,7 +4\\* +1 +0 +0 +0$")), qPrintable(text));
    QVERIFY(has(QStringLiteral("^ *1 +5 +60,0 +−12,6 +0 +3\\* +1 +1 +0$")));
    QVERIFY(has(QStringLiteral("^ *2 +5 +26,7 +49,0 +3 +0 +1\\* +0 +1$")));
    QVERIFY(has(QStringLiteral(
            "Che cosa fa il comando numero 4\\?\\n *Da rivedere: discriminazione negativa\\.")));
    QVERIFY(has(
            QStringLiteral("Che cosa fa il comando numero 2\\?\\n *Da rivedere: la risposta sbagliata A è "
                           "scelta più della giusta C\\.")));
}

void tst_ReportPdf::questionFile_missingOrOther_data()
{
    QTest::addColumn<bool>("given");
    QTest::addColumn<QString>("why");
    QTest::addRow("not given") << false
                               << QStringLiteral(
                                          "Le righe usano le domande del file gara.txt, che non è stato dato "
                                          "al rapporto");
    QTest::addRow("another file") << true << QStringLiteral("non è quello delle righe");
}

// Without the rows' own question file, the questions are numbers only,
// with their counts, and the report says why.
void tst_ReportPdf::questionFile_missingOrOther()
{
    REQUIRE_POPPLER();
    QFETCH(bool, given);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString questions = QuestionFiles::write(dir, QStringLiteral("gara.txt"), QuestionFiles::gift(TestRules::questionsPerTest));
    const QString results = dir.filePath(QStringLiteral("gara.csv"));
    write(results,
          workedExample(QuestionFile::load(questions, QuestionCheck::anyLength(), RichText::reader()).set));
    // The same name, other contents.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("altra")));
    const QString other
            = QuestionFiles::write(dir, QStringLiteral("altra/gara.txt"), QuestionFiles::gift(TestRules::questionsPerTest + 1));
    QStringList arguments{QStringLiteral("--rapporto"), results, QStringLiteral("--uscita"),
                          dir.filePath(QStringLiteral("r.pdf"))};
    if (given)
        arguments << QStringLiteral("--domande") << other;
    const Run run = program(arguments);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString text = pdfText(dir.filePath(QStringLiteral("r.pdf"))).simplified();
    QVERIFY2(text.contains(why), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("4 5 — — 4 1 0 0 0")));
    QVERIFY(!text.contains(QStringLiteral("Che cosa fa il comando")));
}

// Nothing readable: status 1, the reasons on the error output and in the
// PDF, for the staff who asked from the menu; a report never goes over a
// results file.
void tst_ReportPdf::nothingToReport_saysWhy()
{
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("vuoto.csv"));
    write(empty, QString());
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    Run run = program({QStringLiteral("--rapporto"), empty, QStringLiteral("--uscita"), pdf});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("vuoto.csv: il file è vuoto")), qPrintable(run.err));
    QVERIFY(run.err.contains(QStringLiteral("Nessun test da riportare")));
    const QString text = pdfText(pdf).simplified();
    QVERIFY2(text.contains(QStringLiteral("Nessun test da riportare")), qPrintable(text));
    QVERIFY(text.contains(
            QStringLiteral("Errore. %1: il file è vuoto").arg(QDir::toNativeSeparators(empty))));

    const QString results = dir.filePath(QStringLiteral("gara.csv"));
    write(results, ResultRow::header() + EventRows::row(EventRows::Test{}));
    const QByteArray before = sha(results);
    run = program({QStringLiteral("--rapporto"), results, QStringLiteral("--uscita"), results});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("è un file dei risultati")), qPrintable(run.err));
    QCOMPARE(sha(results), before);
}

#ifndef Q_OS_WIN
namespace {
// A folder with an xdg-open that writes its arguments to aperto.txt beside
// the folder, and the program under the name the desktop starts it by.
QString fakeOpener(const QTemporaryDir &dir)
{
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QDir(dir.path()).mkpath(QStringLiteral("bin"));
    QFile opener(bin + QStringLiteral("/xdg-open"));
    if (!opener.open(QIODevice::WriteOnly))
        return {};
    opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n")
                         .arg(dir.filePath(QStringLiteral("aperto.txt")))
                         .toUtf8());
    opener.close();
    opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::link(QStringLiteral(QUIZ_PROGRAM), bin + QStringLiteral("/quiz-informatica"));
    return bin;
}
} // namespace
#endif

// With no --uscita the report goes beside the first file and is handed to
// the desktop's viewer (xdg-open, here a script that notes what it got).
void tst_ReportPdf::defaultOutput_besideTheFileAndOpened()
{
#ifdef Q_OS_WIN
    QSKIP("xdg-open is the Linux desktop's");
#else
    QTemporaryDir dir;
    const QString bin = fakeOpener(dir);
    const QString noted = dir.filePath(QStringLiteral("aperto.txt"));
    const QString results = dir.filePath(QStringLiteral("gara 1.csv"));
    write(results, ResultRow::header() + EventRows::row(EventRows::Test{}));
    const Run run = program({QStringLiteral("--rapporto"), results}, bin);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString pdf = dir.filePath(QStringLiteral("gara 1-rapporto.pdf"));
    QVERIFY(QFile::exists(pdf));
    QVERIFY(run.out.contains(pdf));
    QFile note(noted);
    QTRY_VERIFY_WITH_TIMEOUT(note.exists() && note.size() > 0, 20000);
    QVERIFY(note.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(note.readAll()).trimmed(), QUrl::fromLocalFile(pdf).toString());
#endif
}

// The menu's action "Rapporto dei risultati" as the desktop runs it, from
// the installed entry's own line: the default results file reported
// beside itself and opened.
void tst_ReportPdf::desktopAction_reportsTheDefaultFile()
{
#ifdef Q_OS_WIN
    QSKIP("the desktop entry is Linux's");
#else
    QFile entry(QStringLiteral(QUIZ_DESKTOP_FILE));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    const QRegularExpressionMatch action
            = QRegularExpression(QStringLiteral("^Actions=(?:[a-z]+;)*rapporto;(?:[a-z]+;)*$(?:.|\\n)*^\\[Desktop Action "
                                                "rapporto\\]\\nName=Rapporto dei "
                                                "risultati\\nExec=(.*)$"),
                                 QRegularExpression::MultilineOption)
                      .match(text);
    QVERIFY2(action.hasMatch(), qPrintable(text));
    const QStringList exec = action.captured(1).split(u' ');
    QTemporaryDir dir;
    const QString bin = fakeOpener(dir);
    const QString data = dir.filePath(QStringLiteral("dati"));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("dati/Quiz Informatica")));
    write(data + QStringLiteral("/Quiz Informatica/risultati.csv"),
          ResultRow::header() + EventRows::row(EventRows::Test{}));
    const Run run = program(exec.mid(1), bin, data, QStandardPaths::findExecutable(exec.first(), {bin}));
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString pdf = data + QStringLiteral("/Quiz Informatica/risultati-rapporto.pdf");
    QVERIFY(QFile::exists(pdf));
    QFile note(dir.filePath(QStringLiteral("aperto.txt")));
    QTRY_VERIFY_WITH_TIMEOUT(note.exists() && note.size() > 0, 20000);
    QVERIFY(note.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(note.readAll()).trimmed(), QUrl::fromLocalFile(pdf).toString());
#endif
}

QTEST_GUILESS_MAIN(tst_ReportPdf)
#include "tst_reportpdf.moc"
