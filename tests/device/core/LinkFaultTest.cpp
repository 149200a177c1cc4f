// The link against the simulated device, in-process, with injected faults.
#include "device/core/TransferMode.h"
#include "tests/device/core/DeviceTestBase.h"
#include "tests/device/core/LinkRig.h"

#include <random>

namespace kvl::test {
namespace {

// Fixture shared by every test below: each test gets a fresh rig with the simulated device loaded
// from three_dives.json, so faults added in one test do not carry into the next.
class LinkFaultTest : public DeviceTest {
protected:
    // The rig joins the device simulator, the port, the clock and the comm object under test;
    // tests drive the comm and then inspect both the device's received frames and the comm's
    // image.
    LinkRig rig;
    void SetUp() override
    {
        DeviceTest::SetUp();
        // Loads the dive data before any test body runs, so page contents and rig.built.dives are
        // known when the test starts.
        rig.Load("three_dives.json");
    }
    // One fault, or several separated by ";".
    void AddFault(const char* text)
    {
        // Each ';'-separated piece is parsed and added on its own, so
        // "glue:page=70;split:page=70,chunks=18/7" adds two faults on the same page.
        for (const QString& one : QString(text).split(';')) {
            devsim::Fault f;
            QString error;
            // A parse failure stops this helper with the parser's message; as with any fatal
            // assertion in a helper, the test body itself carries on afterwards.
            ASSERT_TRUE(devsim::ParseFault(one, f, &error)) << qPrintable(error);
            rig.device.AddFault(f);
        }
    }
    // Sets the device's page to the bytes given, zeros after them.
    void SetPage(int page, std::initializer_list<int> bytes)
    {
        devsim::Page& p = rig.device.PageAt(page);
        // Zeroing first makes every byte past the given list 0; a 16-value list fills the page
        // completely.
        p.fill(0);
        std::copy(bytes.begin(), bytes.end(), p.begin());
    }
    // Checks the 50 index pages 64 to 113 inclusive against the device's pages; it stops at the
    // first slot that differs.
    bool IndexMatches() const
    {
        for (int p = 64; p <= 113; ++p)
            if (!rig.SlotMatches(p))
                return false;
        return true;
    }
};

// One row of the index read recovery table: the fault text and the number of read frames page 70
// should end up receiving.
struct RecoveryCase {
    const char* name;
    const char* fault;   // hits index page 70
    int requests;        // read frames for page 70
};

class RecoveredIndexRead : public LinkFaultTest, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(RecoveredIndexRead, CompletesWithTheDevicesPages)
{
    // With sixteen distinct values, a byte dropped, repeated or shifted anywhere changes the slot,
    // so IndexMatches cannot pass by chance.
    SetPage(70, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});   // no byte repeats: a shift shows
    AddFault(GetParam().fault);
    rig.Wake();
    rig.comm.Qor_ReadDivesIndex();
    EXPECT_TRUE(rig.members.ReadOK);
    EXPECT_FALSE(rig.members.Busy);
    EXPECT_EQ(rig.surface.message, "Retrieving Dives Index...Completed.");
    // Counts read frames (0x20) sent for page 70, which shows how many retries the fault cost.
    EXPECT_EQ(rig.Count(0x20, 70), GetParam().requests);
    EXPECT_TRUE(IndexMatches());
    EXPECT_TRUE(dialogs.Prompts().empty());
}

// Worked counts, using the rule in the row comment: BadChecksumThreeTimes is 3 failed reads plus 2
// agreeing reads, 5; ShortReplyOnce and GarbageBeforeTheLead are 1 failure plus 2, 3; NoReplyTwice
// is 2 plus 2, 4; splits only change how the bytes arrive, so they cost 1. The "None" row aims its
// fault at page 9999, which the index read never asks for, giving the clean baseline of 1.
INSTANTIATE_TEST_SUITE_P(
    Faults, RecoveredIndexRead,
    ::testing::Values(RecoveryCase{"None", "noreply:page=9999", 1},
                      RecoveryCase{"BadChecksumThreeTimes", "badsum:page=70,count=3", 5},
                      RecoveryCase{"ShortReplyOnce", "short:page=70,bytes=11,count=1", 3},
                      RecoveryCase{"GarbageBeforeTheLead", "garbage:page=70,count=1", 3},
                      RecoveryCase{"NoReplyTwice", "noreply:page=70,count=2", 4},
                      RecoveryCase{"SplitOneSeventeen", "split:page=70,chunks=1/17", 1},
                      RecoveryCase{"SplitFiveFiveEight", "split:page=70,chunks=5/5/8", 1},
                      // A page whose read failed is taken when two reads agree; over-long replies are read again until two agree.
                      RecoveryCase{"GluedToSevenBytes", "glue:page=70", 2},
                      RecoveryCase{"GluedInLaterChunk", "glue:page=70;split:page=70,chunks=18/7", 2},
                      RecoveryCase{"SplitAfterTheLastByte", "split:page=70,chunks=18/7", 1},
                      RecoveryCase{"GluedOnce", "glue:page=70,count=1", 2},
                      RecoveryCase{"DuplicatedByteOnce", "dup:page=70,at=9,count=1", 3},
                      RecoveryCase{"DuplicatedByteThenGlued", "dup:page=70,at=9,count=1;glue:page=70", 3}),
    [](const auto& row) { return std::string(row.param.name); });

// A byte duplicated in the reply shifts the data by one: here the shifted bytes
// still meet the sum, and only the reply's length gives it away.
TEST_F(LinkFaultTest, AReplyShiftedByADuplicatedByteIsNotTakenOnItsSum)
{
    // Only the first and last bytes are non-zero, so duplicating a zero at offset 6 leaves the
    // data looking plausible and pushes the trailing 3 one place later.
    SetPage(70, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3});
    AddFault("dup:page=70,at=6,count=1");
    rig.Wake();
    rig.comm.Qor_ReadDivesIndex();
    EXPECT_TRUE(rig.members.ReadOK);
    // Three reads: the shifted reply is refused, then two agreeing reads are taken.
    EXPECT_EQ(rig.Count(0x20, 70), 3);
    EXPECT_TRUE(rig.SlotMatches(70));
    // Image slots here are 17 bytes apart, so 70 * 17 + 15 = 1205 is page 70's sixteenth byte; it
    // must still hold the 3 set above, not a shifted zero.
    EXPECT_EQ(rig.comm.Link.RxBuffer[70 * 17 + 15], 3);
}

// Each reply over-long, each meeting its sum, no two alike.
TEST_F(LinkFaultTest, OverlongRepliesThatNeverAgreeEndAsAPageThatKeepsFailing)
{
    // glue makes every reply over-long, and each twobits fault flips a different bit on one read,
    // so no two replies are alike and agreement is never reached.
    AddFault("glue:page=70;twobits:page=70,at=1/2,bit=0,count=1;twobits:page=70,at=1/2,bit=1,count=1;"
             "twobits:page=70,at=1/2,bit=2,count=1;twobits:page=70,at=1/2,bit=3,count=1");
    rig.Wake();
    dialogs.ExpectMsg("Error Retrieving Dive Index.");
    rig.comm.Qor_ReadDivesIndex();
    // The page is read exactly the cap of agreement reads before the session is given up.
    EXPECT_EQ(rig.Count(0x20, 70), LinkTiming::MaxAgreementReads);
    EXPECT_FALSE(rig.members.ReadOK);
    EXPECT_TRUE(rig.members.AbortSession);
}

TEST_F(LinkFaultTest, AnIndexPageThatFailsItsSumOnEveryTryAbortsAndSendsTheDeviceToSleep)
{
    // Without a count the bad sum hits every read of page 70, so recovery can never succeed.
    AddFault("badsum:page=70");
    rig.Wake();
    dialogs.ExpectMsg("Error Retrieving Dive Index.");
    rig.comm.Qor_ReadDivesIndex();
    // All tries go to page 70, and page 71 is never asked for, because the index read stops at the
    // first failed page.
    EXPECT_EQ(rig.Count(0x20, 70), LinkTiming::PageReadTries);
    EXPECT_EQ(rig.Count(0x20, 71), 0);
    // The abort puts the device to sleep, which sends the same two 0x98 frames that Qor_Sleep
    // sends.
    EXPECT_EQ(rig.Count(0x98), 2);
    EXPECT_TRUE(rig.members.AbortSession);
    EXPECT_FALSE(rig.members.ReadOK);
    EXPECT_FALSE(rig.members.Busy);
    // No progress hide is recorded, so the progress bar is left on screen after the error.
    EXPECT_EQ(rig.surface.hidden.count(BarKey::Progress), 0u);  // progress stays shown
    EXPECT_EQ(dialogs.Messages().at(0).title, "Error");
}

TEST_F(LinkFaultTest, SilentDeviceGetsFiveWakesAndTimesOutWithoutASleep)
{
    // The device ignores every wake (0x90), so the handshake can only end by timing out.
    AddFault("noreply:command=0x90");
    ASSERT_TRUE(rig.Open());
    EXPECT_FALSE(rig.comm.Qor_WakeUpRead());
    EXPECT_EQ(rig.Count(0x90), 5);
    // Nothing answered, so no sleep frames are sent.
    EXPECT_EQ(rig.Count(0x98), 0);
    EXPECT_EQ(rig.surface.message, "Time Out.");
    // The wakes go out one second apart.
    const auto wakes = rig.device.FramesOf(0x90);
    // Compares the send time of each wake with the one before it, so five wakes span about four
    // seconds.
    for (size_t i = 1; i < wakes.size(); ++i)
        EXPECT_NEAR(wakes[i].time - wakes[i - 1].time, 1.0, 1e-3);
}

TEST_F(LinkFaultTest, WriteModeWakesWith0x95)
{
    // In write-settings mode the wake command changes from 0x90 to 0x95.
    gv.CommMode = WriteSettingsMode;
    rig.Wake();
    EXPECT_EQ(rig.Count(0x95), 2) << "the second confirms the firmware revision";
    EXPECT_EQ(rig.Count(0x90), 0);
    EXPECT_EQ(rig.device.WokenBy(), 0x95);
}

TEST_F(LinkFaultTest, ATenByteReplyToARepeatedWakeIsEnough)
{
    // The first wake is dropped and the next wake is answered with a ten-byte reply.
    AddFault("noreply:command=0x90,count=1");
    AddFault("shortwake");
    rig.Wake();
    EXPECT_EQ(rig.Count(0x90), 2);
    EXPECT_EQ(gv.DCVersion, "") << "the version falls in the bytes a short reply lacks: it is not known yet";
    // The identity text keeps its full width: the nine characters that arrived, then seven zero
    // characters standing for the bytes the short reply never carried.
    EXPECT_EQ(rig.members.DeviceIDText, QString("TARQX07 V") + QString(7, QChar(0)));
}

TEST_F(LinkFaultTest, NoReplyToALogPageEndsTheSettingsReadAfterItsTries)
{
    gv.CommMode = ReadSettingsMode;
    // No count, so page 2 is never answered on any try.
    AddFault("noreply:page=2");
    rig.Wake();
    dialogs.ExpectMsg("Communication time out.");
    rig.comm.Qor_ReadLog();
    EXPECT_EQ(rig.Count(0x20, 2), LinkTiming::PageReadTries);
    // The settings read stops at page 2; page 3 is never requested.
    EXPECT_EQ(rig.Count(0x20, 3), 0);
    EXPECT_EQ(rig.surface.message, "Retrieving DC Settings...FAILED.");
    EXPECT_FALSE(rig.members.ReadOK);
    EXPECT_FALSE(rig.members.Busy);
    const auto sends = rig.device.FramesOf(0x20, 2);
    // In this mode, resends of an unanswered log page come two seconds apart.
    for (size_t i = 1; i < sends.size(); ++i)
        EXPECT_NEAR(sends[i].time - sends[i - 1].time, 2.0, 1e-3);
}

TEST_F(LinkFaultTest, ACablePulledUnderAReadEndsItAsATimeOut)
{
    // The cable is pulled when page 3 is read; the port and the link both report closed
    // afterwards.
    AddFault("unplug:page=3");
    rig.Wake();
    dialogs.ExpectMsg("Communication time out.");
    rig.comm.Qor_ReadLog();
    EXPECT_FALSE(rig.port.IsOpen());
    EXPECT_FALSE(rig.comm.Link.PortIsOpen);
    EXPECT_EQ(rig.surface.message, "Retrieving Dives Index Table...FAILED.");
    // Page 3's slot still matches the device, so its reply was stored before the port closed, and
    // page 4 is never asked for.
    EXPECT_TRUE(rig.SlotMatches(3));
    EXPECT_EQ(rig.Count(0x20, 4), 0);
}

TEST_F(LinkFaultTest, LogReadCoversItsPagesInOrderTwiceEachAndReportsCompletion)
{
    rig.Wake();
    rig.comm.Qor_ReadLog();
    // Pages 0 to 5 and 48 to 60 are 19 pages, so 38 read frames are expected, each page requested
    // twice in a row.
    const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60};
    std::vector<int> twice;
    for (int p : expected)
        twice.insert(twice.end(), {p, p});
    EXPECT_EQ(rig.PagesRead(), twice);
    EXPECT_TRUE(rig.members.ReadOK);
    EXPECT_FALSE(rig.members.AbortSession);
    // The status text does not gain "Completed" here, yet the progress bar is hidden once.
    EXPECT_EQ(rig.surface.message, "Retrieving Dives Index Table...") << "complete once stored";
    EXPECT_EQ(rig.surface.hidden.count(BarKey::Progress), 1u);
    for (int p : expected)
        EXPECT_TRUE(rig.SlotMatches(p)) << p;
    // Decodes the stored log pages; the values checked come from three_dives.json.
    rig.comm.Qor_Decoding();
    EXPECT_EQ(rig.members.UnitSerialNo, 10203);
    EXPECT_EQ(rig.members.FirstIndexPage, 64);
    EXPECT_EQ(rig.members.EndIndexPage, 65);
    EXPECT_EQ(rig.members.EndEntryOffset, 8);
}

// Two bit errors that cancel in the sum: the page's reads are compared instead.
struct AgreementCase {
    const char* name;
    const char* fault;   // hits page 5
    int reads;           // read frames for page 5
    bool agreed;
};

class LogPageAgreement : public LinkFaultTest, public ::testing::WithParamInterface<AgreementCase> {};

// FirstReadDamaged costs 3 reads: the damaged read, a good read that disagrees with it, then a
// good read that agrees. SecondReadDamaged costs 4: a good read, a damaged one, a good one that
// disagrees with it, then one that agrees.
TEST_P(LogPageAgreement, TakesAPageOnlyWhenTwoReadsInARowAgree)
{
    gv.CommMode = ReadSettingsMode;
    AddFault(GetParam().fault);
    rig.Wake();
    // Only the failing row expects the error dialog, so the other rows would fail if a message box
    // appeared.
    if (!GetParam().agreed)
        dialogs.ExpectMsg("Retrieving DC Settings Error.");
    rig.comm.Qor_ReadLog();
    EXPECT_EQ(rig.Count(0x20, 5), GetParam().reads);
    EXPECT_EQ(rig.members.ReadOK, GetParam().agreed);
    EXPECT_FALSE(rig.members.Busy);
    if (GetParam().agreed) {
        EXPECT_TRUE(rig.SlotMatches(5));
        // On success the read moves on to page 48 with its usual two reads and sends no sleep.
        EXPECT_EQ(rig.Count(0x20, 48), 2);
        EXPECT_EQ(rig.Count(0x98), 0);
    } else {
        EXPECT_TRUE(rig.members.AbortSession);
        EXPECT_EQ(rig.Count(0x20, 48), 0);
        // On failure page 48 is never read and the device is sent to sleep with two frames.
        EXPECT_EQ(rig.Count(0x98), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reads, LogPageAgreement,
    ::testing::Values(AgreementCase{"FirstReadDamaged", "twobits:page=5,at=1/3,bit=5,count=1", 3, true},
                      AgreementCase{"SecondReadDamaged", "twobits:page=5,at=1/3,bit=5,skip=1,count=1", 4, true},
                      AgreementCase{"EveryOtherReadDamaged",
                                    "twobits:page=5,at=1/3,bit=5,count=1;twobits:page=5,at=1/3,bit=5,skip=1,count=1",
                                    LinkTiming::MaxAgreementReads, false},
                      AgreementCase{"ABadSumIsReadAgainWithinTheRead", "badsum:page=5,count=1", 3, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LinkFaultTest, AnEmptyDeviceEndsTheDownloadAfterItsPointerPage)
{
    devsim::Device empty;
    // This test builds its own rig from empty.json, so the fixture's rig, with its three dives, is
    // not used.
    LinkRig fresh;
    fresh.Load("empty.json");
    fresh.Wake();
    dialogs.ExpectMsg("No dive profile found.");
    fresh.comm.Qor_ReadLog();
    // Pages 0 through 4 are each read twice, and the download stops after page 4.
    EXPECT_EQ(fresh.PagesRead(), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4}));
    EXPECT_TRUE(fresh.members.AbortSession);
    EXPECT_FALSE(fresh.members.ReadOK);
    EXPECT_FALSE(fresh.members.Busy);
    // An empty device asks the form to close exactly once and hides the save-dives bar.
    EXPECT_TRUE(fresh.members.CloseRequested);
    EXPECT_EQ(fresh.surface.closeRequests, 1);
    EXPECT_EQ(dialogs.Messages().at(0).title, "Download from QX07");
    EXPECT_EQ(fresh.surface.hidden.count(BarKey::SaveDives), 1u);
}

TEST_F(LinkFaultTest, IndexPagesArePausedATenthOfASecondEach)
{
    rig.Wake();
    rig.comm.Qor_ReadDivesIndex();
    const auto& delays = rig.clock.Delays();
    // One 0.1 s pause for each of the 50 index pages 64 to 113.
    EXPECT_EQ(std::count(delays.begin(), delays.end(), 0.1), 50);
    EXPECT_EQ(rig.surface.progressCaption, "Status: 98%");
}

TEST_F(LinkFaultTest, SleepSendsTwoFramesHalfASecondApart)
{
    rig.Wake();
    rig.comm.Qor_Sleep();
    const auto sleeps = rig.device.FramesOf(0x98);
    ASSERT_EQ(sleeps.size(), 2u);
    EXPECT_NEAR(sleeps[1].time - sleeps[0].time, 0.5, 1e-3);
    // The clock records only the single half-second wait between the two sleep frames.
    EXPECT_EQ(rig.clock.Delays(), std::vector<double>{0.5});
    EXPECT_FALSE(rig.device.Awake());
}

TEST_F(LinkFaultTest, ClockFrameReachesTheDevice)
{
    rig.Wake();
    gv.DCDateText = "12/31/09";
    gv.DCTimeText = "23:59";
    rig.comm.Qor_SetDateTime();
    ASSERT_EQ(rig.device.ClockFrames().size(), 1u);
    // The whole clock frame is compared byte for byte, so any change in field order or checksum
    // fails the test.
    EXPECT_EQ(rig.device.ClockFrames()[0].bytes, QByteArray::fromHex("940c1f09173b000086"));
}

struct IdentityCase {
    const char* name;
    const char* identity;
    const char* selectedModel;
    bool accepted;
    const char* version;
    const char* message;  // "" for none
};

class Identities : public LinkFaultTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(Identities, AreCheckedAgainstTheProductAndThePreselectedModel)
{
    const auto& c = GetParam();
    // The identity string is set before the port opens, so the wake reply carries it.
    rig.device.identity = c.identity;
    gv.SelectedModel = c.selectedModel;
    if (*c.message)
        dialogs.ExpectMsg(c.message);
    ASSERT_TRUE(rig.Open());
    EXPECT_EQ(rig.comm.Qor_WakeUpRead(), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(gv.DCVersion, c.version);
        EXPECT_EQ(rig.surface.message, "Handshake Completed");
        EXPECT_EQ(rig.members.DeviceModelText, "QX07");
        EXPECT_EQ(rig.Count(0x98), 0);
    } else {
        // A rejected identity puts the device to sleep and leaves the status text empty.
        EXPECT_EQ(rig.Count(0x98), 2);
        EXPECT_EQ(rig.surface.message, "");
    }
}

// The brand part of the identity may differ, and the model match ignores case. An identity with no
// version token ("SingleToken") is still accepted and yields version "1A".
INSTANTIATE_TEST_SUITE_P(
    Wake, Identities,
    ::testing::Values(
        IdentityCase{"Served", "TARQX07 V2B 0001", "QX07", true, "2B", ""},
        IdentityCase{"OtherBrandName", "VIZADOV V1C 0001", "QX07", true, "1C", ""},
        IdentityCase{"SingleToken", "TARQX07", "QX07", true, "1A", ""},
        IdentityCase{"ModelDiffersInCaseOnly", "TARQX07 V2B 0001", "qx07", true, "2B", ""},
        IdentityCase{"UnknownProduct", "ABCDEFG V2B 0001", "QX07", false, "", "Invalid product or handshake failed."},
        IdentityCase{"OtherPreselectedModel", "TARQX07 V2B 0001", "QX09", false, "",
                     "This Radarar Edeze does not match with your pre-selected Radarar Edeze."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LinkFaultTest, WrappedDiveIsReadAcrossTheEndOfTheRing)
{
    rig.Wake();
    rig.members.CurStatusKey = 1002;
    rig.comm.Qor_ReadProfile(4094, 115);
    EXPECT_EQ(rig.PagesRead(), (std::vector<int>{4094, 4095, 114, 115}));
    EXPECT_TRUE(rig.members.ReadOK);
    EXPECT_FALSE(rig.members.Busy);
    EXPECT_EQ(rig.surface.listTexts[1002], "Status: Download Completed!");
    EXPECT_EQ(rig.surface.listStates[1002], StatusLineCompleted);
    EXPECT_FALSE(rig.surface.listEnabled.at(2));
}

// A read sent ahead is taken by the next read of its page; a read of another page
// first waits its reply out, so that reply never lands in the other page's slot.
TEST_F(LinkFaultTest, APageReadAheadIsTakenOnceAndNeverPassesForAnotherPage)
{
    const auto& first = rig.built.dives.at(0);
    const auto& second = rig.built.dives.at(1);
    rig.Wake();
    // A read of the second dive's first page is sent without waiting; the judged read that follows
    // must take that reply and send no second request.
    rig.comm.ReadPageAhead(second.startPage);
    EXPECT_EQ(rig.comm.ReadPageJudged(second.startPage, LinkTiming::ProfileWindow), PageReadResult::Good);
    EXPECT_EQ(rig.Count(0x20, second.startPage), 1);
    EXPECT_TRUE(rig.SlotMatches(second.startPage));

    rig.comm.ReadPageAhead(first.startPage);
    // The pending read-ahead is for another page, so its reply has to be waited out before
    // first.endPage is requested; otherwise it could land in the wrong slot.
    EXPECT_EQ(rig.comm.ReadPageJudged(first.endPage, LinkTiming::ProfileWindow), PageReadResult::Good);
    EXPECT_TRUE(rig.SlotMatches(first.endPage));
    EXPECT_EQ(rig.Count(0x20, first.endPage), 1);

    // A reply that never comes for the page read ahead costs one window, not the read.
    AddFault(QStringLiteral("noreply:page=%1").arg(first.startPage + 1).toLatin1().constData());
    rig.comm.ReadPageAhead(first.startPage + 1);
    EXPECT_EQ(rig.comm.ReadPageJudged(first.startPage + 2, LinkTiming::ProfileWindow), PageReadResult::Good);
    EXPECT_TRUE(rig.SlotMatches(first.startPage + 2));
}

// The line's first failure in a transfer: every later profile page is taken only
// when two reads agree; the pages before it were read once.
struct FirstFailure {
    const char* name;
    // The text is a fault kind plus any options, each ending in ':' or ','; the test appends the
    // page and the count.
    const char* fault;   // hits the dive's second page once (its page and count follow)
    int readsOfIt;       // read frames of that page
};

class LineFailure : public LinkFaultTest, public ::testing::WithParamInterface<FirstFailure> {};

TEST_P(LineFailure, SwitchesTheLaterPagesOfTheTransferToAgreedReads)
{
    const auto& dive = rig.built.dives.at(0);
    const int hit = dive.startPage + 1;
    // For example the "Short" row becomes "short:bytes=9,page=N,count=1", where N is the dive's
    // second page.
    AddFault(QStringLiteral("%1page=%2,count=1").arg(GetParam().fault).arg(hit).toLatin1().constData());
    rig.Wake();
    rig.members.CurStatusKey = 1001;
    rig.comm.Qor_ReadProfile(dive.startPage, dive.endPage);
    EXPECT_TRUE(rig.members.ReadOK);
    EXPECT_TRUE(rig.comm.LineFailed());
    // The first page comes before the failure, so it is read once.
    EXPECT_EQ(rig.Count(0x20, dive.startPage), 1);
    // A failed sum or a short reply costs 1 failed read plus 2 agreeing reads, 3; an over-long
    // reply is read again until two agree, 2.
    EXPECT_EQ(rig.Count(0x20, hit), GetParam().readsOfIt);
    for (int p = hit + 1; p <= dive.endPage; ++p) {
        // After the failure each later page needs two reads that agree.
        EXPECT_EQ(rig.Count(0x20, p), 2) << "page " << p;
        EXPECT_TRUE(rig.SlotMatches(p)) << "page " << p;
    }

    // The next transfer starts clean.
    rig.comm.Qor_WakeUpRead();
    EXPECT_FALSE(rig.comm.LineFailed());
}

INSTANTIATE_TEST_SUITE_P(Faults, LineFailure,
                         ::testing::Values(FirstFailure{"FailedSum", "badsum:", 3},
                                           FirstFailure{"Short", "short:bytes=9,", 3},
                                           FirstFailure{"Overlong", "glue:", 2}, FirstFailure{"Late", "noreply:", 3}),
                         [](const auto& row) { return std::string(row.param.name); });

// The page on which the line first fails counts as after the failure: a re-read whose
// two flipped bits cancel in its sum is refused, and the page is taken when two
// reads agree (a profile page, an index page, the first family's index page).
enum class FirstFailurePage { Profile, Index, FamilyAIndex };

struct FirstFaultCase {
    const char* name;
    FirstFailurePage where;
    const char* fault;   // hits the page's first read (its page and count follow)
    int reads;           // read frames of the page
};

// The damaged read comes on the page where the line first fails, so even its re-read must be
// confirmed by agreement.
class FirstFaultThenCompensatingReread : public LinkFaultTest, public ::testing::WithParamInterface<FirstFaultCase> {
protected:
    // Reads the page's transfer step; true when it completed.
    bool ReadStep(FirstFailurePage where)
    {
        const auto& dive = rig.built.dives.at(0);
        switch (where) {
        case FirstFailurePage::Profile:
            rig.members.CurStatusKey = 1001;
            rig.comm.Qor_ReadProfile(dive.startPage, dive.endPage);
            break;
        case FirstFailurePage::Index:
            rig.comm.Qor_ReadDivesIndex();
            break;
        case FirstFailurePage::FamilyAIndex:
            // ReadDivesIndex is the family-A path, as opposed to Qor_ReadDivesIndex for the other
            // family.
            rig.comm.ReadDivesIndex();
            break;
        }
        return rig.members.ReadOK;
    }
};

TEST_P(FirstFaultThenCompensatingReread, TakesThePageOnlyWhenTwoReadsAgree)
{
    const FirstFaultCase& c = GetParam();
    const bool familyA = c.where == FirstFailurePage::FamilyAIndex;
    if (familyA) {
        // The device is reset before the family-A data is loaded, so pages from three_dives.json
        // do not remain.
        rig.device = devsim::Device();
        rig.Load("family_a.json");
        gv.DeviceFamily = 1;
        gv.CommMode = DownloadMode;
    }
    // Family A's read frames use command 0x34, and the fault is limited to that command.
    const int readCommand = familyA ? 0x34 : 0x20;
    const int page = c.where == FirstFailurePage::Profile ? rig.built.dives.at(0).startPage + 2
                     : familyA                            ? 36
                                                          : DevicePage::FirstIndex;
    // arg writes the number in decimal, so 0x34 gives "command=52," and 0x20 gives "command=32,".
    const QString command = QStringLiteral("command=%1,").arg(readCommand);
    // arg with two strings fills %1 and %2, then arg(page) fills %3. For family A with a bad sum
    // this gives
    // "badsum:command=52,page=36,count=1;twobits:command=52,page=36,at=3/7,bit=2,skip=1,count=1".
    AddFault(QStringLiteral("%1%2page=%3,count=1;twobits:%2page=%3,at=3/7,bit=2,skip=1,count=1")
                 .arg(c.fault, command)
                 .arg(page)
                 .toLatin1()
                 .constData());
    // The family-A path opens the port and lets the read step do its own wake; the other paths
    // wake first.
    if (familyA)
        ASSERT_TRUE(rig.Open());
    else
        rig.Wake();
    EXPECT_TRUE(ReadStep(c.where));
    EXPECT_TRUE(rig.SlotMatches(page));
    // Four reads: the failed first read, the compensated re-read that is refused, then two reads
    // that agree.
    EXPECT_EQ(rig.Count(readCommand, page), c.reads);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, FirstFaultThenCompensatingReread,
    ::testing::Values(FirstFaultCase{"ProfileFailedSum", FirstFailurePage::Profile, "badsum:", 4},
                      FirstFaultCase{"ProfileStoppedMidPage", FirstFailurePage::Profile, "short:bytes=9,", 4},
                      FirstFaultCase{"ProfileOneByteTooLong", FirstFailurePage::Profile, "glue:extra=33,", 4},
                      FirstFaultCase{"IndexFailedSum", FirstFailurePage::Index, "badsum:", 4},
                      FirstFaultCase{"IndexStoppedMidPage", FirstFailurePage::Index, "short:bytes=9,", 4},
                      FirstFaultCase{"IndexOneByteTooLong", FirstFailurePage::Index, "glue:extra=33,", 4},
                      FirstFaultCase{"FamilyAIndexFailedSum", FirstFailurePage::FamilyAIndex, "badsum:", 4},
                      FirstFaultCase{"FamilyAIndexStoppedMidPage", FirstFailurePage::FamilyAIndex, "short:bytes=9,", 4},
                      FirstFaultCase{"FamilyAIndexOneByteTooLong", FirstFailurePage::FamilyAIndex, "glue:extra=33,", 4}),
    [](const auto& row) { return std::string(row.param.name); });

// Damage that keeps the 8-bit sum, after the line has failed once: the damaged
// read is refused and the page taken when two reads agree.
TEST_F(LinkFaultTest, ACompensatingPairAfterTheLinesFirstFailureIsRefused)
{
    const auto& dive = rig.built.dives.at(0);
    // The bad sum on the first page makes the line fail; the two bit flips on page startPage + 2
    // leave the 8-bit sum intact, so only comparison between reads catches them.
    AddFault(QStringLiteral("badsum:page=%1,count=1;twobits:page=%2,at=3/7,bit=2,count=1")
                 .arg(dive.startPage)
                 .arg(dive.startPage + 2)
                 .toLatin1()
                 .constData());
    rig.Wake();
    rig.members.CurStatusKey = 1001;
    rig.comm.Qor_ReadProfile(dive.startPage, dive.endPage);
    EXPECT_TRUE(rig.members.ReadOK);
    // The damaged read, then two agreeing reads.
    EXPECT_EQ(rig.Count(0x20, dive.startPage + 2), 3);
    for (int p = dive.startPage; p <= dive.endPage; ++p)
        EXPECT_TRUE(rig.SlotMatches(p)) << "page " << p;
}

// The unit falls asleep in the middle of a profile (a read frame hit on the line can
// reach it as a sleep): after two silent reads it is woken again and the dive is read whole.
TEST_F(LinkFaultTest, AUnitThatFellAsleepIsWokenAgainAndTheProfileCompletes)
{
    const auto& dive = rig.built.dives.at(0);
    const int asleepAt = dive.startPage + 3;
    // Runs after each frame the device receives; the mutable captured flag makes the injected
    // sleep frame fire only once, right after the read for asleepAt.
    rig.sim.afterReceive = [this, asleepAt, done = false]() mutable {
        const auto& frames = rig.device.Frames();
        if (done || frames.empty() || frames.back().page() != asleepAt)
            return;
        done = true;
        rig.device.Receive(QByteArray("\x98\x00", 2), rig.clock.Now());
    };
    rig.Wake();
    const int wakesBefore = rig.Count(0x90);
    rig.members.CurStatusKey = 1001;
    rig.comm.Qor_ReadProfile(dive.startPage, dive.endPage);
    EXPECT_TRUE(rig.members.ReadOK);
    // Exactly one extra wake (0x90) is sent to recover the sleeping unit.
    EXPECT_EQ(rig.Count(0x90), wakesBefore + 1);
    for (int p = dive.startPage; p <= dive.endPage; ++p)
        EXPECT_TRUE(rig.SlotMatches(p)) << "page " << p;
}

// When a page is asked for again: a reply that began and stopped, or came without
// its lead, after a short gap; one that failed its sum after the pause for what
// trails it; silence only once the window has passed.
struct ResendCase {
    const char* name;
    const char* fault;   // hits index page 70 once
    // Compared with a 0.01 s tolerance against the rig's clock timestamps.
    double after;        // seconds from the first send to the second
};

class ResendMoment : public LinkFaultTest, public ::testing::WithParamInterface<ResendCase> {};

TEST_P(ResendMoment, ComesAsSoonAsTheReplyIsKnownLost)
{
    AddFault(GetParam().fault);
    rig.Wake();
    rig.comm.Qor_ReadDivesIndex();
    EXPECT_TRUE(rig.members.ReadOK);
    EXPECT_TRUE(IndexMatches());
    // Only the first two sends of page 70 are compared; the first is the failed read.
    const auto sends = rig.device.FramesOf(0x20, 70);
    ASSERT_GE(sends.size(), 2u);
    EXPECT_NEAR(sends[1].time - sends[0].time, GetParam().after, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ResendMoment,
    ::testing::Values(ResendCase{"StoppedMidPage", "short:page=70,bytes=9,count=1", LinkTiming::StoppedReplyGap},
                      ResendCase{"LeadLost", "garbage:page=70,count=1", LinkTiming::StoppedReplyGap},
                      ResendCase{"FailedSum", "badsum:page=70,count=1", LinkTiming::ChecksumPause},
                      ResendCase{"Silence", "noreply:page=70,count=1", LinkTiming::LogWindow}),
    [](const auto& row) { return std::string(row.param.name); });

// On a clean line a profile page is read once.
TEST_F(LinkFaultTest, OnACleanLineEveryProfilePageIsReadOnce)
{
    // The clean line also covers the log and index reads before the profile, so line-failed never
    // gets set.
    const auto& dive = rig.built.dives.at(0);
    rig.Wake();
    rig.comm.Qor_ReadLog();
    rig.comm.Qor_ReadDivesIndex();
    rig.members.CurStatusKey = 1001;
    rig.comm.Qor_ReadProfile(dive.startPage, dive.endPage);
    EXPECT_TRUE(rig.members.ReadOK);
    EXPECT_FALSE(rig.comm.LineFailed());
    // Every page from the first index page through the dive's last page, index and profile alike,
    // goes out exactly once.
    for (int p = DevicePage::FirstIndex; p <= dive.endPage; ++p)
        EXPECT_EQ(rig.Count(0x20, p), 1) << "page " << p;
}

TEST_F(LinkFaultTest, NoReplyToAProfilePageStopsTheSave)
{
    const auto& dive = rig.built.dives.at(1);
    // The page three past the dive's start never replies, on any try.
    AddFault(QStringLiteral("noreply:page=%1").arg(dive.startPage + 3).toLatin1().constData());
    rig.Wake();
    dialogs.ExpectMsg("Retrieving data error.");
    rig.members.CurStatusKey = 1002;
    rig.comm.Qor_ReadProfile(dive.startPage, dive.endPage);
    EXPECT_TRUE(rig.members.CloseRequested);
    EXPECT_FALSE(rig.members.ReadOK);
    EXPECT_FALSE(rig.members.Busy);
    EXPECT_EQ(rig.Count(0x20, dive.startPage + 3), LinkTiming::PageReadTries);
    const int total = dive.endPage - dive.startPage + 1;
    // Three pages were completed before the failure; for a ten-page dive, 3 * 100 / 10 shows
    // "Downloading... 30%". Integer division truncates, so eight pages give 37%.
    EXPECT_EQ(rig.surface.listTexts[1002], QStringLiteral("Status: Downloading... %1%").arg(3 * 100 / total));
    const auto sends = rig.device.FramesOf(0x20, dive.startPage + 3);
    EXPECT_NEAR(sends[1].time - sends[0].time, 1.0, 1e-3);
}

TEST_F(LinkFaultTest, AProfilePageThatKeepsFailingItsChecksumMarksTheDiveFailed)
{
    const auto& dive = rig.built.dives.at(0);
    // No count, so every read of the dive's last page fails its sum.
    AddFault(QStringLiteral("badsum:page=%1").arg(dive.endPage).toLatin1().constData());
    rig.Wake();
    rig.members.CurStatusKey = 1001;
    rig.comm.Qor_ReadProfile(dive.startPage, dive.endPage);
    EXPECT_TRUE(rig.members.ProfileReadFailed);
    EXPECT_TRUE(rig.members.AbortSession);
    EXPECT_FALSE(rig.members.ReadOK);
    EXPECT_EQ(rig.surface.listTexts[1001], "Status: Download Failed!");
    // A failed profile marks the dive failed and aborts, but sends no sleep frames.
    EXPECT_EQ(rig.Count(0x98), 0);
}

TEST_F(LinkFaultTest, ProfilePagesOffTheRingAreNeverAskedFor)
{
    rig.Wake();
    rig.members.CurStatusKey = 1001;
    // A fixed seed makes the same forty rounds run every time.
    std::mt19937 random(4095);
    const std::array<int, 8> edges = {0, 5, 60, 113, 114, 4095, 4096, 65535};
    for (int round = 0; round < 40; ++round) {
        // The first eight rounds try each edge start against end page 114; the rest draw both ends
        // from 0 to 4999.
        const int sa = round < 8 ? edges[size_t(round)] : int(random() % 5000);
        const int ea = round < 8 ? 114 : int(random() % 5000);
        // Spans over 60 pages are skipped.
        if (RingPageCount(sa, ea) > 60)
            continue;
        rig.comm.Qor_ReadProfile(sa, ea);
        // A span with no pages on the ring must be reported as failed, and no other span may be.
        EXPECT_EQ(rig.members.ProfileReadFailed, RingPageCount(sa, ea) == 0) << sa << " " << ea;
        EXPECT_FALSE(rig.members.Busy);
    }
    for (int page : rig.PagesRead())
        ASSERT_TRUE(page >= 114 && page <= 4095) << page;
}

TEST_F(LinkFaultTest, KeepAwakeRepliesLeaveTheImageAlone)
{
    rig.Wake();
    rig.comm.Qor_ReadLog();
    // A keep-awake goes out as a 0x91 frame; the 0.1 s wait gives its reply time to arrive.
    rig.comm.SendKeepAwake();
    rig.clock.Wait(0.1);
    EXPECT_EQ(rig.port.Writes().back(), QByteArray::fromHex("91000000"));
    EXPECT_EQ(rig.Count(0x91), 1);
    // Page 0's slot still matches after the reply, so the keep-awake reply is never written into
    // the image.
    EXPECT_TRUE(rig.SlotMatches(0));
}

} // namespace
} // namespace kvl::test
