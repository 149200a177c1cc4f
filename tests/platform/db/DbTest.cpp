/*
 * Exercises the SQLite-backed database layer through a fixture that builds a two-table file in a
 * fresh temporary folder, then reopens it with Open. Tests read results back through Scalar by way
 * of Count and NameOf, and ErrorOf turns a thrown DbError into its SQLite result code so that an
 * expected failure is compared as a number. Recordsets are checked for movement, editing, deletion
 * and read-only sets; Transaction guards for nesting, rollback and commit notification; the error
 * layer for damaged files and the diver's sentences. A last fixture adds a large table so that a
 * ReadWatch attached through OpenWatched has many page reads to count or stop.
 */
#include "platform/db/Db.h"
#include "platform/db/ReadWatch.h"
#include "tests/support/Files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kvl::db {
// Readable values in test failures.
void PrintTo(const Value& v, std::ostream* os)
{
    *os << (v.IsNull() ? "Null" : (v.IsText() ? "text " : "") + v.ToString().toStdString());
}
} // namespace kvl::db

using namespace kvl::db;

namespace {

// A log-like table: a counter, a case-blind name and a few typed columns.
const char* kSchema = R"(
    CREATE TABLE DIVERS (ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME TEXT COLLATE NOCASE,
                         DEPTH REAL, N INTEGER, FLAG INTEGER);
    CREATE TABLE SITES (SITEID INTEGER PRIMARY KEY AUTOINCREMENT, DIVERID INTEGER, SITE TEXT);
    INSERT INTO DIVERS (NAME, DEPTH, N, FLAG) VALUES ('Ann', 10.5, 1, -1), ('Bob', 20, 2, 0), ('Cy', 30, 3, 0);
    INSERT INTO SITES (DIVERID, SITE) VALUES (1, 'Reef'), (1, 'Wall'), (2, 'Wreck');
)";

class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("log.dlg");
        // The creating handle is a temporary destroyed at the end of this statement, so the test's
        // own handle comes from Open, which refuses a missing file as OpenNeverCreatesAFile shows.
        Database::Create(path)->Execute(kSchema);
        db = Database::Open(path);
    }

    // The default counts DIVERS, which the schema fills with three rows; the result is cut to int
    // through ToLong.
    int Count(const QString& sql = "SELECT COUNT(*) FROM DIVERS") { return int(db->Scalar(sql).ToLong()); }
    QString NameOf(qint64 id) { return db->Scalar("SELECT NAME FROM DIVERS WHERE ID = ?", {id}).ToString(); }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;
};

// Returns SQLITE_OK when the action finishes without throwing; an exception other than DbError
// passes on to the test.
int ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DbError& e) {
        return e.Number();
    }
    return SQLITE_OK;
}

TEST(ValueTest, NullIsNeitherZeroNorEmpty)
{
    const Value null, zero(0), empty("");
    EXPECT_TRUE(null.IsNull());
    EXPECT_FALSE(zero.IsNull());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_NE(null, zero);
    EXPECT_NE(null, empty);
    EXPECT_NE(zero, empty);
    // Null converts to 0, empty text and false, yet compares unequal to both zero and empty text.
    EXPECT_EQ(null.ToLong(), 0);
    EXPECT_EQ(null.ToString(), "");
    EXPECT_FALSE(null.ToBool());
}

TEST(ValueTest, Conversions)
{
    struct Case {
        Value value;
        qint64 whole;
        double real;
        const char* text;
    };
    // Traced numbers: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, rounding halves to even; " 12.5
    // ft" reads its leading number past the space; "1 615" gives 1615; true is -1; 1e300 clamps to
    // the largest qint64.
    const Case cases[] = {
        {Value(2.5), 2, 2.5, "2.5"},
        {Value(3.5), 4, 3.5, "3.5"},
        {Value(-2.5), -2, -2.5, "-2.5"},
        {Value(30.48), 30, 30.48, "30.48"},
        {Value(100000.0), 100000, 100000.0, "100000"},
        {Value(" 12.5 ft"), 12, 12.5, " 12.5 ft"},
        {Value("1 615"), 1615, 1615.0, "1 615"},
        {Value("abc"), 0, 0.0, "abc"},
        {Value(true), -1, -1.0, "-1"},
        {Value(false), 0, 0.0, "0"},
        {Value(sizeof(int)), 4, 4.0, "4"},
        {Value(1e300), std::numeric_limits<qint64>::max(), 1e300, "1e+300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.ToLong(), c.whole);
        EXPECT_DOUBLE_EQ(c.value.ToDouble(), c.real);
        EXPECT_EQ(c.value.ToString(), c.text);
    }
    EXPECT_TRUE(Value(-1).ToBool());
    EXPECT_TRUE(Value(2).ToBool());
    EXPECT_FALSE(Value(0).ToBool());
}

TEST_F(DbTest, NullZeroAndEmptyRoundTrip)
{
    // The six values bind in order, two per row: ID 10 gets Null and Null, 11 empty text and 0, 12
    // "x" and true.
    db->Execute("INSERT INTO DIVERS (ID, NAME, N) VALUES (10, ?, ?), (11, ?, ?), (12, ?, ?)",
                {Value(), Value(), Value(""), Value(0), Value("x"), Value(true)});
    auto rs = db->OpenRecordset("SELECT NAME, N FROM DIVERS WHERE ID >= ? ORDER BY ID ;", {10});
    ASSERT_EQ(rs->RecordCount(), 3);
    EXPECT_TRUE(rs->Field("NAME").IsNull());
    EXPECT_TRUE(rs->Field("N").IsNull());
    rs->MoveNext();
    EXPECT_EQ(rs->Field("NAME"), Value(""));
    EXPECT_EQ(rs->Field("N"), Value(0));
    rs->MoveNext();
    // True written to an INTEGER column reads back as -1 and still converts to true.
    EXPECT_EQ(rs->Field("N"), Value(-1));  // Yes is stored as -1
    EXPECT_TRUE(rs->Field("N").ToBool());
}

TEST_F(DbTest, BoundTextKeepsApostrophes)
{
    auto rs = db->OpenRecordset("SELECT * FROM DIVERS ;");
    rs->AddNew();
    rs->SetField("NAME", "O'Neil");
    const qint64 id = rs->Update();
    EXPECT_EQ(NameOf(id), "O'Neil");
    // The quotes and semicolon travel inside one bound value, so they are stored as a name and run
    // no statement; the lookup in lower case still finds the row because NAME is NOCASE.
    db->Execute("UPDATE DIVERS SET NAME = ? WHERE ID = ?", {"D'Arcy \"Dee\"; DROP TABLE DIVERS", id});
    auto found = db->OpenRecordset("Select * from DIVERS where NAME = ? ;", {"d'arcy \"dee\"; drop table divers"});
    ASSERT_FALSE(found->EOF());
    EXPECT_EQ(found->Field("ID").ToLong(), id);
    // The table is still there, and TableExists matches its name without regard to case.
    EXPECT_TRUE(db->TableExists("divers"));
}

TEST_F(DbTest, ASnapshotHoldsTheRowsAsOpenedAndIsReadOnly)
{
    db->Execute("DELETE FROM DIVERS ; INSERT INTO DIVERS (NAME) VALUES ('b'), ('A'), ('c') ;");
    // The rows are fixed when the snapshot opens: the later UPDATE is not seen, NOCASE sorts "A"
    // before "b", and the bound "c" is filtered out.
    auto snap = db->OpenSnapshot("Select * from DIVERS where NAME <> ? order by NAME ;", {"c"});
    EXPECT_FALSE(snap->Updatable());
    db->Execute("UPDATE DIVERS SET NAME = 'changed' ;");
    QStringList names;
    for (; !snap->EOF(); snap->MoveNext())
        names << snap->Field("name").ToString();
    EXPECT_EQ(names, (QStringList{"A", "b"}));
    snap->MoveFirst();
    // A snapshot refuses Edit with SQLITE_READONLY.
    EXPECT_EQ(ErrorOf([&] { snap->Edit(); }), SQLITE_READONLY);
}

// The same movement rules for an updatable set and for a read-only one.
class MovementTest : public DbTest, public ::testing::WithParamInterface<const char*> {};

// Position 0 is the first row; moving before it or past the last gives BOF or EOF with
// AbsolutePosition -1, a further move that way stays put, and the opposite move returns to the end
// row.
TEST_P(MovementTest, MovesThroughThreeRows)
{
    auto rs = db->OpenRecordset(GetParam());
    ASSERT_EQ(rs->RecordCount(), 3);
    EXPECT_FALSE(rs->BOF());
    EXPECT_EQ(rs->AbsolutePosition(), 0);
    EXPECT_EQ(rs->Field("NAME").ToString(), "Ann");
    rs->MovePrevious();
    EXPECT_TRUE(rs->BOF());
    EXPECT_FALSE(rs->EOF());
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    // At BOF there is no current row, so reading a field is a misuse error, not a Null.
    EXPECT_EQ(ErrorOf([&] { rs->Field("NAME"); }), SQLITE_MISUSE);
    rs->MovePrevious();  // stays at BOF
    EXPECT_TRUE(rs->BOF());
    rs->MoveNext();
    EXPECT_EQ(rs->Field("NAME").ToString(), "Ann");

    QStringList seen;
    for (rs->MoveFirst(); !rs->EOF(); rs->MoveNext())
        seen << rs->Field("NAME").ToString();
    EXPECT_EQ(seen, QStringList({"Ann", "Bob", "Cy"}));
    rs->MoveNext();  // stays at EOF
    EXPECT_TRUE(rs->EOF());
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    rs->MovePrevious();
    EXPECT_EQ(rs->Field("NAME").ToString(), "Cy");
    rs->MoveFirst();
    rs->MoveLast();
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    rs->SetAbsolutePosition(1);
    EXPECT_EQ(rs->Field("NAME").ToString(), "Bob");
    // Positions run from 0 to RecordCount - 1, so 3 is out of range for three rows.
    EXPECT_EQ(ErrorOf([&] { rs->SetAbsolutePosition(3); }), SQLITE_RANGE);

    // FindFirst searches from the first row and leaves the set on the match: "CY" finds "Cy" at 2,
    // 2.0 finds integer ID 2, and a miss leaves the set at EOF.
    EXPECT_TRUE(rs->FindFirst("name", "CY"));  // text compares without regard to case
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    EXPECT_TRUE(rs->FindFirst("ID", 2.0));     // numbers by value
    EXPECT_EQ(rs->Field("NAME").ToString(), "Bob");
    EXPECT_FALSE(rs->FindFirst("NAME", "Zed"));
    EXPECT_TRUE(rs->EOF());
}

TEST_P(MovementTest, EmptySetIsAtBothEnds)
{
    db->Execute("DELETE FROM DIVERS");
    auto rs = db->OpenRecordset(GetParam());
    EXPECT_EQ(rs->RecordCount(), 0);
    // Pointers to member functions run the same checks after each of the four moves; on an empty
    // set every one lands at both BOF and EOF.
    for (auto move : {&Recordset::MoveFirst, &Recordset::MoveLast, &Recordset::MoveNext, &Recordset::MovePrevious}) {
        (rs.get()->*move)();
        EXPECT_TRUE(rs->BOF());
        EXPECT_TRUE(rs->EOF());
        EXPECT_EQ(rs->AbsolutePosition(), -1);
    }
    EXPECT_EQ(ErrorOf([&] { rs->Field("NAME"); }), SQLITE_MISUSE);
    EXPECT_FALSE(rs->FindFirst("NAME", "Ann"));
}

// The DISTINCT query gives a read-only set, as SetsOverJoinsAndAggregatesAreReadOnly shows, so the
// same movement rules are checked on an updatable set and a read-only one.
INSTANTIATE_TEST_SUITE_P(Sets, MovementTest,
                         ::testing::Values("Select * from DIVERS ORDER by ID ASC ;",
                                           "SELECT DISTINCT ID, NAME FROM DIVERS ORDER BY ID"));

TEST_F(DbTest, ColumnsMatchWithoutRegardToCase)
{
    auto rs = db->OpenRecordset("select id, Name from divers order by id");
    // Names come back in the table's spelling, though the query wrote them in lower case.
    EXPECT_EQ(rs->FieldNames(), QStringList({"ID", "NAME"}));  // as the table names them
    EXPECT_EQ(rs->Field("NAME"), rs->Field("name"));
    EXPECT_EQ((*rs)["ID"], Value(1));
    EXPECT_TRUE(rs->HasField("nAmE"));
    EXPECT_FALSE(rs->HasField("DEPTH"));
    // A column the query did not select is an error, unlike a selected column that holds Null.
    EXPECT_EQ(ErrorOf([&] { rs->Field("DEPTH"); }), SQLITE_ERROR);

    auto agg = db->OpenRecordset("Select MIN(N) as MINN, COUNT(NAME) as TOTAL from DIVERS ;");
    EXPECT_EQ(agg->Field("minn"), Value(1));
    EXPECT_EQ(agg->Field("Total"), Value(3));
    // An aggregate over no matching rows still yields one row, whose MIN is Null.
    auto none = db->OpenRecordset("Select MIN(N) as MINN from DIVERS where N > ? ;", {99});
    ASSERT_FALSE(none->EOF());
    EXPECT_TRUE(none->Field("MINN").IsNull());
}

TEST_F(DbTest, AddNewAppendsTheRowAndKeepsThePosition)
{
    // The set starts on Bob, the first row with N of at least 2.
    auto rs = db->OpenRecordset("SELECT * FROM DIVERS WHERE N >= ? ORDER BY N ;", {2});
    ASSERT_EQ(rs->Field("NAME").ToString(), "Bob");
    rs->AddNew();
    EXPECT_TRUE(rs->Field("NAME").IsNull());
    rs->SetField("name", "Dee");
    rs->SetField("N", 0);  // outside the set's filter: still appended, like a dynaset
    EXPECT_EQ(rs->Field("NAME").ToString(), "Dee");
    const qint64 id = rs->Update();

    // Update returns the new row's ID, the table's largest, and LastModified reports the same.
    EXPECT_EQ(id, db->Scalar("SELECT MAX(ID) FROM DIVERS").ToLong());
    EXPECT_EQ(id, rs->LastModified());
    // The count is the set's two rows plus the one appended, and the set stays on Bob at position
    // 0.
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Field("NAME").ToString(), "Bob");
    EXPECT_EQ(rs->AbsolutePosition(), 0);
    rs->MoveLast();
    EXPECT_EQ(rs->Field("ID").ToLong(), id);
    EXPECT_EQ(rs->Field("N"), Value(0));
    EXPECT_TRUE(rs->Field("DEPTH").IsNull());  // columns not set stay Null

    // Counters are never reused, even after the last row is deleted.
    db->Execute("DELETE FROM DIVERS WHERE ID = ?", {id});
    rs->AddNew();
    // Update after AddNew with no field set still inserts a row.
    EXPECT_GT(rs->Update(), id);
}

TEST_F(DbTest, AddNewAtEofStaysAtEof)
{
    db->Execute("DELETE FROM DIVERS");
    // On an empty table the set starts at EOF, and adding a row does not move it onto that row.
    auto rs = db->OpenTable("DIVERS");
    rs->AddNew();
    rs->SetField("NAME", "Ann");
    rs->Update();
    EXPECT_TRUE(rs->EOF());
    rs->MoveFirst();
    EXPECT_EQ(rs->Field("NAME").ToString(), "Ann");
}

TEST_F(DbTest, EditWritesOnlyTheChangedColumnsOfOneRow)
{
    auto rs = db->OpenRecordset("Select * from DIVERS ORDER by ID ;");
    rs->MoveNext();
    ASSERT_EQ(rs->Field("NAME").ToString(), "Bob");
    rs->Field("N");                                           // the row is read and cached
    db->Execute("UPDATE DIVERS SET N = 42 WHERE ID = 2");     // changed behind the set
    EXPECT_EQ(rs->Field("N"), Value(42));                     // the set sees the change
    rs->Edit();
    rs->SetField("DEPTH", 21.5);
    EXPECT_EQ(rs->Field("DEPTH"), Value(21.5));
    // Only DEPTH is written: the 42 put in behind the set survives, the other depths stay, and the
    // 30 stored in the REAL column reads back as "30.0".
    EXPECT_EQ(rs->Update(), 2);
    EXPECT_EQ(rs->LastModified(), 2);
    EXPECT_EQ(rs->Field("DEPTH"), Value(21.5));
    EXPECT_EQ(db->Scalar("SELECT N FROM DIVERS WHERE ID = 2"), Value(42));
    EXPECT_EQ(db->Scalar("SELECT group_concat(DEPTH, ',') FROM DIVERS ORDER BY ID").ToString(), "10.5,21.5,30.0");

    rs->Edit();
    rs->SetField("NAME", "Bobby");
    rs->MoveNext();  // moving drops a pending edit
    EXPECT_EQ(NameOf(2), "Bob");
    // Once the move has dropped the edit, SetField and Update without a new Edit or AddNew are
    // misuse.
    EXPECT_EQ(ErrorOf([&] { rs->SetField("NAME", "x"); }), SQLITE_MISUSE);
    EXPECT_EQ(ErrorOf([&] { rs->Update(); }), SQLITE_MISUSE);
    rs->Edit();
    rs->SetField("NAME", "Cyd");
    // CancelUpdate discards the pending name, so Cy's row keeps it.
    rs->CancelUpdate();
    EXPECT_EQ(NameOf(3), "Cy");
}

TEST_F(DbTest, DeleteThenMoveNext)
{
    auto rs = db->OpenRecordset("SELECT * FROM DIVERS ORDER BY ID");
    rs->MoveNext();
    // After Delete the set stays on the vanished row: reading it is misuse, EOF is still false,
    // and MoveNext goes to the row after.
    rs->Delete();
    EXPECT_EQ(ErrorOf([&] { rs->Field("NAME"); }), SQLITE_MISUSE);
    EXPECT_FALSE(rs->EOF());
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->MoveNext();
    EXPECT_EQ(rs->Field("NAME").ToString(), "Cy");
    // Deleting the last row does not reach EOF; one more MoveNext does, and MovePrevious passes
    // both deleted rows back to Ann.
    rs->Delete();
    EXPECT_FALSE(rs->EOF());
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF());
    rs->MovePrevious();
    EXPECT_EQ(rs->Field("NAME").ToString(), "Ann");
    EXPECT_EQ(Count(), 1);

    // Deleting every row with the usual loop.
    for (rs->MoveFirst(); !rs->EOF(); rs->MoveNext())
        rs->Delete();
    // The usual delete-then-MoveNext loop empties the table without skipping a row.
    EXPECT_EQ(Count(), 0);
}

TEST_F(DbTest, RowDeletedBehindTheSetFailsCleanly)
{
    auto rs = db->OpenRecordset("SELECT * FROM DIVERS");
    // The first row vanishes behind the set; reading it fails with some error, not a crash or a
    // stale value, and moving on still works.
    db->Execute("DELETE FROM DIVERS WHERE ID = 1");
    EXPECT_NE(ErrorOf([&] { rs->Field("NAME"); }), SQLITE_OK);
    rs->MoveNext();
    EXPECT_EQ(rs->Field("NAME").ToString(), "Bob");
}

TEST_F(DbTest, SetsOverJoinsAndAggregatesAreReadOnly)
{
    // Each of these sets is read-only, and AddNew, Edit and Delete on it all fail with
    // SQLITE_READONLY; the count afterwards shows nothing was written.
    const char* readOnly[] = {
        "Select DISTINCT NAME from DIVERS ;",
        "Select COUNT(ID) as TOT from DIVERS ;",
        "SELECT DIVERS.NAME, SITES.SITE FROM DIVERS INNER JOIN SITES ON SITES.DIVERID = DIVERS.ID",
        "SELECT * FROM DIVERS, SITES",
        "SELECT N FROM DIVERS GROUP BY N",
        "SELECT NAME AS WHO FROM DIVERS",
    };
    for (const char* sql : readOnly) {
        SCOPED_TRACE(sql);
        auto rs = db->OpenRecordset(sql);
        EXPECT_FALSE(rs->Updatable());
        EXPECT_EQ(ErrorOf([&] { rs->AddNew(); }), SQLITE_READONLY);
        EXPECT_EQ(ErrorOf([&] { rs->Edit(); }), SQLITE_READONLY);
        EXPECT_EQ(ErrorOf([&] { rs->Delete(); }), SQLITE_READONLY);
    }
    EXPECT_EQ(Count(), 3);
    // A bracketed table name, a WHERE and a descending order still give an updatable set.
    EXPECT_TRUE(db->OpenRecordset("select ID, NAME from [DIVERS] where N > 1 order by N desc ;")->Updatable());
}

TEST_F(DbTest, OpenTableIsInKeyOrderAndUpdatable)
{
    // The composite key is inserted out of order, so OpenTable must return the rows sorted by
    // DCID, then LEGNO.
    db->Execute("CREATE TABLE LEGS (DCID INTEGER, LEGNO INTEGER, HEADING INTEGER, PRIMARY KEY (DCID, LEGNO));"
                "INSERT INTO LEGS VALUES (2, 1, 90), (1, 2, 180), (1, 1, 270);");
    auto legs = db->OpenTable("legs");
    QStringList order;
    for (; !legs->EOF(); legs->MoveNext())
        order << legs->Field("DCID").ToString() + "/" + legs->Field("LEGNO").ToString();
    EXPECT_EQ(order, QStringList({"1/1", "1/2", "2/1"}));
    legs->AddNew();
    legs->SetField("DCID", 3);
    legs->SetField("LEGNO", 1);
    legs->Update();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LEGS"), 4);

    db->Execute("CREATE TABLE CODES (CODE TEXT PRIMARY KEY, N INTEGER); INSERT INTO CODES VALUES ('b', 1), ('a', 2);");
    // A text key sorts too, putting 'a' first; SITES starts on SITEID 1, "Reef"; a missing table
    // is SQLITE_ERROR.
    EXPECT_EQ(db->OpenTable("CODES")->Field("CODE").ToString(), "a");
    EXPECT_EQ(db->OpenTable("SITES")->Field("SITE").ToString(), "Reef");
    EXPECT_EQ(ErrorOf([&] { db->OpenTable("NOPE"); }), SQLITE_ERROR);
}

TEST_F(DbTest, RequeryReadsTheRowsAgain)
{
    auto rs = db->OpenRecordset("SELECT * FROM DIVERS WHERE N > ? ORDER BY N DESC", {1});
    EXPECT_EQ(rs->RecordCount(), 2);
    db->Execute("INSERT INTO DIVERS (NAME, N) VALUES ('Dee', 9)");
    rs->MoveLast();
    // Requery reruns the query with its bound 1, so Dee with N 9 is now included, and the set
    // returns to its first row, Dee under N DESC.
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Field("NAME").ToString(), "Dee");
}

TEST_F(DbTest, ExecuteRunsSeveralStatementsWithParametersInOrder)
{
    // The four values bind in statement order, two each, and the result is the total of rows
    // changed: one plus two.
    EXPECT_EQ(db->Execute("UPDATE DIVERS SET N = ? WHERE ID = ?; UPDATE DIVERS SET N = ? WHERE ID > ? ;",
                          {10, 1, 20, 1}),
              3);
    EXPECT_EQ(db->Scalar("SELECT group_concat(N) FROM DIVERS ORDER BY ID").ToString(), "10,20,20");
    // The "Delete * from" form is accepted, and the two sites of diver 1 go.
    EXPECT_EQ(db->Execute("Delete * from SITES where DIVERID = ? ;", {1}), 2);
    // The semicolon inside the quoted text does not split statements: one insert plus three diver
    // deletions make 4.
    EXPECT_EQ(db->Execute("INSERT INTO SITES (SITE) VALUES ('x; Delete * from DIVERS'); Delete * from DIVERS  ;"), 4);
    EXPECT_EQ(db->Scalar("SELECT SITE FROM SITES WHERE DIVERID IS NULL").ToString(), "x; Delete * from DIVERS");
    // Too few or too many bound values are SQLITE_RANGE.
    EXPECT_EQ(ErrorOf([&] { db->Execute("DELETE FROM SITES WHERE SITEID = ?", {}); }), SQLITE_RANGE);
    EXPECT_EQ(ErrorOf([&] { db->Execute("DELETE FROM SITES", {1}); }), SQLITE_RANGE);
    EXPECT_EQ(ErrorOf([&] { db->Execute("DELETE FROM NOPE"); }), SQLITE_ERROR);
    EXPECT_EQ(ErrorOf([&] { db->OpenRecordset("SELECT NOPE FROM SITES"); }), SQLITE_ERROR);
}

TEST_F(DbTest, TransactionRollsBackUnlessCommitted)
{
    {
        // A guard destroyed without Commit rolls back its work.
        Transaction tx(*db);
        db->Execute("DELETE FROM DIVERS");
    }
    EXPECT_EQ(Count(), 3);
    {
        Transaction tx(*db);
        db->Execute("DELETE FROM DIVERS WHERE ID = 1");
        tx.Commit();
    }
    EXPECT_EQ(Count(), 2);
}

TEST_F(DbTest, NestedTransactions)
{
    {
        Transaction outer(*db);
        db->Execute("DELETE FROM DIVERS WHERE ID = 1");
        {
            Transaction inner(*db);
            db->Execute("DELETE FROM DIVERS WHERE ID = 2");
        }  // the inner writes roll back alone
        EXPECT_EQ(Count(), 2);
        {
            Transaction inner(*db);
            db->Execute("DELETE FROM DIVERS WHERE ID = 3");
            inner.Commit();
        }
        outer.Commit();
    }
    // Bob survives because the uncommitted inner guard undid only its own delete, while Cy's
    // committed inner delete stayed under the committed outer guard.
    EXPECT_EQ(NameOf(2), "Bob");
    EXPECT_EQ(Count(), 1);
    {
        Transaction outer(*db);
        {
            Transaction inner(*db);
            db->Execute("DELETE FROM DIVERS");
            inner.Commit();
        }
    }  // the outer guard undoes what the committed inner one did
    EXPECT_EQ(Count(), 1);
    Transaction after(*db);  // the guards left no transaction open
    after.Commit();
}

// When SQLite throws a transaction away on its own, nothing later under the guard
// runs (each statement would otherwise commit alone) and its commit fails.
TEST_F(DbTest, ATransactionSqliteRolledBackStopsWhole)
{
    db->Execute("CREATE TABLE SPARE (ID INTEGER)");
    db->Execute("INSERT INTO SPARE VALUES (1)");
    // RAISE(ROLLBACK) makes SQLite end the whole transaction, not just the statement, and report
    // SQLITE_CONSTRAINT.
    db->Execute("CREATE TRIGGER sites_kept BEFORE DELETE ON SITES BEGIN SELECT RAISE(ROLLBACK, 'kept'); END");
    {
        Transaction outer(*db);
        db->Execute("DELETE FROM DIVERS");
        Transaction inner(*db);
        EXPECT_EQ(ErrorOf([&] { db->Execute("DELETE FROM SITES"); }), SQLITE_CONSTRAINT);
        // After that, the SPARE delete must fail rather than run on its own, and neither guard can
        // commit.
        EXPECT_NE(ErrorOf([&] { db->Execute("DELETE FROM SPARE"); }), SQLITE_OK);
        EXPECT_NE(ErrorOf([&] { inner.Commit(); }), SQLITE_OK);
        EXPECT_NE(ErrorOf([&] { outer.Commit(); }), SQLITE_OK);
    }
    // All three tables hold their starting rows again, including the DIVERS rows deleted before
    // the inner guard began.
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SITES"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SPARE"), 1);
    Transaction after(*db);  // once the guards are gone the database works again
    db->Execute("DELETE FROM SPARE");
    after.Commit();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SPARE"), 0);
}

// A set shows what the file holds: values read while a transaction was open are
// read again once it rolls back, whole or to an inner guard's savepoint.
TEST_F(DbTest, RolledBackValuesAreNotShown)
{
    // The set is opened outside any transaction, so it must see the uncommitted edit and then its
    // rollback.
    auto rs = db->OpenRecordset("SELECT * FROM DIVERS ORDER BY ID");
    ASSERT_EQ(rs->Field("NAME"), Value("Ann"));
    {
        Transaction tx(*db);
        db->Execute("UPDATE DIVERS SET NAME = 'Edited' WHERE ID = 1");
        EXPECT_EQ(rs->Field("NAME"), Value("Edited"));
    }
    EXPECT_EQ(rs->Field("NAME"), Value("Ann"));
    {
        Transaction outer(*db);
        {
            Transaction inner(*db);
            rs->Edit();
            rs->SetField("NAME", "Inner");
            rs->Update();
            EXPECT_EQ(rs->Field("NAME"), Value("Inner"));
        }
        // Rolling back to the inner guard's savepoint undoes the set's own Update, and the set
        // reads Ann again.
        EXPECT_EQ(rs->Field("NAME"), Value("Ann"));
        outer.Commit();
    }
    EXPECT_EQ(NameOf(1), "Ann");
    // BEGIN and ROLLBACK run as plain statements, outside any guard, are followed the same way.
    db->Execute("BEGIN; UPDATE DIVERS SET NAME = 'Raw' WHERE ID = 1;");
    EXPECT_EQ(rs->Field("NAME"), Value("Raw"));
    db->Execute("ROLLBACK");
    EXPECT_EQ(rs->Field("NAME"), Value("Ann"));
}

// Whether every write begun went in: a guard that only read and was never committed
// takes no part, a write undone by any road does. A commit of a transaction that wrote
// is told once it is in the file, whatever road the transaction took; a read or a
// rollback is not.
TEST_F(DbTest, EveryWriteWentInAndEachCommitThatWroteIsTold)
{
    // Each case names its road, the session run, the expected EveryWriteWentIn and the expected
    // number of AfterEachCommit calls.
    struct Case {
        const char* road;
        std::function<void(Database&)> session;
        bool wentIn;
        int told;
    };
    const Case cases[] = {
        {"a read under a guard never committed",
         [](Database& log) {
             Transaction reading(log);
             log.OpenRecordset("SELECT * FROM DIVERS")->MoveLast();
         },
         true, 0},
        {"a read under a guard committed",
         [](Database& log) {
             Transaction reading(log);
             log.Scalar("SELECT COUNT(*) FROM DIVERS");
             reading.Commit();
         },
         true, 0},
        {"a read under an inner guard never committed, the outer one's write committed",
         [](Database& log) {
             Transaction outer(log);
             log.Execute("UPDATE DIVERS SET N = 5 WHERE ID = 1");
             {
                 Transaction reading(log);
                 log.Scalar("SELECT COUNT(*) FROM SITES");
             }
             outer.Commit();
         },
         true, 1},
        {"a statement's own write", [](Database& log) { log.Execute("UPDATE DIVERS SET N = 6 WHERE ID = 1"); }, true,
         1},
        {"writes under nested guards committed",
         [](Database& log) {
             Transaction outer(log);
             {
                 Transaction inner(log);
                 log.Execute("UPDATE DIVERS SET N = 7 WHERE ID = 1");
                 inner.Commit();
             }
             log.OpenRecordset("SELECT * FROM DIVERS")->MoveLast();
             outer.Commit();
         },
         true, 1},
        {"a recordset's edit",
         [](Database& log) {
             auto rows = log.OpenRecordset("SELECT * FROM DIVERS WHERE ID = 2");
             rows->Edit();
             rows->SetField("N", 8);
             rows->Update();
         },
         true, 1},
        {"a raw transaction committed",
         [](Database& log) { log.Execute("BEGIN; UPDATE DIVERS SET N = 9 WHERE ID = 1; COMMIT;"); }, true, 1},
        {"a raw transaction rolled back after a read",
         [](Database& log) { log.Execute("BEGIN; SELECT COUNT(*) FROM DIVERS; ROLLBACK;"); }, true, 0},
        {"a write under a guard never committed",
         [](Database& log) {
             Transaction writing(log);
             log.Execute("UPDATE DIVERS SET N = 10 WHERE ID = 1");
         },
         false, 0},
        {"a write under an inner guard rolled back, the outer one committed",
         [](Database& log) {
             Transaction outer(log);
             {
                 Transaction inner(log);
                 log.Execute("UPDATE DIVERS SET N = 11 WHERE ID = 1");
             }
             // This commit is told although its only write was rolled back to the inner savepoint,
             // and that undone write makes EveryWriteWentIn false.
             outer.Commit();
         },
         false, 1},
        {"a write that failed",
         [](Database& log) {
             // ID 1 already exists, so the primary key refuses the insert, and the failed write
             // counts against EveryWriteWentIn.
             EXPECT_NE(ErrorOf([&] { log.Execute("INSERT INTO DIVERS (ID) VALUES (1)"); }), SQLITE_OK);
         },
         false, 0},
        {"a raw transaction rolled back after a write",
         [](Database& log) { log.Execute("BEGIN; UPDATE DIVERS SET N = 12 WHERE ID = 1; ROLLBACK;"); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        // A fresh connection per case starts the flag and counter anew, while the fixture's
        // connection stays open on the same file.
        const auto log = Database::Open(path);
        int told = 0;
        log->AfterEachCommit([&told] { ++told; });
        c.session(*log);
        EXPECT_EQ(log->EveryWriteWentIn(), c.wentIn);
        EXPECT_EQ(told, c.told);
    }
}

TEST_F(DbTest, RecordsetAfterCloseThrows)
{
    auto rs = db->OpenRecordset("SELECT * FROM DIVERS");
    auto snapshot = db->OpenRecordset("SELECT COUNT(*) AS C FROM DIVERS");
    // A second Close does not throw. Afterwards the first set and Execute fail as misuse, while
    // the aggregate set still answers 3.
    db->Close();
    db->Close();
    EXPECT_FALSE(db->IsOpen());
    EXPECT_EQ(ErrorOf([&] { rs->Field("NAME"); }), SQLITE_MISUSE);
    EXPECT_EQ(ErrorOf([&] { rs->Requery(); }), SQLITE_MISUSE);
    EXPECT_EQ(ErrorOf([&] { db->Execute("DELETE FROM DIVERS"); }), SQLITE_MISUSE);
    EXPECT_EQ(snapshot->Field("C"), Value(3));
}

// Files that are not (whole) databases fail with DbError at open or at the first
// query, never with a crash.
TEST_F(DbTest, DamagedFilesGiveDbError)
{
    // Enough rows for many pages, so that cutting the file loses some of them.
    db->Execute("CREATE TABLE BIG (ID INTEGER PRIMARY KEY, MEMO TEXT)");
    {
        // One transaction for 2000 inserts of 200-character text makes the file well over 100000
        // bytes.
        Transaction tx(*db);
        for (int i = 0; i < 2000; ++i)
            db->Execute("INSERT INTO BIG (MEMO) VALUES (?)", {QString(200, QChar('a' + i % 26))});
        tx.Commit();
    }
    db->Close();
    QFile real(path);
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray bytes = real.readAll();
    ASSERT_GT(bytes.size(), 100000);

    QByteArray random(8192, '\0');
    quint32 seed = 12345;
    // A fixed seed gives the same random bytes on every run.
    for (char& c : random)
        c = char((seed = seed * 1103515245u + 12345u) >> 16);
    QByteArray scrambled = bytes;
    // Bits are flipped only in the first 16 bytes, spoiling the header while the rest stays
    // intact.
    for (int i = 0; i < 16; ++i)
        scrambled[i] = char(scrambled[i] ^ 0x5A);

    const struct {
        const char* name;
        QByteArray content;
    } files[] = {
        {"random.dlg", random},
        {"empty.dlg", QByteArray()},
        {"short.dlg", bytes.left(50)},
        {"halved.dlg", bytes.left(bytes.size() / 2)},
        {"scrambled.dlg", scrambled},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString file = dir.filePath(f.name);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.content);
        out.close();
        // Each damaged file must fail somewhere between opening it and reading every row of the
        // three tables.
        const int error = ErrorOf([&] {
            auto damaged = Database::Open(file);
            for (const char* table : {"DIVERS", "SITES", "BIG"}) {
                auto rs = damaged->OpenRecordset(QString("SELECT * FROM ") + table);
                for (; !rs->EOF(); rs->MoveNext())
                    rs->Field("ID");
            }
        });
        EXPECT_NE(error, SQLITE_OK);
    }
    // Random, scrambled and empty files already fail at Open with SQLITE_NOTADB.
    EXPECT_EQ(ErrorOf([&] { Database::Open(dir.filePath("random.dlg")); }), SQLITE_NOTADB);
    EXPECT_EQ(ErrorOf([&] { Database::Open(dir.filePath("scrambled.dlg")); }), SQLITE_NOTADB);
    EXPECT_EQ(ErrorOf([&] { Database::Open(dir.filePath("empty.dlg")); }), SQLITE_NOTADB);
}

// A failure for a cause the diver can act on reads as that cause in one sentence, which
// names the data file as the window does; SQLite's own text and the statement stay in
// what() for the log.
TEST_F(DbTest, WriteFailuresSpeakTheDiversLanguage)
{
    // Returns the caught DbError so that its text can be checked after the throw; nullopt means
    // the write went through.
    const auto failureOf = [](const std::function<void()>& write) -> std::optional<DbError> {
        try {
            write();
        } catch (const DbError& e) {
            return e;
        }
        return std::nullopt;
    };
    const QString update = "UPDATE DIVERS SET NAME = 'x'";
    // The fixture's connection is closed first, so it holds no lock and each case opens the file
    // itself.
    db->Close();
    const struct {
        const char* sentence;
        std::function<void()> write;
    } cases[] = {
        {"The data file is read-only.", [&] { Database::Open(path, OpenMode::ReadOnly)->Execute(update); }},
        {"The disk is full.",
         [&] {
             auto log = Database::Open(path);
             // Capping the page count at the current size leaves no room for a 20000-character
             // row, which SQLite reports as a full disk.
             log->Execute("PRAGMA max_page_count = " + log->Scalar("PRAGMA page_count").ToString());
             log->Execute("INSERT INTO SITES (SITE) VALUES (?)", {QString(20000, 'x')});
         }},
        {"The data file is in use by another program.",
         [&] {
             auto other = Database::Open(path);
             // An exclusive lock held by a second connection stops even the reading of the schema.
             other->Execute("BEGIN EXCLUSIVE");
             Database::Open(path, OpenMode::ReadOnly);   // reading the schema waits, then gives up
         }},
        {"The data file's folder is gone.",
         [&] {
             QTemporaryDir folder;
             const QString moved = folder.filePath("log.dlg");
             ASSERT_TRUE(QFile::copy(path, moved));
             auto log = Database::Open(moved);
             // Removing the folder under an open connection makes the next write fail for a
             // missing folder.
             ASSERT_TRUE(folder.remove());
             log->Execute(update);
         }},
        {"The data file's folder is gone.", [&] { Database::Open(dir.filePath("gone/log.dlg")); }},
        {"The data file is gone.", [&] { Database::Open(dir.filePath("missing.dlg")); }},
        {"The data file cannot be opened: Is a directory.", [&] { Database::Open(dir.path()); }},
        {"The data file cannot be opened: Permission denied.",
         [&] {   // as SQLite throws it for a file the user may not open (the tests may run as root)
             throw DbError(SQLITE_CANTOPEN, "unable to open database file", {}, SQLITE_CANTOPEN, EACCES, path);
         }},
        {"The data file is damaged.",
         [&] {
             const QString noise = dir.filePath("noise.dlg");
             kvl::test::WriteFile(noise, QByteArray(4096, 'x'));
             Database::Open(noise);
         }},
        {"The data file is being checked.", [] { throw WriteHeld(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const auto error = failureOf(c.write);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(DiverText(*error), c.sentence);
        // The statement's text never reaches the diver's sentence.
        EXPECT_FALSE(DiverText(*error).contains("UPDATE"));
    }
    const auto failure = failureOf([&] { Database::Open(path, OpenMode::ReadOnly)->Execute(update); });
    ASSERT_TRUE(failure.has_value());
    // Message keeps the statement for the log, and what() is printed if it does not.
    EXPECT_TRUE(failure->Message().contains(update)) << failure->what();   // kept for the log
}

TEST_F(DbTest, OpenNeverCreatesAFile)
{
    const QString missing = dir.filePath("missing.dlg");
    // A missing path and a directory are both SQLITE_CANTOPEN, and no file is left behind.
    EXPECT_EQ(ErrorOf([&] { Database::Open(missing); }), SQLITE_CANTOPEN);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(ErrorOf([&] { Database::Open(dir.path()); }), SQLITE_CANTOPEN);
}

// The guard's check runs before the first statement that writes, on every road a write
// takes (a statement, a recordset's update or delete, a scalar), never for a read; a
// refusal is kept and nothing is written, another failure of the check is not kept.
TEST_F(DbTest, GuardedWritesWaitForOneCheckAndAKeptRefusal)
{
    int checks = 0;
    bool refuse = false;
    bool busy = false;
    // The check receives the guarded database itself; it throws SQLITE_BUSY while busy is set and
    // WriteRefused while refuse is set.
    db->GuardWrites([&](Database& guarded) {
        EXPECT_EQ(&guarded, db.get());
        ++checks;
        if (busy)
            throw DbError(SQLITE_BUSY, "database is locked");
        if (refuse)
            throw WriteRefused("\"log\" is damaged, so nothing was written to it.");
    });
    auto rs = db->OpenRecordset("SELECT * FROM DIVERS ORDER BY ID");
    EXPECT_EQ(Count(), 3);
    // Opening a set and reading through Count do not run the check.
    EXPECT_EQ(checks, 0);

    busy = true;
    // The busy failure is passed through but not kept, so the next write checks again.
    EXPECT_EQ(ErrorOf([&] { db->Execute("UPDATE DIVERS SET N = 9"); }), SQLITE_BUSY);
    busy = false;
    refuse = true;
    const std::vector<std::pair<const char*, std::function<void()>>> writes{
        {"a statement", [&] { db->Execute("UPDATE DIVERS SET N = 9"); }},
        {"a recordset's update", [&] { rs->Edit(); rs->SetField("N", 9); rs->Update(); }},
        {"a recordset's delete", [&] { rs->Delete(); }},
        {"a scalar", [&] { db->Scalar("INSERT INTO DIVERS (NAME) VALUES ('Di') RETURNING ID"); }},
        {"a transaction's write", [&] {
             Transaction tx(*db);
             db->Execute("DELETE FROM SITES");
             tx.Commit();
         }},
        {"the check asked for", [&] { db->CheckWrites(); }},
    };
    // Every road must throw the kept refusal without writing; ADD_FAILURE records a road that got
    // through.
    for (const auto& [road, write] : writes) {
        try {
            write();
            ADD_FAILURE() << road << " was written";
        } catch (const WriteRefused& refused) {
            EXPECT_EQ(KnownCause(refused), "\"log\" is damaged, so nothing was written to it.") << road;
        }
    }
    EXPECT_EQ(checks, 2);   // the busy check, then the refusal, kept
    // 1 + 2 + 3 gives 6, and with the row counts this shows no road wrote, including the scalar's
    // insert and the transaction's delete.
    EXPECT_EQ(Count("SELECT SUM(N) FROM DIVERS"), 6);
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SITES"), 3);

    // Installing a new check drops the kept refusal; it runs once, before the first write, and not
    // for the second.
    db->GuardWrites([&](Database&) { ++checks; });
    db->Execute("UPDATE DIVERS SET N = 9");
    db->Execute("UPDATE DIVERS SET N = 8");
    EXPECT_EQ(checks, 3);
    // Both updates ran: three rows of 8 give 24.
    EXPECT_EQ(Count("SELECT SUM(N) FROM DIVERS"), 24);
}

TEST_F(DbTest, KeepsTheRollbackJournal)
{
    // SQLite reports "delete", so commits go through a rollback journal file removed at commit,
    // not a write-ahead log.
    EXPECT_EQ(db->Scalar("PRAGMA journal_mode").ToString(), "delete");
}

} // namespace

// ---- A connection whose reads are watched ----------------------------------------

namespace {

class WatchedReadsTest : public DbTest {
protected:
    // A table of many pages, so that emptying it reads many.
    void SetUp() override
    {
        DbTest::SetUp();
        // 20000 rows with a 40-character note and an index span many pages, so emptying the table
        // reads more than the 20 checked below; i / 200 gives 200 samples per DIVEID.
        db->Execute("CREATE TABLE SAMPLES (DIVEID INTEGER, DEPTH INTEGER, NOTE TEXT);"
                    "CREATE INDEX SAMPLES_DIVEID ON SAMPLES (DIVEID);"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                    "INSERT INTO SAMPLES SELECT i / 200, i % 90, printf('%040d', i) FROM n;");
    }
    QByteArray FileBytes() { return kvl::test::FileBytes(path); }
};

} // namespace

TEST_F(WatchedReadsTest, CountsThePagesReadAndTheirWritesGoIn)
{
    ReadWatch watch;
    {
        const auto watched = Database::OpenWatched(path, watch);
        // OpenWatched keeps the path it was given.
        EXPECT_EQ(watched->Path(), path);
        Transaction tx(*watched);
        watched->Execute("DELETE FROM SAMPLES");
        tx.Commit();
    }
    // More than 20 page reads were counted, no stop was asked, and the committed delete reached
    // the file, as the fixture's connection sees.
    EXPECT_GT(watch.PagesRead(), 20);
    EXPECT_FALSE(watch.StopAsked());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SAMPLES"), 0);
    EXPECT_EQ(Count(), 3);
}

// A stop makes the next read fail: the statement ends and its transaction goes back,
// byte for byte; the connection then reads again.
TEST_F(WatchedReadsTest, AStopEndsTheStatementAndLeavesTheFileAsItWas)
{
    // The fixture's connection is dropped, so nothing else touches the file while its bytes are
    // compared.
    db.reset();
    const QByteArray before = FileBytes();
    ReadWatch watch;
    const auto watched = Database::OpenWatched(path, watch);
    {
        Transaction tx(*watched);
        watched->Execute("DELETE FROM DIVERS");
        watch.Stop();
        // The low 8 bits of an extended SQLite code are the primary code, here SQLITE_IOERR from
        // the read the stop failed.
        EXPECT_EQ(ErrorOf([&] { watched->Execute("DELETE FROM SAMPLES"); }) & 0xff, SQLITE_IOERR);
    }
    EXPECT_TRUE(watch.StopAsked());
    // The same connection reads again and finds both tables whole; no journal file remains, and
    // the bytes match those taken before.
    EXPECT_EQ(watched->Scalar("SELECT COUNT(*) FROM SAMPLES").ToLong(), 20000);
    EXPECT_EQ(watched->Scalar("SELECT COUNT(*) FROM DIVERS").ToLong(), 3);
    EXPECT_FALSE(QFile::exists(path + "-journal"));
    EXPECT_EQ(FileBytes(), before);
}

// An error that follows the read a stop failed is the stop's own; an error the work meets
// for its own cause, a stop asked or not, is its own.
TEST_F(WatchedReadsTest, OnlyTheReadAStopFailedMakesTheErrorAStop)
{
    ReadWatch stopped;
    const auto watched = Database::OpenWatched(path, stopped);
    {
        Transaction tx(*watched);
        stopped.Stop();
        EXPECT_EQ(ErrorOf([&] { watched->Execute("DELETE FROM SAMPLES"); }) & 0xff, SQLITE_IOERR);
    }
    // StoppedARead tells that the error came from a read the stop failed.
    EXPECT_TRUE(stopped.StoppedARead());

    ReadWatch asked;
    const auto other = Database::OpenWatched(path, asked);
    // A second watch is stopped before a statement that cannot be parsed.
    asked.Stop();
    // Refused as it is read, before any page is.
    EXPECT_EQ(ErrorOf([&] { other->Execute("THIS IS NOT A STATEMENT"); }), SQLITE_ERROR);
    EXPECT_TRUE(asked.StopAsked());
    // The stop was asked, yet no read was stopped, since the syntax error came first.
    EXPECT_FALSE(asked.StoppedARead());
}

TEST_F(WatchedReadsTest, OpensOnlyADatabaseFile)
{
    ReadWatch watch;
    // Like Open, OpenWatched creates no missing file and refuses a file that is not a database.
    EXPECT_EQ(ErrorOf([&] { Database::OpenWatched(dir.filePath("missing.dlg"), watch); }), SQLITE_CANTOPEN);
    QFile text(dir.filePath("text.dlg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database at all, but long enough to be read as one");
    text.close();
    EXPECT_EQ(ErrorOf([&] { Database::OpenWatched(text.fileName(), watch); }), SQLITE_NOTADB);
}
