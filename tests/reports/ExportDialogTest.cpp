/*
 * These tests exercise the dive-details export dialog and the main window's profile and DL7
 * exports, with dives stored through the ExportTest fixture. The dialog fills its grid from the
 * stored dives, lets the Select menu or a cell's Select value tick them, and sets the shared
 * ExportDelimiter from the chosen option. Pressing Export asks for a save file and writes one
 * block per ticked dive, then shows a message. Each test queues its save-file answer and expected
 * message on the fixture's dialogs before the click that asks for them, and the written file is
 * checked against golden files or counted block by block.
 */
#include "forms/ModalForms.h"
#include "platform/widgets/DataGrid.h"
#include "reports/DelimiterOption.h"
#include "reports/core/ExportDL7.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/SystemServices.h"
#include "tests/reports/core/ExportFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

namespace kvl::test {
namespace {

// TearDown clears the modal runner, destroys the main window and then runs the deferred deletes,
// so no window or dialog from one test survives into the next.
class ExportDialogTest : public ExportTest {
protected:
    void TearDown() override
    {
        InstallModalRunner({});
        DestroyMainFrm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ExportTest::TearDown();
    }

    // The lifetime numbers of the blocks in the file, in file order.
    static QStringList Blocks(const QString& path)
    {
        QStringList numbers;
        // Each block's heading ends with CRLF, and the capture yields the lifetime number as text,
        // in file order.
        const QRegularExpression block("Life Time Dive No\\.: (\\d+)\\r\\n");
        for (const auto& m : block.globalMatch(QString::fromLatin1(FileBytes(path))))
            numbers << m.captured(1);
        return numbers;
    }
};

TEST_F(ExportDialogTest, ShowsTheDelimitersTheDivesAndTheButtons)
{
    AddDownloadedDive();
    AddManualDive();
    DelimiterOption dialog;
    EXPECT_EQ(dialog.windowTitle(), "Export VURO Dive Details");
    EXPECT_TRUE(dialog.findChild<QLabel*>() && dialog.findChild<QLabel*>()->text() == "Delimiter Options");
    const QStringList options{"Tab", "Semi Colon", "Comma"};
    // The options appear in the order Tab, Semi Colon, Comma, and Comma starts checked with
    // ExportDelimiter already ",".
    for (int i = 0; i < kDelimiterOptions; ++i)
        EXPECT_EQ(dialog.Option1[size_t(i)]->text(), options[i]);
    EXPECT_TRUE(dialog.Option1[CommaOption]->isChecked());
    EXPECT_EQ(ExportDelimiter, ",");
    const QStringList columns{"LTD #", "Date", "Time", "Dive #", "Radarar Edeze Model", "Select"};
    for (const QString& caption : columns)
        EXPECT_TRUE(dialog.Grid->ColumnVisible(caption)) << caption.toStdString();
    // The downloaded dive comes first and the manual one second; the manual dive shows "N/A" for
    // the model, and a Select value of 0 means unticked.
    ASSERT_EQ(dialog.Grid->Rows(), 2);
    EXPECT_EQ(dialog.Grid->Cell(0, "Date"), "21/05/2009");
    EXPECT_EQ(dialog.Grid->Cell(0, "Radarar Edeze Model"), "QX07");
    EXPECT_EQ(dialog.Grid->Cell(1, "Radarar Edeze Model"), "N/A");
    EXPECT_EQ(dialog.Grid->Cell(1, "Select").toInt(), 0);
    EXPECT_EQ(dialog.LastRowLTD, 2);
    EXPECT_EQ(dialog.Cmd->text(), "Select");
    QStringList items;
    for (const QAction* action : dialog.Cmd->menu()->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"All Dives", "None"}));
    EXPECT_EQ(dialog.OKCmd->text(), "&Export   ");
    EXPECT_EQ(dialog.SmartUI1->text(), "&Cancel");
}

TEST_F(ExportDialogTest, SelectOnAnEmptyGridDoesNothing)
{
    DelimiterOption dialog;
    // Both menu commands must be harmless on an empty grid, leaving no rows and no ticked dives.
    dialog.Cmd_ItemClick("SelectAll");
    dialog.Cmd_ItemClick("SelectNone");
    EXPECT_EQ(dialog.Grid->Rows(), 0);
    EXPECT_TRUE(dialog.TickedDives().empty());
}

TEST_F(ExportDialogTest, ADescendingSortAndNumbersFrom150TickAndExportEveryDiveOnce)
{
    // The sort order is set before the dialog is built, so the grid lists 153 down to 150; the
    // file shows that export follows grid order and writes each dive once.
    gv.SortOrder = "LIFETIMEDIVENO DESC";
    for (int ltd = 150; ltd <= 153; ++ltd)
        AddDive(DownloadedDive({{"LIFETIMEDIVENO", ltd}}));
    DelimiterOption dialog;
    dialog.Cmd_ItemClick("SelectAll");
    EXPECT_EQ(dialog.TickedDives().size(), 4u);
    dialog.Cmd_ItemClick("SelectNone");
    EXPECT_TRUE(dialog.TickedDives().empty());
    // After None, "All Dives" ticks all four again; that is what Export then writes.
    dialog.Menu("All Dives");
    dialogs.ExpectSaveFile(Out("all.txt"));
    dialogs.ExpectMsg("Dive Details Exporting completed.");
    dialog.OKCmd->click();
    EXPECT_EQ(Blocks(Out("all.txt")), (QStringList{"153", "152", "151", "150"}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ExportDialogTest, AllDivesWithTabWritesTheGoldenFile)
{
    // Imperial units with Tab must match the golden file byte for byte.
    SetUnits(true);
    AddDownloadedDive();
    AddManualDive();
    DelimiterOption dialog;
    dialog.Option1[TabOption]->setChecked(true);
    dialog.Menu("All Dives");
    dialogs.ExpectSaveFile(Out("tab.txt"));
    dialogs.ExpectMsg("Dive Details Exporting completed.");
    dialog.OKCmd->click();
    ExpectGolden(Out("tab.txt"), "details_imperial_tab.txt");
    EXPECT_EQ(ExportDelimiter, "\t");
    // The first prompt is the save question; its filter uses the "description|pattern" form.
    const Prompt& save = dialogs.Prompts().front();
    EXPECT_EQ(save.file.filter, "Text files|*.txt");
    EXPECT_EQ(dialogs.Messages().back().icon, MsgIcon::Information);
}

TEST_F(ExportDialogTest, ExportDiveDetailsAppendsEachDiveToTheOpenFile)
{
    SetUnits(true);
    const qint64 a = AddDownloadedDive();
    const qint64 b = AddManualDive();
    DelimiterOption dialog;
    ExportDelimiter = "\t";
    dialog.ExportFileName = Out("blocks.txt");
    dialog.ExportDiveDetails({a, 1});   // no file open yet: nothing
    EXPECT_FALSE(QFile::exists(Out("blocks.txt")));
    // The steps go open, append, then close. Appending these two dives one at a time yields the
    // same golden file as the full dialog export of the same dives with Tab.
    dialog.OpenExportFile();
    dialog.ExportDiveDetails({a, 1});
    dialog.ExportDiveDetails({b, 2});
    const ExportOutcome outcome = dialog.CloseExportFile();
    EXPECT_EQ(outcome.status, ExportOutcome::Done);
    ExpectGolden(Out("blocks.txt"), "details_imperial_tab.txt");
}

TEST_F(ExportDialogTest, ADialogGoneWithItsFileOpenLeavesNoFile)
{
    const qint64 a = AddDownloadedDive();
    {
        DelimiterOption dialog;
        dialog.ExportFileName = Out("abandoned.txt");
        dialog.OpenExportFile();
        dialog.ExportDiveDetails({a, 1});
    }
    // The pattern also matches names with a suffix, so neither the target nor any file beside it
    // may remain.
    EXPECT_TRUE(QDir(Home()).entryList({"abandoned.txt*"}, QDir::Files).isEmpty());
}

TEST_F(ExportDialogTest, AWriteThatFailsHalfwayShowsTheFailureAndKeepsTheEarlierFile)
{
    // Three dives of about 70 KB each: the writer breaks while the second one is written.
    for (int ltd = 1; ltd <= 3; ++ltd) {
        // Each dive gets 2000 samples at 0, 2, … 3998, about 70 KB written. The sink breaks at
        // 100,000 bytes, past the first dive (about 70,000) but before the end of the second
        // (about 140,000).
        std::vector<int> times(2000);
        for (int i = 0; i < 2000; ++i)
            times[size_t(i)] = 2 * i;
        AddTimes(AddDive(DownloadedDive({{"LIFETIMEDIVENO", ltd}})), times);
    }
    {
        QFile old(Out("keep.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
    }
    InstallExportSink([](const QString& path) { return std::make_unique<BreakingSink>(path, 100'000); });
    DelimiterOption dialog;
    dialog.Menu("All Dives");
    dialogs.ExpectSaveFile(Out("keep.txt"));
    dialogs.ExpectMsg("Could not export the dive data.\n" + Out("keep.txt") + ": The disk is full.");
    dialog.OKCmd->click();   // an unexpected "completed" would fail here
    EXPECT_EQ(dialogs.Messages().back().icon, MsgIcon::Critical);
    // Together these checks show that a failed write neither touches the target nor leaves a
    // second file beside it.
    EXPECT_EQ(FileBytes(Out("keep.txt")), "earlier export");
    EXPECT_EQ(QDir(Home()).entryList({"keep.txt*"}, QDir::Files).size(), 1);   // no temporary left
}

TEST_F(ExportDialogTest, CancellingTheProgressLeavesTheTargetAsItWas)
{
    for (int ltd = 1; ltd <= 60; ++ltd)
        AddDive(DownloadedDive({{"LIFETIMEDIVENO", ltd}, {"DATATYPE", 0}}));
    DelimiterOption dialog;
    dialog.Menu("All Dives");
    // A zero-delay timer fires only once an event loop runs, which here is inside the export, so
    // the progress window exists and is cancelled mid-write.
    QTimer::singleShot(0, &dialog, [&dialog] {
        auto* progress = dialog.findChild<QProgressDialog*>();
        ASSERT_NE(progress, nullptr);
        progress->cancel();
    });
    dialogs.ExpectSaveFile(Out("stopped.txt"));
    dialog.OKCmd->click();   // says nothing
    EXPECT_FALSE(QFile::exists(Out("stopped.txt")));
    EXPECT_TRUE(QDir(Home()).entryList({"stopped.txt*"}, QDir::Files).isEmpty());
    // Fewer than 60 rows counted shows the export stopped before the last dive.
    EXPECT_LT(dialog.RowCount, 60);
}

TEST_F(ExportDialogTest, OnlyTheTickedDivesAreWritten)
{
    AddDownloadedDive();
    AddManualDive();
    DelimiterOption dialog;
    // A Select value of -1 ticks a row; row 1 is the dive with lifetime number 2, and it alone is
    // written.
    dialog.Grid->SetCell(1, "Select", "-1");
    dialogs.ExpectSaveFile(Out("one.txt"));
    dialogs.ExpectMsg("Dive Details Exporting completed.");
    dialog.OKCmd->click();
    EXPECT_EQ(Blocks(Out("one.txt")), QStringList{"2"});
}

TEST_F(ExportDialogTest, CancellingTheFileChoiceClosesAndWritesNothing)
{
    AddDownloadedDive();
    DelimiterOption dialog;
    dialog.Menu("All Dives");
    // An empty file name stands for a cancelled save question: nothing is written, no message is
    // shown, and the dialog still ends Accepted.
    dialogs.ExpectSaveFile(QString());
    dialog.OKCmd->click();
    EXPECT_TRUE(dialogs.Messages().empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ExportDialogTest, CancelEmptiesTheDelimiter)
{
    DelimiterOption dialog;
    // SmartUI1 is the Cancel button; it leaves ExportDelimiter empty and the dialog Rejected.
    dialog.SmartUI1->click();
    EXPECT_TRUE(ExportDelimiter.isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(ExportDialogTest, TheDelimiterOnlyFormHidesTheGridAndOnlyRecords)
{
    AddDownloadedDive();
    // In DelimiterOnly mode, the grid and the Select button are hidden and Export only records the
    // delimiter.
    DelimiterOption dialog(nullptr, DelimiterOption::DelimiterOnly);
    EXPECT_TRUE(dialog.Grid->isHidden());
    EXPECT_TRUE(dialog.Cmd->isHidden());
    dialog.Option1[SemiColonOption]->setChecked(true);
    dialog.OKCmd->click();   // no file question
    EXPECT_EQ(ExportDelimiter, ";");
}

// ---- The main window's exports -----------------------------------------------------

TEST_F(ExportDialogTest, TheProfileExportAsksTheFileThenTheDelimiter)
{
    SetUnits(true);
    MakeCurrent(AddDownloadedDive());
    // The runner receives the delimiter dialog the main window opens and returns that dialog's
    // result in place of a modal run. The save question is answered first, as queued.
    InstallModalRunner([](QDialog& dialog) {
        auto& options = static_cast<DelimiterOption&>(dialog);
        EXPECT_TRUE(options.Grid->isHidden());
        options.Option1[SemiColonOption]->setChecked(true);
        options.OKCmd->click();
        return dialog.result();
    });
    dialogs.ExpectSaveFile(Out("profile.txt"));
    dialogs.ExpectMsg("Dive Details Exporting completed.");
    MainFrm().ExportDiveDetails();
    ExpectGolden(Out("profile.txt"), "profile_imperial_semicolon.txt");
}

TEST_F(ExportDialogTest, ClosingTheProfileDelimiterDialogCancels)
{
    MakeCurrent(AddDownloadedDive());
    // Closing through the window frame gives a result other than Accepted, so the export stops
    // even though the save question was already answered.
    InstallModalRunner([](QDialog& dialog) {
        dialog.show();
        dialog.close();   // by the frame
        return dialog.result();
    });
    dialogs.ExpectSaveFile(Out("closed.txt"));
    MainFrm().ExportDiveDetails();
    EXPECT_FALSE(QFile::exists(Out("closed.txt")));
}

TEST_F(ExportDialogTest, ExportsWithoutADiveSaySo)
{
    // The recordset is reopened with no dive added by this test, so both exports must refuse with
    // the same message and title.
    gv.rsDiveData = gv.DB->OpenRecordset("Select * from DIVEDATA ;");
    // Through member pointers, both exports run the same checks.
    for (void (MDI_MainFrm::*exportIt)() : {&MDI_MainFrm::ExportDiveDetails, &MDI_MainFrm::ExportDL7Level1}) {
        dialogs.ExpectMsg("No dive data to export.");
        (MainFrm().*exportIt)();
        EXPECT_EQ(dialogs.Messages().back().title, "Export Dive Data");
    }
}

TEST_F(ExportDialogTest, TwoDL7ExportsCarryOneAndTwo)
{
    SetUnits(true);
    MakeCurrent(AddDownloadedDive());
    for (const char* name : {"first.ZXU", "second.ZXU"}) {
        dialogs.ExpectSaveFile(Out(name));
        dialogs.ExpectMsg("Dive Details Exporting completed.");
        MainFrm().ExportDL7Level1();
    }
    ExpectGolden(Out("first.ZXU"), "dl7_imperial.ZXU");
    const QByteArray second = FileBytes(Out("second.ZXU"));
    // The first file matches the golden file; the second carries 2 in its ZDH and ZDT lines, where
    // the first carries its own number.
    EXPECT_TRUE(second.contains("\r\nZDH|2|7|") && second.contains("\r\nZDT|2|7|")) << second.toStdString();
    // The stored sequence reads " 2" after two exports, leading space included.
    EXPECT_EQ(GetRegSetting(HKEY_CURRENT_USER, ExportSeqKey, ExportSeqValue), " 2");
    const Prompt& save = dialogs.Prompts().front();
    EXPECT_EQ(save.file.fileName, "VORN_12345_200905211405_7.ZXU");
    EXPECT_EQ(save.file.filter, "ZXU files|*.ZXU");
}

TEST_F(ExportDialogTest, AFailedDL7ExportKeepsTheSequenceNumber)
{
    MakeCurrent(AddDownloadedDive());
    dialogs.ExpectSaveFile(Out("missing folder/x.ZXU"));
    dialogs.ExpectMsg("Could not export the dive data.\n" + Out("missing folder/x.ZXU") + ": No such file or directory");
    MainFrm().ExportDL7Level1();
    EXPECT_EQ(dialogs.Messages().back().icon, MsgIcon::Critical);
    // The failed write stored no sequence, and the setting still reads "Not Found".
    EXPECT_EQ(GetRegSetting(HKEY_CURRENT_USER, ExportSeqKey, ExportSeqValue), "Not Found");
}

} // namespace
} // namespace kvl::test
