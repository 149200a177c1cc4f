/*
 * Checks the host side of the serial link: `SendBytes` framing, the page-reply checksum, clearing
 * of the receive image, and how `ShowQorData` and `MSComm1_DataReceived` route incoming chunks
 * into the page package, the reply buffer, the test text or the write acknowledgement according to
 * `Link.CurrentCommand`. Each test works on the link state of a `LinkRig` that is opened in
 * `SetUp`. It then feeds byte chunks the way the port would and asserts on the flags and buffers.
 * One test builds its own link on a real clock to show how a pause interacts with the Qt event
 * loop. A seeded random run checks that no input pushes the counters or decoded pages out of
 * range.
 */
#include "tests/device/core/DeviceTestBase.h"
#include "tests/device/core/LinkRig.h"

#include <QCoreApplication>
#include <QTimer>

#include <random>

namespace kvl::test {
namespace {

// Fixture whose `SetUp` opens the rig, so every test starts with an open port and a fresh link
// state.
class LinkLayerTest : public DeviceTest {
protected:
    LinkRig rig;
    // The base `SetUp` runs first. `ASSERT_TRUE` aborts the test if the rig cannot open.
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_TRUE(rig.Open());
    }
    // Sets the link up for a page read, as the sender does.
    void AwaitPage()
    {
        // Clearing `ReplyDone` and setting `ReplyPending` and `ExpectZ` with a zero `PackageCount`
        // is the state in which the first chunk must start with 'Z'.
        auto& l = rig.comm.Link;
        l.CurrentCommand = CmdReadPage;
        l.PackageCount = 0;
        l.ExpectZ = true;
        l.ReplyDone = false;
        l.ReplyPending = true;
    }
    // Builds an 18-byte page reply: 'Z', sixteen copies of `fill`, and a checksum byte of `fill *
    // 16` truncated to 8 bits. For fill 3 the sum is 48.
    static QByteArray PageReplyBytes(quint8 fill)
    {
        QByteArray b(1, 'Z');
        b.append(QByteArray(16, char(fill)));
        b.append(char(quint8(fill * 16)));
        return b;
    }
};

TEST_F(LinkLayerTest, SendBytesWritesTheFrameAndItsZeroOnlyWhenACommandIsSet)
{
    // With `CurrentCommand` idle, `SendBytes` writes nothing even though a command byte is
    // buffered.
    rig.comm.Link.CmdBuffer[0] = CmdSleep;
    rig.comm.Link.CurrentCommand = CmdIdle;
    rig.comm.SendBytes(1);
    EXPECT_TRUE(rig.port.Writes().empty());

    // Once a command is set, the one buffered byte goes out followed by a zero byte, and the write
    // clears `MarkerSeen`.
    rig.comm.Link.CurrentCommand = CmdSleep;
    rig.comm.Link.MarkerSeen = true;
    rig.comm.SendBytes(1);
    ASSERT_EQ(rig.port.Writes().size(), 1u);
    EXPECT_EQ(rig.port.Writes()[0], QByteArray::fromHex("9800"));
    EXPECT_FALSE(rig.comm.Link.MarkerSeen);
}

TEST_F(LinkLayerTest, SendBytesOnAClosedPortSendsNothing)
{
    rig.port.Close();
    rig.comm.Link.CurrentCommand = CmdSleep;
    rig.comm.Link.CmdBuffer[0] = CmdSleep;
    rig.comm.SendBytes(1);
    EXPECT_TRUE(rig.port.Writes().empty());
}

// Bytes 1 to 16 are summed and compared with byte 17. Here 0xFF + 0xFF + 0x01 = 0x1FF, which is
// 0xFF modulo 256, so a trailing 0xFF matches. A trailing 0x00 fails, and that failure records
// exactly one delay of `ChecksumPause` on the clock.
TEST_F(LinkLayerTest, ChecksumIsTheSumOfTheDataBytesModulo256AndAMismatchPausesForWhatTrailsIt)
{
    auto& p = rig.comm.Link.Package;
    p.fill(0);
    p[0] = 'Z';
    p[1] = 0xFF;
    p[2] = 0xFF;
    p[3] = 0x01;  // sum 0x1FF
    p[17] = 0xFF;
    EXPECT_FALSE(rig.comm.IsCheckSumError());
    EXPECT_TRUE(rig.clock.Delays().empty());
    p[17] = 0x00;
    EXPECT_TRUE(rig.comm.IsCheckSumError());
    EXPECT_EQ(rig.clock.Delays(), std::vector<double>{LinkTiming::ChecksumPause});
}

// 2048 slots of 17 bytes end at index 34815. The extra byte makes 34816 the last cleared index,
// and everything from 34817 on keeps its fill of 7.
TEST_F(LinkLayerTest, ClearPackageEmptiesTheFirst2048SlotsAndOneByte)
{
    auto& rx = rig.comm.Link.RxBuffer;
    std::fill(rx.begin(), rx.end(), quint8(7));
    rig.comm.ClearPackage();
    EXPECT_EQ(rx[0], 0);
    EXPECT_EQ(rx[34816], 0);
    EXPECT_EQ(rx[34817], 7);
    EXPECT_EQ(rx[70000], 7);
}

struct ChunkCase {
    const char* name;
    // The cut sizes add up to the full length of the bytes sent, and the last cut may carry the
    // extra bytes.
    std::vector<int> sizes;  // how the 18-byte reply (and what follows) is cut
    int extra;               // bytes glued after the reply
};

class PageReplyChunks : public LinkLayerTest, public ::testing::WithParamInterface<ChunkCase> {};

// However the 18 bytes arrive, the package ends at exactly 18 bytes with its checksum at index 17
// (48 for fill 3). The reply is then finished and the command returns to idle. Bytes glued after
// it never reach index 18.
TEST_P(PageReplyChunks, JoinsChunksIntoOnePackageAndDropsWhatFollows)
{
    AwaitPage();
    QByteArray bytes = PageReplyBytes(3) + QByteArray(GetParam().extra, char(0x77));
    int at = 0;
    for (int size : GetParam().sizes) {
        rig.comm.ShowQorData(bytes.mid(at, size));
        at += size;
    }
    auto& l = rig.comm.Link;
    EXPECT_TRUE(l.ReplyDone);
    EXPECT_FALSE(l.ReplyPending);
    EXPECT_EQ(l.CurrentCommand, CmdIdle);
    EXPECT_EQ(l.PackageCount, 18);
    EXPECT_EQ(l.Package[0], 'Z');
    EXPECT_EQ(l.Package[16], 3);
    EXPECT_EQ(l.Package[17], 48);
    EXPECT_EQ(l.Package[18], 0);  // nothing beyond the package
}

// The last case sends 25 bytes in one chunk, the 18 of the reply and 7 bytes of 0x77, to show that
// the overflow is dropped.
INSTANTIATE_TEST_SUITE_P(Chunks, PageReplyChunks,
                         ::testing::Values(ChunkCase{"Whole", {18}, 0}, ChunkCase{"OneThenSeventeen", {1, 17}, 0},
                                           ChunkCase{"FiveFiveEight", {5, 5, 8}, 0},
                                           ChunkCase{"TwentyFiveInOne", {25}, 7}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(LinkLayerTest, AFirstChunkWithoutTheLeadByteIsDroppedButLaterChunksAreNotTested)
{
    AwaitPage();
    QByteArray reply = PageReplyBytes(1);
    // The whole first chunk is discarded because its first byte is not 'Z', and the valid reply
    // inside it is not picked up either.
    rig.comm.ShowQorData(QByteArray(1, char(0xA5)) + reply);
    EXPECT_EQ(rig.comm.Link.PackageCount, 0);
    EXPECT_FALSE(rig.comm.Link.ReplyDone);

    // After a correct lead chunk, the next chunk starts with a fill byte of 0x01 and is still
    // accepted. Only the first chunk of a package is checked for 'Z'.
    rig.comm.ShowQorData(reply.left(4));
    rig.comm.ShowQorData(reply.mid(4));  // starts with 0x01, not 'Z'
    EXPECT_TRUE(rig.comm.Link.ReplyDone);
}

TEST_F(LinkLayerTest, WakeAndKeepAwakeRepliesGoToTheReplyBufferNotTheImage)
{
    auto& l = rig.comm.Link;
    // The first 17 bytes of `RxBuffer` are filled with 0x42 so that any wake reply written there
    // would show.
    std::fill(l.RxBuffer.begin(), l.RxBuffer.begin() + 17, quint8(0x42));
    l.CurrentCommand = CmdWake;
    l.RxExpected = 17;
    l.RxCount = 0;
    // A 12-byte chunk and then a 5-byte chunk reach `RxExpected` of 17. Only the second chunk
    // finishes the reply, and the bytes land in `ReplyBuffer`.
    rig.comm.ShowQorData(QByteArray("\x90TARQX07 V2B"));
    EXPECT_FALSE(l.ReplyDone);
    rig.comm.ShowQorData(QByteArray(" 0001"));
    EXPECT_TRUE(l.ReplyDone);
    EXPECT_EQ(l.CurrentCommand, CmdIdle);
    EXPECT_EQ(l.ReplyBuffer[1], 'T');

    l.CurrentCommand = CmdKeepAwake;
    l.RxCount = 0;
    l.ReplyDone = false;
    rig.comm.ShowQorData(QByteArray::fromHex("9101"));
    EXPECT_FALSE(l.ReplyDone);  // the first byte of a chunk is not stored
    // The `RxBuffer` bytes still holding 0x42 afterwards show that the keep-awake reply also went
    // elsewhere.
    rig.comm.ShowQorData(QByteArray::fromHex("910203"));
    EXPECT_TRUE(l.ReplyDone);
    EXPECT_EQ(l.RxBuffer[0], 0x42);
    EXPECT_EQ(l.RxBuffer[1], 0x42);
}

TEST_F(LinkLayerTest, TestReplySleepAndWriteAcknowledgement)
{
    auto& l = rig.comm.Link;
    l.CurrentCommand = CmdTest;
    // For the test command the received text is copied to `TestReplyText` and the reply counts as
    // done. `CurrentCommand` is left as it was.
    rig.comm.ShowQorData(QByteArray("DEV"));
    EXPECT_EQ(rig.members.TestReplyText, "DEV");
    EXPECT_TRUE(l.ReplyDone);
    EXPECT_EQ(l.CurrentCommand, CmdTest);

    l.CurrentCommand = CmdSleep;
    l.ReplyDone = false;
    // Any byte finishes a sleep reply, and the command is not reset to idle.
    rig.comm.ShowQorData(QByteArray("x"));
    EXPECT_TRUE(l.ReplyDone);
    EXPECT_EQ(l.CurrentCommand, CmdSleep);

    l.CurrentCommand = CmdWritePage;
    // During a page write only a 'Z' sets `AckReceived`. Other bytes leave it false, and the
    // command stays `CmdWritePage`.
    rig.comm.ShowQorData(QByteArray("q"));
    EXPECT_FALSE(l.AckReceived);
    rig.comm.ShowQorData(QByteArray("Z"));
    EXPECT_TRUE(l.AckReceived);
    EXPECT_EQ(l.CurrentCommand, CmdWritePage);
}

// A pause on the real clock lets the event loop run, so the window answers, but what
// the device sends meanwhile is taken only at the turn of the loop after the pause, as
// a port that was not read meanwhile would hand it on; a discard after the pause drops it.
TEST_F(LinkLayerTest, APauseAnswersTheWindowAndTakesNoReplyUntilItEnds)
{
    // Runs the same scenario twice: once letting queued input through, once discarding it after
    // the pause.
    for (const bool discard : {false, true}) {
        SCOPED_TRACE(discard ? "discarded" : "taken");
        SteadyClock clock(0.01);
        LinkRig real;   // its device and port, on a link of the real clock
        real.Load("three_dives.json");
        // The rig's own link is detached from the port, so only the link on the real clock reads
        // what the device answers.
        real.comm.SetPort(nullptr);
        CommLink comm{real.members, real.surface, clock};
        comm.SetPort(&real.port);
        ASSERT_TRUE(real.Open());
        comm.Link.CurrentCommand = CmdTest;
        comm.Link.CmdBuffer[0] = CmdTest;
        comm.SendCommand(1);
        bool answered = false;
        QString takenDuring = QStringLiteral("not run");
        // A zero-delay timer fires only when the event loop turns. It records whether the loop ran
        // during `Delay` and what `TestReplyText` held at that moment.
        QTimer::singleShot(0, [&] {
            answered = true;
            takenDuring = real.members.TestReplyText;
        });
        comm.Delay(LinkTiming::SleepPause);
        EXPECT_TRUE(answered) << "the event loop ran during the pause";
        EXPECT_EQ(takenDuring, "");
        EXPECT_EQ(real.members.TestReplyText, "") << "nothing taken as the pause ends";
        if (discard)
            comm.DiscardInput();
        // Several turns of the loop let the port hand on the queued reply. Without them, even the
        // kept case would still show no text.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        // Without the discard the reply text arrives and `ReplyDone` is set; with it, both stay
        // unset.
        EXPECT_EQ(real.members.TestReplyText.isEmpty(), discard);
        EXPECT_EQ(comm.Link.ReplyDone, !discard);
    }
}

TEST_F(LinkLayerTest, ReceivedDataGoesToTheHandlerOfTheDeviceFamily)
{
    // 0xAA is only the first family's interface test, 0x55 only the second's.
    gv.DeviceFamily = 1;
    // With family 1, a reply to the family-A interface test is taken.
    rig.comm.Link.CurrentCommand = CmdTestFamilyA;
    rig.comm.MSComm1_DataReceived("ab");
    EXPECT_EQ(rig.members.TestReplyText, "ab");
    rig.comm.Link.CurrentCommand = CmdTest;
    // Still family 1: a reply to `CmdTest` is ignored, so the text stays "ab".
    rig.comm.MSComm1_DataReceived("xy");
    EXPECT_EQ(rig.members.TestReplyText, "ab");
    gv.DeviceFamily = 2;
    // With family 2 a `CmdTest` reply is appended, giving "abcd". The text builds up across
    // replies rather than being replaced.
    rig.comm.MSComm1_DataReceived("cd");
    EXPECT_EQ(rig.members.TestReplyText, "abcd");
    rig.comm.Link.CurrentCommand = CmdTestFamilyA;
    rig.comm.MSComm1_DataReceived("zz");
    EXPECT_EQ(rig.members.TestReplyText, "abcd");
}

TEST_F(LinkLayerTest, RandomChunksAndRandomImagesStayInsideTheirBuffers)
{
    // A fixed seed makes every run feed the same sequence, so a failure can be reproduced.
    std::mt19937 random(20091231);
    auto& l = rig.comm.Link;
    const std::array<int, 9> commands = {CmdReadPage, CmdWritePage, CmdTest, CmdWake,    CmdWakeForWrite,
                                         CmdKeepAwake, CmdSleep,    CmdIdle, CmdSetClock};
    for (int round = 0; round < 2000; ++round) {
        l.CurrentCommand = commands[random() % commands.size()];
        // About one round in four scrambles the counters and `ExpectZ`, so chunks also arrive in
        // states the sender would not set up.
        if (random() % 4 == 0) {
            l.RxCount = int(random() % 100);
            l.PackageCount = int(random() % 19);
            l.ExpectZ = random() % 2;
        }
        QByteArray chunk(int(random() % 80), '\0');
        for (char& c : chunk)
            c = char(random() % 256);
        rig.comm.ShowQorData(chunk);
        // Whatever the command, state or chunk (0 to 79 random bytes), `PackageCount` never passes
        // 18 and `RxBuffer` keeps its size.
        ASSERT_LE(l.PackageCount, 18);
        ASSERT_EQ(l.RxBuffer.size(), size_t(RxBufferSize));
    }
    // Decoding a random image asks for no page outside the device.
    for (int round = 0; round < 200; ++round) {
        for (auto& b : l.RxBuffer)
            b = quint8(random());
        // After decoding a fully random image, both index pages must lie within 0 to 255.
        rig.comm.Qor_Decoding();
        for (int page : {rig.members.FirstIndexPage, rig.members.EndIndexPage})
            ASSERT_TRUE(page >= 0 && page <= 255);
        // Index entries read every 997 bytes across the image must have start and end addresses
        // within the 4096 pages.
        for (int offset = 0; offset < RxBufferSize; offset += 997) {
            const DiveIndexEntry e = IndexEntryAt(l.RxBuffer, offset);
            ASSERT_TRUE(e.SA >= 0 && e.SA <= 4095 && e.EA >= 0 && e.EA <= 4095);
        }
    }
}

} // namespace
} // namespace kvl::test
