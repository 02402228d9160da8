// SPDX-License-Identifier: GPL-3.0-or-later
// The staff's code: the hash against the published vectors, the file as
// it is written on a real disk, and every bad form of that file.
#include "platform/passwordhash.h"
#include "platform/staffcode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks how the staff's code is stored, from the hash up: first the key derivation and the byte
// comparison, then the parser on lines built in memory, then files in a temporary folder. The
// functions ending in _data fill the rows that the test of the same name fetches, one run per row.
// The tests on disk share no state: they make their own folder, put a file there with
// StaffCode::write or by hand, and judge what StaffCode::read and matches say of it.
class TestStaffCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pbkdf2_publishedVectors_data();
    void pbkdf2_publishedVectors();
    void sameBytes_data();
    void sameBytes();
    void parse_refusesWhatIsNotAStoredCode_data();
    void parse_refusesWhatIsNotAStoredCode();
    void write_ownerOnlyHashNeverTheCode_andMatchesOnlyTheCode();
    void write_twice_newSaltEachTime();
    void read_badFiles_data();
    void read_badFiles();
    void code_emptyRefused_longOneWorks();
};

// RFC 7914, section 11: PBKDF2-HMAC-SHA256.
void TestStaffCode::pbkdf2_publishedVectors_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("hex");
    QTest::addRow("one round") << QByteArray("passwd") << QByteArray("salt") << 1
                               << QByteArray(
                                          "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                                          "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    // With one round the result is just the first HMAC of each block; this row also shows that the
    // later rounds are chained and XORed in.
    QTest::addRow("80000 rounds")
            << QByteArray("Password") << QByteArray("NaCl") << 80000
            << QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                          "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

void TestStaffCode::pbkdf2_publishedVectors()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, hex);
    // 64 bytes are two SHA-256 outputs of 32, so the numbering and joining of blocks is tested
    // too. toHex() writes lowercase, as the expected digits must be.
    QCOMPARE(PasswordHash::pbkdf2Sha256(password, salt, iterations, 64).toHex(), hex);
}

void TestStaffCode::sameBytes_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("same");
    QTest::addRow("equal") << QByteArray("abcdef") << QByteArray("abcdef") << true;
    QTest::addRow("both empty") << QByteArray() << QByteArray() << true;
    QTest::addRow("first byte") << QByteArray("xbcdef") << QByteArray("abcdef") << false;
    QTest::addRow("last byte") << QByteArray("abcdex") << QByteArray("abcdef") << false;
    // 'g' is 0x67 and 'f' is 0x66: they differ in the lowest bit alone.
    QTest::addRow("one bit") << QByteArray("abcdeg") << QByteArray("abcdef") << false;
    // The shorter value is a prefix of the longer, so a comparison that stopped at the shorter
    // length would call them the same.
    QTest::addRow("shorter") << QByteArray("abcde") << QByteArray("abcdef") << false;
}

void TestStaffCode::sameBytes()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, same);
    QCOMPARE(PasswordHash::sameBytes(a, b), same);
}

void TestStaffCode::parse_refusesWhatIsNotAStoredCode_data()
{
    // Base64 never contains '$', so salt and hash can't be mistaken for a field separator.
    const QByteArray salt = QByteArray(16, 's').toBase64();
    const QByteArray hash = QByteArray(32, 'h').toBase64();
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("accepted");
    QTest::addRow("as written") << "pbkdf2-sha256$600000$" + salt + '$' + hash + '\n' << true;
    QTest::addRow("CRLF") << "pbkdf2-sha256$600000$" + salt + '$' + hash + "\r\n" << true;
    // This row has no line end, and it is accepted: the newline is optional, and a count above
    // 600000 is as good as 600000 itself.
    QTest::addRow("more rounds") << "pbkdf2-sha256$1000000$" + salt + '$' + hash << true;
    QTest::addRow("too few rounds") << "pbkdf2-sha256$1000$" + salt + '$' + hash << false;
    QTest::addRow("rounds not a number") << "pbkdf2-sha256$many$" + salt + '$' + hash << false;
    QTest::addRow("another scheme") << "md5$600000$" + salt + '$' + hash << false;
    // Four bytes are still well-formed base64, so here the decoded length is the one reason to
    // refuse. The short hash below works the same way.
    QTest::addRow("short salt") << "pbkdf2-sha256$600000$" + QByteArray(4, 's').toBase64() + '$' + hash
                                << false;
    QTest::addRow("short hash") << "pbkdf2-sha256$600000$" + salt + '$' + QByteArray(8, 'h').toBase64()
                                << false;
    // '*' is outside the base64 alphabet. A decoder that skips such characters yields zero bytes,
    // and that must be refused as well.
    QTest::addRow("not base64") << "pbkdf2-sha256$600000$" + salt + "$***" << false;
    QTest::addRow("a field more") << "pbkdf2-sha256$600000$" + salt + '$' + hash + "$x" << false;
    QTest::addRow("the code in the clear") << QByteArray("segreto\n") << false;
    QTest::addRow("empty") << QByteArray() << false;
}

void TestStaffCode::parse_refusesWhatIsNotAStoredCode()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, accepted);
    // An empty salt is how parse() says that it refused the line, so callers can test the salt
    // without a separate flag.
    QCOMPARE(!StaffCode::parse(line).salt.isEmpty(), accepted);
}

void TestStaffCode::write_ownerOnlyHashNeverTheCode_andMatchesOnlyTheCode()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The new temporary folder has no "cartella" in it, so write() has to create the parent folder
    // as well as the file.
    const QString path = dir.filePath(QStringLiteral("cartella/codice-chiosco"));
    // write() returns the text of the problem; an empty string means that it succeeded.
    QCOMPARE(StaffCode::write(path, QStringLiteral("Segreto-2027")), QString());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(!text.contains("Segreto"));
    QVERIFY(text.startsWith("pbkdf2-sha256$600000$"));
#ifndef Q_OS_WIN
    // On Unix, Qt also reports what the current user may do, as ReadUser and WriteUser; these are
    // masked out. What remains must be exactly 0600, so a single group or other bit fails the
    // comparison.
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
#endif
    const StaffCode::Reading reading = StaffCode::read(path);
    QCOMPARE(reading.status, StaffCode::Reading::Status::Set);
    QVERIFY(StaffCode::matches(reading.stored, QStringLiteral("Segreto-2027")));
    // Case and a trailing space count: the code is neither folded nor trimmed before it is hashed.
    // An empty attempt doesn't match either.
    QVERIFY(!StaffCode::matches(reading.stored, QStringLiteral("segreto-2027")));
    QVERIFY(!StaffCode::matches(reading.stored, QStringLiteral("Segreto-2027 ")));
    QVERIFY(!StaffCode::matches(reading.stored, QString()));
}

void TestStaffCode::write_twice_newSaltEachTime()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("codice-chiosco"));
    QCOMPARE(StaffCode::write(path, QStringLiteral("uno")), QString());
    const StaffCode::Stored first = StaffCode::read(path).stored;
    // The same code goes over the existing file, so a difference between the two readings can come
    // from the salt alone.
    QCOMPARE(StaffCode::write(path, QStringLiteral("uno")), QString());
    const StaffCode::Stored second = StaffCode::read(path).stored;
    QVERIFY(first.salt != second.salt);
    QVERIFY(first.hash != second.hash);
    // A folder in the file's place is named, not written over.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cartella")));
    QVERIFY(StaffCode::write(dir.filePath(QStringLiteral("cartella")), QStringLiteral("uno"))
                    .contains(QStringLiteral("cartella")));
}

void TestStaffCode::read_badFiles_data()
{
    QTest::addColumn<QString>("kind");
    // The status travels as an int; read_badFiles() casts the one it reads in the same way before
    // comparing.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("why");
    using S = StaffCode::Reading::Status;
    // A file that isn't there has a status of its own, apart from Refused, which is for something
    // present but unusable.
    QTest::addRow("missing") << "missing" << int(S::Missing) << "non è impostato";
    QTest::addRow("empty") << "empty" << int(S::Refused) << "è vuoto";
    QTest::addRow("garbage") << "garbage" << int(S::Refused) << "non contiene un codice valido";
    QTest::addRow("huge") << "huge" << int(S::Refused) << "non contiene un codice valido";
    QTest::addRow("folder") << "folder" << int(S::Refused) << "non è un file";
#ifndef Q_OS_WIN
    QTest::addRow("readable by all") << "readable" << int(S::Refused) << "anche da altri utenti";
    QTest::addRow("writable by the group") << "groupwritable" << int(S::Refused) << "anche da altri utenti";
#endif
}

void TestStaffCode::read_badFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QString, why);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("codice-chiosco"));
    // The permissions are set after writing, so the umask has no say in them. A failed QVERIFY
    // leaves just the lambda: the failure is recorded and the test goes on.
    const auto put = [&](const QByteArray &bytes, QFile::Permissions permissions) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QVERIFY(file.setPermissions(permissions));
    };
    // The files with bad content get 0600, so that they are refused for what they hold and not for
    // who may read them.
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    // "missing" matches none of these branches: nothing is created, and read() finds no file at
    // the path.
    if (kind == u"empty")
        put({}, owner);
    else if (kind == u"garbage")
        put("\x89PNG\r\n\x1a\n garbage $$$", owner);
    else if (kind == u"huge")
        put(QByteArray(100000, 'a'), owner);
    else if (kind == u"folder")
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("codice-chiosco")));
    else if (kind == u"readable" || kind == u"groupwritable") {
        // A valid code is written first, so the permissions are all that is wrong. "readable"
        // makes the file 0644, "groupwritable" 0620.
        QCOMPARE(StaffCode::write(path, QStringLiteral("uno")), QString());
        QVERIFY(QFile::setPermissions(
                path,
                owner | (kind == u"readable" ? QFile::ReadGroup | QFile::ReadOther : QFile::WriteGroup)));
    }

    const StaffCode::Reading reading = StaffCode::read(path);
    QCOMPARE(int(reading.status), status);
    // The status alone would not tell one refusal from another; the text shows that the file was
    // refused for the expected reason.
    QVERIFY2(reading.problem.contains(why), qPrintable(reading.problem));
}

void TestStaffCode::code_emptyRefused_longOneWorks()
{
    QVERIFY(!StaffCode::problemWithCode(QString()).isEmpty());
    // One character is enough: the empty code is refused, but a short one is not.
    QCOMPARE(StaffCode::problemWithCode(QStringLiteral("a")), QString());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("codice-chiosco"));
    // Far longer than the 64-byte block of HMAC-SHA256, which hashes a longer key before using it,
    // and not ASCII: 'è' takes two bytes in UTF-8.
    const QString longCode(10000, u'è');
    QCOMPARE(StaffCode::problemWithCode(longCode), QString());
    QCOMPARE(StaffCode::write(path, longCode), QString());
    const StaffCode::Stored stored = StaffCode::read(path).stored;
    QVERIFY(StaffCode::matches(stored, longCode));
    // With 9999 of the 10000 characters the match must fail. If the code were cut to some maximum
    // length on its way to the hash, both would give the same result.
    QVERIFY(!StaffCode::matches(stored, longCode.chopped(1)));
}

QTEST_GUILESS_MAIN(TestStaffCode)
#include "tst_staffcode.moc"
