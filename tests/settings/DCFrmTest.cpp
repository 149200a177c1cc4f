// The settings form over a fresh log: what it shows for a row, how its controls
// react, the legs editor and the save into the edited set.
#include "platform/widgets/Captions.h"
#include "platform/widgets/CheckList.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/FieldBoxes.h"
#include "platform/widgets/MaskedEdit.h"
#include "platform/widgets/SmartToolBar.h"
#include "settings/DCFrm.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "shell/core/LogStore.h"
#include "shell/core/Lookups.h"
#include "tests/support/Keys.h"
#include "tests/support/KvlTest.h"
#include "tests/support/LogFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDate>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>

#include <tuple>

namespace kvl::test {
namespace {

using settings::OptionPair;

// Each test gets a fresh log opened into gv.DB, with "QX07" registered as the last model. The
// helpers insert unit rows and nav legs for kServedModel and read back the edited row the form
// saves into.
class DCFrmTest : public KvlTest {
protected:
    void SetUp() override
    {
        KvlTest::SetUp();
        // Globals are reset before the log is opened, so a previous test's selection or open
        // database cannot leak into this one.
        gv = Global_Vars{};
        const QString path = Home() + "/log.dlg";
        // A fatal failure here keeps the test body from running against a log that was never
        // created.
        ASSERT_TRUE(MakeFreshLog(path));
        gv.DB = db::Database::Open(path);
        // The tests below expect DC_InitDC to come up on this model name: gv.ModelName and
        // gv.SelectedModel read "QX07".
        gv.RegLastModel = "QX07";
    }
    void TearDown() override
    {
        // Deletes the form that DCFrm::Instance() handed out, before the globals it reads are
        // reset.
        delete &DCFrm::Instance();
        gv = Global_Vars{};
        KvlTest::TearDown();
    }
    DCFrm& Frm() { return DCFrm::Instance(); }
    // FIRMWAREREV is set to the serial's digits, so a test can tell from FirmWareTxt which unit's
    // row is on show. Extra columns are appended after the three key columns.
    void AddUnit(qint32 serial, const Columns& columns = {})
    {
        Columns all = {{"DCID", kServedModel}, {"DCSERIALNO", serial}, {"FIRMWAREREV", QString::number(serial)}};
        all.insert(all.end(), columns.begin(), columns.end());
        InsertRow(*gv.DB, "DC_SETTINGS", all);
    }
    // Legs are numbered from 1. Leg n gets heading 10·n and CDT 60·n, with AUDIBLEALARM -1. For
    // example, two legs give headings 10 and 20, which the leg-entry cases below start from.
    void AddLegs(qint32 serial, int count)
    {
        for (int leg = 1; leg <= count; ++leg)
            InsertRow(*gv.DB, "DC_NAV", {{"DCID", kServedModel}, {"DCSERIALNO", serial}, {"LEGNO", leg},
                                         {"HEADING", 10 * leg}, {"CDT", 60 * leg}, {"AUDIBLEALARM", -1}});
    }
    // The edited row is DCID 6774 with serial -1. After SaveSettings it holds exactly one row, so
    // this reads the one value a save wrote, or NULL if nothing was saved.
    db::Value Edited(const QString& column)
    {
        return gv.DB->Scalar("Select " + column + " from DC_SETTINGS where DCID = 6774 and DCSERIALNO = -1");
    }
    // Returns any single scalar as a long. It is also used below to read one leg's alarm value,
    // not only counts.
    qint64 Count(const QString& sql) { return gv.DB->Scalar(sql).ToLong(); }
    bool Box0(OptionPair pair) { return Frm().Pair(pair).Box0Ticked(); }
    // Fills the leg bar's three entries and then presses the named button, the same order a user
    // follows.
    void Legs(const QString& leg, const QString& heading, const QString& cdt, const QString& button)
    {
        Frm().Cmd->Items("Leg").SetText(leg);
        Frm().Cmd->Items("Heading").SetText(heading);
        Frm().Cmd->Items("CDT").SetText(cdt);
        Frm().Cmd_ItemClick(button);
    }
    QString DateItem() { return Frm().lst2->Items("Date").Value(); }
};

// With no serial chosen, the combo lists units smallest serial first and shows the first one.
// 1207's MAXDEPTH 130 with UNITS 1 appears as "39 M", while 3310 without UNITS shows feet.
TEST_F(DCFrmTest, ShowsTheSmallestUnitOrTheChosenOne)
{
    AddUnit(3310, {{"MAXDEPTH", 23}});
    AddUnit(1207, {{"MAXDEPTH", 130}, {"UNITS", 1}});
    Frm().DC_InitDC();
    EXPECT_EQ(gv.ModelName, "QX07");
    EXPECT_EQ(gv.SelectedModelID, kServedModel);
    ASSERT_EQ(Frm().Serial_Combo->count(), 2);
    EXPECT_EQ(Frm().Serial_Combo->itemText(0), "1207");
    EXPECT_EQ(Frm().Serial_Combo->Text(), "1207");
    EXPECT_EQ(gv.SelectedSerialNo, 1207);
    EXPECT_EQ(Frm().FirmWareTxt->text(), "1207");
    EXPECT_EQ(Frm().MaxDepthOpt->Text(), "39 M");

    // Choosing a unit goes through the global. DC_InitAll then reloads the form for it, including
    // the feet sample-rate list whose item 4 reads "2  FT".
    gv.SelectedSerialNo = 3310;
    Frm().DC_InitAll();
    EXPECT_EQ(Frm().Serial_Combo->Text(), "3310");
    EXPECT_EQ(Frm().MaxDepthOpt->Text(), "23 FT");
    EXPECT_EQ(Frm().SampleRateOpt->itemText(4), "2  FT");
}

// With no unit rows, the serial stays 0 and the model's factory row is shown (130 FT, PO2 1.40,
// EDT 1:00). The grid meanwhile lists the legs stored under serial -1.
TEST_F(DCFrmTest, AModelWithoutUnitsShowsItsFactoryRowAndTheEditedLegs)
{
    AddLegs(-1, 2);
    Frm().DC_InitDC();
    EXPECT_EQ(gv.SelectedSerialNo, 0);
    EXPECT_EQ(Frm().MaxDepthOpt->Text(), "130 FT");
    EXPECT_EQ(Frm().MaxPO2Opt->Text(), "1.40");
    EXPECT_EQ(Frm().EDTOpt[0]->Text(), "1");
    EXPECT_EQ(Frm().EDTOpt[1]->Text(), "00");
    EXPECT_EQ(Frm().Grid->Rows(), 2) << "the legs a write would send";
    EXPECT_EQ(Frm().NavLegCount, 2);

    // Once the factory row is gone, GetDefaultSetting has nothing to load and warns instead.
    gv.DB->Execute("Delete from DC_SETTINGS where DCSERIALNO = 0");
    dialogs.ExpectMsg("Manufacturer setting is not available for this PDC.");
    Frm().GetDefaultSetting();
    EXPECT_EQ(dialogs.Messages().back().title, "Warning");
    EXPECT_EQ(dialogs.Messages().back().icon, MsgIcon::Exclamation);
}

// MAXDEPTH 500 and DIVESAMPLE 9 match no list entry, so both lists are left unselected. A NULL PO2
// shows "1.20", and an HOUR of 7 still ticks the first Hour box.
TEST_F(DCFrmTest, OddRowsOpenWithoutAnError)
{
    gv.DB->Execute("Insert into DC_SETTINGS (DCID, DCSERIALNO, MAXDEPTH, DIVESAMPLE, EDT, PO2, UNITS, HOUR) "
                   "values (6774, 55, 500, 9, NULL, NULL, NULL, 7)");
    Frm().DC_InitDC();
    EXPECT_EQ(Frm().MaxDepthOpt->ListIndex(), -1);
    EXPECT_EQ(Frm().SampleRateOpt->ListIndex(), -1);
    EXPECT_EQ(Frm().MaxPO2Opt->Text(), "1.20");
    EXPECT_TRUE(Box0(OptionPair::Hour));
}

// A reader reads an option box by a caption tied to it, when it has one: each box of
// every option pair is read with its own option ("Hour Format 12"), never by the row's
// caption alone.
TEST_F(DCFrmTest, EachOptionBoxIsReadWithItsOwnOption)
{
    // Walks every OptionPair by its index, from 0 up to OptionPairCount - 1.
    for (int pair = 0; pair < settings::OptionPairCount; ++pair) {
        const SettingsOptionPair& options = Frm().Pair(static_cast<OptionPair>(pair));
        for (QCheckBox* box : options.box) {
            SCOPED_TRACE(box->objectName().toStdString());
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
            ASSERT_NE(face, nullptr);
            // A QLabel tied to the box would give the box the row caption as its name, so no label
            // relation may come from a QLabel.
            for (const auto& [labeller, relation] : face->relations(QAccessible::Label))
                EXPECT_EQ(qobject_cast<QLabel*>(labeller->object()), nullptr) << labeller->text(QAccessible::Name).toStdString();
            const QString name = face->text(QAccessible::Name);
            // The name must start with the row caption and end with a space and the box's own
            // text, e.g. "Hour Format 12".
            EXPECT_TRUE(name.startsWith(NameOfCaption(options.label->text()))) << name.toStdString();
            EXPECT_TRUE(name.endsWith(' ' + box->text())) << name.toStdString();
        }
    }
}

// Every listed column of the shown unit must reach the edited row unchanged.
TEST_F(DCFrmTest, AShownUnitSavedComesBackInTheEditedRow)
{
    AddUnit(1207, {{"UNITS", 1}, {"WATER", 1}, {"HOUR", 1}, {"AUDIBLEALARM", 1}, {"FO2", 1}, {"CHRONO", 1},
                   {"CHRONO_ASCENT_ON_OFF", 1}, {"NAVDIVE", 1}, {"NAVBACKLIGHT", 1}, {"ALTTIME", 0},
                   {"MAXDEPTH", 90}, {"EDT", 245}, {"DTR", 12}, {"PO2", 150}, {"BACKLIGHT", 2}, {"DIVESAMPLE", 6}});
    Frm().DC_InitDC();
    ASSERT_TRUE(Frm().SaveSettings());
    for (const char* column : {"UNITS", "WATER", "HOUR", "AUDIBLEALARM", "FO2", "CHRONO", "CHRONO_ASCENT_ON_OFF",
                               "NAVDIVE", "NAVBACKLIGHT", "ALTTIME", "MAXDEPTH", "EDT", "DTR", "PO2", "BACKLIGHT",
                               "DIVESAMPLE"}) {
        EXPECT_EQ(Edited(column).ToLong(),
                  gv.DB->Scalar(QString("Select %1 from DC_SETTINGS where DCSERIALNO = 1207").arg(column)).ToLong())
            << column;
    }
    // A second save still leaves one edited row, so saving replaces that row rather than adding
    // another.
    ASSERT_TRUE(Frm().SaveSettings());
    EXPECT_EQ(Count("Select count(*) from DC_SETTINGS where DCSERIALNO = -1"), 1);
}

// Ticking chrono clears ascent, and ticking ascent moves chrono to its second box.
TEST_F(DCFrmTest, AscentAndChronoAreNeverBothOnAndTheirSwitchDisablesBoth)
{
    Frm().DC_InitDC();   // factory row: chrono off
    EXPECT_TRUE(Box0(OptionPair::ASC));
    Frm().CHRONO_Opt->box[0]->click();
    EXPECT_TRUE(Box0(OptionPair::CHRONO));
    EXPECT_FALSE(Box0(OptionPair::ASC));
    Frm().ASC_Opt->box[0]->click();
    EXPECT_TRUE(Box0(OptionPair::ASC));
    EXPECT_FALSE(Frm().CHRONO_Opt->Ticked(0));
    EXPECT_TRUE(Frm().CHRONO_Opt->Ticked(1));

    // The second box of the chrono/ascent switch disables ascent's first box and chrono's second.
    // It leaves their ticks as they were, and the first box enables them again.
    Frm().CHRONOASCENT_Opt->box[1]->click();
    EXPECT_FALSE(Frm().ASC_Opt->box[0]->isEnabled());
    EXPECT_FALSE(Frm().CHRONO_Opt->box[1]->isEnabled());
    EXPECT_TRUE(Box0(OptionPair::ASC)) << "the ticks stay";
    Frm().CHRONOASCENT_Opt->box[0]->click();
    EXPECT_TRUE(Frm().CHRONO_Opt->box[0]->isEnabled());
}

// Setting a box from code can leave both boxes of a pair clear. A click applies the pair rule, and
// clicking the ticked box again moves the tick to the other box, so a click never leaves the pair
// empty.
TEST_F(DCFrmTest, MouseReleasePairsFollowTheUserOnlyAndStayExclusive)
{
    Frm().DC_InitDC();
    Frm().Water_Opt->box[0]->setChecked(false);   // by code: no pair rule
    EXPECT_FALSE(Frm().Water_Opt->Ticked(0));
    EXPECT_FALSE(Frm().Water_Opt->Ticked(1));
    Frm().Water_Opt->box[1]->click();              // the user's own click (mouse or key)
    EXPECT_TRUE(Frm().Water_Opt->Ticked(1));
    EXPECT_FALSE(Frm().Water_Opt->Ticked(0));
    Frm().Water_Opt->box[1]->click();
    EXPECT_TRUE(Frm().Water_Opt->Ticked(0));
}

TEST_F(DCFrmTest, PicksStoreTheirValuesAndTheElapsedTimeKeepsItsLimits)
{
    Frm().DC_InitDC();
    struct Pick {
        int position, feet;
    };
    // List positions 2, 3 and 40 store 26, 30 and 400 feet.
    for (const Pick& p : {Pick{2, 26}, Pick{3, 30}, Pick{40, 400}}) {
        Frm().MaxDepthOpt->SetListIndex(p.position);
        Frm().MaxDepthOpt_Click();
        EXPECT_EQ(Frm().FormSettings.MAXDEPTH, p.feet);
    }
    Frm().MaxPO2Opt->SetText("1.40");
    Frm().MaxPO2Opt_Click();
    EXPECT_EQ(Frm().FormSettings.PO2, 140);

    // 9:30 is cut back to 9:00 and stored as 900, while 0:05 is raised to 0:10 and stored as 10.
    // Both fit hours × 100 + minutes, the same reading as EDT 245 for 2:45.
    Frm().EDTOpt[0]->SetText("9");
    Frm().EDTOpt[1]->SetText("30");
    Frm().EDTOpt_Click();
    EXPECT_EQ(Frm().EDTOpt[1]->Text(), "00");
    EXPECT_EQ(Frm().FormSettings.EDT, 900);
    Frm().EDTOpt[0]->SetText("0");
    Frm().EDTOpt[1]->SetText("05");
    Frm().EDTOpt_LostFocus();
    EXPECT_EQ(Frm().EDTOpt[1]->Text(), "10");
    ASSERT_TRUE(Frm().SaveSettings());
    EXPECT_EQ(Edited("EDT").ToLong(), 10);
    EXPECT_EQ(Edited("PO2").ToLong(), 140);
    EXPECT_EQ(Edited("MAXDEPTH").ToLong(), 400);
}

// The metric switch refills the lists in metres and keeps the same pick: 130 ft becomes "39 M". It
// also resets the date to today, written day first. The saved MAXDEPTH is still 130, so depths are
// stored in feet whichever units are shown.
TEST_F(DCFrmTest, SwitchingToMetricRefillsTheListsAndResetsTheDate)
{
    Frm().DC_InitDC();   // 130 feet
    Frm().lst2->Items("Date").SetValue("12/25/2008");
    Frm().Unit_Opt->box[1]->click();
    EXPECT_EQ(Frm().MaxDepthOpt->itemText(0), "6 M");
    EXPECT_EQ(Frm().MaxDepthOpt->Text(), "39 M");
    EXPECT_EQ(Frm().SampleRateOpt->itemText(6), "3.0 M");
    EXPECT_EQ(DateItem(), QDate::currentDate().toString("dd/MM/yyyy"));
    ASSERT_TRUE(Frm().SaveSettings());
    EXPECT_EQ(Edited("UNITS").ToLong(), 1);
    EXPECT_EQ(Edited("MAXDEPTH").ToLong(), 130);
}

// Check1 shows the date and time group. Time_Opt ticked disables the typed time, AM/PM is shown
// only for the 12-hour clock, and clearing Check1 hides the group again.
TEST_F(DCFrmTest, TheDateAndTimeGroupShowsOnlyWhenTheClockIsToBeSet)
{
    Frm().DC_InitDC();
    Frm().TimeSettingsOFF();
    Frm().Check1->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{Frm().lst2, Frm().TimeTxt, Frm().AMPM_Opt, Frm().Time_Opt})
        EXPECT_FALSE(w->isHidden());
    EXPECT_TRUE(Frm().Time_Opt->isChecked());
    EXPECT_FALSE(Frm().TimeTxt->isEnabled());
    Frm().Time_Opt->setChecked(false);
    EXPECT_TRUE(Frm().TimeTxt->isEnabled());
    EXPECT_TRUE(Frm().AMPM_Opt->isHidden() == !Frm().Hour_Opt->Box0Ticked());
    Frm().Check1->setChecked(false);
    EXPECT_TRUE(Frm().TimeTxt->isHidden());
    EXPECT_FALSE(Frm().Time_Opt->isEnabled());
}

TEST_F(DCFrmTest, ABadTimeIsRefusedAndReplaced)
{
    Frm().DC_InitDC();   // factory row: 12-hour clock
    ASSERT_TRUE(Frm().Hour_Opt->Box0Ticked());
    struct Case {
        const char* typed;
        const char* message;
    };
    // Under the 12-hour clock each bad time is reported and replaced by "01:00". The last case
    // leaves a mask placeholder in the hour.
    for (const Case& c : {Case{"13:30", "Invalid time. Please enter value 00-12 for hour."},
                          Case{"10:75", "Invalid time. Please enter value 00-59 for minute."},
                          Case{"1_:30", "Invalid time. Please enter time as hh:mm."}}) {
        Frm().TimeTxt->SetText(c.typed);
        dialogs.ExpectMsg(c.message);
        Frm().TimeTxt_LostFocus();
        EXPECT_EQ(Frm().TimeTxt->Text(), "01:00") << c.typed;
    }
    Frm().Hour_Opt->box[1]->click();
    Frm().TimeTxt->SetText("13:30");
    Frm().TimeTxt_LostFocus();
    EXPECT_EQ(Frm().TimeTxt->Text(), "13:30");

    // Switching back to 12-hour leaves "13:30" in the box. SaveSettings checks it again, reports
    // the hour and writes no row.
    Frm().Hour_Opt->box[0]->click();
    dialogs.ExpectMsg("Invalid time. Please enter value 00-12 for hour.");
    EXPECT_FALSE(Frm().SaveSettings());
    EXPECT_TRUE(Edited("MAXDEPTH").IsNull()) << "nothing saved";
}

// A drop that makes a time the box would refuse on leaving is turned away, so a moved
// text stays where it came from; a time the box keeps is taken.
TEST_F(DCFrmTest, TheTimeBoxTurnsAwayADropThatMakesABadTime)
{
    Frm().DC_InitDC();   // factory row: 12-hour clock
    Frm().Check1->setChecked(true);   // the clock is set by hand
    Frm().Time_Opt->setChecked(false);
    Frm().show();
    MaskedEdit& time = *Frm().TimeTxt;
    // Each case drops text at the box's left edge. "13" and "75" would leave a time the box
    // refuses, while "1130" gives 11:30, which it keeps.
    for (const auto& [dropped, taken, after] : {std::tuple{"13", false, "01:00"}, std::tuple{"75", false, "01:00"},
                                                std::tuple{"1130", true, "11:30"}}) {
        SCOPED_TRACE(dropped);
        time.SetText("01:00");
        QMimeData dragged;
        dragged.setText(dropped);
        const QPoint start(2, time.height() / 2);
        QDragEnterEvent enter(start, Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&time, &enter);
        QDropEvent drop(start, Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&time, &drop);
        // For a Qt::MoveAction an accepted drop tells the source to remove the text, so a refused
        // drop must stay unaccepted.
        EXPECT_EQ(drop.isAccepted(), taken) << "an accepted move takes the text from where it came";
        EXPECT_EQ(time.Text(), after);
    }
}

// In metric mode "04/06/2009" is read as 4 June. It is stored month first as "06/04/09", and 09:30
// PM becomes "21:30".
TEST_F(DCFrmTest, TheClockIsSetFromTheTypedDateMonthFirst)
{
    Frm().DC_InitDC();
    Frm().Unit_Opt->box[1]->click();   // metric: the date reads day first
    Frm().Check1->setChecked(true);
    Frm().Time_Opt->setChecked(false);
    ASSERT_TRUE(Frm().Hour_Opt->Box0Ticked());   // the factory row's 12-hour clock
    Frm().lst2->Items("Date").SetValue("04/06/2009");
    Frm().TimeTxt->SetText("09:30");
    Frm().AMPM_Opt->SetText("PM");
    ASSERT_TRUE(Frm().SaveSettings());
    EXPECT_EQ(gv.DCDateText, "06/04/09");
    EXPECT_EQ(gv.DCTimeText, "21:30");
    EXPECT_EQ(Edited("SYSTEMCLOCK").ToLong(), 1);

    // 31 February is refused with a critical message, and the date from the earlier save is kept.
    Frm().lst2->Items("Date").SetValue("31/02/2009");
    dialogs.ExpectMsg("Invalid date. Please enter date as dd/mm/yyyy.");
    EXPECT_FALSE(Frm().SaveSettings());
    EXPECT_EQ(dialogs.Messages().back().icon, MsgIcon::Critical);
    EXPECT_EQ(gv.DCDateText, "06/04/09") << "the earlier date stays";

    // With Time_Opt ticked, the typed date is ignored and today's date is used, month first.
    Frm().Time_Opt->setChecked(true);
    ASSERT_TRUE(Frm().SaveSettings());
    EXPECT_EQ(gv.DCDateText, QDate::currentDate().toString("MM/dd/yy"));
}

// Picking a model drops the chosen serial: the unknown 99 gives way to the smallest unit, 1207.
// The model is also stored under "LastModel" in the settings.
TEST_F(DCFrmTest, PickingAModelForgetsTheUnitAndRemembersTheModel)
{
    AddUnit(1207);
    gv.SelectedSerialNo = 1207;
    Frm().DC_InitDC();
    gv.SelectedSerialNo = 99;
    Frm().Model_Combo_Click();
    EXPECT_EQ(gv.SelectedSerialNo, 1207) << "the unit list was rebuilt from none";
    EXPECT_EQ(gv.SelectedModel, "QX07");
    EXPECT_EQ(ReadKvlSetting("LastModel"), "QX07");
}

// Letters in the leg bar's number entries are refused key by key, and a button then
// writes nothing: an entry left empty is never taken for leg 0 or north.
TEST_F(DCFrmTest, LettersInTheLegEntriesChangeNoLeg)
{
    struct Case {
        const char* leg;       // typed key by key when `entry` is "Leg", else set
        const char* heading;   // likewise for "Heading"
        const char* entry;
        const char* shown;     // the typed entry's text
        const char* message;   // "" for none
        const char* headings;  // of legs 1 and 2 afterwards
    } const cases[] = {
        {"1", "north", "Heading", "", "Invalid heading. Please enter heading from 0 to 360.", "10° 20°"},
        {"one", "90", "Leg", "", "Invalid leg number. Please enter leg number from 1 to 99.", "10° 20°"},
        {"1", "n9o0", "Heading", "90", "", "90° 20°"},
        {"2x", "45", "Leg", "2", "", "90° 45°"},
    };
    AddUnit(3310);
    AddLegs(3310, 2);
    Frm().DC_InitDC();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.leg) + " " + c.heading);
        // Only the entry named by `entry` is typed key by key. It starts empty and the other entry
        // is set directly, with a valid CDT, so the typed keys alone decide the outcome.
        const bool typedLeg = QString(c.entry) == "Leg";
        Frm().Cmd->Items("Leg").SetText(typedLeg ? "" : c.leg);
        Frm().Cmd->Items("Heading").SetText(typedLeg ? c.heading : "");
        Frm().Cmd->Items("CDT").SetText("0:01:00");
        // "n9o0" leaves "90" and "2x" leaves "2". The cases run in order, so leg 1's heading of
        // 90° from the third case is still there in the fourth.
        KeyIn(*Frm().Cmd->TextEntryBox(c.entry), typedLeg ? c.leg : c.heading);
        EXPECT_EQ(Frm().Cmd->Items(c.entry).Text(), c.shown);
        if (*c.message)
            dialogs.ExpectMsg(c.message);
        Frm().Cmd_ItemClick("Update");
        // fromUtf8 is needed because the expected text carries the degree sign.
        EXPECT_EQ(Frm().Grid->Cell(0, "HEADING") + " " + Frm().Grid->Cell(1, "HEADING"), QString::fromUtf8(c.headings));
    }
}

// The unit's four legs replace the seven stored under -1 in the grid.
TEST_F(DCFrmTest, LegsAreEditedAndTheirAlarmsSaved)
{
    AddUnit(3310);
    AddLegs(3310, 4);
    AddLegs(-1, 7);
    Frm().DC_InitDC();
    ASSERT_EQ(Frm().Grid->Rows(), 4) << "the unit's legs became the edited legs";
    EXPECT_EQ(Frm().Grid->Cell(0, "HEADING"), QString("10\u00B0"));
    EXPECT_EQ(Frm().Grid->Cell(0, "audible alarm"), "-1");

    // An Add with no leg number appends leg 5 at row 4 and writes "1:30:00" in full as "01:30:00".
    Legs("", "90", "1:30:00", "Add");
    EXPECT_EQ(Frm().NavLegCount, 5);
    EXPECT_EQ(Frm().Grid->Row(), 4);
    EXPECT_EQ(Frm().Grid->Cell("Count Down Time"), "01:30:00");
    EXPECT_EQ(Frm().Cmd->Items("Heading").Text(), "") << "entries cleared";

    // Inserting at leg 2 selects row 1. Deleting leg 1 later brings the count back from 6 to 5.
    Legs("2", "45", "0:00:00", "Insert");
    EXPECT_EQ(Frm().Grid->Row(), 1);
    EXPECT_EQ(Frm().Grid->Cell("LEG #"), "2");
    EXPECT_EQ(Frm().Grid->Cell("Count Down Time"), "00:00:00");

    dialogs.ExpectMsg("Leg number does not exist.");
    Legs("9", "", "", "Delete");
    EXPECT_EQ(Frm().Cmd->Items("Leg").Text(), "9") << "the entries keep what was typed";
    dialogs.ExpectMsg("Invalid heading. Please enter heading from 0 to 360.");
    Legs("1", "361", "0:01:00", "Update");
    EXPECT_EQ(dialogs.Messages().back().title, "Navigation Leg Setting");
    Legs("1", "", "", "Delete");
    EXPECT_EQ(Frm().NavLegCount, 5);
    EXPECT_EQ(Frm().Grid->Row(), 0);

    // Saving copies the alarms into the -1 legs and leaves the unit's own legs untouched.
    Frm().Grid->SetCell(0, "Light Alarm", "-1");
    Frm().Grid->SetCell(1, "Audible Alarm", "0");
    ASSERT_TRUE(Frm().SaveSettings());
    EXPECT_EQ(Count("Select LIGHTALARM from DC_NAV where DCSERIALNO = -1 and LEGNO = 1"), -1);
    EXPECT_EQ(Count("Select AUDIBLEALARM from DC_NAV where DCSERIALNO = -1 and LEGNO = 2"), 0);
    EXPECT_EQ(Count("Select count(*) from DC_NAV where DCSERIALNO = 3310"), 4) << "the unit's own legs stay";
}

TEST_F(DCFrmTest, AFailedAlarmUpdateSavesNothing)
{
    AddUnit(3310);
    AddLegs(3310, 2);
    Frm().DC_InitDC();
    // The trigger is created after loading, so only the save's update of leg 2 is aborted. Leg 1's
    // new light alarm and the settings row must be rolled back with it.
    gv.DB->Execute("CREATE TRIGGER no_alarm BEFORE UPDATE ON DC_NAV WHEN NEW.LEGNO = 2 "
                   "BEGIN SELECT RAISE(ABORT, 'locked'); END");
    Frm().Grid->SetCell(0, "Light Alarm", "-1");
    dialogs.ExpectMsg("Error Updating NAV alarm.");
    EXPECT_FALSE(Frm().SaveSettings());
    EXPECT_TRUE(Edited("MAXDEPTH").IsNull());
    EXPECT_EQ(Count("Select LIGHTALARM from DC_NAV where DCSERIALNO = -1 and LEGNO = 1"), 0);
}

TEST_F(DCFrmTest, AnEmptyModelListAndAFailedSaveAreReported)
{
    // With no models at all, DC_InitDC warns and leaves the model combo empty.
    gv.DB->Execute("Delete from DC_PROPERTIES");
    dialogs.ExpectMsg("Radarar Edeze list is empty.");
    Frm().DC_InitDC();
    EXPECT_EQ(dialogs.Messages().back().title, "Warning");
    EXPECT_EQ(dialogs.Messages().back().icon, MsgIcon::Exclamation);
    EXPECT_EQ(Frm().Model_Combo->count(), 0);

    // The model id and a valid time are set by hand so the save gets as far as the insert, which
    // the trigger then aborts.
    gv.SelectedModelID = kServedModel;
    Frm().TimeTxt->SetText("01:00");
    gv.DB->Execute("CREATE TRIGGER no_row BEFORE INSERT ON DC_SETTINGS BEGIN SELECT RAISE(ABORT, 'full'); END");
    dialogs.ExpectMsg("Could not save the dive computer settings.");
    EXPECT_FALSE(Frm().SaveSettings());
    EXPECT_EQ(dialogs.Messages().back().title, "Error");
    EXPECT_EQ(dialogs.Messages().back().icon, MsgIcon::Critical);
}

// On a log that takes no writes the road's own message names the log's refusal beneath.
TEST_F(DCFrmTest, ASaveOnALogThatTakesNoWritesNamesItsCause)
{
    gv.SelectedModelID = kServedModel;
    Frm().TimeTxt->SetText("01:00");
    // Every write is refused with the damaged-log text. The save's message must append that text
    // on a new line after its own.
    gv.DB->GuardWrites([](db::Database& log) { throw db::WriteRefused(DamagedLogText(log.Path())); });
    dialogs.ExpectMsg("Could not save the dive computer settings.\n" + DamagedLogText(gv.DB->Path()));
    EXPECT_FALSE(Frm().SaveSettings());
}

} // namespace
} // namespace kvl::test
