// SPDX-License-Identifier: GPL-3.0-or-later
// The cache of question files checked whole: a file passed once is not laid
// out again while its bytes, the fonts, the screen's scale and the program
// stay the same; anything else, and any cache that cannot be trusted, means
// measuring again.
#include "app/checkedfiles.h"
#include "app/questionoptions.h"
#include "platform/fonts.h"
#include "support/fakeservices.h"
#include "support/questionfiles.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A fit that says every text fits, or none, and counts what it was asked.
struct CountingFit
{
    // Set before the check runs. With false every text is refused, so a file of 30 questions
    // yields 150 refusals.
    bool fits = true;
    // Counts fits made, not texts. Zero means the check was answered without even preparing a
    // layout.
    int made = 0;
    int asked = 0;

    // Both lambdas hold a pointer to this object, so it must outlive the check it is passed to and
    // must not be moved meanwhile.
    std::function<QuestionCheck::Fit()> maker()
    {
        return [this] {
            ++made;
            return [this](const QString &, QuestionCheck::Label) {
                ++asked;
                // An empty string means the text fits; anything else is the error reported for it.
                return fits ? QString() : QStringLiteral("non sta nel suo riquadro.");
            };
        };
    }
};

const QByteArray context = QByteArrayLiteral("fonts A, scale 1");

// The bytes are captured by value, so the returned function stays valid after a temporary argument
// is gone.
std::function<QByteArray()> saying(const QByteArray &where)
{
    return [where] { return where; };
}

// Has to agree with the key that checkForEvent records for the same bytes and context, since tests
// look up keys made here in a cache written there.
QByteArray keyOf(const QByteArray &bytes, const QByteArray &where = context)
{
    return CheckedFiles::key(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256), where);
}

// Closing happens when the local QFile goes out of scope, so the bytes are on disk before the
// caller goes on to check the file. The folder must already exist.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}
} // namespace

// Qt Test calls init() before each test function and again before each data row, so no row sees a
// cache left by another. The _data functions run before init() and cannot rely on the members.
class TestCheckedFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void secondStart_laysNothingOut();
    void anyChange_measuresAgain_data();
    void anyChange_measuresAgain();
    void untrustedCache_isIgnoredThenReplaced_data();
    void untrustedCache_isIgnoredThenReplaced();
    void unwritableCache_onlyMeasuresEveryTime();
    void unknownCircumstances_measureEveryTime();
    void fileThatFails_isNeverRecorded_data();
    void fileThatFails_isNeverRecorded();
    void keepsTheNewestKeys();
    void realLayout_throughTheEventsOwnLoad();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_questions;
    QString m_cache;
    QByteArray m_bytes;
};

// Assigning the new directory destroys the previous one together with its files. The cache's own
// subfolder is not created here, so a test that writes the cache by hand makes it first.
void TestCheckedFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_bytes = QuestionFiles::gift(30);
    m_questions = QuestionFiles::write(*m_dir, QStringLiteral("gara.gift"), m_bytes);
    m_cache = m_dir->filePath(QStringLiteral("cache/domande verificate.json"));
}

void TestCheckedFiles::secondStart_laysNothingOut()
{
    const CheckedFiles checked(m_cache);
    CountingFit first;
    const QuestionFile::Outcome measured
            = QuestionOptions::checkForEvent(m_questions, checked, saying(context), first.maker());
    QVERIFY(measured.ok());
    QCOMPARE(first.made, 1);
    // Each of the 30 questions has 5 texts to fit, which makes 150.
    QCOMPARE(first.asked, 30 * 5);
    QVERIFY(checked.contains(keyOf(m_bytes)));

    CountingFit second;
    // A new CheckedFiles on the same path stands for a restarted program: what it knows can only
    // come from the file on disk.
    const QuestionFile::Outcome again = QuestionOptions::checkForEvent(m_questions, CheckedFiles(m_cache),
                                                                       saying(context), second.maker());
    QVERIFY(again.ok());
    QCOMPARE(second.made, 0);
    QCOMPARE(second.asked, 0);
    // Skipping the layout must not skip the reading: the set comes back as complete as when it was
    // measured.
    QCOMPARE(again.set.nome, measured.set.nome);
    QCOMPARE(again.set.domande, measured.set.domande);
    // Nothing is left beside the cache but the cache.
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("cache"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("domande verificate.json")});
}

void TestCheckedFiles::anyChange_measuresAgain_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("context2");
    QTest::addColumn<QString>("version");

    // Built afresh because m_bytes is not yet filled for this test when the rows are made.
    const QByteArray same = QuestionFiles::gift(30);
    QByteArray edited = same;
    edited.replace("numero 7?", "numero 7 ?");
    QTest::addRow("a blank added to the file") << edited << context << QString();
    QTest::addRow("other fonts or another scale")
            << same << QByteArrayLiteral("fonts B, scale 1") << QString();
    QTest::addRow("another release") << same << context << QStringLiteral("99.0.0");
    // The control row: without it, a cache that never matched would pass the whole test.
    QTest::addRow("nothing changed") << same << context << QString();
}

void TestCheckedFiles::anyChange_measuresAgain()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, context2);
    QFETCH(QString, version);

    CountingFit first;
    QVERIFY(QuestionOptions::checkForEvent(m_questions, CheckedFiles(m_cache), saying(context), first.maker())
                    .ok());
    writeBytes(m_questions, bytes);
    // The version belongs to the whole process, so it is saved here and put back right after the
    // second check.
    const QString release = QCoreApplication::applicationVersion();
    if (!version.isEmpty())
        QCoreApplication::setApplicationVersion(version);
    CountingFit second;
    // Kept in a variable because a failing QVERIFY returns at once, which would leave 99.0.0 set
    // for the tests that follow.
    const bool ok = QuestionOptions::checkForEvent(m_questions, CheckedFiles(m_cache), saying(context2),
                                                   second.maker())
                            .ok();
    QCoreApplication::setApplicationVersion(release);
    QVERIFY(ok);
    const bool unchanged = bytes == m_bytes && context2 == context && version.isEmpty();
    QCOMPARE(second.made, unchanged ? 0 : 1);
    // One added blank costs all 150 texts again, not just those of the edited question: a file is
    // remembered as a whole.
    QCOMPARE(second.asked, unchanged ? 0 : 30 * 5);
}

void TestCheckedFiles::untrustedCache_isIgnoredThenReplaced_data()
{
    QTest::addColumn<QByteArray>("cache");

    // The very key the test will look for, so a row that carries it would count as a hit if the
    // rest of the cache were not examined.
    const QByteArray key = keyOf(QuestionFiles::gift(30));
    const QByteArray good
            = R"({"tipo": "quiz-informatica domande verificate 1", "chiavi": [")" + key + R"("]})";
    QTest::addRow("empty") << QByteArray();
    // The length is given because the data contains zero bytes; without it the array would stop at
    // the first one, after 8 bytes.
    QTest::addRow("not JSON") << QByteArray("\x89PNG\r\n\x1a\n\0\0garbage", 16);
    QTest::addRow("cut off in the middle") << good.left(good.size() / 2);
    QTest::addRow("JSON of another kind") << QByteArray(R"({"tipo": "altro", "chiavi": [")" + key + R"("]})");
    QTest::addRow("an older layout of it") << QByteArray(
            R"({"tipo": "quiz-informatica domande verificate 0", "chiavi": [")" + key + R"("]})");
    QTest::addRow("keys that are not text")
            << QByteArray(R"({"tipo": "quiz-informatica domande verificate 1", "chiavi": [1, true, null]})");
    QTest::addRow("a list, not an object") << QByteArray("[\"" + key + "\"]");
    // Leading blanks are legal in JSON, so after these 204800 bytes the content still parses and
    // only its size can rule it out.
    QTest::addRow("far too large") << QByteArray(200 * 1024, ' ') + good;
}

void TestCheckedFiles::untrustedCache_isIgnoredThenReplaced()
{
    QFETCH(QByteArray, cache);

    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("cache"))));
    writeBytes(m_cache, cache);
    CountingFit first;
    QVERIFY(QuestionOptions::checkForEvent(m_questions, CheckedFiles(m_cache), saying(context), first.maker())
                    .ok());
    // Had the cache been believed, no fit would have been made.
    QCOMPARE(first.made, 1);

    // Replaced by one that is trusted.
    CountingFit second;
    QVERIFY(QuestionOptions::checkForEvent(m_questions, CheckedFiles(m_cache), saying(context),
                                           second.maker())
                    .ok());
    QCOMPARE(second.made, 0);
}

void TestCheckedFiles::unwritableCache_onlyMeasuresEveryTime()
{
    // A folder where the cache file should be: nothing can replace it.
    QVERIFY(QDir().mkpath(m_cache));
    for (int start = 1; start <= 2; ++start) {
        // Declared inside the loop so that each start counts from zero; shared, it would reach 2
        // on the second pass.
        CountingFit fit;
        QVERIFY(QuestionOptions::checkForEvent(m_questions, CheckedFiles(m_cache), saying(context),
                                               fit.maker())
                        .ok());
        QCOMPARE(fit.made, 1);
    }
}

void TestCheckedFiles::unknownCircumstances_measureEveryTime()
{
    for (int start = 1; start <= 2; ++start) {
        CountingFit fit;
        QVERIFY(QuestionOptions::checkForEvent(m_questions, CheckedFiles(m_cache), saying(QByteArray()),
                                               fit.maker())
                        .ok());
        QCOMPARE(fit.made, 1);
    }
    // With an empty context nothing is even written, as such a key would not tell one set of fonts
    // or scale from another.
    QVERIFY(!QFile::exists(m_cache));
    // The program's own circumstances can be told.
    QVERIFY(!QuestionOptions::layoutContext().isEmpty());
}

void TestCheckedFiles::fileThatFails_isNeverRecorded_data()
{
    QTest::addColumn<bool>("fits");
    QTest::addColumn<bool>("twice");

    QTest::addRow("the layout refuses a text") << false << false;
    QTest::addRow("a question twice") << true << true;
    QTest::addRow("both") << false << true;
}

// A file that fails is laid out all the same, so that the staff read every
// error at once, and it is never recorded.
void TestCheckedFiles::fileThatFails_isNeverRecorded()
{
    QFETCH(bool, fits);
    QFETCH(bool, twice);

    if (twice)
        writeBytes(m_questions, m_bytes + QuestionFiles::gift(1, 3));
    // The second start would find the file already passed if the first had recorded it despite its
    // errors.
    for (int start = 1; start <= 2; ++start) {
        CountingFit fit;
        fit.fits = fits;
        const QuestionFile::Outcome outcome = QuestionOptions::checkForEvent(
                m_questions, CheckedFiles(m_cache), saying(context), fit.maker());
        // The errors add up per row: 30 * 5 + 1 = 151 when only the layout refuses, 1 when only a
        // question is repeated, and 1 + 31 * 5 + 1 = 157 for both, the repeated question being
        // laid out too.
        QVERIFY(!outcome.ok());
        QCOMPARE(fit.made, 1);
        // Where every text is refused no question is left to count, which
        // is one more error of the file as a whole.
        QCOMPARE(outcome.errors.size(), (twice ? 1 : 0) + (fits ? 0 : (twice ? 31 : 30) * 5 + 1));
    }
    QVERIFY(!QFile::exists(m_cache));
}

void TestCheckedFiles::keepsTheNewestKeys()
{
    const CheckedFiles checked(m_cache);
    QList<QByteArray> keys;
    // Eight more than fit, so keys 0 to 7 are pushed out and key 8 is the oldest one left.
    for (int i = 0; i < CheckedFiles::kept + 8; ++i) {
        keys.append(keyOf(QByteArray::number(i)));
        checked.add(keys.last());
    }
    QVERIFY(!checked.contains(keys.at(7)));
    QVERIFY(checked.contains(keys.at(8)));
    QVERIFY(checked.contains(keys.last()));
    // One used again is the newest again, and outlives those after it.
    checked.add(keys.at(8));
    // With key 8 moved to the end, kept - 1 new keys fill the list exactly: key 8 is now the
    // oldest survivor and everything that stood before it is gone, keys.last() included.
    for (int i = 0; i < CheckedFiles::kept - 1; ++i)
        checked.add(keyOf("more " + QByteArray::number(i)));
    QVERIFY(checked.contains(keys.at(8)));
    QVERIFY(!checked.contains(keys.last()));
}

// The program's own fit, fonts and cache folder, as --domande uses them.
void TestCheckedFiles::realLayout_throughTheEventsOwnLoad()
{
    // Must come before defaultPath() is first used, so that the test works in Qt's test folders
    // and leaves the user's real cache alone.
    QStandardPaths::setTestModeEnabled(true);
    // A file left by an interrupted run would make the exists() check below pass without anything
    // being recorded.
    QFile::remove(CheckedFiles::defaultPath());
    ScriptedMessageBoxes boxes;
    const std::optional<QuestionSet> first = QuestionOptions::loadForEvent(m_questions, boxes);
    QVERIFY(first);
    QVERIFY(QFile::exists(CheckedFiles::defaultPath()));
    // Ties the real load to the same key recipe: the file's bytes with the context the program
    // reports for itself.
    QVERIFY(CheckedFiles().contains(keyOf(m_bytes, QuestionOptions::layoutContext())));
    const std::optional<QuestionSet> second = QuestionOptions::loadForEvent(m_questions, boxes);
    QVERIFY(second);
    QCOMPARE(second->domande, first->domande);
    QCOMPARE(second->nome, first->nome);
    QVERIFY(QFile::remove(CheckedFiles::defaultPath()));
}

// Written out because name, version and fonts must be in place before any test runs, and the fonts
// need the QApplication. The 1.0.0 set here is what the 99.0.0 row differs from.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quiz Informatica"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    Fonts::install();
    TestCheckedFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_checkedfiles.moc"
