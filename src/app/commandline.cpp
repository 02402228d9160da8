// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include "platform/language.h"
#include "platform/standardoutput.h"
#include "results/resultrow.h"
#include "results/resultsfile.h"
#include "results/resultsrecord.h"
#include "results/waitingrows.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <cstdio>

namespace CommandLine {

namespace {
// What an option's value must be before the program starts.
enum class Check {
    None,
    Folder, // a path that is a folder, or nothing yet (the record then says it is missing)
    FileToWrite, // a path that is a regular file or none yet (its folder is the file's own business)
    FileToRead, // a path that names something; what it holds is checked when it is read
    Minutes, // a whole number of minutes, 1 to minutesAtMost
};

struct Entry
{
    QStringList names; // the last is the one the messages name
    const char *description; // Italian, as --help shows it
    const char *valueName; // nullptr for an option that takes no value
    Check check;
    void (*apply)(Options &options, const QString &value);
    // The value the options hold, an empty one for an option without a
    // value, or none when it was not given: what starts the program again.
    std::optional<QString> (*given)(const Options &options);
};

std::optional<QString> flag(bool set)
{
    return set ? std::optional<QString>(QString()) : std::nullopt;
}

std::optional<QString> file(const QString &path)
{
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

// Every option of the program. A new one is one more row, and one more
// member of Options for it to land in.
const Entry entries[] = {
        {{QStringLiteral("h"), QStringLiteral("help")},
         "Mostra questa guida alle opzioni.",
         nullptr,
         Check::None,
         [](Options &o, const QString &) { o.help = true; },
         [](const Options &o) { return flag(o.help); }},
        {{QStringLiteral("v"), QStringLiteral("version")},
         "Mostra la versione del programma.",
         nullptr,
         Check::None,
         [](Options &o, const QString &) { o.version = true; },
         [](const Options &o) { return flag(o.version); }},
        {{QStringLiteral("risultati")},
         "Scrive i risultati nel FILE indicato invece che in risultati.csv nella cartella dei dati del "
         "programma.",
         "FILE",
         Check::FileToWrite,
         [](Options &o, const QString &file) { o.resultsFile = file; },
         [](const Options &o) { return file(o.resultsFile); }},
        {{QStringLiteral("cartella-risultati")},
         "Per un laboratorio: scrive i risultati nella CARTELLA indicata (per esempio quella condivisa dal "
         "server della scuola), in un file di questo computer, risultati-NOME.csv con il nome del computer. "
         "Il rapporto li legge tutti con --rapporto CARTELLA.",
         "CARTELLA",
         Check::Folder,
         [](Options &o, const QString &folder) { o.resultsFolder = folder; },
         [](const Options &o) { return file(o.resultsFolder); }},
        {{QStringLiteral("senza-risultati")},
         "Non scrive i risultati.",
         nullptr,
         Check::None,
         [](Options &o, const QString &) { o.resultsOff = true; },
         [](const Options &o) { return flag(o.resultsOff); }},
        {{QStringLiteral("domande")},
         "Usa le domande del FILE (GIFT, Moodle XML o Aiken, in UTF-8) invece delle 120 interne. Un file "
         "con errori non viene usato.",
         "FILE",
         Check::FileToRead,
         [](Options &o, const QString &file) { o.questions.eventFile = file; },
         [](const Options &o) { return file(o.questions.eventFile); }},
        {{QStringLiteral("ordine-del-file")},
         "Con --domande: mostra le risposte di ogni domanda nell'ordine del file, uguale per tutti i "
         "candidati, invece che in un ordine diverso per ciascuno. Serve quando una risposta rimanda alle "
         "altre, come \"Tutte le precedenti\". Con --verifica-domande: controlla il file come lo mostra "
         "questo ordine.",
         nullptr,
         Check::None,
         [](Options &o, const QString &) { o.questions.fileOrder = true; },
         [](const Options &o) { return flag(o.questions.fileOrder); }},
        {{QStringLiteral("verifica-domande")},
         "Controlla soltanto il FILE di domande (GIFT, Moodle XML o Aiken) e ne elenca gli errori, o il "
         "riepilogo; esce con 0 se il file va bene.",
         "FILE",
         Check::FileToRead,
         [](Options &o, const QString &file) { o.questions.checkFile = file; },
         [](const Options &o) { return file(o.questions.checkFile); }},
        {{QStringLiteral("esporta-domande")},
         "Scrive le 120 domande interne nel FILE in formato GIFT, da modificare o da importare in Moodle.",
         "FILE",
         Check::FileToWrite,
         [](Options &o, const QString &file) { o.questions.exportFile = file; },
         [](const Options &o) { return file(o.questions.exportFile); }},
        {{QStringLiteral("rapporto")},
         "Scrive il rapporto dei risultati (PDF) dai FILE dei risultati dati dopo l'opzione, o da "
         "risultati.csv nella cartella dei dati; con --domande FILE ne mostra anche i testi.",
         nullptr,
         Check::None,
         [](Options &o, const QString &) { o.report = true; },
         [](const Options &o) { return flag(o.report); }},
        {{QStringLiteral("uscita")},
         "Con --rapporto: scrive il rapporto nel FILE indicato invece che accanto al primo file dei "
         "risultati, e non lo apre.",
         "FILE",
         Check::FileToWrite,
         [](Options &o, const QString &file) { o.reportOutput = file; },
         [](const Options &o) { return file(o.reportOutput); }},
        {{QStringLiteral("finestra")},
         "Con --rapporto: dice com'è andata anche in una finestra, come fa la voce \"Rapporto dei "
         "risultati\" del menu.",
         nullptr,
         Check::None,
         [](Options &o, const QString &) { o.reportWindow = true; },
         [](const Options &o) { return flag(o.reportWindow); }},
        {{QStringLiteral("chiosco")},
         "Modalità chiosco: uno sfondo copre tutti gli schermi, la tastiera resta al programma e si esce "
         "soltanto con «Esci» e il codice del personale.",
         nullptr,
         Check::None,
         [](Options &o, const QString &) { o.chiosco = true; },
         [](const Options &o) { return flag(o.chiosco); }},
        {{QStringLiteral("imposta-codice")},
         "Imposta o cambia il codice del personale per uscire dal chiosco: lo chiede due volte senza "
         "mostrarlo, o lo legge dall'ingresso standard.",
         nullptr,
         Check::None,
         [](Options &o, const QString &) { o.impostaCodice = true; },
         [](const Options &o) { return flag(o.impostaCodice); }},
        {{QStringLiteral("minuti")},
         "Dà N minuti a ogni test invece di 15 (da 1 a 240): per il PC dei candidati con più tempo.",
         "N",
         Check::Minutes,
         [](Options &o, const QString &n) { o.minuti = n.toInt(); },
         [](const Options &o) {
             return o.minuti > 0 ? std::optional<QString>(QString::number(o.minuti)) : std::nullopt;
         }},
};

// The toolkit's own options, which every Qt program takes and the
// application object reads: accepted, and left out of the help, which is
// the staff's.
const char *const toolkitOptionsWithValue[]
        = {"platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
           "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
           "style",       "stylesheet",         "qmljsdebugger"};
const char *const toolkitFlags[] = {"reverse", "widgetcount"};

QString quoted(const QString &path)
{
    return QStringLiteral("«%1»").arg(QDir::toNativeSeparators(path));
}

// Why `value` cannot be the file of option `name`, checked as `check` asks;
// empty when it can. The program would wait for ever on a pipe, and cannot
// append to a folder; a file to read is the reader's to tell apart (a
// folder, a pipe, one that changes), with the line it stopped at.
QString fileProblem(const QString &name, const QString &value, Check check)
{
    if (value.isEmpty())
        return check == Check::Folder ? QStringLiteral("%1 vuole il nome di una cartella.").arg(name)
                                      : QStringLiteral("%1 vuole il nome di un file.").arg(name);
    // "--risultati --senza-risultati": the parser takes the next word for
    // the value, and a file named after an option is never what was meant.
    if (value.size() > 1 && value.startsWith(u'-'))
        return QStringLiteral("%1 vuole il nome di un file, e %2 è un'opzione; un file con quel nome "
                              "va scritto %3.")
                .arg(name, quoted(value), quoted(QStringLiteral("./") + value));
    const QFileInfo info(value);
    if (check == Check::FileToRead || !info.exists())
        return {};
    if (check == Check::Folder)
        return info.isDir() ? QString()
                            : QStringLiteral("%1: %2 non è una cartella.").arg(name, quoted(value));
    if (info.isDir())
        return QStringLiteral("%1: %2 è una cartella, non un file.").arg(name, quoted(value));
    if (!info.isFile())
        return QStringLiteral("%1: %2 non è un file ordinario (è una pipe, un dispositivo o simili).")
                .arg(name, quoted(value));
    return {};
}

// The staff's guide as installed: a whole path, or on Windows a name in
// the program's own folder.
QString staffGuide()
{
    const QString guide = QStringLiteral(QUIZ_STAFF_GUIDE);
    if (QDir::isAbsolutePath(guide) || !QCoreApplication::instance())
        return QDir::toNativeSeparators(guide);
    return QDir::toNativeSeparators(QDir(QCoreApplication::applicationDirPath()).filePath(guide));
}

int answer(const Options &options)
{
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(options.error));
        return 1;
    }
    const QString text = options.help
            ? options.helpText
            : QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n';
    return StandardOutput::write(stdout, text.toLocal8Bit()) ? 0 : 1;
}
} // namespace

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
            QStringLiteral("Test di informatica a tempo. Ogni test finito è aggiunto, una riga per "
                           "candidato, al file dei risultati (CSV per un foglio di calcolo).")
            + QStringLiteral("\nGuida per il personale della scuola: ") + staffGuide());
    // The toolkit's options are single words after one dash (-platform xcb),
    // which must not read as -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The toolkit's own help option speaks English, and its --help-all
    // lists options that are the toolkit's, not the staff's.
    for (const Entry &entry : entries) {
        parser.addOption(entry.valueName
                                 ? QCommandLineOption(entry.names, QString::fromUtf8(entry.description),
                                                      QString::fromUtf8(entry.valueName))
                                 : QCommandLineOption(entry.names, QString::fromUtf8(entry.description)));
    }
    auto hidden = [&parser](const char *name, bool withValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(),
                                  withValue ? QStringLiteral("value") : QString());
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    };
    for (const char *name : toolkitOptionsWithValue)
        hidden(name, true);
    for (const char *name : toolkitFlags)
        hidden(name, false);
}

Options read(const QCommandLineParser &parser)
{
    Options options;
    const QStringList given = parser.optionNames();
    for (const Entry &entry : entries) {
        qsizetype times = 0;
        for (const QString &name : entry.names)
            times += given.count(name);
        if (times == 0)
            continue;
        const QString name = QStringLiteral("--") + entry.names.last();
        if (times > 1) {
            options.error = QStringLiteral("L'opzione %1 è data più di una volta.").arg(name);
            return options;
        }
        QString value = entry.valueName ? parser.value(entry.names.last()) : QString();
        if (entry.check == Check::Minutes) {
            // Digits only: "15.5", "+20", " 20" and "1e2" are all refused.
            static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
            if (!digits.match(value).hasMatch() || value.toInt() < 1 || value.toInt() > minutesAtMost) {
                options.error = QStringLiteral("%1 vuole un numero intero di minuti da 1 a %2, non %3.")
                                        .arg(name)
                                        .arg(minutesAtMost)
                                        .arg(quoted(value));
                return options;
            }
        } else if (entry.check != Check::None) {
            options.error = fileProblem(name, value, entry.check);
            if (!options.error.isEmpty())
                return options;
            value = QFileInfo(value).absoluteFilePath();
        }
        entry.apply(options, value);
    }
    if (options.resultsOff && !options.resultsFile.isEmpty()) {
        options.resultsFile.clear();
        options.error = QStringLiteral("--risultati e --senza-risultati non vanno insieme.");
    }
    if (!options.resultsFolder.isEmpty() && (options.resultsOff || !options.resultsFile.isEmpty())) {
        options.error
                = QStringLiteral("--cartella-risultati non va insieme a --risultati né a --senza-risultati.");
        options.resultsFolder.clear();
        options.resultsFile.clear();
    }
    const QuestionOptions::Choice &q = options.questions;
    if (int(!q.eventFile.isEmpty()) + int(!q.checkFile.isEmpty()) + int(!q.exportFile.isEmpty()) > 1)
        options.error
                = QStringLiteral("--domande, --verifica-domande ed --esporta-domande non vanno insieme: "
                                 "sceglietene una.");
    if (q.fileOrder && q.eventFile.isEmpty() && q.checkFile.isEmpty())
        options.error = QStringLiteral("--ordine-del-file vale solo insieme a --domande FILE o a "
                                       "--verifica-domande FILE.");
    if (!options.report && !options.reportOutput.isEmpty())
        options.error = QStringLiteral("--uscita va con --rapporto.");
    if (!options.report && options.reportWindow)
        options.error = QStringLiteral("--finestra va con --rapporto.");
    if (options.impostaCodice && given.count(QStringLiteral("imposta-codice")) != given.size())
        options.error = QStringLiteral("--imposta-codice va da solo.");
    if (options.report
        && (options.resultsOff || options.chiosco || !options.resultsFile.isEmpty()
            || !options.resultsFolder.isEmpty() || !q.checkFile.isEmpty() || !q.exportFile.isEmpty()))
        options.error
                = QStringLiteral("--rapporto va soltanto con i file dei risultati, --uscita, --finestra e --domande.");
    return options;
}

Options parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(arguments)) {
        Options options;
        options.error = parser.errorText();
        return options;
    }
    Options options = read(parser);
    if (!options.error.isEmpty())
        return options;
    const QStringList stray = parser.positionalArguments();
    // The report's files are the words after its option, one per PC.
    if (options.report) {
        for (const QString &file : stray) {
            options.error = fileProblem(QStringLiteral("--rapporto"), file, Check::FileToRead);
            if (!options.error.isEmpty())
                return options;
            options.reportFiles.append(QFileInfo(file).absoluteFilePath());
        }
    } else if (!stray.isEmpty()) {
        options.error = QStringLiteral("Argomento non previsto: %1. Ogni file va dato con la sua opzione "
                                       "(per esempio --risultati FILE); le opzioni sono in --help.")
                                .arg(quoted(stray.first()));
        return options;
    }
    // The usage line names the program as it was started.
    if (options.help && QCoreApplication::instance())
        options.helpText = parser.helpText();
    return options;
}

QStringList arguments(int argc, char **argv)
{
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words.append(QString::fromLocal8Bit(argv[i]));
    return words;
}

std::optional<int> answerBeforeStart(const Options &first, int &argc, char **argv)
{
    if (!first.help && !first.version && first.error.isEmpty())
        return std::nullopt;
    // Something to say, in Italian: the toolkit's texts (the usage line, its
    // own errors) need an application object, and a core one needs no
    // window system. Read again through it, which on Windows decodes the
    // command line as it was typed.
    QCoreApplication core(argc, argv);
    Language::install();
    const Options options = parse(QCoreApplication::arguments());
    if (!options.help && !options.version && options.error.isEmpty())
        return std::nullopt;
    return answer(options);
}

QStringList restartOptions(const Options &options)
{
    QStringList words;
    for (const Entry &entry : entries) {
        const std::optional<QString> value = entry.given(options);
        if (!value)
            continue;
        words.append(QStringLiteral("--") + entry.names.last());
        if (entry.valueName)
            words.append(*value);
    }
    return words;
}

std::unique_ptr<ResultsRecord> resultsRecord(const Options &options)
{
    if (options.resultsOff)
        return std::make_unique<NoResultsRecord>();
    // Rows the file refuses wait on this PC's own disk, in the data folder,
    // which is made again whenever it is missing; a file or a folder the
    // staff chose is never given a folder behind their back.
    if (!options.resultsFolder.isEmpty())
        return std::make_unique<ResultsFile>(
                resultsFileIn(options.resultsFolder, QSysInfo::machineHostName()), ResultRow::header(),
                WaitingRows::defaultPath(), false);
    const bool chosen = !options.resultsFile.isEmpty();
    return std::make_unique<ResultsFile>(chosen ? options.resultsFile : ResultsFile::defaultPath(),
                                         ResultRow::header(), WaitingRows::defaultPath(), !chosen);
}

// Letters, digits, '-' and '_' only: a host name may hold dots and, on
// some systems, anything at all, and a share may refuse ':' or '\'. Dots
// go too, so that "pc1.scuola.lan" reads as one name, not a name and an
// extension.
QString resultsFileIn(const QString &folder, const QString &computer)
{
    QString safe;
    for (const QChar c : computer) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                || c == u'-' || c == u'_';
        safe += plain ? c : u'_';
    }
    safe = safe.left(60);
    if (safe.isEmpty())
        safe = QStringLiteral("computer");
    return QDir(folder).filePath(QStringLiteral("risultati-%1.csv").arg(safe));
}

} // namespace CommandLine
