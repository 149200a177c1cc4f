// The unit's firmware revision as a settings read stores it: only a revision that
// a second whole identity reply, the log's record of the unit or a fresh wake
// confirms goes into the log; a damaged one never does.
#include "settings/core/SettingsRecords.h"
#include "shell/core/Lookups.h"
#include "tests/device/CommFrmRig.h"

namespace kvl {
namespace {

constexpr qint32 Serial = 10203;
constexpr int Wake = 0x90;
constexpr int Sleep = 0x98;

// The program's log lines while it lives.
class LogLines {
public:
    LogLines() { previous_ = qInstallMessageHandler(&LogLines::Take); }
    ~LogLines() { qInstallMessageHandler(previous_); }
    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }

private:
    static void Take(QtMsgType, const QMessageLogContext&, const QString& text) { Lines().append(text); }
    QtMessageHandler previous_ = nullptr;
};

struct RevisionCase {
    const char* name;
    std::vector<const char*> faults;
    const char* logged;     // the revision the log holds for the unit before; "" for no row
    const char* stored;     // FIRMWAREREV after the read
    int wakes;              // wake frames the read sends
    bool fresh;             // a fresh wake (after a sleep) confirmed or refused a change
    bool refused;           // the program's log says the revision was not stored
};

void PrintTo(const RevisionCase& c, std::ostream* os)
{
    *os << c.name;
}

class RevisionTest : public test::CommFrmRig, public ::testing::WithParamInterface<RevisionCase> {};

TEST_P(RevisionTest, OnlyAConfirmedRevisionIsStored)
{
    const RevisionCase& c = GetParam();
    if (*c.logged)
        settings::WriteSettingsRow(*gv.DB, {kServedModel, Serial}, {{"FIRMWAREREV", QString(c.logged)}});
    for (const char* fault : c.faults)
        AddFault(fault);
    LogLines log;
    LogLines::Lines().clear();
    CommFrm& f = Open(ReadSettingsMode);
    QCoreApplication::processEvents();   // the window's opening tests the interface and sleeps the unit
    const size_t sleepsAtLoad = device.FramesOf(Sleep).size();
    f.Cmd_ItemClick(CmdKey::Start);

    EXPECT_EQ(f.Cmd->Items(CmdKey::Message).Text(), "Retrieving DC Settings...COMPLETED.");
    EXPECT_EQ(gv.DB->Scalar("Select FIRMWAREREV from DC_SETTINGS where DCSERIALNO = ?", {Serial}).ToString(),
              QString(c.stored));
    EXPECT_EQ(device.FramesOf(Wake).size(), size_t(c.wakes));
    EXPECT_EQ(device.FramesOf(Sleep).size() > sleepsAtLoad, c.fresh) << "a fresh wake sleeps the unit first";
    const bool said = LogLines::Lines().filter("could not be confirmed and is not stored").size() == 1;
    EXPECT_EQ(said, c.refused) << qPrintable(LogLines::Lines().join('\n'));
}

// The unit is "TARQX07 V2B 0001"; reply byte 10 is the revision's "2". An awake
// unit answers every repeated wake with its first ten bytes under "shortwake".
INSTANTIATE_TEST_SUITE_P(
    Wakes, RevisionTest,
    ::testing::Values(
        RevisionCase{"ConfirmedByASecondWholeReply", {}, "", "2B", 2, false, false},
        RevisionCase{"FirstReplyDamaged", {"byte:command=0x90,at=10,value=0x33,count=1"}, "", "2B", 3, false, false},
        RevisionCase{"SecondReplyDamaged", {"byte:command=0x90,at=10,value=0x3A,skip=1,count=1"}, "", "2B", 4, false,
                     false},
        RevisionCase{"ShortRepeatSameAsLogged", {"shortwake"}, "2B", "2B", 2, false, false},
        RevisionCase{"ShortRepeatChangeConfirmedByAFreshWake", {"shortwake"}, "1C", "2B", 3, true, false},
        RevisionCase{"ShortRepeatFirstReadOfTheUnit", {"shortwake"}, "", "2B", 3, true, false},
        RevisionCase{"ShortRepeatDamagedFirstReply",
                     {"shortwake", "byte:command=0x90,at=10,value=0x33,count=1"}, "2B", "2B", 3, true, true},
        RevisionCase{"ShortRepeatDamagedAndNothingLogged",
                     {"shortwake", "byte:command=0x90,at=11,value=0x41,count=1"}, "", "", 3, true, true}),
    [](const ::testing::TestParamInfo<RevisionCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace kvl
