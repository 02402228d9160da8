// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include "results/resultrow.h"
#include "results/resultsfile.h"
#include "results/resultsrecord.h"
#include "results/waitingrows.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace CommandLine {

namespace {
const QString risultati = QStringLiteral("risultati");
const QString senzaRisultati = QStringLiteral("senza-risultati");
const QString help = QStringLiteral("help");
} // namespace

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
            QStringLiteral("Test di informatica a tempo. Ogni test finito è aggiunto, una riga per "
                           "candidato, al file dei risultati (CSV per un foglio di calcolo)."));
    // The toolkit's own help option speaks English, and its --help-all
    // lists options that are the toolkit's, not the staff's.
    parser.addOption(QCommandLineOption({QStringLiteral("h"), help},
                                        QStringLiteral("Mostra questa guida alle opzioni.")));
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
            risultati,
            QStringLiteral("Scrive i risultati nel FILE indicato invece che in risultati.csv nella "
                           "cartella dei dati del programma."),
            QStringLiteral("FILE")));
    parser.addOption(QCommandLineOption(senzaRisultati, QStringLiteral("Non scrive i risultati.")));
    QuestionOptions::describe(parser);
}

Options read(const QCommandLineParser &parser)
{
    Options options;
    options.help = parser.isSet(help);
    options.resultsOff = parser.isSet(senzaRisultati);
    if (parser.isSet(risultati)) {
        const QString file = parser.value(risultati);
        if (file.isEmpty())
            options.error = QStringLiteral("--risultati vuole il nome di un file.");
        else if (options.resultsOff)
            options.error = QStringLiteral("--risultati e --senza-risultati non vanno insieme.");
        else
            options.resultsFile = QFileInfo(file).absoluteFilePath();
    }
    options.questions = QuestionOptions::read(parser);
    if (options.error.isEmpty())
        options.error = options.questions.error;
    return options;
}

std::unique_ptr<ResultsRecord> resultsRecord(const Options &options)
{
    if (options.resultsOff)
        return std::make_unique<NoResultsRecord>();
    // Rows the file refuses wait on this PC's own disk, in the data folder,
    // which is made again whenever it is missing; a file the staff chose is
    // never given a folder behind their back.
    const bool chosen = !options.resultsFile.isEmpty();
    return std::make_unique<ResultsFile>(chosen ? options.resultsFile : ResultsFile::defaultPath(),
                                         ResultRow::header(), WaitingRows::defaultPath(), !chosen);
}

} // namespace CommandLine
