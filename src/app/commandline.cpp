#include "commandline.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

namespace CommandLine {

namespace {
const QString risultati = QStringLiteral("risultati");
const QString senzaRisultati = QStringLiteral("senza-risultati");
} // namespace

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
            QStringLiteral("Test di informatica a tempo. Ogni test finito è aggiunto, una riga per "
                           "candidato, al file dei risultati (CSV per un foglio di calcolo)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
            risultati,
            QStringLiteral("Scrive i risultati nel FILE indicato invece che in risultati.csv nella "
                           "cartella dei dati del programma."),
            QStringLiteral("FILE")));
    parser.addOption(QCommandLineOption(senzaRisultati, QStringLiteral("Non scrive i risultati.")));
}

Options read(const QCommandLineParser &parser)
{
    Options options;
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
    return options;
}

} // namespace CommandLine
