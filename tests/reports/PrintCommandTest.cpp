/*
 * Tests the print options dialog and the main frame's print command. The dialog tests set
 * gv.ActiveFormID, build a PrintOption, and check which options are enabled, their captions and
 * layout, and what gv.PrintChoice holds after OK, Cancel or a close. The command tests use
 * PrintCommandTest, which stores a choice in gv.PrintChoice and calls PrintChosenReport. Its print
 * step is replaced by a hook that counts calls, keeps job titles and draws into a
 * RecordingPrinter. Tests that empty that step instead drive the preview and progress windows
 * through the modal runner and the cancel helpers, then check the notices and files left.
 */
#include "platform/printer/RecordingPrinter.h"
#include "platform/printer/qt/PdfOutput.h"
#include "forms/ModalForms.h"
#include "platform/printer/qt/PrintPreview.h"
#include "reports/Reports.h"
#include "reports/core/ReportFrame.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/DiveCursor.h"
#include "shell/core/FormCode.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/StateCodes.h"
#include "shell/core/Units.h"
#include "tests/shell/MainFrmTest.h"
#include "tests/support/LogFixture.h"
#include "tests/support/KeyPresses.h"
#include "tests/support/ProgressCancel.h"
#include "tests/support/ReaderListening.h"

#include <QDir>
#include <QApplication>
#include <QTimer>
#include <QProgressDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <functional>

namespace kvl::test {
namespace {

// One row of the enabling table: the form made active and, for each option index in caption order,
// whether that option must be enabled.
struct EnablingCase {
    const char* name;
    int activeForm;
    std::array<bool, kPrintOptions> enabled;  // by option index
};

// Parameterised over the rows below; each row runs on a fresh MainFrmTest fixture.
class PrintOptionEnabling : public MainFrmTest, public ::testing::WithParamInterface<EnablingCase> {};

TEST_P(PrintOptionEnabling, OptionsFollowTheOpenForm)
{
    const EnablingCase& c = GetParam();
    // The dialog reads the active form when it is built, so the form is set before the dialog is
    // constructed.
    gv.ActiveFormID = quint8(c.activeForm);
    PrintOption dialog;
    for (int i = 0; i < kPrintOptions; ++i)
        EXPECT_EQ(dialog.Option1[size_t(i)]->isEnabled(), c.enabled[size_t(i)]) << i;
    // Dives List is the preselected option in every row, so OK with no click stores
    // kPrintDivesList.
    EXPECT_TRUE(dialog.Option1[DivesListOption]->isChecked());
}

// In these rows, Dives List and Personal are enabled for every form, Settings only for the dive
// computer form, and the two dive options are off on the diver and history forms.
INSTANTIATE_TEST_SUITE_P(Print, PrintOptionEnabling, ::testing::Values(
    EnablingCase{"DiverForm", FormCode::Personal, {false, false, true, true, false}},
    EnablingCase{"SettingsForm", FormCode::DiveComputer, {false, false, true, true, true}},
    EnablingCase{"HistoryForm", FormCode::History, {false, false, true, true, false}},
    EnablingCase{"NoForm", FormCode::None, {true, true, true, true, false}},
    EnablingCase{"DiveForm", FormCode::Dive, {true, true, true, true, false}},
    EnablingCase{"LogJustOpened", FormCode::LogOpened, {true, true, true, true, false}}),
    [](const ::testing::TestParamInfo<EnablingCase>& row) { return std::string(row.param.name); });

class PrintOptionTest : public MainFrmTest {};

TEST_F(PrintOptionTest, CaptionsByIndexAndTheButtons)
{
    PrintOption dialog;
    EXPECT_EQ(dialog.windowTitle(), "Printing Options");
    const char* captions[] = {"Dive data and graph", "Dive details", "Dives List", "Personal", "Settings"};
    for (int i = 0; i < kPrintOptions; ++i)
        EXPECT_EQ(dialog.Option1[size_t(i)]->text(), captions[i]);
    // The untrimmed length pins the spaces around "&OK": 14 characters against the 3 of the
    // trimmed caption; Cancel likewise has 11 against 7.
    EXPECT_EQ(dialog.OKCmd->text().trimmed(), "&OK");
    EXPECT_EQ(dialog.OKCmd->text().size(), 14);
    EXPECT_EQ(dialog.SmartUI1->text().trimmed(), "&Cancel");
    EXPECT_EQ(dialog.SmartUI1->text().size(), 11);
}

TEST_F(PrintOptionTest, EveryCaptionShowsWholeBesideTheButtons)
{
    PrintOption dialog;
    for (int i = 0; i < kPrintOptions; ++i) {
        const QRadioButton& option = *dialog.Option1[size_t(i)];
        // A radio button narrower than its size hint would clip its caption, and one reaching the
        // OK button's left edge would run under it.
        EXPECT_GE(option.width(), option.sizeHint().width()) << option.text().toStdString();
        EXPECT_LT(option.geometry().right(), dialog.OKCmd->geometry().left()) << option.text().toStdString();
    }
    for (const QPushButton* button : {dialog.OKCmd, dialog.SmartUI1})
        EXPECT_TRUE(dialog.rect().contains(button->geometry())) << button->text().toStdString();
}

// Each block builds its own dialog so a choice left by one click cannot leak into the next check.
TEST_F(PrintOptionTest, OkStoresTheChoiceCancelAndTheFrameStoreNothing)
{
    {
        PrintOption dialog;
        dialog.OKCmd->click();
        EXPECT_EQ(gv.PrintChoice, kPrintDivesList);
    }
    {
        PrintOption dialog;
        // Clicking Personal moves the selection off the preselected Dives List before OK stores
        // it.
        dialog.Option1[PersonalOption]->click();
        dialog.OKCmd->click();
        EXPECT_EQ(gv.PrintChoice, kPrintPersonalInfo);
    }
    {
        PrintOption dialog;
        dialog.SmartUI1->click();
        EXPECT_EQ(gv.PrintChoice, kPrintNone);
    }
    // A non-none value is planted first, so the frame's close is seen to reset the choice rather
    // than merely leave kPrintNone from the Cancel case above.
    gv.PrintChoice = kPrintDivesList;
    {
        PrintOption dialog;
        dialog.show();
        dialog.close();
        EXPECT_EQ(gv.PrintChoice, kPrintNone);
    }
}

// Replaces the print step for every test so reports run against a RecordingPrinter instead of a
// real device; tests that need the command's own windows empty the step again.
class PrintCommandTest : public MainFrmTest {
protected:
    void SetUp() override
    {
        MainFrmTest::SetUp();
        // The hook captures this fixture, which is why TearDown must empty the step before the
        // fixture is destroyed.
        InstallPrintStep([this](const ReportJob& job) {
            ++steps;
            titles << job.title;
            // With draw false the step is still counted and titled but nothing reaches the
            // printer, which ACancelledPrintStepPrintsAndSaysNothing relies on.
            if (draw)
                DrawReport(printer, job);
        });
    }
    void TearDown() override
    {
        InstallPrintStep({});
        MainFrmTest::TearDown();
    }
    void Print(int choice)
    {
        // The choice goes through the same global the dialog's OK writes, so PrintChosenReport
        // runs as if the dialog had been used.
        gv.PrintChoice = quint8(choice);
        MainFrm().PrintChosenReport();
    }

    RecordingPrinter printer;
    bool draw = true;
    int steps = 0;
    QStringList titles;
};

TEST_F(PrintCommandTest, DivesListAndPersonalPageGoThroughThePrintStep)
{
    ASSERT_TRUE(StartUp());
    // Choice 3 gives the dive listing and 4 the personal page, as the titles checked below show;
    // the printer's ended count rises by one for each.
    Print(3);
    EXPECT_EQ(printer.ended, 1);
    EXPECT_TRUE(printer.Find(gv.DiverName + " - Dive Listing"));
    Print(4);
    EXPECT_EQ(printer.ended, 2);
    EXPECT_TRUE(printer.Find(gv.DiverName + " - Personal Information"));
    // The recorded titles show that the step ran once per report, in call order.
    EXPECT_EQ(titles, (QStringList{gv.DiverName + " - Dive Listing", gv.DiverName + " - Personal Information"}));
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(PrintCommandTest, GaugeSettingsOfAStoredUnitPrintItsLegs)
{
    ASSERT_TRUE(StartUp());
    // Settings and three legs are stored under model 6774 and serial 12345; leg n has heading 90·n
    // and CDT 60·n, so leg 3 gives 270° and 180 s, printed as 00:03:00.
    InsertRow(*gv.DB, "DC_SETTINGS", {{"DCID", 6774}, {"DCSERIALNO", 12345}, {"UNITS", 0}, {"MAXDEPTH", 100}});
    for (int leg = 1; leg <= 3; ++leg)
        InsertRow(*gv.DB, "DC_NAV", {{"DCID", 6774}, {"DCSERIALNO", 12345}, {"LEGNO", leg}, {"HEADING", 90 * leg},
                                     {"CDT", 60 * leg}});
    // The settings report prints the unit selected on the dive computer form, so the form and the
    // selected model and serial are set before the print.
    gv.ActiveFormID = FormCode::DiveComputer;
    gv.SelectedModelID = 6774;
    gv.SelectedSerialNo = 12345;
    Print(5);
    EXPECT_EQ(printer.ended, 1);
    EXPECT_TRUE(printer.Find(" 12345"));
    // A stored MAXDEPTH of 100 with UNITS 0 is printed as 100 FT.
    EXPECT_TRUE(printer.Find("100 FT"));
    EXPECT_TRUE(printer.Find(" 270°"));
    EXPECT_TRUE(printer.Find(" 00:03:00"));
}

TEST_F(PrintCommandTest, ACancelledPrintStepPrintsAndSaysNothing)
{
    ASSERT_TRUE(StartUp());
    draw = false;
    Print(3);
    Print(4);
    EXPECT_EQ(steps, 2);
    // No document reaches the printer when the step draws nothing, and no prompt is raised for it.
    EXPECT_EQ(printer.documents, 0);
    EXPECT_TRUE(dialogs.Prompts().empty());
}

TEST_F(PrintCommandTest, AReportFailingPartWayIsAbortedAndSaysSo)
{
    ASSERT_TRUE(StartUp());
    // An unknown sort column makes the listing's query fail once drawing has begun, so the job is
    // aborted rather than ended.
    gv.SortOrder = "NO_SUCH_COLUMN";
    dialogs.SetFailureHook([](const QString&) {});  // the reason's wording is the database's
    Print(3);
    // Exactly one abort and no end: the failure must not also close the document normally.
    EXPECT_EQ(printer.aborted, 1);
    EXPECT_EQ(printer.ended, 0);
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_TRUE(dialogs.Messages()[0].text.startsWith("Could not print the report.\n"));
    EXPECT_EQ(dialogs.Messages()[0].title, "Print");
    EXPECT_EQ(dialogs.Messages()[0].icon, MsgIcon::Critical);
}

// Cancel on the dives list's progress ends the command: the preview is not shown, and
// a PDF being saved is not written, the file of that name kept as it was.
TEST_F(PrintCommandTest, CancellingTheDivesListShowsAndWritesNothing)
{
    ASSERT_TRUE(StartUp());
    // With the step emptied the command reaches its preview, which the modal runner intercepts and
    // counts.
    InstallPrintStep({});
    int previews = 0;
    InstallModalRunner([&previews](QDialog&) { return ++previews, int(QDialog::Rejected); });
    // The progress of the next report is cancelled in advance, so the first Print stops before any
    // preview.
    CancelTheComingProgress();
    Print(kPrintDivesList);
    EXPECT_EQ(previews, 0);

    // A file already exists under the name the save will ask for, so an interrupted save can be
    // seen to leave it untouched.
    const QString pdf = WriteFile("Reports/List.pdf", "earlier PDF");
    InstallModalRunner([&](QDialog& dialog) {
        ++previews;
        auto* preview = qobject_cast<PrintPreview*>(&dialog);
        if (!preview)
            return ADD_FAILURE() << "not the preview", int(QDialog::Rejected);
        // The save dialog is answered with the existing file's path, and the save's own progress
        // is cancelled in advance.
        dialogs.ExpectSaveFile(pdf);
        CancelTheComingProgress();
        // SaveAsPdf reports the cancelled save as a failure.
        EXPECT_FALSE(preview->SaveAsPdf());
        return int(QDialog::Rejected);
    });
    Print(kPrintDivesList);
    InstallModalRunner({});
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(FileBytes(pdf), "earlier PDF");
    // Hidden files are listed too, so a leftover temporary beside List.pdf would fail the check.
    EXPECT_EQ(QDir(Home() + "/Reports").entryList(QDir::Files | QDir::Hidden), QStringList{"List.pdf"});
    EXPECT_TRUE(dialogs.Messages().empty());
}

// A report stopped by Cancel says so, for nothing else shows that it has ended; one that
// runs to its end shows its preview and says nothing more.
TEST_F(PrintCommandTest, ACancelledReportSaysSo)
{
    ASSERT_TRUE(StartUp());
    // The main frame is shown and active so the cancel notice has a window to be told over.
    ASSERT_TRUE(ShowActive(MainFrm()));
    InstallPrintStep({});
    // The preview is rejected at once; only the first report is cancelled, so only that one may
    // produce a notice.
    InstallModalRunner([](QDialog&) { return int(QDialog::Rejected); });
    ReaderListening reader;
    CancelTheComingProgress();
    Print(kPrintDivesList);
    EXPECT_EQ(reader.Notices(), QStringList{"The report was cancelled."});
    // Notices are cleared so the second, uncancelled report is checked on its own.
    reader.Forget();
    Print(kPrintDivesList);
    InstallModalRunner({});
    EXPECT_EQ(reader.Notices(), QStringList());
}

// However the diver stops the report, the notice is told once, over the window the report
// was asked from, though no window is active yet as the progress window goes.
TEST_F(PrintCommandTest, EveryWayACancelledReportEndsIsTold)
{
    // The coming progress window, shown, is stopped by `stop`; then no window is active,
    // as under a window manager that activates the window beneath a moment later.
    const auto stopShown = [](std::function<void(QProgressDialog&)> stop) {
        // A zero-delay timer fires only once the event loop runs, which is while the report's
        // progress is under way, so the dialog it looks for exists by then.
        QTimer::singleShot(0, qApp, [stop] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<QProgressDialog*>(window); progress && !progress->wasCanceled()) {
                    progress->show();
                    ASSERT_TRUE(ShowActive(*progress));
                    stop(*progress);
                    // Clearing the active window after the stop is the condition the notice must
                    // survive.
                    QApplication::setActiveWindow(nullptr);
                    return;
                }
            ADD_FAILURE() << "no progress window to stop";
        });
    };
    const struct {
        const char* way;
        std::function<void()> stop;
    } cases[] = {
        {"Cancel before the window shows", [] { CancelTheComingProgress(); }},
        {"Escape in the window",
         [&] { stopShown([](QProgressDialog&) { PressKey(Qt::Key_Escape); }); }},
        {"a click on Cancel",
         [&] { stopShown([](QProgressDialog& progress) { progress.findChild<QPushButton*>()->click(); }); }},
        {"the window's close",
         [&] { stopShown([](QProgressDialog& progress) { progress.close(); }); }},
    };
    ASSERT_TRUE(StartUp());
    InstallPrintStep({});
    // Every case cancels, so any preview reaching the runner is a failure.
    InstallModalRunner([](QDialog&) {
        ADD_FAILURE() << "a preview after Cancel";
        return int(QDialog::Rejected);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        // Each case reactivates the main frame and listens afresh, so a notice counts only for its
        // own case.
        ASSERT_TRUE(ShowActive(MainFrm()));
        ReaderListening reader;
        c.stop();
        Print(kPrintDivesList);
        // The count must be exactly one; a second notice from the same cancel would fail too, and
        // the full list is printed for diagnosis.
        EXPECT_EQ(reader.Notices().count("The report was cancelled."), 1) << reader.Notices().join(" | ").toStdString();
    }
    InstallModalRunner({});
}

// The dive details of a dive of several pages tell their progress at each page; Cancel
// there ends the command with no preview.
TEST_F(PrintCommandTest, CancellingTheDiveDetailsShowsNothing)
{
    ASSERT_TRUE(StartUp());
    // The dive with the most DIVEDETAILS rows is taken, so its report spans several pages and
    // reports progress more than once.
    const RowId longest =
        gv.DB->Scalar("Select DIVEID from DIVEDETAILS group by DIVEID order by count(*) desc limit 1").ToLong();
    ASSERT_TRUE(MakeDiveCurrent(longest));
    InstallPrintStep({});
    int previews = 0;
    InstallModalRunner([&previews](QDialog&) { return ++previews, int(QDialog::Rejected); });
    CancelTheComingProgress();
    Print(kPrintDiveDetails);
    EXPECT_EQ(previews, 0);
    // The second print has no cancel pending, so it runs through to exactly one preview.
    Print(kPrintDiveDetails);
    InstallModalRunner({});
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(PrintCommandTest, SampleLogDivesListToPdfHoldsEveryDivesDateAndLocation)
{
    ASSERT_TRUE(StartUp());
    gv.DiverName = gv.DB->Scalar("Select NAME from USERINFO where USERTYPE = 1").ToString();  // as the diver's form does
    ASSERT_FALSE(gv.DiverName.isEmpty());
    const QString pdf = Home() + "/Sample.pdf";
    // The step writes the report to a PDF instead of the recording printer; an error from SavePdf
    // is not checked here, since the text checks below fail if no file was written.
    InstallPrintStep([&pdf](const ReportJob& job) {
        QString error;
        SavePdf(pdf, job.title, [&job](Printer& p) { return DrawReport(p, job); }, &error);
    });
    Print(3);
    QProcess process;
    // pdftotext with -layout writes the PDF's text to standard output ("-") for the searches
    // below.
    process.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    // Empty output is taken as the tool being absent rather than as an empty report.
    ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils) is needed";
    EXPECT_TRUE(text.contains(gv.DiverName + " - Dive Listing")) << text.left(300).toStdString();
    auto rows = gv.DB->OpenRecordset(
        "Select DIVEDATE, LOCATIONNAME from DIVEDATA left join LOCATIONS on DIVEDATA.LOCID = LOCATIONS.LOCID");
    int dives = 0;
    for (; !rows->EOF(); rows->MoveNext(), ++dives) {
        EXPECT_TRUE(text.contains(FormatDBDate(rows->Field("DIVEDATE").ToString())));
        const QString location = rows->Field("LOCATIONNAME").ToString();
        // Only the first ten characters of a location are sought; a dive without a location is not
        // checked for one.
        EXPECT_TRUE(location.isEmpty() || text.contains(location.left(10))) << location.toStdString();
    }
    // At least one dive must exist, or the loop above would check nothing.
    EXPECT_GT(dives, 0);
}

} // namespace
} // namespace kvl::test

namespace kvl::test {
namespace {

TEST_F(PrintCommandTest, ManualDivesLogbookPageNeedsItsSetPointsBeforeThePrintStep)
{
    ASSERT_TRUE(StartUp());
    ASSERT_EQ(gv.rsDiveData->Field("DATATYPE").ToLong(), 0) << "the sample log's current dive is a manual one";
    const db::Value diveId = gv.rsDiveData->Field("DIVEID");
    // With the current manual dive's settings rows deleted, the command must stop after its two
    // messages, before the print step.
    gv.DB->Execute("Delete from DIVE_DC_SETTINGS where DIVEID = ? ;", {diveId});
    dialogs.ExpectMsg("There will be no graph printing for Manual Entry Dive.")
        .ExpectMsg("User-defined set points data are missing. Could not print.");
    Print(1);
    EXPECT_EQ(steps, 0);

    // A settings row holding only DIVEID is enough for printing to go on; only the no-graph
    // message is then expected.
    InsertRow(*gv.DB, "DIVE_DC_SETTINGS", {{"DIVEID", diveId}});
    dialogs.ExpectMsg("There will be no graph printing for Manual Entry Dive.");
    Print(1);
    EXPECT_EQ(titles, QStringList{gv.DiverName + " - Logbook"});
    EXPECT_EQ(printer.ended, 1);
    EXPECT_TRUE(printer.Find("DIVE DATA"));
    for (const RecordedLine& l : printer.lines)
        EXPECT_NE(l.width, 6) << "no curve for a manual dive";
}

} // namespace
} // namespace kvl::test
