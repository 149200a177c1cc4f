// The simulated device on its own: frames, sleep, writes, and the fixture encoder
// read back with the host's decoders.
#include "device/core/DeviceImage.h"
#include "settings/core/SettingsImage.h"
#include "tools/devsim/sim/Device.h"
#include "tools/devsim/sim/Fixture.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace kvl::test {
namespace {

// Turns a hex string into bytes. `QByteArray::fromHex` skips characters that are not hex digits,
// so the spaces in some frames below have no effect.
QByteArray FromHex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// Runs frames straight against a `devsim::Device` loaded from the three-dive fixture, with no host
// link involved. `built` keeps the pages the fixture assigned to each dive.
class SimulatorTest : public ::testing::Test {
protected:
    devsim::Device device;
    devsim::BuiltFixture built;
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(devsim::LoadFixture(devsim::FixturesDir() + "/three_dives.json", device, &built, &error))
            << qPrintable(error);
    }
    // Feeds one write to the device at time `now` in seconds and joins every reply chunk into one
    // byte array. An empty result means the device did not answer.
    QByteArray Send(const QByteArray& bytes, double now = 0)
    {
        QByteArray all;
        for (const QByteArray& c : device.Receive(bytes, now).chunks)
            all += c;
        return all;
    }
    // Write frame layout: 0x40, the page's low and high byte, 16 data bytes, a checksum and a
    // closing zero. Page 49 with fill 7 gives 40 31 00, then sixteen 07 bytes, then 70 00. A
    // nonzero `sumDelta` spoils the checksum.
    static QByteArray WriteFrame(int page, quint8 fill, int sumDelta = 0)
    {
        QByteArray f = FromHex("40");
        f.append(char(page % 256)).append(char(page / 256)).append(QByteArray(16, char(fill)));
        f.append(char(quint8(fill * 16 + sumDelta))).append('\0');
        return f;
    }
};

TEST_F(SimulatorTest, AsleepItAnswersOnlyWakesAndTheInterfaceTest)
{
    // While asleep, the read frame gets no reply, but the interface test (12 bytes) and the wake
    // frame are still answered.
    EXPECT_TRUE(Send(FromHex("200500050000")).isEmpty());
    EXPECT_EQ(Send(FromHex("5500")).size(), 12);
    EXPECT_EQ(Send(FromHex("9000")), QByteArray("\x90TARQX07 V2B 0001"));
    EXPECT_EQ(Send(FromHex("200500050000")).size(), 18);
    // After the 9800 frame the device is asleep again and the same read goes unanswered.
    EXPECT_TRUE(Send(FromHex("9800")).isEmpty());
    EXPECT_TRUE(Send(FromHex("200500050000")).isEmpty());
}

TEST_F(SimulatorTest, UnknownBytesAndFramesWithoutTheirZeroAreSkipped)
{
    Send(FromHex("9000"));
    // A stray byte, a read frame without its 0x00, then a good read split over two writes.
    EXPECT_TRUE(Send(FromHex("7720050005FF")).isEmpty());
    // Half a read frame gives nothing yet. The device holds the partial frame and answers once the
    // rest arrives in the next write.
    EXPECT_TRUE(Send(FromHex("200500")).isEmpty());
    EXPECT_EQ(Send(FromHex("050000")).size(), 18);
    // No reply above page 4095 or when the two page copies differ.
    EXPECT_TRUE(Send(FromHex("2000100010 00")).isEmpty());
    EXPECT_TRUE(Send(FromHex("2005000600 00")).isEmpty());
}

// With skip=2 and count=1, the first two reads of page 5 pass, the third is dropped, and the
// fourth passes again because the fault is used up.
TEST_F(SimulatorTest, AFaultWithASkipLetsTheFirstHitsThrough)
{
    devsim::Fault fault;
    ASSERT_TRUE(devsim::ParseFault("noreply:page=5,skip=2,count=1", fault));
    device.AddFault(fault);
    Send(FromHex("9000"));
    EXPECT_EQ(Send(FromHex("200500050000")).size(), 18);
    EXPECT_EQ(Send(FromHex("200500050000")).size(), 18);
    EXPECT_TRUE(Send(FromHex("200500050000")).isEmpty());
    EXPECT_EQ(Send(FromHex("200500050000")).size(), 18);
}

// The line faults the host's checks are tried against: what each does to a reply or a write.
TEST_F(SimulatorTest, LineFaultsShapeTheirReplyOrWriteAsScripted)
{
    // Parses a fault script and adds it to the device. `ASSERT_TRUE` inside the lambda only leaves
    // the lambda, not the test.
    auto add = [this](const char* text) {
        devsim::Fault fault;
        ASSERT_TRUE(devsim::ParseFault(text, fault)) << text;
        device.AddFault(fault);
    };
    // Checks that byte 17 equals the 8-bit sum of bytes 1 to 16, which is the check the host
    // applies.
    auto sumHolds = [](const QByteArray& r) {
        quint8 sum = 0;
        for (int k = 1; k <= 16; ++k)
            sum = quint8(sum + quint8(r[k]));
        return sum == quint8(r[17]);
    };
    Send(FromHex("9000"));
    const QByteArray page5 = Send(FromHex("200500050000"));

    add("dup:page=5,at=3,count=1");
    const QByteArray duplicated = Send(FromHex("200500050000"));
    // The dup fault repeats byte 3, so the reply is 19 bytes: the first four, then byte 3 again
    // and the rest.
    EXPECT_EQ(duplicated, page5.left(4) + page5.mid(3));

    add("twobits:page=5,at=1/3,bit=5,count=1");
    const QByteArray twoBits = Send(FromHex("200500050000"));
    // Bit 5 is 32: byte 1 gains 32 and byte 3 loses 32. The sum is unchanged, so the checksum
    // cannot reveal this corruption.
    EXPECT_EQ(quint8(twoBits[1]), quint8(page5[1] + 32));
    EXPECT_EQ(quint8(twoBits[3]), quint8(page5[3] - 32));
    EXPECT_TRUE(sumHolds(twoBits));

    add("byte:page=5,at=2,value=226,count=1");
    const QByteArray hostile = Send(FromHex("200500050000"));
    EXPECT_EQ(quint8(hostile[2]), 226);
    // The overwritten byte comes with a matching checksum, so the checksum alone cannot reject it.
    EXPECT_TRUE(sumHolds(hostile));

    add("pageflip:page=49,count=1");
    const devsim::Page before48 = device.PageAt(48);
    // The write to page 49 is acknowledged but lands on page 48, and page 49 keeps its old
    // content.
    EXPECT_EQ(Send(WriteFrame(49, 7)), "Z");
    EXPECT_EQ(device.PageAt(48)[0], 7);
    EXPECT_NE(device.PageAt(49)[0], 7);
    // Page 48 is restored so that the final read compares page 5 with no trace of the earlier
    // faults.
    device.PageAt(48) = before48;
    EXPECT_EQ(Send(FromHex("200500050000")), page5) << "each fault acted once";
}

TEST_F(SimulatorTest, ItFallsAsleepAfterItsIdleTime)
{
    // With 60 s of idle time, a read at 59 s is still answered. At 120 s the device has gone to
    // sleep and stays silent.
    device.idleSeconds = 60;
    Send(FromHex("9000"), 0);
    EXPECT_EQ(Send(FromHex("200000000000"), 59).size(), 18);
    EXPECT_TRUE(Send(FromHex("200000000000"), 120).isEmpty());
    EXPECT_FALSE(device.Awake());
}

TEST_F(SimulatorTest, OnlySettingsAndLegPagesWithAGoodChecksumAreWritten)
{
    Send(FromHex("9000"));
    // Pages 5 and 60 are accepted and page 61 is not. A write to page 48 with its checksum off by
    // one is refused and leaves the page unchanged.
    EXPECT_EQ(Send(WriteFrame(5, 3)), "Z");
    EXPECT_EQ(device.PageAt(5)[0], 3);
    EXPECT_EQ(Send(WriteFrame(60, 4)), "Z");
    EXPECT_TRUE(Send(WriteFrame(61, 4)).isEmpty());
    EXPECT_TRUE(Send(WriteFrame(48, 4, 1)).isEmpty());
    EXPECT_EQ(device.PageAt(48)[0], 0x68);  // the first leg is untouched

    devsim::Fault noAck, differs;
    devsim::ParseFault("noack:page=49,count=1", noAck);
    devsim::ParseFault("readback:page=50", differs);
    device.AddFault(noAck);
    device.AddFault(differs);
    // `noack` with count=1 swallows only the first acknowledgement, so the repeated write to page
    // 49 is acknowledged.
    EXPECT_TRUE(Send(WriteFrame(49, 9)).isEmpty());
    EXPECT_EQ(Send(WriteFrame(49, 9)), "Z");
    // The readback fault acknowledges the write to page 50 while the stored page differs from what
    // was sent.
    EXPECT_EQ(Send(WriteFrame(50, 9)), "Z");
    EXPECT_NE(device.PageAt(50)[0], 9);
}

TEST_F(SimulatorTest, TheFixtureReadsBackThroughTheHostsDecoders)
{
    // Rebuilds the host's image by copying the 4096 pages of 17 bytes each to offset `p * 17`, so
    // the host decoders read the fixture as if it had been downloaded.
    Image image(RxBufferSize, 0);
    for (int p = 0; p < 4096; ++p)
        std::copy(device.PageAt(p).begin(), device.PageAt(p).end(), image.begin() + p * 17);
    EXPECT_EQ(SerialNoOf(image), 10203);
    const DCLogPointers pointers = DecodeLogPointers(image);
    EXPECT_EQ(pointers.First.IndexPage, 64);
    EXPECT_EQ(pointers.First.EntryOffset, 0);
    EXPECT_EQ(pointers.End.IndexPage, 65);
    EXPECT_EQ(pointers.End.EntryOffset, 8);

    ASSERT_EQ(built.dives.size(), 3u);
    // The second index entry sits 8 bytes into index page 64. The third one starts page 65, where
    // the end pointer's offset of 8 lies just past it.
    const DiveIndexEntry second = IndexEntryAt(image, 64 * 17 + 8);
    EXPECT_EQ(second.DiveNo, 2);
    EXPECT_EQ(second.DiveMode, 1);
    EXPECT_EQ(second.Year, 2009);
    EXPECT_EQ(second.Month, 6);
    EXPECT_EQ(second.Day, 4);
    EXPECT_EQ(second.Hour, 11);
    EXPECT_EQ(second.Minute, 40);
    EXPECT_EQ(second.SA, built.dives[1].startPage);
    EXPECT_EQ(second.EA, built.dives[1].endPage);
    const DiveIndexEntry third = IndexEntryAt(image, 65 * 17);
    EXPECT_EQ(third.Year, 2017);
    EXPECT_EQ(third.Month, 3);
    for (const auto& dive : built.dives)
        EXPECT_TRUE(HasEndMarker(image, dive.endPage)) << dive.number;
    // 100 samples at 15 s of 1500 s: the settings copy, the start page, 50 sample pages, the summary.
    EXPECT_EQ(RingPageCount(second.SA, second.EA), 53);
    // The start page keeps the surface interval as BCD: 01:25.
    EXPECT_EQ(ImageByte(image, second.SA + 1, 14), 0x01);
    EXPECT_EQ(ImageByte(image, second.SA + 1, 13), 0x25);
}

// A leg alarm of a fixture as a flag: booleans and numbers, a missing key off,
// anything else refused with the key named.
struct LegAlarmCase {
    const char* name;
    // `json` is pasted into the leg object unquoted, so strings must carry their own quotes.
    const char* json;           // the value of "audible"; nullptr leaves the key out
    // A negative value means the fixture must be refused.
    int bits;                   // byte 1 of the leg, when taken
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const LegAlarmCase& c, std::ostream* os)
{
    *os << c.name;
}

class LegAlarmTest : public ::testing::TestWithParam<LegAlarmCase> {};

TEST_P(LegAlarmTest, TheFixtureTakesFlagsAndRefusesOtherValues)
{
    const LegAlarmCase& c = GetParam();
    // Builds a leg with or without the "audible" key, then wraps it in a fixture with no dives.
    const QString leg = c.json ? QStringLiteral("{\"heading\": 90, \"cdt\": 60, \"audible\": %1}").arg(c.json)
                               : QStringLiteral("{\"heading\": 90, \"cdt\": 60}");
    const QJsonObject fixture =
        QJsonDocument::fromJson(QStringLiteral("{\"legs\": [%1], \"dives\": []}").arg(leg).toUtf8()).object();
    devsim::Device device;
    QString error;
    const bool built = devsim::BuildFixture(fixture, device, nullptr, &error);
    // Refused values must fail with an error that names the key and its index.
    if (c.bits < 0) {
        EXPECT_FALSE(built);
        EXPECT_EQ(error, "legs[0].audible must be true, false or a number");
        return;
    }
    ASSERT_TRUE(built) << qPrintable(error);
    // A true value or a nonzero number sets bit 0x04 in byte 1 of the leg page, 48. False, zero or
    // a missing key leave the byte at 0.
    EXPECT_EQ(device.PageAt(48)[1], c.bits);
}

INSTANTIATE_TEST_SUITE_P(Values, LegAlarmTest,
                         ::testing::Values(LegAlarmCase{"True", "true", 0x04}, LegAlarmCase{"False", "false", 0},
                                           LegAlarmCase{"One", "1", 0x04}, LegAlarmCase{"Zero", "0", 0},
                                           LegAlarmCase{"Missing", nullptr, 0}, LegAlarmCase{"Text", "\"yes\"", -1},
                                           LegAlarmCase{"Null", "null", -1}),
                         [](const ::testing::TestParamInfo<LegAlarmCase>& row) { return std::string(row.param.name); });

TEST_F(SimulatorTest, TheFixturesLegAlarmsReadBackThroughTheHostsDecoder)
{
    const auto& page = device.PageAt(48);
    // Page 48 is handed to the host's leg decoder as raw bytes. The four legs it yields must match
    // the fixture's headings, alarm flags and last values.
    const QByteArray legs(reinterpret_cast<const char*>(page.data()), devsim::PageSize);
    EXPECT_EQ(settings::DecodeLegs(legs), (std::vector<settings::DCNavLeg>{{360, false, false, 7530},
                                                                           {90, true, false, 300},
                                                                           {180, false, true, 240},
                                                                           {270, true, true, 65}}));
}

TEST(SimulatorFixtures, TheWrappedDeviceCrossesTheEndOfTheRingAndOfTheIndex)
{
    devsim::Device device;
    devsim::BuiltFixture built;
    ASSERT_TRUE(devsim::LoadFixture(devsim::FixturesDir() + "/wrapped.json", device, &built));
    ASSERT_EQ(built.dives.size(), 3u);
    // A start page above the end page means the first dive wraps past the end of the page ring.
    // Its index page being 113 while the last dive's is 64 shows the index wrapping as well.
    EXPECT_GT(built.dives[0].startPage, built.dives[0].endPage);
    EXPECT_EQ(built.dives[0].indexPage, 113);
    EXPECT_EQ(built.dives[2].indexPage, 64);

    devsim::Device ten;
    ASSERT_TRUE(devsim::LoadFixture(devsim::FixturesDir() + "/ten_dives.json", ten, &built));
    // `RingPageCount` counts the pages from start to end along the ring; for the fourth of ten
    // dives that is 93.
    EXPECT_EQ(RingPageCount(built.dives[3].startPage, built.dives[3].endPage), 93);
}

} // namespace
} // namespace kvl::test
