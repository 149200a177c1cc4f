// A dive record whose write the log refuses (a locked or read-only log): every road
// that saves before it moves says so and stops, with the record, its typing and the
// current dive kept, until a write goes through.
#include "tests/shell/CommandsTest.h"
#include "tests/shell/MainFrmTest.h"

#include "dive/DiveFrm.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/DiveCursor.h"
#include "shell/core/FormCode.h"
#include "shell/core/StateCodes.h"

namespace kvl::test {
namespace {

const char kRefused[] = "Data updating error.";

class RefusedSaveTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        AddDives(3);
        Side("Dive");
        gv.DB->Execute("CREATE TRIGGER locked BEFORE UPDATE ON DIVEDATA BEGIN SELECT RAISE(ABORT, 'locked'); END");
    }
};

TEST_F(RefusedSaveTest, EveryRoadThatSavesBeforeItMovesStopsAndKeepsTheRecord)
{
    const SaveRoad roads[] = {
        {"next dive", true, [this] { Tool("NextDive"); }},
        {"last dive", true, [this] { Tool("LastDive"); }},
        {"pick in the listing", true, [this] { EXPECT_FALSE(PickDive(IdOf(3))); }},
        {"side bar", false, [this] { Side("Location"); }},
        {"unit switch", false,
         [this] {
             ToolItem("Metric").SetChecked(true);
             Frm().SmartUI1_ItemTextChange("Metric", "Metric");
         }},
        {"print", false, [this] { EXPECT_FALSE(Frm().SaveChildFormChanges(FormCode::Dive)); }},
        {"exit", true, [this] { Tool("Exit"); }},
    };
    const qint64 first = IdOf(1);
    const quint8 units = gv.UnitSystem;
    for (const SaveRoad& road : roads) {
        SCOPED_TRACE(road.name);
        const QString memo = QStringLiteral("O'Neil wreck, %1").arg(road.name);
        EditMemo(memo);
        if (road.asks)
            dialogs.ExpectMsg(kSaveQuestion, MsgAnswer::Yes);
        dialogs.ExpectMsg(kRefused);
        road.go();
        dialogs.VerifyAllUsed();
        EXPECT_EQ(gv.CurrentDiveID, first);
        EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
        EXPECT_TRUE(DiveFrm::Exists() && DiveFrm::Instance().OnScreen());
        EXPECT_EQ(DiveFrm::Instance().MemoTxt().Text(), memo);
        EXPECT_EQ(gv.DiveChanged, kDiveRefused);
        EXPECT_EQ(gv.UnitSystem, units);
        EXPECT_TRUE(gv.DB && gv.DB->IsOpen());
        EXPECT_EQ(Stored(first, "MEMO").ToString(), "");
    }
    EXPECT_FALSE(ToolItem("Metric").Checked());

    // Once the log takes writes again, the step saves what was typed and goes on.
    gv.DB->Execute("DROP TRIGGER locked");
    dialogs.ExpectMsg(kSaveQuestion, MsgAnswer::Yes);
    Tool("NextDive");
    EXPECT_EQ(Stored(first, "MEMO").ToString(), "O'Neil wreck, exit");
    EXPECT_EQ(gv.CurrentDiveID, IdOf(2));
    EXPECT_EQ(gv.DiveChanged, kDiveUnchanged);
}

// A log that can take no write now (SQLite opened it for reading only, as it does a
// read-only file or medium): the record's save says so with the cause beneath its own
// message, and every road goes on; nothing typed could be kept by staying.
class UnwritableDiveTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        AddDives(3);
        path = gv.DB->Path();
        gv.rsDiveData.reset();
        gv.DB = db::Database::Open(path, db::OpenMode::ReadOnly);
        gv.rsDiveData = gv.DB->OpenRecordset(gv.DiveListSQL, gv.DiveListParams);
        OpenLogOn(IdOf(1));
        Side("Dive");
    }
    QString StoredMemo(qint64 diveId)
    {
        return db::Database::Open(path)->Scalar("Select MEMO from DIVEDATA where DIVEID = ? ;", {diveId}).ToString();
    }
    QString path;
};

TEST_F(UnwritableDiveTest, TheRefusedSaveNamesTheCauseAndEveryRoadGoesOn)
{
    const struct {
        SaveRoad road;
        std::function<bool()> wentOn;
    } cases[] = {
        {{"next dive", true, [this] { Tool("NextDive"); }}, [this] { return gv.CurrentDiveID == IdOf(2); }},
        {{"pick in the listing", true, [this] { EXPECT_TRUE(PickDive(IdOf(3))); }},
         [this] { return gv.CurrentDiveID == IdOf(3); }},
        {{"side bar", false, [this] { Side("Location"); }}, [] { return gv.ActiveFormID == FormCode::Location; }},
        {{"exit", true,
          [this] {
              dialogs.ExpectMsg("Do you want to backup your PC Vavedaver Program Data?", MsgAnswer::No);
              Tool("Exit");
          }},
         [this] { return Frm().ProgramEnded(); }},
    };
    const QString cause = "\"" + path + "\" cannot be written: it is open for reading only.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road.name);
        Side("Dive");
        const qint64 shown = gv.CurrentDiveID;
        EditMemo(QStringLiteral("O'Neil wreck, %1").arg(c.road.name));
        if (c.road.asks)
            dialogs.ExpectMsg(kSaveQuestion, MsgAnswer::Yes);
        dialogs.ExpectMsg("Data updating error.\n" + cause);
        c.road.go();
        dialogs.VerifyAllUsed();
        EXPECT_TRUE(c.wentOn());
        EXPECT_NE(gv.DiveChanged, kDiveRefused);
        EXPECT_EQ(StoredMemo(shown), "");
    }
}

// The roads the diver starts that write to the log name the same cause beneath their
// own message, and write nothing.
TEST_F(UnwritableDiveTest, EveryWriteRoadNamesTheCauseBeneathItsOwnMessage)
{
    const QString cause = "\n\"" + path + "\" cannot be written: it is open for reading only.";
    const struct {
        const char* name;
        std::vector<std::pair<QString, MsgAnswer>> prompts;
        std::function<void()> go;
    } cases[] = {
        {"add dive", {{"Could not initial new manual dive." + cause, MsgAnswer::OK}},
         [this] {
             AnswerAddDive(LtdPlace::Beginning);
             Tool("AddDive");
         }},
        {"delete dive",
         {{"Are you sure to want to delete dive #1?", MsgAnswer::Yes}, {"Deleting dive error #1." + cause, MsgAnswer::OK}},
         [this] { Tool("DeleteDive"); }},
        {"delete all dives",
         {{"Are you sure to want to delete all dives?", MsgAnswer::Yes},
          {"Could not delete all dives." + cause, MsgAnswer::OK}},
         [this] { Tool("DeleteAllDives"); }},
    };
    const QByteArray bytes = FileBytes(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [text, answer] : c.prompts)
            dialogs.ExpectMsg(text, answer);
        c.go();
        dialogs.VerifyAllUsed();
        EXPECT_EQ(FileBytes(path), bytes);
    }
}

// A value the record does not accept keeps the diver on the dive even so: it is the
// diver's to mend, not the log's.
TEST_F(UnwritableDiveTest, ARefusedDateStillKeepsTheDiver)
{
    EditMemo("O'Neil wreck");
    DiveFrm::Instance().Masked1(DiveMasked::Date).SetText("99/99/2009");
    dialogs.ExpectMsg("Invalid month. Please re-enter date with a valid month.");
    Tool("Exit");
    dialogs.VerifyAllUsed();
    EXPECT_FALSE(Frm().ProgramEnded());
    EXPECT_EQ(gv.DiveChanged, kDiveRefused);
    EXPECT_EQ(gv.CurrentDiveID, IdOf(1));
    EXPECT_EQ(gv.ActiveFormID, FormCode::Dive);
}

} // namespace
} // namespace kvl::test
