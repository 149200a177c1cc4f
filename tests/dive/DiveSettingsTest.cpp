/*
 * Checks how a dive's settings row, holding units and hour clock, turns into the unit flags and
 * the properties grid, and how choosing a value there writes the row back and shows the dive
 * again. It also checks how a model name typed by hand is checked and stored. Each test adds a
 * dive with AddDive, shows it, and then acts through the grid or the fixture's helpers. The
 * helpers read a settings column, add a model row straight into DC_PROPERTIES, or save a model the
 * way the record does.
 */
#include "tests/dive/DiveFormTest.h"

#include "dive/core/DiveSettings.h"
#include "shell/core/Units.h"

namespace kvl::test {
namespace {

class DiveSettingsTest : public DiveFormTest {
protected:
    // Only the column name is pasted into the statement, so it must be a plain column; the dive id
    // is bound as a parameter.
    db::Value Setting(qint64 diveId, const QString& column)
    {
        return gv.DB->Scalar("Select " + column + " from DIVE_DC_SETTINGS where DIVEID = ?", {diveId});
    }
    // Goes around CheckDCModel, so a test can take model ids before a save picks one.
    void AddModel(qint64 id, const QString& name)
    {
        gv.DB->Execute("Insert into DC_PROPERTIES (MODELID, MODELNAME) values (?, ?)", {id, name});
    }
    // A typed model checked and then saved, as the record does: false when refused.
    bool SaveModel(const QString& name)
    {
        // When CheckDCModel refuses, nothing is added and MODELID keeps whatever it held, which
        // the full-table case below relies on.
        const std::optional<DCModel> model = CheckDCModel(name);
        if (!model)
            return false;
        AddDCModel(*model);
        gv.CurrentDive.MODELID = model->id;
        return true;
    }
};

TEST_F(DiveSettingsTest, DownloadedDiveSetsTheFlagsFromItsRow)
{
    // The row's values are the reverse of the flags: UNITS 1 gives UnitSystem 0, and HOUR 0 gives
    // UnitTime 1.
    const qint64 id = AddDive(ManualDive({{"DATATYPE", 1}}), 1, 0);   // metric, 12-hour clock
    Show(id);
    EXPECT_EQ(form->Properties().ValueText("Units"), "Metric");
    EXPECT_EQ(form->Properties().ValueText("Time"), "12");
    EXPECT_EQ(gv.UnitSystem, 0);
    EXPECT_EQ(gv.UnitDate, 0);
    EXPECT_EQ(gv.UnitTime, 1);
}

TEST_F(DiveSettingsTest, GridShowsAgainForADiveWithSettingsAfterOneWithout)
{
    // The last argument leaves out the settings row, so showing this dive raises the message
    // expected next.
    const qint64 without = AddDive(ManualDive(), 1, 1, false);
    const qint64 with = AddDive(ManualDive({{"LIFETIMEDIVENO", 2}}), 1, 1);
    dialogs.ExpectMsg("Error loading settings.\nDive #1 has no settings row; it is shown without its settings.");
    Show(without);
    EXPECT_TRUE(form->Properties().isHidden());
    Show(with);
    EXPECT_FALSE(form->Properties().isHidden());
    EXPECT_EQ(form->Properties().Keys(), QStringList({"Group1", "Units", "Time"}));
}

TEST_F(DiveSettingsTest, NullUnitsAndHourKeepTheCurrentFlags)
{
    gv.UnitSystem = 0;
    gv.UnitTime = 0;
    // Null units and hour in the dive's own row.
    const qint64 id = AddDive(ManualDive(), db::Value(), db::Value());
    // The units row of the template says imperial; the dive's row says nothing.
    gv.DB->Execute("Update UNITS_OF_MEASUREMENT set DEPTH = 0, PRESSURE = 0, WEIGHT = 0, TEMP = 0, TIME = 0, "
                   "DATE = 0, CYLINDER = 0");
    // The flags are read from the changed template and UnitSystem is then set back to 0. The
    // checks below can then tell the current flags being kept apart from the template being read.
    InitUnitFlags();
    gv.UnitSystem = 0;
    Show(id);
    EXPECT_EQ(gv.UnitSystem, 0);
    EXPECT_EQ(gv.UnitTime, 0);
    EXPECT_EQ(form->Properties().ValueText("Units"), "Metric");
    EXPECT_EQ(form->Properties().ValueText("Time"), "24");
}

TEST_F(DiveSettingsTest, ChoosingUnitsWritesTheRowAndTheUnitsAndShowsTheDiveAgain)
{
    const qint64 id = AddDive(ManualDive({{"MDEPTH", 100}}), 0, 0);   // imperial, 12-hour
    Show(id);
    // MDEPTH is stored in feet: 100 ft shows as 100 in imperial and as 30.5 in metric (100 ×
    // 0.3048 = 30.48, rounded to one decimal).
    EXPECT_EQ(form->Text3(DiveText::MaxDepth).text(), "100");
    form->Properties().ChooseValue("Units", "Imperial");   // already imperial: nothing written
    EXPECT_EQ(Setting(id, "UNITS").ToLong(), 0);
    form->Properties().ChooseValue("Units", "Metric");
    EXPECT_EQ(Setting(id, "UNITS").ToLong(), 1);
    // Changing the units leaves the row's HOUR as it was.
    EXPECT_EQ(Setting(id, "HOUR").ToLong(), 0);
    EXPECT_EQ(gv.UnitDepth, 0);
    // The switch writes the units table as well as the dive's row.
    EXPECT_EQ(gv.DB->Scalar("Select DEPTH from UNITS_OF_MEASUREMENT").ToLong(), 0);
    EXPECT_EQ(form->Text3(DiveText::MaxDepth).text(), "30.5");
    // HOUR 1 is the 24-hour clock, the reverse of UnitTime 0, and the AM/PM choice is hidden for
    // it.
    form->Properties().ChooseValue("Time", "24");
    EXPECT_EQ(Setting(id, "HOUR").ToLong(), 1);
    EXPECT_EQ(gv.UnitTime, 0);
    EXPECT_TRUE(form->AMPM_Opt(DiveAmPm::TimeIn).isHidden());
}

TEST_F(DiveSettingsTest, TheDiveCaptionFollowsTheUnitsTheDiveIsShownIn)
{
    const qint64 id = AddDive(ManualDive(), 0, 0);   // imperial, 12-hour
    gv.UnitSystem = gv.UnitDate = 0;
    gv.UnitTime = 0;
    Show(id);
    // In imperial with the 12-hour clock the caption puts the month first and adds AM. Metric with
    // the 24-hour clock puts the day first and drops it.
    EXPECT_EQ(gv.CurrentDiveCaption, "#1 05/21/2009 10:00 AM");
    form->Properties().ChooseValue("Units", "Metric");
    form->Properties().ChooseValue("Time", "24");
    EXPECT_EQ(gv.CurrentDiveCaption, "#1 21/05/2009 10:00");
}

TEST_F(DiveSettingsTest, AnEditTypedBeforeAUnitSwitchIsSavedInTheUnitsItWasTypedIn)
{
    const qint64 id = AddDive(ManualDive(), 0, 1);   // psi
    Show(id);
    // The 2500 typed in psi is stored before the switch converts the fields, so SPSI keeps 2500
    // while the box then shows 175.
    TypeAndLeave(form->Text3(DiveText::StartPressure1), "2500");
    form->Properties().ChooseValue("Units", "Metric");
    EXPECT_EQ(Stored(id, "SPSI").ToDouble(), 2500);
    EXPECT_EQ(form->Text3(DiveText::StartPressure1).text(), "175");
}

TEST_F(DiveSettingsTest, ANewDiveStaysNewThroughAUnitSwitch)
{
    const qint64 id = AddDive(ManualDive(), 0, 1);
    Show(id);
    // Set after Show, so the redisplay caused by the unit switch must not clear it.
    gv.IsNewDive = true;
    TypeAndLeave(form->Text3(DiveText::StartPressure1), "2500");
    form->Properties().ChooseValue("Units", "Metric");
    EXPECT_EQ(Stored(id, "SPSI").ToDouble(), 2500);
    EXPECT_TRUE(gv.IsNewDive);
}

TEST_F(DiveSettingsTest, ModelsTypedByHand)
{
    const qint64 id = AddDive(ManualDive());
    Show(id);
    struct Case {
        const char* name;
        qint64 expected;
    } cases[] = {{"", 0}, {"N/A", 0}, {"QX07", 6774}};
    for (const Case& c : cases) {
        // A stale id is set first, so each case must overwrite it.
        gv.CurrentDive.MODELID = 55;
        EXPECT_TRUE(SaveModel(c.name));
        EXPECT_EQ(gv.CurrentDive.MODELID, c.expected) << c.name;
    }
    EXPECT_EQ(gv.DB->Scalar("Select COUNT(*) from DC_PROPERTIES").ToLong(), 1);
    // A new name takes the lowest free id, here 1.
    EXPECT_TRUE(SaveModel("ALPHA"));
    EXPECT_EQ(gv.CurrentDive.MODELID, 1);
    AddModel(2, "BETA");
    // With 2 taken by BETA, the next free id is 3.
    EXPECT_TRUE(SaveModel("GAMMA"));
    EXPECT_EQ(gv.CurrentDive.MODELID, 3);
    // A name already stored reuses its id and adds no row. The count of 4 is the one row from
    // before plus ALPHA, BETA and GAMMA.
    EXPECT_TRUE(SaveModel("GAMMA"));
    EXPECT_EQ(gv.CurrentDive.MODELID, 3);
    EXPECT_EQ(gv.DB->Scalar("Select COUNT(*) from DC_PROPERTIES").ToLong(), 4);
}

TEST_F(DiveSettingsTest, ModelIdsStopBelowTheBuiltInModels)
{
    AddModel(6000, "LAST");
    // A row at 6000 does not push new ids above it: the lowest free id, 1, is still taken.
    EXPECT_TRUE(SaveModel("LOW"));
    EXPECT_EQ(gv.CurrentDive.MODELID, 1);
    // Fills every id from 2 to 5999 except 4321, so 4321 is then the only free id from 1 to 6000.
    gv.DB->Execute("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 5999) "
                   "Insert into DC_PROPERTIES (MODELID, MODELNAME) Select i, 'M' || i from n where i <> 4321");
    EXPECT_TRUE(SaveModel("GAP"));
    EXPECT_EQ(gv.CurrentDive.MODELID, 4321);
    // Now ids 1 to 6000 are all taken and the save is refused, so no id above 6000 is handed out.
    // The refused save leaves MODELID at 7 and stores no row.
    gv.CurrentDive.MODELID = 7;
    dialogs.ExpectMsg("No more dive computer models can be added.");
    EXPECT_FALSE(SaveModel("FULL"));
    EXPECT_EQ(gv.CurrentDive.MODELID, 7);
    EXPECT_TRUE(gv.DB->Scalar("Select MODELID from DC_PROPERTIES where MODELNAME = 'FULL'").IsNull());
}

} // namespace
} // namespace kvl::test
