/*
 * These tests drive the DiveRows functions against a log made by ShellLogTest. The functions
 * renumber lifetime dive numbers by date and time, close the gap left by a deleted number, shift
 * numbers up, create a manual dive, delete one dive or every dive inside one transaction, and
 * choose the current dive. Results are read from the DIVEDATA rows, from the gv globals, and from
 * what the fixture's hooks and dialogs record. Each dialog a call will show is expected before the
 * call. A large generated log checks ReIndexLTD against a model that renumbers one dive at a time.
 */
#include "shell/core/DiveRows.h"
#include "shell/core/StateCodes.h"
#include "tests/shell/core/ShellLogTest.h"

#include <QDateTime>

#include <algorithm>
#include <optional>

namespace kvl {
namespace {

using test::Columns;

// DIVEDATA comes first, followed by the child tables keyed by DIVEID. The order matters: the
// failed-deletion test drops PHOTOS, the eighth table, expects error #8, and counts only the first
// seven.
const QStringList diveTables{"DIVEDATA", "DIVE_DC_SETTINGS", "BUDDIES", "CAPTAIN", "CREWS", "DIVEDETAILS", "DIVETYPES",
                             "PHOTOS"};

class DiveRowsTest : public test::ShellLogTest {
protected:
    // A dive with its rows in every table a dive owns.
    qint64 AddFullDive(qint32 ltd)
    {
        // Each dive gets exactly one row in each child table, so a per-table count of 1 or 0 shows
        // whether that dive's row survived.
        const qint64 id = AddDive({{"LIFETIMEDIVENO", ltd}, {"DIVEDATE", "2009/01/01"}, {"DIVETIME", "10:00"}});
        for (const QString& table : diveTables.mid(1))
            AddChildRow(table, id);
        return id;
    }

    void AddNumberedDives(qint32 first, int count)
    {
        // The day is zero-padded, so dates sort as text in day order. For example, i = 8 gives
        // "2009/01/09". Numbers run from first to first + count - 1.
        for (int i = 0; i < count; ++i)
            AddDive({{"LIFETIMEDIVENO", first + i},
                     {"DIVEDATE", QString("2009/01/%1").arg(i + 1, 2, 10, QChar('0'))},
                     {"DIVETIME", "10:00"}});
    }
};

// ---- Renumbering ---------------------------------------------------------------

struct RenumberCase {
    const char* name;
    qint32 base;
    std::vector<std::tuple<db::Value, db::Value, int>> dives;   // date, time, old number
    std::vector<qint64> expected;                               // in insertion order
};

// This gives googletest the case's name to print for a failing parameter.
void PrintTo(const RenumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class RenumberTest : public test::ShellLogTest, public ::testing::WithParamInterface<RenumberCase> {};

TEST_P(RenumberTest, NumbersByDateAndTime)
{
    const RenumberCase& c = GetParam();
    // Dives are inserted in listed order, and expected holds their new numbers in that same order.
    for (const auto& [date, time, old] : c.dives)
        AddDive({{"DIVEDATE", date}, {"DIVETIME", time}, {"LIFETIMEDIVENO", old}});
    // BaseLTD is the number given to the earliest date and time.
    gv.BaseLTD = c.base;
    RenumberLifeTimeDives();
    EXPECT_EQ(Numbers(), c.expected) << c.name;
}

// Dives sharing a date and time share one number, and the counter moves on once per distinct pair.
// In baseOf150, the two 2009/01/01 dives get 150, 02/01 gets 151 and 03/01 gets 152, listed by
// insertion as {152, 150, 150, 151}. In the Null case, the Null date and the Null time both sort
// first as empty text and take 1 without moving the counter. 01/02 then takes 1, 01/03 takes 2 and
// 01/04 takes 3.
INSTANTIATE_TEST_SUITE_P(Shell, RenumberTest, ::testing::Values(
    RenumberCase{"inOrder", 1,
                 {{"2009/01/02", "10:00", 0}, {"2009/01/01", "10:00", 0}, {"2009/01/01", "09:00", 0}},
                 {3, 2, 1}},
    RenumberCase{"equalDateAndTimeShareANumber", 1,
                 {{"2009/01/01", "10:00", 0}, {"2009/01/01", "10:00", 0}, {"2009/01/02", "08:00", 0}},
                 {1, 1, 2}},
    RenumberCase{"gapsClose", 1,
                 {{"2009/01/01", "10:00", 3}, {"2009/01/05", "10:00", 7}, {"2009/02/01", "10:00", 20}},
                 {1, 2, 3}},
    RenumberCase{"baseOf150", 150,
                 {{"2009/03/01", "10:00", 1}, {"2009/01/01", "10:00", 2}, {"2009/01/01", "10:00", 3},
                  {"2009/02/01", "10:00", 4}},
                 {152, 150, 150, 151}},
    // An empty date or time never moves the counter on; the dives after it still get numbers.
    RenumberCase{"nullDateOrTimeCountsAsEmptyText", 1,
                 {{"2009/01/02", "10:00", 0}, {db::Value(), "10:00", 0}, {"2009/01/01", db::Value(), 0},
                  {"2009/01/03", "10:00", 0}, {"2009/01/04", "10:00", 0}},
                 {1, 1, 1, 2, 3}}));

TEST_F(DiveRowsTest, RenumberingAnEmptyLogDoesNothing)
{
    gv.BaseLTD = 1;
    EXPECT_NO_THROW(RenumberLifeTimeDives());
    EXPECT_EQ(Count("DIVEDATA"), 0);
}

// Ten dives are numbered from first, and the one numbered deleted is removed. ReIndexLTD then
// moves every later number down by one. For first 150 and deleted 153, the dives numbered 154 to
// 159 become 153 to 158. Deleting the last number changes nothing.
TEST_F(DiveRowsTest, ReIndexClosesTheGap)
{
    struct Case {
        qint32 first;
        qint32 deleted;
        std::vector<qint64> expected;   // the remaining dives, in DIVEID order
    };
    const Case cases[] = {
        {1, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {1, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {150, 150, {150, 151, 152, 153, 154, 155, 156, 157, 158}},
        {150, 153, {150, 151, 152, 153, 154, 155, 156, 157, 158}},
    };
    for (const Case& c : cases) {
        // Clearing DIVEDATA makes each case start from exactly ten dives, unaffected by the
        // previous case.
        gv.DB->Execute("Delete from DIVEDATA");
        AddNumberedDives(c.first, 10);
        gv.DB->Execute("Delete from DIVEDATA where LIFETIMEDIVENO = ?", {c.deleted});
        ReIndexLTD(c.deleted);
        EXPECT_EQ(Numbers(), c.expected) << "first " << c.first << " deleted " << c.deleted;
    }
}

// With no dives at all, ReIndexLTD leaves FirstLTD and LastLTD at 0.
TEST_F(DiveRowsTest, ReIndexAfterTheOnlyDiveFindsNothing)
{
    ReIndexLTD(1);
    EXPECT_EQ(gv.FirstLTD, 0);
    EXPECT_EQ(gv.LastLTD, 0);
}

// GetFirstLastDiveNo skips 0 and negative numbers, so the first number is 4 rather than -3.
TEST_F(DiveRowsTest, FirstAndLastCountOnlyNumbersAboveZero)
{
    for (int ltd : {0, -3, 4, 9})
        AddDive({{"LIFETIMEDIVENO", ltd}});
    GetFirstLastDiveNo();
    EXPECT_EQ(gv.FirstLTD, 4);
    EXPECT_EQ(gv.LastLTD, 9);
}

// Dives enough for several renumbering statements, with the numbers a log may hold:
// shared ones, gaps, 0, negative ones and Null, in no order of DIVEID.
class ManyDivesTest : public DiveRowsTest {
protected:
    static constexpr int kDives = 4500;
    void SetUp() override
    {
        DiveRowsTest::SetUp();
        // Every 97th dive gets Null, other multiples of 89 get 0, and other multiples of 83 get
        // -i. The rest get odd numbers from 1 to 3333 that are scattered across DIVEID and often
        // repeated because of the division by 3. For i = 1: 7919 % 4999 = 2920, / 3 = 973, * 2 + 1
        // = 1947.
        gv.DB->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "INSERT INTO DIVEDATA (LIFETIMEDIVENO, DIVEDATE, DIVETIME) "
                       "SELECT CASE WHEN i % 97 = 0 THEN NULL WHEN i % 89 = 0 THEN 0 WHEN i % 83 = 0 THEN -i "
                       "ELSE (i * 7919 % 4999) / 3 * 2 + 1 END, '2009/01/01', '10:00' FROM n",
                       {kDives});
    }
    // (DIVEID, LIFETIMEDIVENO) of every dive, in DIVEID order.
    std::vector<std::pair<qint64, db::Value>> Rows()
    {
        // Numbers are kept as db::Value, so Null stays distinct from 0.
        std::vector<std::pair<qint64, db::Value>> rows;
        for (auto rs = gv.DB->OpenSnapshot("Select DIVEID, LIFETIMEDIVENO from DIVEDATA order by DIVEID"); !rs->EOF();
             rs->MoveNext())
            rows.emplace_back(rs->Field("DIVEID").ToLong(), rs->Field("LIFETIMEDIVENO"));
        return rows;
    }
};

// The numbers the dives had, renumbered one dive at a time as the deletion of the dive
// numbered n always did: the dives after it (every dive, when it was the first), in
// the order of their numbers (Null first, equal numbers in DIVEID order), counted on
// from n (or from the first number above 0, when n is below 1).
std::vector<std::pair<qint64, db::Value>> ReIndexedOneByOne(std::vector<std::pair<qint64, db::Value>> rows, qint32 n,
                                                            qint32 first)
{
    // When n is at or below the first positive number, every dive is renumbered, including Null, 0
    // and negative ones. Otherwise only dives numbered above n are renumbered, and Null never is.
    const bool all = n <= first;
    std::vector<size_t> order;
    for (size_t i = 0; i < rows.size(); ++i)
        if (all || (!rows[i].second.IsNull() && rows[i].second.ToLong() > n))
            order.push_back(i);
    // Null sorts first, then numbers ascend. stable_sort keeps equal numbers, and Nulls among
    // themselves, in DIVEID order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const db::Value& x = rows[a].second;
        const db::Value& y = rows[b].second;
        return !y.IsNull() && (x.IsNull() || x.ToLong() < y.ToLong());
    });
    // The counter moves once per dive, so shared numbers become consecutive. For n = 7, dives
    // numbered 9, 9 and 11 become 7, 8 and 9.
    qint32 counter = all ? (n >= 1 ? n : first) : n;
    for (size_t i : order) {
        // A Null is compared as 0. It is therefore left Null only when the counter is 0, and every
        // other row whose number already equals the counter is left untouched.
        const db::Value number = rows[i].second.IsNull() ? db::Value(0) : rows[i].second;
        if (number != db::Value(counter))
            rows[i].second = counter;
        ++counter;
    }
    return rows;
}

TEST_F(ManyDivesTest, ReIndexGivesTheNumbersOfOneDiveAtATime)
{
    // Here 1501 and 7 renumber only later dives, while 0 and 1 are at or below the first number
    // and renumber every dive. No row is removed, and each call works on the result of the
    // previous one.
    for (const qint32 deleted : {1501, 7, 0, 1}) {
        SCOPED_TRACE(deleted);
        // FirstLTD is read again before each call because the model needs the first number as it
        // stands now.
        GetFirstLastDiveNo();
        const qint32 first = gv.FirstLTD;
        const auto before = Rows();
        // Clearing the list means only this call's progress window is counted.
        hooks.progressRuns.clear();
        ReIndexLTD(deleted);
        EXPECT_EQ(Rows(), ReIndexedOneByOne(before, deleted, first));
        // The dives are read and their numbers written behind a progress window without Cancel.
        ASSERT_EQ(hooks.progressRuns.size(), 1u);
        EXPECT_EQ(hooks.progressRuns[0].cancel, MainWindowHooks::Cancel::NotOffered);
        // When anything changed, the last report has to reach the total. When nothing changed, no
        // report is required.
        if (Rows() != before) {
            EXPECT_GE(hooks.progressRuns[0].done, hooks.progressRuns[0].total);
        }
    }
}

TEST_F(ManyDivesTest, ShiftUpMovesEveryDiveFromItsNumberOn)
{
    // From 1500, only numbers from 1500 upward gain one. With no argument, every non-Null number
    // gains one, including 0 and negatives. The second pass builds on the first, and each call
    // opens one progress window.
    for (const std::optional<qint32> from : {std::optional<qint32>(1500), std::optional<qint32>()}) {
        auto expected = Rows();
        for (auto& [id, number] : expected)
            if (!number.IsNull() && (!from || number.ToLong() >= *from))
                number = number.ToLong() + 1;
        ShiftLifeTimeDivesUp(from);
        EXPECT_EQ(Rows(), expected);
    }
    EXPECT_EQ(hooks.progressRuns.size(), 2u);
}

TEST_F(DiveRowsTest, ShiftUpMakesRoomForANewDive)
{
    // Starting from 1, 2, 3, 4, shifting from 3 gives 1, 2, 4, 5, and shifting everything then
    // gives 2, 3, 5, 6.
    AddNumberedDives(1, 4);
    ShiftLifeTimeDivesUp(3);
    EXPECT_EQ(Numbers(), (std::vector<qint64>{1, 2, 4, 5}));
    ShiftLifeTimeDivesUp();
    EXPECT_EQ(Numbers(), (std::vector<qint64>{2, 3, 5, 6}));
}

// ---- Adding and deleting dives -----------------------------------------------

TEST_F(DiveRowsTest, NewManualDiveWithItsSettingsInTheDiversUnits)
{
    // The new row takes NewDiveLTD even though another dive already holds 4.
    gv.NewDiveLTD = 4;
    gv.UnitSystem = 0;   // metric, 24-hour clock
    gv.UnitTime = 0;
    AddDive({{"LIFETIMEDIVENO", 4}});   // a dive already carrying the number
    // Date and time come from the clock, so either side of the call is accepted in case a minute
    // or a day ends during it.
    const QDateTime before = QDateTime::currentDateTime();
    const RowId id = InitialNewDive();
    const QDateTime after = QDateTime::currentDateTime();

    ASSERT_GT(id, 0);
    EXPECT_TRUE(gv.IsNewDive);
    EXPECT_EQ(gv.DiveChanged, kDiveEdited);
    auto rs = gv.DB->OpenRecordset("Select * from DIVEDATA where DIVEID = ?", {id});
    ASSERT_FALSE(rs->EOF());
    EXPECT_EQ(rs->Field("LIFETIMEDIVENO").ToLong(), 4);
    const QString date = rs->Field("DIVEDATE").ToString();
    const QString time = rs->Field("DIVETIME").ToString();
    EXPECT_TRUE(date == before.toString("yyyy/MM/dd") || date == after.toString("yyyy/MM/dd")) << date.toStdString();
    EXPECT_TRUE(time == before.toString("HH:mm") || time == after.toString("HH:mm")) << time.toStdString();
    EXPECT_EQ(rs->Field("STIME").ToString(), "00:00");
    for (const char* zero : {"MODELID", "MODELSERNO", "DATATYPE"})
        EXPECT_EQ(rs->Field(zero), db::Value(0)) << zero;

    auto settings = gv.DB->OpenRecordset("Select * from DIVE_DC_SETTINGS where DIVEID = ?", {id});
    ASSERT_FALSE(settings->EOF());
    EXPECT_EQ(settings->Field("UNITS").ToLong(), 1);   // metric
    EXPECT_EQ(settings->Field("HOUR").ToLong(), 1);    // 24-hour clock
    EXPECT_EQ(Count("DIVE_DC_SETTINGS"), 1);
}

TEST_F(DiveRowsTest, NewManualDiveOfAnImperialDiver)
{
    // The imperial units and 12-hour clock are stored reversed from the metric case: UnitSystem 1
    // gives UNITS 0, and UnitTime 1 gives HOUR 0.
    gv.UnitSystem = 1;
    gv.UnitTime = 1;
    const RowId id = InitialNewDive();
    auto settings = gv.DB->OpenRecordset("Select UNITS, HOUR from DIVE_DC_SETTINGS where DIVEID = ?", {id});
    EXPECT_EQ(settings->Field("UNITS").ToLong(), 0);
    EXPECT_EQ(settings->Field("HOUR").ToLong(), 0);
}

TEST_F(DiveRowsTest, NewManualDiveThatFailsAddsNothing)
{
    // The settings insert fails, and the DIVEDATA row is not kept either. The function returns 0
    // and shows a critical Error.
    gv.DB->Execute("Drop table DIVE_DC_SETTINGS");
    dialogs.ExpectMsg("Could not initial new manual dive.");
    EXPECT_EQ(InitialNewDive(), 0);
    EXPECT_EQ(Count("DIVEDATA"), 0);
    EXPECT_EQ(dialogs.Messages().at(0).title, "Error");
    EXPECT_EQ(dialogs.Messages().at(0).icon, MsgIcon::Critical);
}

TEST_F(DiveRowsTest, DeletingADiveDeletesAllItsRowsAndNoOthers)
{
    // Two full dives let the test check both that the deleted dive's rows are gone and that the
    // kept dive's rows remain.
    const qint64 kept = AddFullDive(1);
    const qint64 gone = AddFullDive(2);
    ASSERT_TRUE(DeleteDiveInfo(qint32(gone)));
    for (const QString& table : diveTables) {
        EXPECT_EQ(Count(table, gone), 0) << table.toStdString();
        EXPECT_EQ(Count(table, kept), 1) << table.toStdString();
    }
}

TEST_F(DiveRowsTest, ADeletionThatFailsDeletesNothing)
{
    const qint64 id = AddFullDive(1);
    // With PHOTOS gone, the deletion fails at the eighth table. The seven earlier tables still
    // hold the dive's row, so their deletions were undone. PHOTOS cannot be counted, so it is
    // skipped.
    gv.DB->Execute("Drop table PHOTOS");
    dialogs.ExpectMsg("Deleting dive error #8.");
    EXPECT_FALSE(DeleteDiveInfo(qint32(id)));
    for (const QString& table : diveTables.mid(0, 7))
        EXPECT_EQ(Count(table, id), 1) << table.toStdString();
}

TEST_F(DiveRowsTest, DeleteAllDivesAnsweredNoChangesNothing)
{
    AddFullDive(1);
    // A current dive is set so that a No can be shown to leave it, and the side bar, untouched.
    gv.CurrentDiveID = 1;
    dialogs.ExpectMsg("Are you sure to want to delete all dives?", MsgAnswer::No);
    EXPECT_EQ(DeleteAllDives(), DeleteAllResult::Declined);
    EXPECT_EQ(Count("DIVEDATA"), 1);
    EXPECT_EQ(gv.CurrentDiveID, 1);
    EXPECT_TRUE(hooks.sideBarKeys.isEmpty());
    EXPECT_EQ(dialogs.Messages().at(0).title, "Delete all dives");
    EXPECT_EQ(dialogs.Messages().at(0).buttons, MsgButtons::YesNo);
}

TEST_F(DiveRowsTest, DeleteAllDivesEmptiesEveryDiveTableAndShowsTheDiver)
{
    AddFullDive(1);
    AddFullDive(2);
    gv.CurrentDiveID = 2;
    dialogs.ExpectMsg("Are you sure to want to delete all dives?", MsgAnswer::Yes);
    EXPECT_EQ(DeleteAllDives(), DeleteAllResult::Deleted);
    for (const QString& table : diveTables)
        EXPECT_EQ(Count(table), 0) << table.toStdString();
    // After a full deletion there is no current dive. The LTD text is set once to empty, and the
    // side bar moves to Personal.
    EXPECT_EQ(gv.CurrentDiveID, -1);
    EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO, db::Value(-1));
    EXPECT_EQ(hooks.ltdTexts, QStringList{""});
    EXPECT_EQ(hooks.sideBarKeys, QStringList{"Personal"});
}

// A deletion that fails part-way leaves every table as it was, whether SQLite threw the
// transaction away itself (the trigger on the third table) or left it to the program.
TEST_F(DiveRowsTest, DeleteAllDivesThatFailsPartWayChangesNothing)
{
    // A RAISE(ROLLBACK) trigger makes SQLite end the transaction itself, while a dropped table
    // fails one statement and leaves the transaction open for the program to roll back. The first
    // case names no table, so every table is counted.
    const struct {
        const char* name;
        const char* damage;
        const char* untouched;   // the table the damage leaves out of the count
    } cases[] = {
        {"third deletion rolls back", "CREATE TRIGGER buddies_kept BEFORE DELETE ON BUDDIES "
                                      "BEGIN SELECT RAISE(ROLLBACK, 'buddies kept'); END", ""},
        {"fourth table missing", "Drop table CAPTAIN", "CAPTAIN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first empties every table, so each table starts the case with two rows.
        for (const QString& table : diveTables)
            gv.DB->Execute("Delete from " + table);
        AddFullDive(1);
        AddFullDive(2);
        gv.CurrentDiveID = 2;
        // The damage comes after the dives are added, so adding them is not blocked.
        gv.DB->Execute(c.damage);
        dialogs.ExpectMsg("Are you sure to want to delete all dives?", MsgAnswer::Yes);
        QString error;
        EXPECT_EQ(DeleteAllDives(&error), DeleteAllResult::Failed);
        EXPECT_FALSE(error.isEmpty());
        for (const QString& table : diveTables) {
            if (table != c.untouched) {
                EXPECT_EQ(Count(table), 2) << table.toStdString();
            }
        }
        EXPECT_EQ(gv.CurrentDiveID, 2);
        // The trigger is dropped so it cannot also stop the next case. CAPTAIN stays dropped,
        // which works only because that case is the last.
        gv.DB->Execute("Drop trigger if exists buddies_kept");
    }
}

// The deletion of the last table throws the whole transaction away, so its commit fails.
void MakeDeleteAllCommitFail(db::Database& db)
{
    // PHOTOS is last in diveTables, so every earlier table's deletion has run before the rollback.
    db.Execute("CREATE TRIGGER photos_kept BEFORE DELETE ON PHOTOS BEGIN SELECT RAISE(ROLLBACK, 'photos kept'); END");
}

TEST_F(DiveRowsTest, DeleteAllDivesThatCannotCommitChangesNothingAndGivesTheCause)
{
    AddFullDive(1);
    AddFullDive(2);
    gv.CurrentDiveID = 2;
    MakeDeleteAllCommitFail(*gv.DB);
    dialogs.ExpectMsg("Are you sure to want to delete all dives?", MsgAnswer::Yes);
    QString error;
    EXPECT_EQ(DeleteAllDives(&error), DeleteAllResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    for (const QString& table : diveTables)
        EXPECT_EQ(Count(table), 2) << table.toStdString();
    EXPECT_EQ(gv.CurrentDiveID, 2);
    // Unlike a successful deletion, a failed commit leaves the LTD text and the side bar
    // unchanged.
    EXPECT_TRUE(hooks.ltdTexts.isEmpty());
    EXPECT_TRUE(hooks.sideBarKeys.isEmpty());
}

// ---- The current dive ------------------------------------------------------------

TEST_F(DiveRowsTest, ShowCurrentLTDOnAnEmptyLog)
{
    // On an empty log, the ID and the number both become -1 while the other fields of CurrentDive
    // keep their values, and no LTD text is shown.
    gv.CurrentDiveID = 7;
    gv.CurrentDive.DIVEDATE = "kept";
    ShowCurrentLTD();
    EXPECT_EQ(gv.CurrentDiveID, -1);
    EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO, db::Value(-1));
    EXPECT_EQ(gv.CurrentDive.DIVEDATE, "kept");
    EXPECT_TRUE(hooks.ltdTexts.isEmpty());
}

TEST_F(DiveRowsTest, ShowCurrentLTDStandsOnTheCurrentDive)
{
    gv.UnitDate = 0;
    gv.UnitTime = 1;
    const qint64 first = AddDive({{"LIFETIMEDIVENO", 1}, {"DIVEDATE", "2009/05/20"}, {"DIVETIME", "09:00"}});
    const qint64 second = AddDive({{"LIFETIMEDIVENO", 2}, {"DIVEDATE", "2009/05/21"}, {"DIVETIME", "13:45"}});

    // An ID that exists is kept. -1, 0 and an ID not in the log all fall back to the dive numbered
    // 1.
    const std::pair<qint32, qint64> cases[] = {{qint32(second), second}, {-1, first}, {0, first}, {9999, first}};
    for (const auto& [wanted, shown] : cases) {
        gv.CurrentDiveID = wanted;
        ShowCurrentLTD();
        EXPECT_EQ(gv.CurrentDiveID, shown) << "wanted " << wanted;
        EXPECT_EQ(gv.rsDiveData->Field("DIVEID").ToLong(), shown) << "wanted " << wanted;
        EXPECT_EQ(gv.CurrentDive.LIFETIMEDIVENO, db::Value(shown == first ? 1 : 2));
    }
    gv.CurrentDiveID = qint32(second);
    ShowCurrentLTD();
    // With UnitDate 0 the date reads day/month/year, and with UnitTime 1 the time is on a 12-hour
    // clock, so 13:45 becomes 01:45 PM after the number.
    EXPECT_EQ(gv.CurrentDiveCaption, "#2 21/05/2009 01:45 PM");
    EXPECT_EQ(hooks.ltdTexts.last(), gv.CurrentDiveCaption);
}

TEST_F(DiveRowsTest, GetLTDFindsTheEntryByText)
{
    // The whole text has to match an entry. "#2 b" gives 2, and text found in no entry gives 0.
    hooks.entries = {"#1 a", "#2 b"};
    EXPECT_EQ(GetLTD("#2 b"), 2);
    EXPECT_EQ(GetLTD("#3 c"), 0);
}

} // namespace
} // namespace kvl
