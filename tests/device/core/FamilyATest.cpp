/*
 * Exercises the family-A link in two parts. Plain tests cover the frame builders, the wrData clock
 * registers, decoding of the serial number and index pointers, index entries turned into list
 * lines, and how reply chunks are collected for each command. FamilyATest then drives LinkRig's
 * simulator. Start loads family_a.json, adds any faults given as ';'-separated strings and opens
 * the link, and must be called before anything that talks to the unit. These tests cover the
 * presence check's retries, log and index page reads under injected faults, setting the clock,
 * closing during an operation and each family's keep-awake frame.
 */
#include "device/core/FamilyA.h"
#include "device/core/TransferMode.h"
#include "tests/device/core/DeviceTestBase.h"
#include "tests/device/core/LinkRig.h"

#include <QTimer>

#include <random>

namespace kvl::test {
namespace {

QByteArray Hex(const std::vector<int>& frame)
{
    // Renders a frame as space-separated lowercase hex so a mismatch shows readable bytes.
    QByteArray out;
    for (int b : frame)
        out.append(char(b));
    return out.toHex(' ');
}

TEST(FamilyAFrames, BuildersGiveTheFrameBytes)
{
    // Write256RamFrame packs its two arguments as the nibbles of one byte, so 3 and 9 give 0x39.
    // WriteEEP256Frame swaps the nibbles of its byte, so 0x2C gives 0xC2. The page frame sends the
    // page high byte first, twice, which is the reverse of PageReadFrame's low-byte-first order.
    EXPECT_EQ(Hex(Write256RamFrame(3, 9)), "6a 02 39");
    EXPECT_EQ(Hex(WriteEEP256Frame(0x2C)), "6a 0a c2");
    EXPECT_EQ(Hex(FamilyAPageFrame(0x0123)), "34 01 23 01 23");
    EXPECT_EQ(Hex(QueryFrame()), "6a 08 00");
    EXPECT_EQ(Hex(WriteClockFrame()), "6a 0d 00");
}

struct RegisterCase {
    const char* name;
    const char* date;
    const char* time;
    std::vector<std::pair<int, int>> registers;   // index, value
};

class WrDataTable : public ::testing::TestWithParam<RegisterCase> {};

TEST_P(WrDataTable, RegistersHoldTheDigits)
{
    const RegisterCase& c = GetParam();
    // In the afternoon row, units sit in even registers and tens in the odd register after them.
    // Year 09 gives 9 and 0, day 04 gives 4 and 0, month 07 gives 7 and 0, and minute 30 gives 0
    // and 3. Indices outside the table, 15, 16 and -1, read 0.
    for (const auto& [index, value] : c.registers)
        EXPECT_EQ(wrData(index, c.date, c.time), value) << "register " << index;
}

INSTANTIATE_TEST_SUITE_P(
    Clock, WrDataTable,
    ::testing::Values(
        RegisterCase{"Afternoon", "07/04/09", "15:30",
                     {{0, 9}, {1, 0}, {2, 4}, {3, 0}, {4, 7}, {5, 0}, {6, 0}, {7, 0},
                      {8, 0}, {9, 3}, {10, 3}, {11, 8}, {12, 0}, {15, 0}, {16, 0}, {-1, 0}}},
        RegisterCase{"Noon", "12/31/10", "12:05", {{10, 2}, {11, 9}, {0, 0}, {1, 1}, {2, 1}, {3, 3}}},
        RegisterCase{"Midnight", "01/01/10", "00:00", {{10, 0}, {11, 0}}},
        RegisterCase{"LateEvening", "01/01/10", "23:59", {{10, 1}, {11, 9}, {8, 9}, {9, 5}}}),
    [](const auto& tc) { return std::string(tc.param.name); });

class FamilyATest : public DeviceTest {
protected:
    LinkRig rig;
    void SetUp() override
    {
        DeviceTest::SetUp();
        // Every test here runs as family 1 in ReadSettingsMode unless it sets something else.
        gv.DeviceFamily = 1;
        gv.CommMode = ReadSettingsMode;
    }
    void Start(const std::vector<QString>& faults = {})
    {
        rig.Load("family_a.json");
        // Each string may hold several faults separated by ';'. A fault that fails to parse stops
        // the test before the link is opened.
        for (const QString& text : faults) {
            for (const QString& f : text.split(';')) {
                devsim::Fault fault;
                ASSERT_TRUE(devsim::ParseFault(f, fault)) << qPrintable(f);
                rig.device.AddFault(fault);
            }
        }
        ASSERT_TRUE(rig.Open());
    }
    // Writes one byte into the memory image at the page's slot, so decoding can be tested without
    // the device.
    void SetImage(int page, int k, quint8 value) { rig.comm.Link.RxBuffer[size_t(page * PageSlotSize + k)] = value; }
};

TEST_F(FamilyATest, DecodingReadsTheBcdSerialAndThePointers)
{
    // The serial bytes are BCD, so 0x12 0x34 0x56 reads as 123456. Each pointer's page is the low
    // nibble of the second byte placed above the high nibble of the first, and the first byte's
    // low nibble is the offset: 0x38 and 0x02 give page 0x23, offset 8.
    SetImage(0, 10, 0x12);
    SetImage(0, 11, 0x34);
    SetImage(0, 12, 0x56);
    SetImage(4, 4, 0x38);   // page 0x23, offset 8
    SetImage(4, 5, 0x02);
    SetImage(4, 6, 0x40);   // page 0x24, offset 0
    SetImage(4, 7, 0x02);
    rig.comm.Decoding();
    EXPECT_EQ(rig.members.UnitSerialNo, 123456);
    EXPECT_EQ(rig.members.FirstIndexPage, 0x23);
    EXPECT_EQ(rig.members.FirstEntryOffset, 8);
    EXPECT_EQ(rig.members.EndIndexPage, 0x24);
    EXPECT_EQ(rig.members.EndEntryOffset, 0);
    EXPECT_FALSE(rig.comm.IsNewPDC());
    // IsNewPDC becomes true only once the first pointer and the end pointer both name page 67;
    // moving the first pointer alone is not enough.
    SetImage(4, 5, 0x04);   // first page 67
    SetImage(4, 4, 0x30);
    EXPECT_FALSE(rig.comm.IsNewPDC());
    SetImage(4, 7, 0x04);   // end page 67 too
    SetImage(4, 6, 0x30);
    EXPECT_TRUE(rig.comm.IsNewPDC());
}

struct EntryCase {
    const char* name;
    std::array<quint8, 8> bytes;
    // With unitDate 1 the line shows month/day/year and with 0 day/month/year. With unitTime 1 it
    // shows a 12-hour clock with AM or PM, and with 0 a 24-hour clock.
    quint8 unitDate;
    quint8 unitTime;
    const char* line;        // "" for none
    int diveNo;
    const char* diveTime;
};

class FamilyAEntryTable : public ::testing::TestWithParam<EntryCase> {};

TEST_P(FamilyAEntryTable, EntryGivesTheListLine)
{
    const EntryCase& c = GetParam();
    Image image(100, 0);
    // The entry sits at offset 20 of a zeroed 100-byte image, so the offset argument is really
    // used.
    std::copy(c.bytes.begin(), c.bytes.end(), image.begin() + 20);
    device::DiveListRecord record;
    EXPECT_EQ(FamilyAListEntry(image, 20, c.unitDate, c.unitTime, record), QString::fromLatin1(c.line));
    EXPECT_EQ(record.DiveNo, c.diveNo);
    // DiveNo is set even when no line comes back. DiveTime is checked only for listed entries and
    // is 24-hour whatever the clock setting.
    if (*c.line) {
        EXPECT_EQ(record.DiveTime, QString::fromLatin1(c.diveTime));
    }
}

// 15:30 on 4 July 2009, SA 300, EA 320: 30, PM|03, no., 0x04, 0x79, 0x2C, 0x01|0<<4, 0x14.
INSTANTIATE_TEST_SUITE_P(
    Entries, FamilyAEntryTable,
    ::testing::Values(
        EntryCase{"PmOn12HourClock", {0x30, 0x83, 0x02, 0x04, 0x79, 0x2C, 0x01, 0x14}, 1, 1,
                  "Dive Date: 07/04/09, Dive Time: 03:30 PM, Dive No.: 02", 2, "15:30"},
        EntryCase{"PmOn24HourClock", {0x30, 0x83, 0x02, 0x04, 0x79, 0x2C, 0x01, 0x14}, 0, 0,
                  "Dive Date: 04/07/09, Dive Time: 15:30, Dive No.: 02", 2, "15:30"},
        EntryCase{"AmMorning", {0x05, 0x09, 0x12, 0x15, 0x19, 0x2C, 0x01, 0x14}, 0, 1,
                  "Dive Date: 15/01/09, Dive Time: 09:05 AM, Dive No.: 12", 12, "09:05"},
        EntryCase{"Number31ReadsAsOne", {0x30, 0x83, 0x31, 0x04, 0x79, 0x2C, 0x01, 0x14}, 0, 0,
                  "Dive Date: 04/07/09, Dive Time: 15:30, Dive No.: 01", 1, "15:30"},
        EntryCase{"Number25ReadsAsOne", {0x30, 0x83, 0x25, 0x04, 0x79, 0x2C, 0x01, 0x14}, 0, 0,
                  "Dive Date: 04/07/09, Dive Time: 15:30, Dive No.: 01", 1, "15:30"},
        EntryCase{"NoStartPage", {0x30, 0x83, 0x07, 0x04, 0x79, 0x00, 0x00, 0x14}, 0, 0, "", 7, ""},
        EntryCase{"NoEndPage", {0x30, 0x83, 0x07, 0x04, 0x79, 0x2C, 0x01, 0x00}, 0, 0, "", 7, ""}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct ReplyChunkCase {
    const char* name;
    int command;
    int expected;            // RxExpected
    std::vector<QByteArray> chunks;
    bool done;               // ReplyDone
    bool ack;                // AckReceived
    int rxCount;
    QByteArray reply;        // the reply buffer's first bytes
};

class ShowDataTable : public FamilyATest, public ::testing::WithParamInterface<ReplyChunkCase> {};

TEST_P(ShowDataTable, ChunksLeaveTheState)
{
    const ReplyChunkCase& c = GetParam();
    // The link is primed as if a command had just been sent. Each chunk then goes through
    // MSComm1_DataReceived, as the port would deliver it.
    auto& l = rig.comm.Link;
    l.CurrentCommand = c.command;
    l.RxExpected = c.expected;
    l.ExpectZ = true;
    l.ReplyPending = true;
    for (const QByteArray& chunk : c.chunks)
        rig.comm.MSComm1_DataReceived(chunk);
    EXPECT_EQ(l.ReplyDone, c.done);
    EXPECT_EQ(l.AckReceived, c.ack);
    EXPECT_EQ(l.RxCount, c.rxCount);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(l.ReplyBuffer.data()), c.reply.size()), c.reply);
    // Replies fill only ReplyBuffer; the memory image RxBuffer stays all zero whatever the
    // command.
    EXPECT_TRUE(std::all_of(l.RxBuffer.begin(), l.RxBuffer.end(), [](quint8 b) { return b == 0; }))
        << "replies never reach the memory image";
}

// A leading 'Z' sets AckReceived for query and register replies, and a query split over two chunks
// still finishes. Calibrate finishes only after a second byte and never acks. Marked replies ack
// on a leading 0xA5 and finish at RxExpected bytes. Block replies finish once RxExpected bytes
// have arrived. Count replies, commands below the table, unlisted commands and idle never finish
// here.
INSTANTIATE_TEST_SUITE_P(
    Commands, ShowDataTable,
    ::testing::Values(
        ReplyChunkCase{"QueryAcknowledged", CmdAQuery, 0, {"Z\x01"}, true, true, 1, "Z\x01"},
        ReplyChunkCase{"QuerySplit", CmdAQuery, 0, {"Z", "\x01"}, true, true, 1, "Z\x01"},
        ReplyChunkCase{"QueryNotAcknowledged", CmdAQuery, 0, {"Q\x01"}, true, false, 1, "Q\x01"},
        ReplyChunkCase{"CalibrateHalf", CmdACalibrate, 0, {"\x18"}, false, false, 1, "\x18"},
        ReplyChunkCase{"CalibrateDone", CmdACalibrate, 0, {"\x18", "\x01"}, true, false, 2, "\x18\x01"},
        ReplyChunkCase{"Register", CmdARegister, 0, {"Z"}, true, true, 1, "Z"},
        ReplyChunkCase{"CountOnly", CmdACount, 4, {"abc", "de"}, false, false, 3, ""},
        ReplyChunkCase{"MarkedDone", CmdAMarked1, 3, {"\xA5\x01", "\x02"}, true, true, 3, "\xA5\x01\x02"},
        ReplyChunkCase{"MarkedShort", CmdAMarked2, 3, {"\xA5"}, false, false, 1, "\xA5"},
        ReplyChunkCase{"BlockDone", CmdABlock1, 2, {"\x01\x02\x03"}, true, false, 3, "\x01\x02\x03"},
        ReplyChunkCase{"BlockShort", CmdABlock2, 4, {"\x01"}, false, false, 1, "\x01"},
        ReplyChunkCase{"BelowTheTable", 0x07, 0, {"Z\x01"}, false, false, 0, QByteArray(2, '\0')},
        ReplyChunkCase{"NotListed", 0x40, 0, {"Z\x01"}, false, false, 0, QByteArray(2, '\0')},
        ReplyChunkCase{"Idle", CmdIdle, 0, {"Z\x01"}, false, false, 0, QByteArray(2, '\0')}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(FamilyATest, TestReplyAndPageReplyAreCollected)
{
    auto& l = rig.comm.Link;
    // The test reply builds up across chunks: "DEVSIM" alone is not done, and after " READY" the
    // joined text becomes the reply.
    l.CurrentCommand = CmdTestFamilyA;
    rig.comm.ShowData("DEVSIM");
    EXPECT_FALSE(l.ReplyDone);
    rig.comm.ShowData(" READY");
    EXPECT_TRUE(l.ReplyDone);
    EXPECT_EQ(rig.members.TestReplyText, "DEVSIM READY");

    // A fresh LinkState starts the page-read case with cleared counters and buffers.
    l = LinkState{};
    l.CurrentCommand = CmdAReadPage;
    l.ExpectZ = true;
    rig.comm.ShowData(QByteArray("\x33", 1));   // no 'Z': dropped
    EXPECT_EQ(l.PackageCount, 0);
    // The 'Z' opens the page reply. The 11-byte and 12-byte chunks then complete it, leaving
    // PackageCount at PageReplySize and the command back at idle.
    rig.comm.ShowData(QByteArray("Z") + QByteArray(10, 1));
    rig.comm.ShowData(QByteArray(6, 1) + QByteArray(1, 16) + QByteArray(5, 9));
    EXPECT_TRUE(l.ReplyDone);
    EXPECT_EQ(l.PackageCount, PageReplySize);
    EXPECT_EQ(l.CurrentCommand, CmdIdle);
}

TEST_F(FamilyATest, RandomChunksStayInsideTheBuffers)
{
    // A fixed seed makes the 2000 rounds repeat exactly. Each round picks a command at random,
    // 0x55 being one outside the table, along with the expected count, and now and then the
    // counters and ExpectZ, plus a chunk of up to 79 random bytes. Every round, PackageCount must
    // stay within PageReplySize and RxBuffer must keep its size.
    std::mt19937 random(20090704);
    auto& l = rig.comm.Link;
    const std::array<int, 13> commands = {CmdAQuery, CmdACalibrate, CmdATest,   CmdTestFamilyA, CmdAReadPage,
                                          CmdACount, CmdARegister,  CmdAMarked1, CmdAMarked2,   CmdABlock1,
                                          CmdABlock2, CmdIdle,      0x55};
    for (int round = 0; round < 2000; ++round) {
        l.CurrentCommand = commands[random() % commands.size()];
        l.RxExpected = int(random() % 200);
        if (random() % 4 == 0) {
            l.RxCount = int(random() % 100);
            l.PackageCount = int(random() % 19);
            l.ExpectZ = random() % 2;
        }
        QByteArray chunk(int(random() % 80), '\0');
        for (char& c : chunk)
            c = char(random() % 256);
        rig.comm.ShowData(chunk);
        ASSERT_LE(l.PackageCount, PageReplySize);
        ASSERT_EQ(l.RxBuffer.size(), size_t(RxBufferSize));
    }
}

TEST_F(FamilyATest, FamilyBNeverReachesShowData)
{
    // For family 2, the same chunk with the register command set brings no ack, so ShowData did
    // not handle it. The wake's 0x90 reply later lands at the front of ReplyBuffer.
    gv.DeviceFamily = 2;
    rig.Load("three_dives.json");
    ASSERT_TRUE(rig.Open());
    rig.comm.Link.CurrentCommand = CmdARegister;   // ShowData would take this one
    rig.comm.MSComm1_DataReceived("Z");
    EXPECT_FALSE(rig.comm.Link.AckReceived);
    gv.CommMode = DownloadMode;
    ASSERT_TRUE(rig.comm.Qor_WakeUpRead());
    rig.comm.Qor_ReadLog();
    EXPECT_EQ(rig.comm.Link.ReplyBuffer[0], 0x90) << "the wake reply went through ShowQorData";
}

TEST_F(FamilyATest, RUThereWithoutAnswerSendsFourTimes)
{
    // With no reply to 0x6A, the presence check sends the register frame four times, then fails
    // and clears Busy.
    Start({"noreply:command=0x6A"});
    EXPECT_FALSE(rig.comm.RUThere());
    EXPECT_EQ(rig.Count(CmdARegister), 4);
    EXPECT_FALSE(rig.members.Busy);
}

TEST_F(FamilyATest, RUThereWithAnswer)
{
    Start();
    EXPECT_TRUE(rig.comm.RUThere());
    // An answering unit needs only one send.
    EXPECT_EQ(rig.Count(CmdARegister), 1);
}

TEST_F(FamilyATest, ReadLogAndIndexFillTheImage)
{
    Start();
    // The simulator's image gives serial 123456 and index pointers from page 36 to page 37, offset
    // 0. The count of 2 * 7 + 32 is the log pages read twice each, since each needs two agreeing
    // reads, plus the index pages read once each on a clean line. The entry at page 36, offset 8,
    // read with unitDate 1 and unitTime 0, is dive 3 with SA 321 and EA 340.
    rig.comm.ReadLog();
    EXPECT_EQ(rig.surface.message, "Retrieving DC Settings...COMPLETED.");
    rig.comm.Decoding();
    EXPECT_EQ(rig.members.UnitSerialNo, 123456);
    EXPECT_EQ(rig.members.FirstIndexPage, 36);
    EXPECT_EQ(rig.members.EndIndexPage, 37);
    EXPECT_EQ(rig.members.EndEntryOffset, 0);
    rig.comm.ReadDivesIndex();
    EXPECT_EQ(rig.surface.message, "Downloading Dives Index...Completed.");
    EXPECT_EQ(rig.Count(CmdAReadPage), 2 * 7 + 32) << "each log page until two reads agree";
    device::DiveListRecord record;
    EXPECT_EQ(FamilyAListEntry(rig.comm.Link.RxBuffer, 36 * PageSlotSize + 8, 1, 0, record),
              "Dive Date: 07/05/09, Dive Time: 09:05, Dive No.: 03");
    EXPECT_EQ(record.SA, 321);
    EXPECT_EQ(record.EA, 340);
}

struct PageFaultCase {
    const char* name;
    const char* fault;
    bool log;
    const char* status;
    int page;
    bool stored;           // the image's slot of the page holds the unit's bytes
    int reads;             // read frames of the page
    const char* message;   // "" for none
};

// Lets gtest print a case by its name instead of as raw bytes.
void PrintTo(const PageFaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class FamilyAPageFaults : public FamilyATest, public ::testing::WithParamInterface<PageFaultCase> {};

// In LogChecksumOnce, page 0 takes three reads: one bad and two that agree. An overlong index page
// costs one extra read. In IndexCompensatingErrorsAfterAFailure, page 36 fails once, so page 37,
// whose corruption its checksum does not catch, still needs two agreeing reads, three in all.
TEST_P(FamilyAPageFaults, AFaultyPageIsReadAgainOrEndsTheReadWithAMessage)
{
    const PageFaultCase& c = GetParam();
    Start({QString::fromLatin1(c.fault)});
    // The expected message box is registered before the read so the dialog stub can answer it; the
    // silent-unit cases expect no box.
    if (*c.message)
        dialogs.ExpectMsg(c.message);
    if (c.log)
        rig.comm.ReadLog();
    else
        rig.comm.ReadDivesIndex();
    EXPECT_EQ(rig.surface.message, QString::fromLatin1(c.status));
    // ReadOK must match the status, being true exactly when the status ends in COMPLETED. The
    // comparison ignores case because the index status says "Completed.".
    EXPECT_EQ(rig.members.ReadOK, QString(c.status).endsWith("COMPLETED.", Qt::CaseInsensitive));
    EXPECT_EQ(rig.SlotMatches(c.page), c.stored);
    EXPECT_EQ(rig.Count(CmdAReadPage, c.page), c.reads);
    EXPECT_FALSE(rig.members.Busy);
}

// Log pages are taken when two reads in a row agree; index pages on one read while the line
// is clean, and when two agree once a read failed (the failing page's included).
INSTANTIATE_TEST_SUITE_P(
    Pages, FamilyAPageFaults,
    ::testing::Values(
        PageFaultCase{"LogChecksumOnce", "badsum:command=0x34,page=0,count=1", true,
                      "Retrieving DC Settings...COMPLETED.", 0, true, 3, ""},
        PageFaultCase{"LogChecksumEveryTime", "badsum:command=0x34,page=0", true, "Retrieving DC Settings...FAILED.", 0,
                      false, LinkTiming::PageReadTries, "Retrieving DC Settings Error."},
        PageFaultCase{"LogOverlong", "glue:command=0x34,page=4,count=1", true, "Retrieving DC Settings...COMPLETED.", 4,
                      true, 2, ""},
        PageFaultCase{"LogCompensatingErrors", "twobits:command=0x34,page=0,at=11/12,bit=0,count=1", true,
                      "Retrieving DC Settings...COMPLETED.", 0, true, 3, ""},
        PageFaultCase{"LogCompensatingErrorsEveryOtherRead",
                      "twobits:command=0x34,page=0,at=11/12,bit=0,count=1;"
                      "twobits:command=0x34,page=0,at=11/12,bit=0,skip=1,count=1",
                      true, "Retrieving DC Settings...FAILED.", 0, false, LinkTiming::MaxAgreementReads,
                      "Retrieving DC Settings Error."},
        PageFaultCase{"IndexChecksumOnce", "badsum:command=0x34,page=36,count=1", false,
                      "Downloading Dives Index...Completed.", 36, true, 3, ""},
        PageFaultCase{"IndexChecksumEveryTime", "badsum:command=0x34,page=36", false, "Downloading Dives Index...FAILED.",
                      36, false, LinkTiming::PageReadTries, "Error Retrieving Dive Index."},
        PageFaultCase{"IndexOverlong", "glue:command=0x34,page=36,count=1", false,
                      "Downloading Dives Index...Completed.", 36, true, 2, ""},
        PageFaultCase{"IndexCompensatingErrorsAfterAFailure",
                      "badsum:command=0x34,page=36,count=1;twobits:command=0x34,page=37,at=3/4,bit=1,count=1", false,
                      "Downloading Dives Index...Completed.", 37, true, 3, ""},
        PageFaultCase{"LogSilent", "noreply:command=0x34,page=4", true, "Retrieving DC Settings...FAILED.", 4, false,
                      LinkTiming::PageReadTries, ""},
        PageFaultCase{"IndexSilent", "noreply:command=0x34,page=40", false, "Downloading Dives Index...FAILED.", 40,
                      true, LinkTiming::PageReadTries, ""}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(FamilyATest, SetDateTimeSetsTheSimulatorClock)
{
    Start();
    gv.DCDateText = "07/04/09";
    gv.DCTimeText = "15:30";
    rig.comm.SetDateTime();
    EXPECT_EQ(rig.surface.message, "Set Date, Time...Completed!");
    // The sixteen clock registers end up as wrData gives them for this date and time, matching the
    // afternoon row above. The seventeenth register frame is WriteClockFrame, 6a 0d 00, sent last.
    const std::array<quint8, 16> expected = {9, 0, 4, 0, 7, 0, 0, 0, 0, 3, 3, 8, 0, 0, 0, 0};
    EXPECT_EQ(rig.device.clock, expected);
    const auto frames = rig.device.FramesOf(CmdARegister);
    ASSERT_EQ(frames.size(), 17u);
    EXPECT_EQ(frames.back().bytes.toHex(), "6a0d00");
}

TEST_F(FamilyATest, SetDateTimeEndsOnClose)
{
    Start({"noreply:command=0x6A"});
    gv.DCDateText = "07/04/09";
    gv.DCTimeText = "15:30";
    // With the unit silent, the zero-delay timer closes the link while SetDateTime is waiting. No
    // register reaches the simulated clock, and the completion message never appears.
    QTimer::singleShot(0, [this] { rig.comm.RequestClose(); });
    rig.comm.SetDateTime();
    EXPECT_TRUE(rig.members.CloseRequested);
    EXPECT_EQ(rig.device.clock, (std::array<quint8, 16>{}));
    EXPECT_NE(rig.surface.message, "Set Date, Time...Completed!");
}

} // namespace
} // namespace kvl::test

namespace kvl::test {
namespace {

TEST_F(FamilyATest, KeepAwakeSendsTheFamilysQuery)
{
    ASSERT_TRUE(rig.Open());
    // Family 1 keeps the unit awake with its query frame and family 2 with 0x91; each is written
    // as four bytes. The matching command becomes current, and AckReceived is cleared so the next
    // reply is seen fresh.
    for (const auto& [family, frame, command] :
         {std::tuple{1, "6a080000", int(CmdAQuery)}, std::tuple{2, "91000000", int(CmdKeepAwake)}}) {
        gv.DeviceFamily = quint8(family);
        rig.comm.Link.AckReceived = true;
        rig.comm.SendKeepAwake();
        EXPECT_EQ(rig.port.Writes().back().toHex(), frame);
        EXPECT_EQ(rig.comm.Link.CurrentCommand, command);
        EXPECT_FALSE(rig.comm.Link.AckReceived);
    }
}

} // namespace
} // namespace kvl::test
