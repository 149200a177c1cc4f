// A dive computer model typed on a dive entered by hand: looked at when the change is
// checked, written into the model list with the dive on every road that saves it, and
// not written at all when the dive is not.
#include "tests/shell/CommandsTest.h"

#include "dive/DiveFrm.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/MDI_MainFrm.h"

namespace kvl::test {
namespace {

class ModelByHandTest : public CommandsTest {
protected:
    // Each case starts from three dives set to DATATYPE 0 with MODELID 0 on every row (the update
    // has no WHERE), the log open on the first dive and the dive record shown.
    void SetUp() override
    {
        CommandsTest::SetUp();
        AddDives(3);
        gv.DB->Execute("Update DIVEDATA set DATATYPE = 0, MODELID = 0");
        OpenLogOn(IdOf(1));
        Side("Dive");
    }
    void TypeModel(const QString& name)
    {
        EditBox& box = DiveFrm::Instance().Text3(DiveText::Model);
        box.setText(name);
        // setText alone raises no key signal, so KeyDown is emitted by hand to make the record see
        // the box as typed in.
        emit box.KeyDown(0);
    }
    static db::Value ModelNamed(const QString& name)
    {
        // Gives a null value when no model has that name, which the tests check before reading it
        // as a number.
        return gv.DB->Scalar("Select MODELID from DC_PROPERTIES where MODELNAME = ?", {name});
    }
};

TEST_F(ModelByHandTest, ANewModelIsAddedWithTheDiveOnEveryRoadThatSavesIt)
{
    // Only the next-dive road asks the save question; Save and the side bar save without asking,
    // so no answer is queued for them.
    const SaveRoad roads[] = {
        {"next dive", true, [this] { Tool("NextDive"); }},
        {"Save", false, [this] { Tool("Save"); }},
        {"side bar", false, [this] { Side("Location"); }},
    };
    for (const SaveRoad& road : roads) {
        SCOPED_TRACE(road.name);
        // The side-bar road leaves the Location page shown, so each road opens the dive record
        // again first.
        Side("Dive");
        const qint64 shown = gv.CurrentDiveID;
        // Each road types its own name, for example "next dive" gives "ABC NEXT DIVE", so every
        // road must add a row of its own.
        const QString model = QStringLiteral("ABC %1").arg(road.name).toUpper();
        TypeModel(model);
        if (road.asks)
            dialogs.ExpectMsg(kSaveQuestion, MsgAnswer::Yes);
        road.go();
        dialogs.VerifyAllUsed();
        ASSERT_FALSE(ModelNamed(model).IsNull());
        EXPECT_EQ(Stored(shown, "MODELID").ToLong(), ModelNamed(model).ToLong());
    }
}

TEST_F(ModelByHandTest, ADiveNotSavedLeavesTheModelListAsItWas)
{
    struct Road {
        const char* name;
        std::function<void()> answer;
    };
    const Road roads[] = {
        {"No", [this] { dialogs.ExpectMsg(kSaveQuestion, MsgAnswer::No); }},
        {"a refused write",
         [this] {
             // The trigger aborts every update of DIVEDATA, so the Yes is followed by the write
             // error and the dive stays unsaved.
             gv.DB->Execute("Create trigger locked before update on DIVEDATA begin select raise(abort, 'locked'); end");
             dialogs.ExpectMsg(kSaveQuestion, MsgAnswer::Yes).ExpectMsg("Data updating error.");
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const qint64 shown = gv.CurrentDiveID;
        // Counted before typing, so any row added by checking the change alone would show up.
        const qint64 models = Count("DC_PROPERTIES");
        TypeModel("ABC1");
        road.answer();
        Tool("NextDive");
        dialogs.VerifyAllUsed();
        EXPECT_EQ(Count("DC_PROPERTIES"), models);
        EXPECT_EQ(Stored(shown, "MODELID").ToLong(), 0);
    }
}

// The refusal is said while the change is checked, before the question about the rest.
TEST_F(ModelByHandTest, AModelRefusedForWantOfIdsIsSaidBeforeTheQuestion)
{
    // Fills DC_PROPERTIES with ids 1 to 6000 so that adding FULL is refused.
    gv.DB->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                   "Insert into DC_PROPERTIES (MODELID, MODELNAME) Select i, 'M' || i from n");
    const qint64 shown = gv.CurrentDiveID;
    TypeModel("FULL");
    // The memo edit leaves something else to save once the model is refused, so the question still
    // comes.
    EditMemo("Wreck");
    dialogs.ExpectMsg("No more dive computer models can be added.").ExpectMsg(kSaveQuestion, MsgAnswer::Yes);
    Tool("NextDive");
    dialogs.VerifyAllUsed();
    EXPECT_EQ(Stored(shown, "MEMO").ToString(), "Wreck");
    EXPECT_EQ(Stored(shown, "MODELID").ToLong(), 0);
}

} // namespace
} // namespace kvl::test
