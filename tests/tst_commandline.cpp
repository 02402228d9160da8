// SPDX-License-Identifier: GPL-3.0-or-later
// The command line as the staff type it: each mistake named in Italian and
// nothing chosen by it, and the real program answering --help, --version
// and every mistake without any window system, as over ssh.
#include "app/commandline.h"
#include "platform/language.h"
#include "results/resultsrecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Checks CommandLine at two levels: rows of arguments go through parse() in the test's own
// process, and the rows of addMistakes() also go to the built program in a QProcess, so that both
// must give the same message. The other tests cover the round trip through restartOptions(), the
// range of --minuti, the file a PC gets in a lab's folder and the exit status when the standard
// output can't be written. initTestCase() has to run before them, as Qt Test does: it installs the
// language of the expected texts and makes the pipe that some rows name.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void options_mistakes_data();
    void options_mistakes();
    void program_withoutDisplay_data();
    void program_withoutDisplay();
    void restartOptions_giveTheOptionsBackWithWholePaths_data();
    void minutes_takesEveryWholeNumberInRange_data();
    void minutes_takesEveryWholeNumberInRange();
    void restartOptions_giveTheOptionsBackWithWholePaths();
    void program_answerThatCannotBeWritten_exitsWithOne_data();
    void labFolder_eachPcItsOwnFile_data();
    void labFolder_eachPcItsOwnFile();
    void program_answerThatCannotBeWritten_exitsWithOne();

private:
    // Paths that exist but cannot be a results file, made once.
    QString folderPath() const { return m_paths.path(); }
    // Gives only the name; initTestCase() makes the pipe there, and only on Unix.
    QString pipePath() const { return m_paths.filePath(QStringLiteral("tubo")); }

    // Made with the test object and removed with it, the pipe included, so the folder exists for
    // as long as the rows name it.
    QTemporaryDir m_paths;
};

void TestCommandLine::initTestCase()
{
    // The toolkit's own messages (an unknown option) in Italian, as the
    // program has them.
    Language::install();
    // Without a folder the rows "a folder" and "a pipe" would name paths that don't exist, and
    // would test something else.
    QVERIFY(m_paths.isValid());
#ifdef Q_OS_UNIX
    // mkfifo() wants the path as bytes in the file system's encoding, hence encodeName(); 0 is its
    // answer on success.
    QCOMPARE(::mkfifo(QFile::encodeName(pipePath()).constData(), 0600), 0);
#endif
}

namespace {
// The rows of mistakes in the options that both the parse and the real
// program are checked against: the arguments and the whole message.
void addMistakes(const QString &folder, const QString &pipe)
{
    // The columns are added here, so a caller adds none of its own, and each row it appends must
    // give these two values in this order.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    const QString risultati = QStringLiteral("--risultati");
    QTest::addRow("a stray word")
            << QStringList{QStringLiteral("gara.csv")}
            << QStringLiteral("Argomento non previsto: «gara.csv». Ogni file va dato con la sua opzione "
                              "(per esempio --risultati FILE); le opzioni sono in --help.");
    QTest::addRow("a stray word after a good option")
            << QStringList{QStringLiteral("--senza-risultati"), QStringLiteral("gara.csv")}
            << QStringLiteral("Argomento non previsto: «gara.csv». Ogni file va dato con la sua opzione "
                              "(per esempio --risultati FILE); le opzioni sono in --help.");
    QTest::addRow("--risultati twice")
            << QStringList{risultati, QStringLiteral("a.csv"), risultati, QStringLiteral("b.csv")}
            << QStringLiteral("L'opzione --risultati è data più di una volta.");
    // The form with = and the form with a separate value count as the same option, and naming the
    // same file both times doesn't excuse the repetition.
    QTest::addRow("--risultati twice, once with =")
            << QStringList{QStringLiteral("--risultati=a.csv"), risultati, QStringLiteral("a.csv")}
            << QStringLiteral("L'opzione --risultati è data più di una volta.");
    QTest::addRow("--senza-risultati twice")
            << QStringList{QStringLiteral("--senza-risultati"), QStringLiteral("--senza-risultati")}
            << QStringLiteral("L'opzione --senza-risultati è data più di una volta.");
    QTest::addRow("a folder") << QStringList{risultati, folder}
                              << QStringLiteral("--risultati: «%1» è una cartella, non un file.")
                                         .arg(QDir::toNativeSeparators(folder));
#ifdef Q_OS_UNIX
    // Opening a pipe for writing only waits until someone reads it, and nobody reads this one: a
    // program that did so would hang until the 30 s limit of program_withoutDisplay().
    QTest::addRow("a pipe") << QStringList{risultati, pipe}
                            << QStringLiteral("--risultati: «%1» non è un file ordinario (è una pipe, un "
                                              "dispositivo o simili).")
                                       .arg(pipe);
    QTest::addRow("a device") << QStringList{risultati, QStringLiteral("/dev/null")}
                              << QStringLiteral("--risultati: «/dev/null» non è un file ordinario (è una "
                                                "pipe, un dispositivo o simili).");
#else
    Q_UNUSED(pipe);
#endif
    // The running test's own executable is a file sure to exist on every platform, so it can stand
    // where a folder is wanted.
    const QString aFile = QCoreApplication::applicationFilePath();
    QTest::addRow("a lab's folder that is a file")
            << QStringList{QStringLiteral("--cartella-risultati"), aFile}
            << QStringLiteral("--cartella-risultati: «%1» non è una cartella.")
                       .arg(QDir::toNativeSeparators(aFile));
    QTest::addRow("a lab's folder and a results file")
            << QStringList{QStringLiteral("--cartella-risultati"), folder, risultati, QStringLiteral("r.csv")}
            << QStringLiteral("--cartella-risultati non va insieme a --risultati né a --senza-risultati.");
    // The same clash with the folder's option given second: the order of the two options doesn't
    // change the message.
    QTest::addRow("a lab's folder and no results")
            << QStringList{QStringLiteral("--senza-risultati"), QStringLiteral("--cartella-risultati"),
                           folder}
            << QStringLiteral("--cartella-risultati non va insieme a --risultati né a --senza-risultati.");
    // The toolkit's message gives the option without its dashes, so the expected text has 'domani'
    // and not '--domani'.
    QTest::addRow("an option of no one")
            << QStringList{QStringLiteral("--domani")} << QStringLiteral("Opzione sconosciuta 'domani'.");
    QTest::addRow("no value") << QStringList{risultati}
                              << QStringLiteral("Valore mancante dopo '--risultati'.");
    // The file's order is an order of a file's answers: alone it would do
    // nothing, and the staff would think it did.
    QTest::addRow("the file's order without a file")
            << QStringList{QStringLiteral("--ordine-del-file")}
            << QStringLiteral("--ordine-del-file vale solo insieme a --domande FILE o a --verifica-domande "
                              "FILE.");
    // The parser would take the option for the file's name.
    QTest::addRow("--risultati, then an option")
            << QStringList{risultati, QStringLiteral("--senza-risultati")}
            << QStringLiteral("--risultati vuole il nome di un file, e «--senza-risultati» è un'opzione; un "
                              "file con quel nome va scritto «%1».")
                       .arg(QDir::toNativeSeparators(QStringLiteral("./--senza-risultati")));
    // The code is set on its own, never as a side effect of starting.
    QTest::addRow("the code with the kiosk")
            << QStringList{QStringLiteral("--imposta-codice"), QStringLiteral("--chiosco")}
            << QStringLiteral("--imposta-codice va da solo.");
    QTest::addRow("the report in the kiosk")
            << QStringList{QStringLiteral("--rapporto"), QStringLiteral("--chiosco")}
            << QStringLiteral("--rapporto va soltanto con i file dei risultati, --uscita, --finestra e --domande.");
    // A toolkit's option with a single dash is refused as a file name too. The spelling the
    // message proposes, ./-platform, no longer begins with a dash, so it can't be mistaken for an
    // option.
    QTest::addRow("--domande, then a toolkit's option")
            << QStringList{QStringLiteral("--domande"), QStringLiteral("-platform"), QStringLiteral("xcb")}
            << QStringLiteral("--domande vuole il nome di un file, e «-platform» è un'opzione; un file con "
                              "quel nome va scritto «%1».")
                       .arg(QDir::toNativeSeparators(QStringLiteral("./-platform")));
    const QString minuti = QStringLiteral("--minuti");
    // 0 and 241 are the neighbours of the range's two ends. Others fail by their form alone: +20
    // and 0020 would both convert to 20, and 1e2 to 100, yet they are refused as written. -1 must
    // be reported as a bad number, not as an unknown option, and the empty string as a value that
    // is no number, not as a missing one.
    for (const char *wrong : {"0", "-1", "241", "15.5", "abc", "+20", "1e2", "0020", ""}) {
        // addRow() formats its first argument as printf does, so each value gets a row name of its
        // own.
        QTest::addRow("--minuti %s", wrong)
                << QStringList{minuti, QString::fromLatin1(wrong)}
                << QStringLiteral("--minuti vuole un numero intero di minuti da 1 a 240, non «%1».")
                           .arg(QString::fromLatin1(wrong));
    }
    QTest::addRow("--minuti twice") << QStringList{minuti, QStringLiteral("20"), minuti, QStringLiteral("20")}
                                    << QStringLiteral("L'opzione --minuti è data più di una volta.");
}
} // namespace

void TestCommandLine::options_mistakes_data()
{
    // Has to come before the row below, which fills the columns this call adds.
    addMistakes(folderPath(), pipePath());
    // -platform and its value are passed over: offscreen isn't reported as a stray word, and the
    // two options on either side of them still clash. The row isn't among the shared ones, so the
    // real program isn't started with it.
    QTest::addRow("both, with the toolkit's option between")
            << QStringList{QStringLiteral("--senza-risultati"), QStringLiteral("-platform"),
                           QStringLiteral("offscreen"), QStringLiteral("--risultati"),
                           QStringLiteral("r.csv")}
            << QStringLiteral("--risultati e --senza-risultati non vanno insieme.");
}

// The whole command line, as the program reads it: each mistake named,
// nothing chosen by it.
void TestCommandLine::options_mistakes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    // The name stands in the place of argv[0]; the rows hold only what follows it.
    const CommandLine::Options options
            = CommandLine::parse(QStringList{QStringLiteral("quiz-informatica")} + arguments);
    QCOMPARE(options.error, error);
    // Holds also where a usable name came before the mistake: with --risultati a.csv --risultati
    // b.csv neither file is kept.
    QCOMPARE(options.resultsFile, QString());
    QVERIFY(!options.help);
}

void TestCommandLine::program_withoutDisplay_data()
{
    // These rows bring a message each; the three below leave it empty, which is how the test tells
    // a run that must succeed from one that must end with 1.
    addMistakes(folderPath(), pipePath());
    QTest::addRow("help") << QStringList{QStringLiteral("--help")} << QString();
    QTest::addRow("version") << QStringList{QStringLiteral("--version")} << QString();
    // xcb is the X11 platform and the test removes DISPLAY, so this row passes only if the help is
    // answered without connecting to a display.
    QTest::addRow("help, with the toolkit's options")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("-reverse"),
                           QStringLiteral("-h")}
            << QString();
}

// The real program started with no window system at all, as over ssh:
// help and version on the standard output, every mistake on the error
// output, in Italian, with the status a script can test; none of them
// waits for a display, a file or a candidate.
void TestCommandLine::program_withoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QProcess program;
    // Starts from the system's environment and takes out only the variables that lead to a display
    // or choose a platform; the program may need the rest, such as the search paths for its
    // libraries.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_SOCKET"})
        environment.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUIZ_PROGRAM), arguments);
    if (!program.waitForFinished(30000)) {
        // QFAIL leaves the function, which destroys the QProcess, so the program has to be ended
        // before it. kill() doesn't wait for the end; the second waitForFinished() does.
        program.kill();
        program.waitForFinished();
        QFAIL("the program was still running 30 s later");
    }
    // Windows' text streams end their lines with CR LF.
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput())
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Each read empties its channel, so the texts are kept for the comparisons below. They hold
    // characters such as « and è, which are decoded with the system's encoding.
    const QString err = QString::fromLocal8Bit(program.readAllStandardError())
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Comes before the checks of exitCode(), whose value means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    if (!error.isEmpty()) {
        QCOMPARE(program.exitCode(), 1);
        // The whole text is compared, with one newline at its end: a warning of the toolkit's
        // before or after the message would fail the row.
        QCOMPARE(err, error + u'\n');
        QCOMPARE(out, QString());
        return;
    }
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(err, QString());
    if (arguments.contains(QStringLiteral("--version")))
        QCOMPARE(out, QStringLiteral("Quiz Informatica " QUIZ_VERSION "\n"));
    else {
        // The toolkit's options are accepted, as the row with -platform shows, but the help must
        // not list them. Only pieces of the text are looked for, so a new option in the help
        // doesn't break this.
        QVERIFY2(out.contains(QStringLiteral("Opzioni:\n  -h, --help"))
                         && out.contains(QStringLiteral("--senza-risultati"))
                         && !out.contains(QStringLiteral("platform")),
                 qPrintable(out));
        // The staff's guide by its whole path, on Windows beside the program.
        const QRegularExpressionMatch guide
                = QRegularExpression(QStringLiteral("\nGuida per il personale della scuola: ([^\n]+)\n"))
                          .match(out);
        // Checked before captured(1) is used, since without a match that would be empty and the
        // failure would show nothing of the output. The newlines in the pattern want the guide on
        // a line of its own, with the path running to the line's end.
        QVERIFY2(guide.hasMatch(), qPrintable(out));
        // Only the form of the path is checked, not that the guide exists there.
        QVERIFY2(QDir::isAbsolutePath(guide.captured(1))
                         && guide.captured(1).endsWith(QStringLiteral("guida-per-il-personale.html")),
                 qPrintable(guide.captured(1)));
    }
}

void TestCommandLine::restartOptions_giveTheOptionsBackWithWholePaths_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("restart");
    // parse() runs in this process, so the test's current folder is the one its relative names
    // start from.
    const QString gara = QDir::current().absoluteFilePath(QStringLiteral("gara.csv"));
    const QString domande = QDir::current().absoluteFilePath(QStringLiteral("domande.txt"));
    QTest::addRow("none") << QStringList() << QStringList();
    QTest::addRow("the kiosk") << QStringList{QStringLiteral("--chiosco")} << QStringList{QStringLiteral("--chiosco")};
    QTest::addRow("a results file, given relative")
            << QStringList{QStringLiteral("--risultati"), QStringLiteral("gara.csv")}
            << QStringList{QStringLiteral("--risultati"), gara};
    // The options come back in an order of their own, not in the one given: --domande came first
    // and is returned last. The form with = comes back as two separate words.
    QTest::addRow("no results, the school's questions")
            << QStringList{QStringLiteral("--domande=domande.txt"), QStringLiteral("--senza-risultati")}
            << QStringList{QStringLiteral("--senza-risultati"), QStringLiteral("--domande"), domande};
    QTest::addRow("a lab's folder, given relative")
            << QStringList{QStringLiteral("--cartella-risultati"), QStringLiteral("lab")}
            << QStringList{QStringLiteral("--cartella-risultati"),
                           QDir::current().absoluteFilePath(QStringLiteral("lab"))};
    // The value goes together with its option: xcb left behind alone would be a stray word at the
    // restart.
    QTest::addRow("both files, a toolkit's option left out")
            << QStringList{QStringLiteral("-platform"),   QStringLiteral("xcb"),
                           QStringLiteral("--domande"),   QStringLiteral("domande.txt"),
                           QStringLiteral("--risultati"), QStringLiteral("gara.csv")}
            << QStringList{QStringLiteral("--risultati"), gara, QStringLiteral("--domande"), domande};
    QTest::addRow("more minutes") << QStringList{QStringLiteral("--minuti"), QStringLiteral("20")}
                                  << QStringList{QStringLiteral("--minuti"), QStringLiteral("20")};
}

// What the desktop session starts the program with again after a logout:
// every option given, each file by its whole path, as the session may
// start it from another folder.
void TestCommandLine::restartOptions_giveTheOptionsBackWithWholePaths()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, restart);
    const CommandLine::Options options
            = CommandLine::parse(QStringList{QStringLiteral("quiz-informatica")} + arguments);
    QCOMPARE(options.error, QString());
    QCOMPARE(CommandLine::restartOptions(options), restart);
    // Read back, they choose the same.
    const CommandLine::Options again
            = CommandLine::parse(QStringList{QStringLiteral("quiz-informatica")} + restart);
    // A whole path must come through parse() unchanged, or the program started again would use
    // another file than the one chosen.
    QCOMPARE(again.resultsFile, options.resultsFile);
    QCOMPARE(again.resultsFolder, options.resultsFolder);
    QCOMPARE(again.resultsOff, options.resultsOff);
    QCOMPARE(again.questions.eventFile, options.questions.eventFile);
    QCOMPARE(again.minuti, options.minuti);
}

void TestCommandLine::minutes_takesEveryWholeNumberInRange_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<int>("minutes");
    // This row and the one with 240 are the two ends of the range; their neighbours 0 and 241 are
    // among the rows of addMistakes().
    QTest::addRow("the least") << "1" << 1;
    QTest::addRow("the rules' own") << "15" << 15;
    QTest::addRow("a third more") << "20" << 20;
    QTest::addRow("the most") << "240" << 240;
}

void TestCommandLine::minutes_takesEveryWholeNumberInRange()
{
    QFETCH(QString, given);
    QFETCH(int, minutes);
    const CommandLine::Options options
            = CommandLine::parse({QStringLiteral("quiz-informatica"), QStringLiteral("--minuti"), given});
    QCOMPARE(options.error, QString());
    QCOMPARE(options.minuti, minutes);
    // Without the option the field is 0, which no accepted argument can give, so 0 tells "not
    // given" from a number of minutes.
    QCOMPARE(CommandLine::parse({QStringLiteral("quiz-informatica")}).minuti, 0);
}

void TestCommandLine::labFolder_eachPcItsOwnFile_data()
{
    QTest::addColumn<QString>("computer");
    QTest::addColumn<QString>("file");
    QTest::addRow("a plain name") << QStringLiteral("LAB-PC07") << QStringLiteral("risultati-LAB-PC07.csv");
    // The dots of the domain become underscores, so the only dot left in the file's name is the
    // one before csv.
    QTest::addRow("a name with its domain")
            << QStringLiteral("pc1.scuola.lan") << QStringLiteral("risultati-pc1_scuola_lan.csv");
    // One underscore for each character replaced: / and : give aula_3_b, and the backslash
    // (written twice in the literal), è and * give the three at the end.
    QTest::addRow("what no share takes in a name")
            << QStringLiteral("aula/3:b\\è*") << QStringLiteral("risultati-aula_3_b___.csv");
    // An empty name falls back to "computer" instead of leaving the file as risultati-.csv.
    QTest::addRow("no name at all") << QString() << QStringLiteral("risultati-computer.csv");
}

// Each PC of a lab writes a file of its own in the folder, named after
// it, so that no two PCs ever share a file; the record the option makes
// is that file of this PC.
void TestCommandLine::labFolder_eachPcItsOwnFile()
{
    QFETCH(QString, computer);
    QFETCH(QString, file);
    const QString lab = QDir::current().absoluteFilePath(QStringLiteral("lab"));
    // The computer's name is an argument, so the rows can use names that the PC running the test
    // doesn't have.
    QCOMPARE(CommandLine::resultsFileIn(lab, computer), lab + u'/' + file);
    const CommandLine::Options options
            = CommandLine::parse({QStringLiteral("quiz-informatica"), QStringLiteral("--cartella-risultati"),
                                  QStringLiteral("lab")});
    QCOMPARE(options.error, QString());
    QCOMPARE(options.resultsFolder, lab);
    const std::unique_ptr<ResultsRecord> record = CommandLine::resultsRecord(options);
    // This half uses the real host name, so it doesn't depend on the row. resultsFileIn() joins
    // with /, while location() gives the path with the platform's separators, hence the
    // conversion.
    QCOMPARE(record->location(),
             QDir::toNativeSeparators(CommandLine::resultsFileIn(lab, QSysInfo::machineHostName())));
}

void TestCommandLine::program_answerThatCannotBeWritten_exitsWithOne_data()
{
    // %1 is a folder of the test's, which holds the built-in bank's export
    // as banca.gift.
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("help") << QStringList{QStringLiteral("--help")};
    QTest::addRow("version") << QStringList{QStringLiteral("--version")};
    // The test fills in %1 itself, because its folder is made only when the test's body runs,
    // after the rows.
    QTest::addRow("a question file's check")
            << QStringList{QStringLiteral("--verifica-domande"), QStringLiteral("%1/banca.gift")};
    // The file nuova.gift can be written; only the standard output can't, and that alone must make
    // the status 1.
    QTest::addRow("the bank's export")
            << QStringList{QStringLiteral("--esporta-domande"), QStringLiteral("%1/nuova.gift")};
}

// The standard output is a full disk: a script that saves the help, the
// version or a check's report learns that it has nothing.
void TestCommandLine::program_answerThatCannotBeWritten_exitsWithOne()
{
#ifdef Q_OS_LINUX
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess exporter;
    // Makes the question file for the check's row. It also shows that an export ends with 0 when
    // its output can be written, so the 1 expected below comes from the full disk.
    exporter.start(QStringLiteral(QUIZ_PROGRAM),
                   {QStringLiteral("--esporta-domande"), dir.filePath(QStringLiteral("banca.gift"))});
    QVERIFY(exporter.waitForFinished(30000));
    QCOMPARE(exporter.exitCode(), 0);
    // Changes the copy that QFETCH made; the row's own data keep their %1.
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("%1"), dir.path());
    QProcess program;
    // Has to be set before start(). /dev/full can be opened like any file, but a write to it fails
    // for lack of space, so the program learns of it only when its output is really written, which
    // with buffering may be as late as the flush.
    program.setStandardOutputFile(QStringLiteral("/dev/full"));
    program.start(QStringLiteral(QUIZ_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    // Only the beginning of the message is fixed here; what follows the colon is left open.
    QVERIFY(QString::fromLocal8Bit(program.readAllStandardError())
                    .contains(QStringLiteral("Impossibile scrivere sull'uscita standard: ")));
#else
    QSKIP("/dev/full is Linux's");
#endif
}

// Creates a QCoreApplication and no GUI application, so the test itself needs no display either;
// addMistakes() relies on it for applicationFilePath().
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
