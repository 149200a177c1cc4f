// The "Imperial"/"Metric" entries of the tool bar's units menu.
#include "tests/shell/CommandsTest.h"

#include "people/PersonalFrm.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/LogCheck.h"
#include "shell/core/Units.h"

namespace kvl::test {
namespace {

class UnitSwitchTest : public CommandsTest {
protected:
    // Checks the entry first because the text-change handler acts only on a checked entry, as the
    // last lines of the third test show; then it calls the handler with the key as both arguments,
    // as the tool bar does.
    void Choose(const char* key)
    {
        ToolItem(key).SetChecked(true);
        Frm().SmartUI1_ItemTextChange(key, key);
    }
};

TEST_F(UnitSwitchTest, TheDiversFormStaysOpenWhileTheUnitsChange)
{
    AddDives(5);
    OpenLogOn(IdOf(5));
    Side("Personal");
    const PersonalFrm* form = &PersonalFrm::Instance();
    // Metric sets both unit values to 0 and Imperial sets them to 1; the other entry's check is
    // cleared each time.
    Choose("Metric");
    EXPECT_EQ(gv.UnitSystem, 0);
    EXPECT_EQ(gv.UnitDepth, 0);
    EXPECT_FALSE(ToolItem("Imperial").Checked());
    EXPECT_EQ(gv.ActiveFormID, FormCode::Personal);
    // Same instance at the same address, so the personal form is refreshed in place rather than
    // rebuilt, and it keeps dive 5 current.
    EXPECT_EQ(&PersonalFrm::Instance(), form);
    EXPECT_TRUE(form->Loaded());
    EXPECT_EQ(gv.CurrentDiveID, IdOf(5));
    // The second space-separated field of the LTD text is the date: 05/01/2009 under Metric,
    // 01/05/2009 under Imperial.
    EXPECT_EQ(ToolItem("LTD").Text().section(' ', 1, 1), "05/01/2009");

    Choose("Imperial");
    EXPECT_EQ(gv.UnitSystem, 1);
    EXPECT_EQ(gv.UnitDepth, 1);
    EXPECT_FALSE(ToolItem("Metric").Checked());
    EXPECT_EQ(ToolItem("LTD").Text().section(' ', 1, 1), "01/05/2009");
}

TEST_F(UnitSwitchTest, OtherFormsAreShownAgainInTheNewUnits)
{
    AddDives(2);
    Side("Location");
    Choose("Metric");
    EXPECT_EQ(gv.UnitSystem, 0);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Location);
    Side("Dive");
    Choose("Imperial");
    EXPECT_EQ(gv.UnitSystem, 1);
    EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
}

TEST_F(UnitSwitchTest, NothingHappensWithoutDivesOrForAnUncheckedEntry)
{
    OpenLogOn();
    gv.UnitSystem = 1;
    // The log has no dives yet, so the switch is ignored and UnitSystem stays 1.
    Choose("Metric");
    EXPECT_EQ(gv.UnitSystem, 1);

    AddDives(1);
    // An unchecked entry is ignored even with a dive present.
    ToolItem("Metric").SetChecked(false);
    Frm().SmartUI1_ItemTextChange("Metric", "Metric");
    EXPECT_EQ(gv.UnitSystem, 1);
}

// On a log that takes no writes the switch goes on in memory and says the cause once.
TEST_F(UnitSwitchTest, ALogThatTakesNoWritesSwitchesAndSaysWhyOnce)
{
    AddDives(2);
    LoadUnits();   // the units row, as the start-up reads it
    Side("Personal");
    // From here every write to the log throws WriteRefused.
    gv.DB->GuardWrites([](db::Database& log) { throw db::WriteRefused(DamagedLogText(log.Path())); });
    // Expected only once: VerifyAllUsed below fails if the three switches show the message more or
    // fewer times.
    dialogs.ExpectMsg(DamagedLogText(gv.DB->Path()));
    Choose("Metric");
    EXPECT_EQ(gv.UnitDepth, 0);
    Choose("Imperial");
    EXPECT_EQ(gv.UnitDepth, 1);
    Choose("Metric");
    EXPECT_EQ(gv.UnitDepth, 0);
    dialogs.VerifyAllUsed();
    // The stored DEPTH row keeps its old true value, although the switches in memory end on Metric
    // (0).
    EXPECT_EQ(gv.DB->Scalar("Select DEPTH from UNITS_OF_MEASUREMENT").ToBool(), true);
}

} // namespace
} // namespace kvl::test
