// Transfers on a noisy line (the simulator flips, drops or doubles one byte in a
// hundred either way): whatever a download or a settings write stores is what the
// unit holds, a transfer that stops has said why (and a write said failed is one
// the unit does not hold whole), and no page is asked for beyond its tries. The figures (how many come whole, how long they take) are the noise
// benchmark's.
#include "device/core/CommLink.h"
#include "settings/core/SettingsRecords.h"
#include "shell/core/Lookups.h"
#include "tests/device/CommFrmRig.h"
#include "tests/support/StoredRows.h"

#include <map>

namespace kvl {
namespace {

constexpr double NoiseRate = 0.01;
constexpr unsigned Seeds[] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};

class CommFrmNoiseTest : public test::CommFrmRig {
protected:
    void SetUp() override
    {
        CommFrmRig::SetUp();
        // A noisy line may end a transfer: its message is expected, and kept.
        dialogs.SetFailureHook([this](const QString& failure) { said.append(failure); });
    }

    // A fresh log and a fresh unit, on a line with noise from `seed` (none for 0).
    void Fresh(unsigned seed)
    {
        frm.reset();
        const QString path = Home() + QStringLiteral("/noise-%1.dlg").arg(seed);
        ASSERT_TRUE(test::MakeFreshLog(path));
        gv.DB = db::Database::Open(path);
        gv.NewDiveLTD = 1;
        LoadDevice("three_dives.json");
        if (seed != 0)
            AddFault(QStringLiteral("noise:rate=%1,seed=%2").arg(NoiseRate).arg(seed));
        said.clear();
    }

    std::map<qint64, QString> Download()
    {
        CommFrm& f = Listed();
        f.Cmd_ItemClick(CmdKey::SelectAll);
        f.Cmd_ItemClick(CmdKey::SaveDives);
        return test::StoredDiveRows();
    }

    // The most read frames of one page that came one after another: each of a page's
    // reads that must agree has its tries, and no more are sent.
    int LongestRunOfOnePage() const
    {
        int longest = 0, run = 0, page = -1;
        for (const auto& frame : device.FramesOf(0x20)) {
            run = frame.page() == page ? run + 1 : 1;
            page = frame.page();
            longest = std::max(longest, run);
        }
        return longest;
    }

    // Whether the window told of the failure: a message, or a dive's line.
    bool FailureSaid() const
    {
        if (!said.isEmpty())
            return true;
        for (const auto& item : frm->DivesList->AllItems())
            if (item->Caption().contains("Failed"))
                return true;
        return false;
    }

    QStringList said;
};

TEST_F(CommFrmNoiseTest, ADownloadStoresOnlyDivesAsTheUnitHoldsThem)
{
    Fresh(0);
    const std::map<qint64, QString> clean = Download();
    ASSERT_EQ(clean.size(), 3u);
    for (unsigned seed : Seeds) {
        Fresh(seed);
        const std::map<qint64, QString> stored = Download();
        for (const auto& [diveNo, rows] : stored) {
            ASSERT_TRUE(clean.count(diveNo)) << "seed " << seed << ": dive " << diveNo;
            EXPECT_EQ(rows, clean.at(diveNo)) << "seed " << seed << ": dive " << diveNo;
        }
        EXPECT_LE(LongestRunOfOnePage(), LinkTiming::MaxAgreementReads * LinkTiming::PageReadTries) << "seed " << seed;
        if (stored.size() != clean.size()) {
            EXPECT_TRUE(FailureSaid()) << "seed " << seed;
        }
    }
}

TEST_F(CommFrmNoiseTest, AWriteSaidWholeLeavesTheUnitAndTheLogAsTheEditedSet)
{
    const auto write = [this] {
        settings::WriteSettingsRow(*gv.DB, {kServedModel, settings::EditedSerial},
                                   {{"MAXDEPTH", 200}, {"EDT", 130}, {"PO2", 150}, {"BACKLIGHT", 2}, {"DIVESAMPLE", 1},
                                    {"SYSTEMCLOCK", settings::KeepDeviceClock}});
        settings::ReplaceLegs(*gv.DB, {kServedModel, settings::EditedSerial},
                              {{1, 50, 60, -1, 0}, {2, 100, 120, 0, 0}, {3, 150, 180, -1, 0}});
        CommFrm& f = Open(WriteSettingsMode);
        f.Cmd_ItemClick(CmdKey::Start);
        return f.SettingsWritten();
    };
    const auto unitPages = [this] {
        QByteArray pages;
        for (int page : {5, 48})
            pages.append(reinterpret_cast<const char*>(device.PageAt(page).data()), devsim::PageSize);
        return pages;
    };
    const auto unitRows = [this] {
        return test::StoredRows("Select * from DC_SETTINGS where DCSERIALNO > 0") +
               test::StoredRows("Select * from DC_NAV where DCSERIALNO > 0 order by LEGNO");
    };
    Fresh(0);
    ASSERT_TRUE(write()) << qPrintable(said.join(" / "));
    const QByteArray cleanPages = unitPages();
    const QString cleanRows = unitRows();
    for (unsigned seed : Seeds) {
        Fresh(seed);
        if (write()) {
            EXPECT_EQ(unitPages(), cleanPages) << "seed " << seed;
            EXPECT_EQ(unitRows(), cleanRows) << "seed " << seed;
        } else {
            EXPECT_TRUE(FailureSaid()) << "seed " << seed;
            EXPECT_NE(unitPages(), cleanPages) << "seed " << seed << ": a whole write said failed";
        }
        EXPECT_LE(LongestRunOfOnePage(), LinkTiming::MaxAgreementReads * LinkTiming::PageReadTries) << "seed " << seed;
    }
}

} // namespace
} // namespace kvl
