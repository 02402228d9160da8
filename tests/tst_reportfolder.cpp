// SPDX-License-Identifier: GPL-3.0-or-later
// A lab's folder, one results file per PC as --cartella-risultati writes
// them, given whole to the report: every PC's file read, in the order of
// their names, a row copied into two files counted once, through the real
// program with no display.
#include "app/commandline.h"
#include "reportpdf/reportcommand.h"
#include "results/resultrow.h"
#include "results/resultsfile.h"
#include "support/eventrows.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestReportFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labFolder_readsEveryPcsFileOnce();
};

void TestReportFolder::labFolder_readsEveryPcsFileOnce()
{
    QTemporaryDir lab;
    QVERIFY(lab.isValid());
    QRandomGenerator random(37);
    int n = 0;
    QString copied;
    // Written as the program writes them, each PC's file by its own name.
    for (const QString &pc :
         {QStringLiteral("LAB-PC03"), QStringLiteral("LAB-PC01"), QStringLiteral("LAB-PC02")}) {
        ResultsFile file(CommandLine::resultsFileIn(lab.path(), pc), ResultRow::header());
        QVERIFY(file.check());
        for (int i = 0; i < 4; ++i) {
            const QString row = EventRows::row(EventRows::randomTest(random, n++, 0.6));
            file.append(row);
            copied = copied.isEmpty() ? row : copied;
        }
        QCOMPARE(file.unwritten(), 0);
    }
    // The staff copied one PC's row by hand into a file of their own.
    {
        QFile extra(lab.filePath(QStringLiteral("copia.csv")));
        QVERIFY(extra.open(QIODevice::WriteOnly));
        extra.write("\xEF\xBB\xBF" + (ResultRow::header() + copied).toUtf8());
    }
    const QStringList files = ReportCommand::resultsFilesOf({lab.path()});
    QCOMPARE(files,
             (QStringList{lab.filePath(QStringLiteral("copia.csv")),
                          lab.filePath(QStringLiteral("risultati-LAB-PC01.csv")),
                          lab.filePath(QStringLiteral("risultati-LAB-PC02.csv")),
                          lab.filePath(QStringLiteral("risultati-LAB-PC03.csv"))}));
    QCOMPARE(ReportCommand::defaultOutput(lab.path()), lab.filePath(QStringLiteral("rapporto.pdf")));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_SOCKET"})
        env.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(env);
    const QString pdf = lab.filePath(QStringLiteral("rapporto.pdf"));
    program.start(QStringLiteral(QUIZ_PROGRAM),
                  {QStringLiteral("--rapporto"), lab.path(), QStringLiteral("--uscita"), pdf});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()).trimmed(),
             QStringLiteral("Rapporto di 12 test scritto in %1.").arg(QDir::toNativeSeparators(pdf)));
    QVERIFY(QFile(pdf).size() > 0);
}

QTEST_GUILESS_MAIN(TestReportFolder)
#include "tst_reportfolder.moc"
