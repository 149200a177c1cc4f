#include "device/CommFrm.h"
#include "platform/widgets/CheckList.h"
#include "shell/core/Global_Vars.h"
#include "tests/support/KvlTest.h"
#include "tests/support/ReaderListening.h"

namespace kvl {
namespace {

class CommFrmTest : public test::KvlTest {
protected:
    void TearDown() override
    {
        gv = Global_Vars{};
        test::KvlTest::TearDown();
    }
};

TEST_F(CommFrmTest, KeepsItsModeAndMarksStoredDivesOnlyWhenDownloading)
{
    for (quint8 mode : {ReadSettingsMode, WriteSettingsMode, DownloadMode}) {
        gv.CommMode = mode;
        gv.DivesAdded = false;
        CommFrm frm;
        EXPECT_EQ(frm.Mode(), mode);
        EXPECT_TRUE(frm.isModal());
        frm.DiveStored(7);
        EXPECT_EQ(gv.DivesAdded, mode == DownloadMode) << int(mode);
        EXPECT_EQ(frm.StoredDives(), mode == DownloadMode ? std::vector<qint64>{7} : std::vector<qint64>{});
    }
}

// A reader hears each status of a transfer as it shows, the progress at most every few
// seconds and its end always.
TEST_F(CommFrmTest, AReaderIsToldEachStatusAndTheProgressNowAndThen)
{
    gv.CommMode = DownloadMode;
    CommFrm frm;
    test::ReaderListening reader;
    frm.SetProgress(10, "Status: 10%");
    frm.SetProgress(20, "Status: 20%");   // too soon after the one before
    frm.SetProgress(100, "Status: 100%");
    frm.SetMessage("Reading Setting from QX07...Completed!");
    frm.SetMessage("");
    EXPECT_EQ(reader.Notices(), (QStringList{"Status: 10%", "Status: 100%", "Reading Setting from QX07...Completed!"}));
}

// A dive's status line counts its download up as the bar does: told now and then, its
// final status always.
TEST_F(CommFrmTest, ADivesDownloadPercentageIsToldNowAndThenAndItsEndAlways)
{
    gv.CommMode = DownloadMode;
    CommFrm frm;
    frm.DivesList->AddItem(CheckItemKind::Label, "1001", "Status: In queue.");
    test::ReaderListening reader;
    for (const char* text : {"Status: Downloading... 0%", "Status: Downloading... 50%", "Status: Downloading... 100%"})
        frm.SetListItemProgress(1001, text);
    frm.SetListItemText(1001, "Status: Download Completed!");
    EXPECT_EQ(reader.Notices(), (QStringList{"Status: Downloading... 0%", "Status: Download Completed!"}));
}

} // namespace
} // namespace kvl
