/*
 * Tests the byte scrambler. ScrambleText is checked against a known mask, and ScrambleFile against
 * a block-by-block pass of ScrambleText, including its round trip back to the source. Other tests
 * check the state ScrambleFile leaves in the shared Runtime::Rng() generator, how it replaces a
 * longer target, and that its failures leave no target or temporary file behind. The failure test
 * limits the process file size to make a write fail partway.
 */
#include "platform/runtime/Runtime.h"
#include "shell/core/Scramble.h"
#include "shell/core/SystemServices.h"
#include "tests/support/Files.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace kvl {
namespace {

// Builds a byte array from ints, so table entries above 0x7F need no char casts.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes += char(v);
    return bytes;
}

// The output of ScrambleText for sixteen zero bytes under ScrambleKey.
const QByteArray KeyMask = Bytes({0x2B, 0x4B, 0xB5, 0x06, 0x96, 0xD4, 0xFE, 0xBF,
                                  0xEF, 0x7B, 0x32, 0xEA, 0x60, 0x93, 0xE9, 0x09});

QByteArray RandomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Seeding with the size gives the same bytes for a size on every run, so a failure repeats.
    QRandomGenerator rng(size);
    for (char& b : bytes)
        b = char(rng.bounded(256));
    return bytes;
}

// The file scrambled block by block, each block through ScrambleText.
QByteArray ScrambledPerBlock(const QByteArray& plain)
{
    QByteArray out;
    // mid stops at the end of the data, so the last block may be shorter than ScrambleBlockSize.
    for (qsizetype i = 0; i < plain.size(); i += ScrambleBlockSize)
        out += ScrambleText(plain.mid(i, ScrambleBlockSize), ScrambleKey);
    return out;
}

TEST(ScrambleText, KeyGivesTheKnownMask)
{
    // toHex(' ') makes a mismatch print as spaced hex.
    EXPECT_EQ(ScrambleText(QByteArray(16, '\0'), ScrambleKey).toHex(' '), KeyMask.toHex(' '));
    // The explicit length 16 keeps the trailing NUL in the array.
    const QByteArray sqliteHeader("SQLite format 3", 16); // with its NUL
    EXPECT_EQ(ScrambleText(sqliteHeader, ScrambleKey).toHex(' '),
              QByteArray("78 1a f9 6f e2 b1 de d9 80 09 5f 8b 14 b3 da 09"));
    // Shorter texts take the first mask values.
    EXPECT_EQ(ScrambleText(QByteArray(3, '\0'), ScrambleKey), KeyMask.left(3));
}

TEST(ScrambleFile, MatchesThePerBlockPassAndRestoresItsSource)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain"), scrambled = dir.filePath("scrambled"),
                  back = dir.filePath("back");
    // Sizes around the block and around the 1 MiB read buffer.
    for (qsizetype size : {0, 1, 15, 16, 17, 33, (1 << 20) + 37}) {
        // Tags each failure with the size under test.
        SCOPED_TRACE(size);
        const QByteArray bytes = RandomBytes(size);
        test::WriteFile(plain, bytes);
        // ScrambleFile returns 1 on success. ASSERT stops the loop before a missing file is read.
        ASSERT_EQ(ScrambleFile(plain, scrambled, ScrambleKey), 1);
        const QByteArray out = test::FileBytes(scrambled);
        EXPECT_TRUE(out == ScrambledPerBlock(bytes));
        // Scrambling the scrambled file with the same key restores the source, so the scramble is
        // its own inverse.
        ASSERT_EQ(ScrambleFile(scrambled, back, ScrambleKey), 1);
        EXPECT_TRUE(test::FileBytes(back) == bytes);
    }
}

TEST(ScrambleFile, LastByteOfSeventeenTakesTheFirstMaskValue)
{
    QTemporaryDir dir;
    test::WriteFile(dir.filePath("in"), QByteArray(17, '\x55'));
    ASSERT_EQ(ScrambleFile(dir.filePath("in"), dir.filePath("out"), ScrambleKey), 1);
    const QByteArray out = test::FileBytes(dir.filePath("out"));
    ASSERT_EQ(out.size(), 17);
    // The second block starts the mask over. Byte 16 is combined with the mask's first value and
    // byte 15 with its last.
    EXPECT_EQ(out[16], char(0x55 ^ 0x2B));
    EXPECT_EQ(out[15], char(0x55 ^ 0x09));
}

TEST(ScrambleFile, LeavesTheGeneratorAsTheLastBlockLeavesIt)
{
    QTemporaryDir dir;
    test::WriteFile(dir.filePath("in"), QByteArray(35, 'x'));
    ASSERT_EQ(ScrambleFile(dir.filePath("in"), dir.filePath("out"), ScrambleKey), 1);
    const quint32 afterFile = Runtime::Rng().Seed();
    // Disturbs the generator, so the equality below holds only if ScrambleText sets the
    // generator's state itself rather than carrying on from where it was.
    Runtime::Rng().Rnd(-7);
    ScrambleText("abc", ScrambleKey); // a last block of 35 % 16 = 3 bytes
    EXPECT_EQ(Runtime::Rng().Seed(), afterFile);
}

TEST(ScrambleFile, ReplacesALongerTargetWithoutAStaleTail)
{
    QTemporaryDir dir;
    test::WriteFile(dir.filePath("in"), "short");
    // A target longer than the output shows that the target is replaced, not overwritten in place.
    test::WriteFile(dir.filePath("out"), QByteArray(100, 'o'));
    ASSERT_EQ(ScrambleFile(dir.filePath("in"), dir.filePath("out"), ScrambleKey), 1);
    EXPECT_EQ(test::FileBytes(dir.filePath("out")), ScrambleText("short", ScrambleKey));
}

TEST(ScrambleFile, MissingSourceGivesZeroNoTargetAndNormalPriority)
{
    QTemporaryDir dir;
    // Raises the priority first, so the check below shows ScrambleFile puts normal priority back
    // even when it fails.
    SetProcessPriority(0, 0, HIGH_PRIORITY_CLASS);
    EXPECT_EQ(ScrambleFile(dir.filePath("missing"), dir.filePath("out"), ScrambleKey), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("out")));
    EXPECT_EQ(SetProcessPriority(0, 0, 0), NORMAL_PRIORITY_CLASS); // no class given: reports the one in force
    // Neither a target nor a temporary file is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(ScrambleFile, UnwritableTargetGivesZero)
{
    QTemporaryDir dir;
    test::WriteFile(dir.filePath("in"), "data");
    // Missing parent folders are not created; the write fails and 0 is returned.
    EXPECT_EQ(ScrambleFile(dir.filePath("in"), dir.filePath("no/such/folder/out"), ScrambleKey), 0);
}

// A write that fails after the first megabyte (file size limit) must not touch the
// existing target nor leave the temporary file behind.
TEST(ScrambleFile, FailureMidwayLeavesTheTargetUntouched)
{
    QTemporaryDir dir;
    test::WriteFile(dir.filePath("in"), RandomBytes(3 << 20));
    test::WriteFile(dir.filePath("out"), "previous log");

    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // 3 << 19 bytes is 1.5 MiB, half of the 3 MiB source, so the write fails after the first 1 MiB
    // buffer.
    limited.rlim_cur = (3 << 19);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const int result = ScrambleFile(dir.filePath("in"), dir.filePath("out"), ScrambleKey);
    // Restores the limit before any check, so a failed expectation cannot leave the limit in force
    // for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(test::FileBytes(dir.filePath("out")), QByteArray("previous log"));
    // Only in and out remain, so the temporary file was removed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList({"in", "out"}));
}

TEST(TextBeforeLast, GivesTheFolderPartOfAPath)
{
    // With no separator found, flag 0 gives the whole text and flag 1 gives empty. A separator at
    // the start gives empty. compareMode 0 matches case exactly: "X" in "aXbxc" gives "a".
    struct Case { const char* text; const char* separator; int compareMode, flag; const char* result; };
    const Case cases[] = {
        {"C:\\A\\B.dat", "\\", 1, 0, "C:\\A"},
        {"B.dat", "\\", 1, 0, "B.dat"},
        {"B.dat", "\\", 1, 1, ""},
        {"C:\\A\\B.dat", "\\", 1, 1, "C:\\A"},
        {"aXbxc", "x", 1, 0, "aXb"},
        {"aXbxc", "X", 0, 0, "a"},
        {"abc", "X", 0, 0, "abc"},
        {"\\B.dat", "\\", 1, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextBeforeLast(c.text, c.separator, c.compareMode, c.flag), QString(c.result)) << c.text;
}

} // namespace
} // namespace kvl
