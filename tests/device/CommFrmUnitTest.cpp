// The unit read is the unit woken first, and what a transfer says of the unit:
// another unit answering a later wake (the confirming one, the fresh one after a
// short reply, or one after silent reads) ends the transfer with nothing more stored; a revision that cannot be
// confirmed is stored on no new dive; "COMPLETED." comes only once the settings
// are stored.
#include "device/core/CommLink.h"
#include "settings/core/SettingsRecords.h"
#include "shell/core/Lookups.h"
#include "tests/device/CommFrmRig.h"

namespace kvl {
namespace {

constexpr qint32 FirstUnitSerial = 10203;
constexpr int SleepCommand = 0x98;

class CommFrmUnitTest : public test::CommFrmRig {
protected:
    // Runs `act` once, when the unit is first put to sleep after the log read began:
    // the sleep before the fresh wake.
    void AtTheFreshWake(std::function<void()> act)
    {
        sim.afterReceive = [this, act, done = false]() mutable {
            const auto& frames = device.Frames();
            if (done || frames.empty() || frames.back().command() != SleepCommand || device.FramesOf(0x20).empty())
                return;
            done = true;
            act();
        };
    }
    void LogRevision(const QString& revision)
    {
        settings::WriteSettingsRow(*gv.DB, {kServedModel, FirstUnitSerial}, {{"FIRMWAREREV", revision}});
    }
    // Rows of a unit read (the factory set and the edited one are no unit's) and dives.
    qint64 StoredRows()
    {
        return Count("Select count(*) from DC_SETTINGS where DCSERIALNO > 0") + Count("Select count(*) from DIVEDATA");
    }
};

// Another unit: the transfer ends with the message, and nothing of either unit is stored.
struct OtherUnitCase {
    const char* name;
    std::vector<const char*> faults;
    bool swapAtFreshWake;   // the unit on the cable becomes ten_dives.json's (serial 70809)
};

void PrintTo(const OtherUnitCase& c, std::ostream* os)
{
    *os << c.name;
}

class OtherUnitTest : public CommFrmUnitTest, public ::testing::WithParamInterface<OtherUnitCase> {};

TEST_P(OtherUnitTest, EndsTheTransferWithNothingStored)
{
    const OtherUnitCase& c = GetParam();
    for (const char* fault : c.faults)
        AddFault(fault);
    if (c.swapAtFreshWake)
        AtTheFreshWake([this] { LoadDevice("ten_dives.json"); });
    dialogs.ExpectMsg(OtherUnitText);
    Listed();
    EXPECT_TRUE(Keys().empty());
    EXPECT_EQ(StoredRows(), 0);
    EXPECT_GT(device.FramesOf(SleepCommand).size(), 0u);
    EXPECT_FALSE(frm->M.Busy);
    // The message said why; the status line does not blame the cable after it.
    EXPECT_EQ(frm->Cmd->Items(CmdKey::Message).Text(), "");
}

// "shortwake": every wake of an awake unit gets ten bytes, so the revision is
// confirmed by a fresh wake; the log holds no row of the unit.
INSTANTIATE_TEST_SUITE_P(
    Wakes, OtherUnitTest,
    ::testing::Values(OtherUnitCase{"AnotherUnitAtTheConfirmingWake", {"identity:text=VIZADOV V2B 0001,skip=1"}, false},
                      OtherUnitCase{"AModelTheFirstWakeWouldRefuse", {"identity:text=TARQX08 V2B 0001,skip=1"}, false},
                      OtherUnitCase{"AnotherSerialAtTheFreshWake", {"shortwake"}, true},
                      OtherUnitCase{"AnotherModelAtTheFreshWake",
                                    {"shortwake", "identity:text=VIZADOV V2B 0001,skip=2"}, false}),
    [](const ::testing::TestParamInfo<OtherUnitCase>& row) { return std::string(row.param.name); });

// Another unit on the cable in the middle of a dive's profile: the reads go silent,
// the unit is woken again, and the one that answers is not the unit woken first.
struct SwapMidProfileCase {
    const char* name;
    const char* fixture;
    const char* identity;   // the new unit's identity
};

class SwapMidProfileTest : public CommFrmUnitTest, public ::testing::WithParamInterface<SwapMidProfileCase> {};

TEST_P(SwapMidProfileTest, EndsTheSaveWithTheDiveUnstored)
{
    const SwapMidProfileCase& c = GetParam();
    CommFrm& f = Listed();
    const int swapAt = built.dives.at(0).startPage + 3;
    sim.afterReceive = [this, &c, swapAt, done = false]() mutable {
        const auto& frames = device.Frames();
        if (done || frames.empty() || frames.back().page() != swapAt)
            return;
        done = true;
        LoadDevice(c.fixture);
        device.identity = c.identity;
    };
    dialogs.ExpectMsg(OtherUnitText);
    f.Cmd_ItemClick(CmdKey::SelectAll);
    f.Cmd_ItemClick(CmdKey::SaveDives);
    EXPECT_EQ(Count("Select count(*) from DIVEDATA"), 0);
    EXPECT_TRUE(f.M.CloseRequested);
}

INSTANTIATE_TEST_SUITE_P(
    Units, SwapMidProfileTest,
    ::testing::Values(SwapMidProfileCase{"AnotherModel", "three_dives.json", "VIZADOV V2B 0001"},
                      SwapMidProfileCase{"AnotherSerial", "ten_dives.json", "TARQX07 V2B 0001"}),
    [](const ::testing::TestParamInfo<SwapMidProfileCase>& row) { return std::string(row.param.name); });

// Replies hit on the line once are asked for again; the transfer goes on.
struct GarbledWakeCase {
    const char* name;
    const char* fault;
};

class GarbledWakeTest : public CommFrmUnitTest, public ::testing::WithParamInterface<GarbledWakeCase> {};

TEST_P(GarbledWakeTest, IsWokenAgainAndTheDivesAreListed)
{
    AddFault(GetParam().fault);
    Listed();
    EXPECT_EQ(Keys(), (std::vector<QString>{"1", "2", "3"}));
    EXPECT_EQ(gv.DCVersion, "2B");
}

INSTANTIATE_TEST_SUITE_P(
    Wakes, GarbledWakeTest,
    ::testing::Values(GarbledWakeCase{"FirstReplyNamesNoProduct", "byte:command=0x90,at=4,value=0x51,count=1"},
                      GarbledWakeCase{"OneConfirmingReplyNamesAnotherModel",
                                      "identity:text=TARQX08 V2B 0001,skip=1,count=1"}),
    [](const ::testing::TestParamInfo<GarbledWakeCase>& row) { return std::string(row.param.name); });

// The unit was updated to 3C; the log holds 2B. The first identity reply is hit on
// the line (it reads 4C) and the confirming wake is short: the fresh wake brings
// 3C, which confirms nothing. The new dives get no revision rather than the log's
// old one; the unit's row keeps 2B.
TEST_F(CommFrmUnitTest, AnUpdatedUnitsUnconfirmedRevisionIsStoredOnNoNewDive)
{
    LogRevision("2B");
    AddFault("identity:text=TARQX07 V3C 0001");
    AddFault("byte:command=0x90,at=10,value=0x34,count=1");
    AddFault("shortwake");
    CommFrm& f = Listed();
    f.Cmd_ItemClick(CmdKey::SelectAll);
    f.Cmd_ItemClick(CmdKey::SaveDives);
    EXPECT_EQ(Count("Select count(*) from DIVEDATA"), 3);
    EXPECT_EQ(Count("Select count(*) from DIVEDATA where FIRMWAREREV <> ''"), 0);
    EXPECT_EQ(gv.DB->Scalar("Select FIRMWAREREV from DC_SETTINGS where DCSERIALNO = ?", {FirstUnitSerial}).ToString(), "2B");
}

// Close while the fresh wake confirms the revision: nothing is stored, and the
// window never says the read completed.
class CloseInTheFreshWake : public CommFrmUnitTest, public ::testing::WithParamInterface<quint8> {};

TEST_P(CloseInTheFreshWake, LeavesNoCompletedReadBehind)
{
    AddFault("shortwake");
    AtTheFreshWake([this] { frm->mnuClose_Click(); });
    CommFrm& f = Open(GetParam());
    f.Cmd_ItemClick(CmdKey::Start);
    EXPECT_FALSE(f.Cmd->Items(CmdKey::Message).Text().contains("COMPLETED"))
        << qPrintable(f.Cmd->Items(CmdKey::Message).Text());
    EXPECT_EQ(StoredRows(), 0);
}

INSTANTIATE_TEST_SUITE_P(Transfers, CloseInTheFreshWake,
                         ::testing::Values(ReadSettingsMode, WriteSettingsMode, DownloadMode),
                         [](const ::testing::TestParamInfo<quint8>& row) {
                             return row.param == DownloadMode       ? std::string("Download")
                                    : row.param == ReadSettingsMode ? std::string("ReadSettings")
                                                                    : std::string("WriteSettings");
                         });

} // namespace
} // namespace kvl
