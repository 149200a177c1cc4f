/*
 * Checks the device image's decoders and frame builders against hand-worked bytes: page-read and
 * clock frames, the three-byte serial number, log pointers, dive index entries and the profile
 * ring's page arithmetic. Two fixtures built on a LinkRig then check the download percentage on
 * the status line and run IsValidDive over summary markers written straight into RxBuffer. Each
 * parameter table carries a case name, which the instantiation turns into the test name.
 */
#include "device/core/DeviceImage.h"
#include "tests/device/core/DeviceTestBase.h"
#include "tests/device/core/LinkRig.h"

namespace kvl::test {
namespace {

TEST(DeviceFrames, PageReadFrameCarriesThePageLowByteFirstTwice)
{
    // 4095 is 0x0FFF, so the 0x20 command byte is followed by 0xFF and then 0x0F, and that pair is
    // sent a second time.
    EXPECT_EQ(PageReadFrame(4095), (std::vector<int>{0x20, 0xFF, 0x0F, 0xFF, 0x0F}));
    EXPECT_EQ(PageReadFrame(70), (std::vector<int>{0x20, 70, 0, 70, 0}));
}

TEST(DeviceFrames, ClockFrameHoldsPlainNumbersAndTheirSum)
{
    // The year 09 goes out as the plain number 9, not as BCD. The last byte, 134, is
    // 12+31+9+23+59, so the leading 148 and the two zeros are left out of the sum.
    EXPECT_EQ(ClockFrame("12/31/09", "23:59"), (std::vector<int>{148, 12, 31, 9, 23, 59, 0, 0, 134}));
}

struct SerialCase {
    const char* name;
    quint8 b11, b12, b13;
    qint32 serial;
};

class SerialNumbers : public ::testing::TestWithParam<SerialCase> {};

TEST_P(SerialNumbers, GroupsAddUp)
{
    const auto& c = GetParam();
    // The expected serials follow b11*10000 + b12*100 + b13, so a middle byte above 99 carries
    // into the next group: 0,150,7 gives 15000+7 = 15007, and 255,255,255 gives 2550000+25500+255
    // = 2575755.
    EXPECT_EQ(DecodeSerialNo(c.b11, c.b12, c.b13), c.serial);
}

INSTANTIATE_TEST_SUITE_P(Page0, SerialNumbers,
                         ::testing::Values(SerialCase{"OneTwoThree", 1, 2, 3, 10203},
                                           SerialCase{"CarryIntoNextGroup", 0, 150, 7, 15007},
                                           SerialCase{"Zero", 0, 0, 0, 0},
                                           SerialCase{"AllHigh", 255, 255, 255, 2575755}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(LogPointers, HighNibbleOfTheHighByteIsIgnored)
{
    // The page is the low nibble of the high byte shifted above the high nibble of the low byte:
    // 0xF4 gives 4 and 0x48 gives 4, so 64+4 = 68. The low byte's low nibble, 8, is the offset.
    // The expected EntryNo matches two 8-byte entries per page counted from page 64: (68-64)*2 +
    // 8/8 = 9.
    const DCLogPointer p = DecodeLogPointer(0x48, 0xF4);
    EXPECT_EQ(p.IndexPage, 68);
    EXPECT_EQ(p.EntryOffset, 8);
    EXPECT_EQ(p.EntryNo, 9);
    const DCLogPointer q = DecodeLogPointer(0x00, 0x04);
    EXPECT_EQ(q.IndexPage, 64);
    EXPECT_EQ(q.EntryOffset, 0);
    EXPECT_EQ(q.EntryNo, 0);
}

TEST(DiveIndex, EntryFieldsDecode)
{
    // The last two bytes hold EA and Month: 0x80 with the low nibble of 0x31 gives 0x180 = 384,
    // and the high nibble gives month 3. Byte 4, 0x72, is SA 114. Zeroing only bytes 1 and 2 is
    // enough to make the entry empty, even though SA and EA are still present.
    const DiveIndexEntry e = DecodeIndexEntry({0x85, 0x4F, 0x1E, 0x4E, 0x72, 0x10, 0x80, 0x31});
    EXPECT_EQ(e.DiveNo, 261);
    EXPECT_EQ(e.DiveMode, 1);
    EXPECT_EQ(e.Day, 15);
    EXPECT_EQ(e.Year, 2017);
    EXPECT_EQ(e.Minute, 30);
    EXPECT_EQ(e.Hour, 14);
    EXPECT_EQ(e.SA, 114);
    EXPECT_EQ(e.EA, 384);
    EXPECT_EQ(e.Month, 3);
    EXPECT_FALSE(e.IsEmpty());
    EXPECT_TRUE(DecodeIndexEntry({0x85, 0, 0, 0x4E, 0x72, 0x10, 0x80, 0x31}).IsEmpty());
}

TEST(ProfileRing, PagesFollowTheWrapAndOnlyRingPagesCount)
{
    // The ring runs from page 114 to page 4095 and then wraps back to 114. Counting is inclusive
    // across the wrap, so 4094, 4095, 114 and 115 make 4. A start or end outside the ring, such as
    // 113 or 4096, gives 0.
    EXPECT_EQ(NextRingPage(4095), 114);
    EXPECT_EQ(NextRingPage(200), 201);
    EXPECT_EQ(RingPageCount(4094, 115), 4);
    EXPECT_EQ(RingPageCount(300, 300), 1);
    EXPECT_EQ(RingPageCount(113, 300), 0);
    EXPECT_EQ(RingPageCount(300, 4096), 0);
}

class ProfileStatusTest : public DeviceTest {
protected:
    LinkRig rig;
};

TEST_F(ProfileStatusTest, DownloadStatusShowsTheWholePercentOnTheDivesStatusLine)
{
    // CurStatusKey picks the list line that receives the text; 3 of 8 dives is 37.5%, which is
    // shown truncated as 37.
    rig.members.CurStatusKey = 1007;
    rig.comm.ShowDiveDownloadStatus(3, 8);
    EXPECT_EQ(rig.surface.listTexts[1007], "Status: Downloading... 37%");
    EXPECT_EQ(rig.surface.listStates[1007], StatusLineDownloading);
}

struct DiveCheckCase {
    const char* name;
    std::array<quint8, 3> markers;  // summary bytes 12..14
    const char* date;
    const char* time;
    int number;
    bool valid;
};

class ValidDives : public ProfileStatusTest, public ::testing::WithParamInterface<DiveCheckCase> {};

TEST_P(ValidDives, NeedAnEndMarkerARealDateATimeAndANumber)
{
    const auto& c = GetParam();
    const int ea = 384;
    // Multiplying ea by 17 places the three bytes at offsets 12..14 of page 384's slot in
    // RxBuffer.
    for (int k = 0; k < 3; ++k)
        rig.comm.Link.RxBuffer[size_t(ea * 17 + 12 + k)] = c.markers[size_t(k)];
    // A time the unit sent is no value the diver typed: no typed-value warning is shown.
    QString date = c.date;
    QString time = c.time;
    // One marker is enough: 0xAB in byte 12 alone passes, as does 0xEE in byte 14 alone, while
    // all-zero bytes fail. A zero dive number, a day that does not exist, hour 25 or minute 226
    // each fail as well.
    EXPECT_EQ(rig.comm.IsValidDive(date, time, c.number, 114, ea), c.valid);
    EXPECT_EQ(date, c.date);  // nothing is corrected
    EXPECT_EQ(time, c.time);
}

INSTANTIATE_TEST_SUITE_P(
    Dives, ValidDives,
    ::testing::Values(DiveCheckCase{"AllMarkers", {0xAB, 0xCD, 0xEF}, "2009/06/04", "14:30", 7, true},
                      DiveCheckCase{"OnlyEE", {0x12, 0x34, 0xEE}, "2009/06/04", "14:30", 7, true},
                      DiveCheckCase{"OnlyAB", {0xAB, 0x00, 0x00}, "2009/06/04", "14:30", 7, true},
                      DiveCheckCase{"NoMarker", {0, 0, 0}, "2009/06/04", "14:30", 7, false},
                      DiveCheckCase{"DiveNumberZero", {0xAB, 0xCD, 0xEF}, "2009/06/04", "14:30", 0, false},
                      DiveCheckCase{"NoSuchDay", {0xAB, 0xCD, 0xEF}, "2009/02/30", "14:30", 7, false},
                      DiveCheckCase{"BadHour", {0xAB, 0xCD, 0xEF}, "2009/06/04", "25:30", 7, false},
                      DiveCheckCase{"NoSuchMinute", {0xAB, 0xCD, 0xEF}, "2009/06/04", "17:226", 7, false}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace kvl::test
