// SPDX-License-Identifier: GPL-3.0-or-later
// The test in progress on the disk: what is kept, what a start accepts of
// it, what it sets aside and why, and the row of a test closed where it
// stood.
#include "core/punteggio.h"
#include "core/teststate.h"
#include "results/kepttest.h"
#include "results/resultrow.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A test of the built-in bank at position `passed` + 1, questions 1..25
// in order, every answer order its own.
TestState::Snapshot snapshotAt(int passed)
{
    // Only positions below `passed` hold an answer that counts, and the rest of the array stays 0.
    // Every field set here has to pass the checks of TestState::fromJson, since the tests below
    // start from this as their good case.
    TestState::Snapshot s;
    s.cognome = QStringLiteral("ROSSI");
    s.nome = QStringLiteral("ANNA");
    s.banca = QuestionSet::interne().nome;
    s.minutitest = 20;
    s.domandesvolte = passed;
    s.tentativi = 1;
    // 9 minutes 29.5 seconds, 569500 ms. The odd half second makes the rounding visible: timeLeft
    // shows "9:30", and the closed row counts 10 minutes left.
    s.msLeft = 9 * 60000 + 29500;
    for (int i = 0; i < TestRules::questionsPerTest; ++i) {
        const auto p = std::size_t(i);
        // Question numbers count from 1 while `domande` counts from 0, so position 0 draws
        // question 1 at index 0, position 1 question 3 at index 2, and position 24 question 49 at
        // index 48. The set needs at least 49 questions.
        s.estratte[p] = 2 * i + 1;
        s.ordine[p] = {3, 2, 1, 0};
        s.esatte[p] = QuestionSet::interne().domande.at(2 * i).right;
        // Runs through -1, 0, 1, 2, 3 and starts again, so five positions passed cover a skip and
        // each of the four labels.
        s.rispostedate[p] = i < passed ? (i % 5) - 1 : 0;
    }
    return s;
}

// Gives the JSON of a good test, six positions passed, with one field replaced, so that a refusal
// can be put down to that field. The key must be spelt as toJson writes it: insert would add an
// unknown name as a new member and leave the good value standing.
QByteArray edited(const char *key, const QJsonValue &value)
{
    QJsonObject top = QJsonDocument::fromJson(TestState::toJson(snapshotAt(6))).object();
    top.insert(QLatin1StringView(key), value);
    return QJsonDocument(top).toJson();
}
} // namespace

// The snapshot tests work on bytes in memory through TestState; the find and save tests put a
// KeptTest on a real folder; the last one follows a snapshot through closing and scoring to its
// row.
class TestKeptTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void snapshot_readsBackWhatItWrote();
    void snapshot_refusesWhatIsNoTest_data();
    void snapshot_refusesWhatIsNoTest();
    void against_tellsAChangedQuestionSet();
    void capture_thenRestore_givesTheSameTest();
    void find_setsAsideWhatIsNoTest_data();
    void find_setsAsideWhatIsNoTest();
    void save_replacesAndRemoveTakesAway();
    void closedRow_carriesTheAnswersRecorded();

private:
    // Made anew by init before each test function and each data row, so no file or lock of one
    // case is there for the next. Replacing the pointer deletes the earlier folder with what is in
    // it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path() const { return m_dir->filePath(QStringLiteral("prova in corso.json")); }
};

void TestKeptTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestKeptTest::snapshot_readsBackWhatItWrote()
{
    const TestState::Snapshot s = snapshotAt(7);
    TestState::Snapshot back;
    // fromJson answers with the reason for a refusal, so an empty string means the bytes were
    // accepted and `back` is filled.
    QCOMPARE(TestState::fromJson(TestState::toJson(s), back), QString());
    QCOMPARE(back.cognome, s.cognome);
    QCOMPARE(back.minutitest, 20);
    QCOMPARE(back.domandesvolte, 7);
    QCOMPARE(back.tentativi, 1);
    QCOMPARE(back.msLeft, s.msLeft);
    QCOMPARE(back.estratte, s.estratte);
    QCOMPARE(back.ordine, s.ordine);
    QCOMPARE(back.esatte, s.esatte);
    QCOMPARE(back.rispostedate, s.rispostedate);
    // snapshotAt never sets `uscite`; the -1 has to survive the writing and reading too.
    QCOMPARE(back.uscite, -1);
    QCOMPARE(TestState::timeLeft(s.msLeft), QStringLiteral("9:30"));
}

void TestKeptTest::snapshot_refusesWhatIsNoTest_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A piece of the Italian message that fromJson must give. Checking the reason, not just the
    // refusal, shows that the intended check caught the row and not another one.
    QTest::addColumn<QString>("why");
    const QByteArray whole = TestState::toJson(snapshotAt(6));
    QTest::addRow("0 bytes") << QByteArray() << "troncato";
    QTest::addRow("garbage") << QByteArray("\x01\x02garbage\xff") << "troncato";
    QTest::addRow("cut short") << whole.left(whole.size() / 2) << "troncato";
    QTest::addRow("another program's JSON") << QByteArray("{\"righe\":[]}") << "non è il file";
    QTest::addRow("another version") << edited("versione", 2) << "un'altra versione";
    QTest::addRow("time left negative") << edited("msrimasti", -1000) << "tempo rimasto";
    // One millisecond more than the 20 minutes that the same snapshot allows.
    QTest::addRow("time left beyond the minutes") << edited("msrimasti", 20 * 60000 + 1) << "tempo rimasto";
    QTest::addRow("minutes beyond 240") << edited("minutitest", 241) << "minuti del test";
    QTest::addRow("a question twice")
            << edited("estratte", QJsonArray{1,  1,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                             14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25})
            << "numeri diversi";
    QTest::addRow("three questions") << edited("estratte", QJsonArray{1, 2, 3}) << "mancano dati";
    // The sixth entry, 4, is the first one outside -1 to 3; the message counts positions from 1,
    // hence "risposta 6".
    QTest::addRow("an answer out of range")
            << edited("rispostedate",
                      QJsonArray{0, 1, 2, 3, -1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
            << "risposta 6";
    QTest::addRow("a second refusal") << edited("tentativi", 2) << "contatori";
    // There are 25 positions, so with 25 passed no question would be left to go on with.
    QTest::addRow("past the last position") << edited("domandesvolte", 25) << "domanda raggiunta";
    QTest::addRow("a number as text") << edited("domandesvolte", QStringLiteral("6")) << "mancano dati";
}

void TestKeptTest::snapshot_refusesWhatIsNoTest()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    TestState::Snapshot s;
    const QString said = TestState::fromJson(bytes, s);
    QVERIFY2(said.contains(why), qPrintable(said));
}

void TestKeptTest::against_tellsAChangedQuestionSet()
{
    const TestState::Snapshot s = snapshotAt(3);
    QCOMPARE(TestState::against(s, QuestionSet::interne()), QString());
    QuestionSet file = QuestionSet::interne();
    file.nome = QStringLiteral("gara.gift 0123456789ab");
    file.sha256 = QStringLiteral("0123456789ab");
    // The set's name differs, and the message must name the set that the test was drawn from.
    QVERIFY(TestState::against(s, file).contains(QStringLiteral("interne")));
    TestState::Snapshot ofFile = s;
    ofFile.banca = file.nome;
    ofFile.sha256 = file.sha256;
    QCOMPARE(TestState::against(ofFile, file), QString());
    file.sha256 = QStringLiteral("ffff");
    QVERIFY(TestState::against(ofFile, file).contains(QStringLiteral("cambiato")));
    // The same name and hash, but a right answer that is not the file's.
    file.sha256 = ofFile.sha256;
    // The modulo keeps the changed answer within range, so only a comparison with the set's own
    // answers can tell it.
    ofFile.esatte[0] = (ofFile.esatte[0] + 1) % TestRules::answersPerQuestion;
    QVERIFY(!TestState::against(ofFile, file).isEmpty());
}

void TestKeptTest::capture_thenRestore_givesTheSameTest()
{
    const TestState::Snapshot s = snapshotAt(9);
    Module1 quiz;
    quiz.banca = QuestionSet::interne();
    TestState::restore(s, quiz);
    // snapshotAt sets no interruptions, so the one counted here comes from restore itself. The
    // capture further down must keep it at 1 and not add another.
    QCOMPARE(quiz.interruzioni, 1);
    QCOMPARE(quiz.minutitest, 20);
    for (int i = 1; i <= TestRules::questionsPerTest; ++i)
        quiz.esatte.redim(QuestionSet::interne().size());
    // The quiz holds right answers by question number over the whole set, the snapshot by
    // position: position 1 drew question 3, so its `esatte[1]` must equal the quiz's `esatte[3]`.
    for (int q = 1; q <= QuestionSet::interne().size(); ++q)
        quiz.esatte[q] = QuestionSet::interne().domande.at(q - 1).right;
    // An earlier candidate's answer beyond the positions passed is not kept.
    quiz.rispostedate[20] = 3;
    const TestState::Snapshot again = TestState::capture(quiz, 1, s.msLeft);
    QCOMPARE(again.estratte, s.estratte);
    QCOMPARE(again.ordine, s.ordine);
    QCOMPARE(again.esatte, s.esatte);
    // Nine positions were passed, so index 20 must read 0 as in `s`, not the 3 put there above.
    QCOMPARE(again.rispostedate, s.rispostedate);
    QCOMPARE(again.interruzioni, 1);
}

void TestKeptTest::find_setsAsideWhatIsNoTest_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("why");
    QTest::addRow("a folder") << "folder"
                              << "cartella";
#ifdef Q_OS_UNIX
    // Windows' links are shortcuts, files of their own name.
    QTest::addRow("a link") << "link"
                            << "collegamento";
#endif
    QTest::addRow("garbage") << "garbage"
                             << "troncato";
    QTest::addRow("0 bytes") << "empty"
                             << "troncato";
}

// Set aside, named and dated, the start goes on with nothing to offer.
void TestKeptTest::find_setsAsideWhatIsNoTest()
{
    QFETCH(QString, made);
    QFETCH(QString, why);
    if (made == u"folder") {
        QVERIFY(QDir().mkpath(path()));
    } else if (made == u"link") {
        QFile target(m_dir->filePath(QStringLiteral("altro.json")));
        QVERIFY(target.open(QIODevice::WriteOnly));
        // The target holds a good test, so what is refused is the link itself and not its
        // contents.
        target.write(TestState::toJson(snapshotAt(2)));
        target.close();
        QVERIFY(QFile::link(target.fileName(), path()));
    } else {
        // Opening for writing creates the file, so the "empty" row needs no write and leaves 0
        // bytes. The file is closed at the end of this block, before KeptTest looks at it.
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (made == u"garbage")
            f.write("{\"programma\": ");
    }
    KeptTest kept(path());
    QVERIFY(kept.claim());
    const KeptTest::Found found = kept.find();
    QVERIFY(!found.test);
    QVERIFY2(found.why.contains(why), qPrintable(found.why));
    QVERIFY(found.setAside.contains(QStringLiteral("prova in corso.json.illeggibile-")));
    // exists() follows a link to its target, so isSymLink() is asked as well: a link whose target
    // can't be reached still counts as there.
    QVERIFY(QFileInfo(found.setAside).exists() || QFileInfo(found.setAside).isSymLink());
    QVERIFY(!QFileInfo(path()).exists() && !QFileInfo(path()).isSymLink());
    // The link's target is the staff's, untouched.
    if (made == u"link")
        QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("altro.json"))));
    // And the next save goes where the bad file was.
    QVERIFY(kept.save(snapshotAt(1)));
    // The same claim still holds after the setting aside: no second claim is needed to save and
    // find again.
    QVERIFY(kept.find().test);
}

void TestKeptTest::save_replacesAndRemoveTakesAway()
{
    {
        // The block ends the first copy's life and with it its lock. Were `kept` still alive,
        // `next` would get a file of its own and the location check would fail.
        KeptTest kept(path());
        QVERIFY(kept.claim());
        QVERIFY(!kept.find().test);
        QVERIFY(kept.save(snapshotAt(4)));
        QVERIFY(kept.save(snapshotAt(5)));
    }
    KeptTest next(path());
    QVERIFY(next.claim());
    QCOMPARE(next.location(), QDir::toNativeSeparators(path()));
    const KeptTest::Found found = next.find();
    QVERIFY(found.test);
    // 5 and not 4: the second save took the place of the first.
    QCOMPARE(found.test->domandesvolte, 5);
    next.remove();
    QVERIFY(!QFile::exists(path()));
    // Nothing but the lock of the copy that still runs.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("prova in corso.json.lock")});
}

// Closed where it stood: the positions passed with the answers recorded,
// scored on the right answers recorded, the rest empty, "interrotto".
void TestKeptTest::closedRow_carriesTheAnswersRecorded()
{
    TestState::Snapshot s = snapshotAt(5);
    // Answers, as the labels showed them in the reversed order: label 3 is
    // the question's own answer A.
    s.rispostedate = {};
    // With the order 3, 2, 1, 0, label n shows answer 3 - n. If the right answer is 0, label 3
    // shows it.
    s.rispostedate[0] = qint16(3 - s.esatte[0]); // right
    s.rispostedate[1] = -1; // skipped
    // One label past the right one, wrapping round: for right answer 0 this is 4 % 4 = 0, and
    // label 0 shows answer 3, which is wrong.
    s.rispostedate[2] = qint16((3 - s.esatte[2] + 1) % 4); // wrong
    s.rispostedate[3] = qint16(3 - s.esatte[3]); // right
    s.rispostedate[4] = -1;
    s.interruzioni = 2;
    const Module1 quiz = TestState::closing(s);
    const Punteggio::Esito esito = Punteggio::calcola(quiz, quiz.domandesvolte);
    // Two right and one wrong make the score; the two skipped positions add nothing.
    QCOMPARE(esito.punteggio, 2 * TestRules::markRight + TestRules::markWrong);
    const QStringList fields
            = ResultRow::closedRow(quiz, esito, QDateTime::currentDateTime()).chopped(2).split(u';');
    // The last two characters were cut before the split, or they would have stayed in the last
    // field.
    QCOMPARE(fields.size(), ResultRow::columns);
    QCOMPARE(fields.at(1), QStringLiteral("ROSSI"));
    QCOMPARE(fields.at(10), ResultRow::endInterrupted());
    QCOMPARE(fields.at(7), QStringLiteral("2"));
    QCOMPARE(fields.at(8), QStringLiteral("1"));
    QCOMPARE(fields.at(9), QStringLiteral("2"));
    // 9:29.5 left of 20 minutes: 10 whole minutes on the clock, 10 used.
    QCOMPARE(fields.at(11), QStringLiteral("10"));
    // After the fixed columns each position takes two fields, the question's number and then the
    // answer given.
    QCOMPARE(fields.at(ResultRow::fixedColumns), QStringLiteral("1"));
    // The letter is the question's own answer, not the label clicked: for right answer 0 the label
    // recorded is 3, yet the row says "A".
    QCOMPARE(fields.at(ResultRow::fixedColumns + 1), QString(QChar(u'A' + s.esatte[0])));
    QCOMPARE(fields.at(ResultRow::fixedColumns + 3), QStringLiteral("saltata"));
    // Five pairs on is the sixth position, never reached: both its fields are empty, although its
    // recorded answer is 0, which would otherwise read as a label.
    QCOMPARE(fields.at(ResultRow::fixedColumns + 2 * 5), QString());
    QCOMPARE(fields.at(ResultRow::fixedColumns + 2 * 5 + 1), QString());
    QCOMPARE(fields.at(ResultRow::setColumn), QStringLiteral("interne"));
    QCOMPARE(fields.at(ResultRow::minutesColumn), QStringLiteral("20"));
    QCOMPARE(fields.at(ResultRow::interruptionsColumn), QStringLiteral("2"));
    // `uscite` was never set in this snapshot, and the row leaves the column empty instead of
    // writing a number.
    QCOMPARE(fields.at(ResultRow::switchesColumn), QString());
}

QTEST_GUILESS_MAIN(TestKeptTest)
#include "tst_kepttest.moc"
