#include "shell/core/DiveRows.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Logging.h"
#include "shell/core/DiveCursor.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "shell/core/Lookups.h"
#include "shell/core/MainWindowHooks.h"
#include "shell/core/StateCodes.h"

#include "platform/db/ReadWatch.h"
#include "platform/folders/FileId.h"

#include <QDateTime>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace kvl {

namespace {

// DIVEID and its new lifetime number.
using Renumbering = std::vector<std::pair<RowId, qint32>>;

// The dives one statement renumbers: few enough that the window answers between two.
constexpr qsizetype kDivesPerStatement = 2000;

// Runs work behind a progress window without Cancel: renumbering ends by itself.
void WithRenumberingProgress(const std::function<void(const WorkProgress&)>& work)
{
    CurrentMainWindowHooks().RunWithProgress("Lifetime dive numbers", "Renumbering the dives...",
                                             MainWindowHooks::Cancel::NotOffered, work);
}

// Runs sql, whose one "?" takes a JSON array, over the items a chunk at a time, all or
// none, telling progress the items done.
void WriteInChunks(db::Database& db, const QString& sql, const QStringList& items, const WorkProgress& progress)
{
    if (items.isEmpty() || !LogTakesWrites())
        return;
    db::Transaction tx(db);
    gv.SQLText = sql;
    for (qsizetype first = 0; first < items.size(); first += kDivesPerStatement) {
        db.Execute(sql, {"[" + items.mid(first, kDivesPerStatement).join(',') + "]"});
        ReportProgress(progress, first + kDivesPerStatement, items.size());
    }
    tx.Commit();
}

// Writes the numbers that changed, all or none, a few thousand in each statement.
void WriteLifetimeNumbers(db::Database& db, const Renumbering& numbers, const WorkProgress& progress)
{
    QStringList pairs;
    pairs.reserve(qsizetype(numbers.size()));
    for (const auto& [diveId, number] : numbers)
        pairs << QString("[%1,%2]").arg(diveId).arg(number);
    WriteInChunks(db,
                  "Update DIVEDATA set LIFETIMEDIVENO = pair.value ->> 1 from json_each(?) as pair "
                  "where DIVEDATA.DIVEID = pair.value ->> 0 ;",
                  pairs, progress);
}

// Numbers the rows of sql (in an order that leaves no two rows alike, without its " ;")
// one after the other from first on, keeping the numbers that are already right. The rows
// are read a page at a time, so that the window answers while thousands are read.
void NumberInOrder(const QString& sql, const db::Params& params, qint32 first)
{
    db::Database& db = LogDB();
    gv.SQLText = sql + " LIMIT ? OFFSET ? ;";
    const qint64 dives = db.Scalar("Select count(*) from DIVEDATA ;").ToLong();
    WithRenumberingProgress([&](const WorkProgress& progress) {
        Renumbering changed;
        qint32 counter = first;
        for (qint64 read = 0;; read += kDivesPerStatement) {
            db::Params page = params;
            page.insert(page.end(), {db::Value(kDivesPerStatement), db::Value(read)});
            auto rs = db.OpenSnapshot(gv.SQLText, page);
            if (rs->EOF())
                break;
            for (; !rs->EOF(); rs->MoveNext(), ++counter)
                if (rs->Field("LIFETIMEDIVENO") != db::Value(counter))
                    changed.emplace_back(rs->Field("DIVEID").ToLong(), counter);
            ReportProgress(progress, read, 2 * dives);   // reading is the first half
        }
        WriteLifetimeNumbers(db, changed, [&](qint64 done, qint64 total) {
            return !progress || progress(dives + done * dives / std::max<qint64>(total, 1), 2 * dives);
        });
    });
}

// The statements that delete one dive, each with its error number.
const std::array<std::pair<const char*, int>, 8> diveDeletions{{
    {"Delete * from DIVEDATA where DIVEID = ? ;", 1},
    {"Delete * from DIVE_DC_SETTINGS where DIVEID = ? ;", 2},
    {"Delete * from BUDDIES where DIVEID = ? ;", 3},
    {"Delete * from CAPTAIN where DIVEID = ? ;", 4},
    {"Delete * from CREWS where DIVEID = ? ;", 5},
    {"Delete * from DIVEDETAILS where DIVEID = ? ;", 6},
    {"Delete * from DIVETYPES where DIVEID = ? ;", 7},
    {"Delete * from PHOTOS where DIVEID = ? ;", 8},
}};

const std::array<const char*, 8> allDivesDeletions{
    "Delete * from DIVE_DC_SETTINGS ;", "Delete * from DIVEDATA  ;", "Delete * from BUDDIES ;",
    "Delete * from CAPTAIN ;",          "Delete * from CREWS ;",     "Delete * from DIVEDETAILS ;",
    "Delete * from DIVETYPES ;",        "Delete * from PHOTOS ;",
};

// What a write meets when another file took the log's name since it was opened.
[[noreturn]] void RefuseMovedLog()
{
    throw db::DbError(SQLITE_READONLY, "another file took the log's name", {}, SQLITE_READONLY_DBMOVED);
}

// The deletions, all or none, on a connection of their own to the log at path (the file
// known as held), telling progress the part of its pages read as they are read: a log of
// millions of samples takes seconds to empty, which may be spent on a thread of its own
// while the window answers. Freed pages are not overwritten where that would cost more
// writing: the rows go in one pass over the tables' pages. progress saying stop fails the
// read it hears of (SQLite clears a table in one step, where neither its progress handler
// nor an interrupt is heard), which leaves the log as it was and throws WorkStopped; an
// error the deletion meets for its own cause is thrown as it is, Cancel or not.
void DeleteDiveRows(const QString& path, const std::optional<FileId>& held, qint64 pages, const WorkProgress& progress)
{
    ReportProgress(progress, 0, pages);
    db::ReadWatch watch([&progress, pages](qint64 read) { return !progress || progress(std::min(read, pages), pages); });
    try {
        const auto log = db::Database::OpenWatched(path, watch);
        if (log->NameMoved() || FileIdAt(path) != held)
            RefuseMovedLog();
        log->Execute("PRAGMA secure_delete = FAST ;");
        db::Transaction tx(*log);
        for (const char* sql : allDivesDeletions)
            log->Execute(sql);
        ReportProgress(progress, pages, pages);   // a Cancel after the last read still keeps every dive
        tx.Commit();
    } catch (const db::DbError&) {
        if (watch.StoppedARead())   // the read the stop made fail
            throw WorkStopped();
        throw;
    }
}

// Empties the open log: what the deletion needs of this window's connection is read here,
// and the deletion runs where the main window runs work that may run elsewhere.
void DeleteDiveRowsAside()
{
    // A log this window opened for reading only is not written by another connection.
    if (sqlite3_db_readonly(gv.DB->Handle(), "main") == 1)
        throw db::DbError(SQLITE_READONLY, "attempt to write a readonly database");
    const QString path = gv.DB->Path();
    const std::optional<FileId> held = FileIdAt(path);
    if (gv.DB->NameMoved() || !held)
        RefuseMovedLog();
    const qint64 pages = std::max<qint64>(1, gv.DB->Scalar("PRAGMA page_count ;").ToLong());
    CurrentMainWindowHooks().RunElsewhere(
        "Delete all dives", "Deleting all dives...", MainWindowHooks::Cancel::Offered,
        [&path, &held, pages](const WorkProgress& progress) { DeleteDiveRows(path, held, pages, progress); });
}

} // namespace

void MarkNewDive(RowId diveId)
{
    gv.IsNewDive = true;
    gv.NewDiveID = diveId;
}

void ForgetNewDive()
{
    gv.IsNewDive = false;
    gv.NewDiveID = 0;
}

bool CurrentDiveIsNew()
{
    return gv.IsNewDive && gv.NewDiveID > 0 && gv.NewDiveID == gv.CurrentDiveID;
}

RowId InitialNewDive()
{
    ForgetNewDive();
    try {
        db::Database& db = LogDB();
        const QDateTime now = QDateTime::currentDateTime();
        db::Transaction tx(db);
        gv.SQLText = "Insert into DIVEDATA (LIFETIMEDIVENO, DIVEDATE, DIVETIME, STIME, MODELID, MODELSERNO, DATATYPE) "
                     "values (?, ?, ?, '00:00', 0, 0, 0) ;";
        db.Execute(gv.SQLText, {gv.NewDiveLTD, now.toString("yyyy/MM/dd"), now.toString("HH:mm")});
        const RowId diveId = db.LastInsertId();
        // The settings row records the units the dive is entered in, so that showing
        // the dive later keeps the diver's units.
        gv.SQLText = "Insert into DIVE_DC_SETTINGS (DIVEID, UNITS, HOUR) values (?, ?, ?) ;";
        db.Execute(gv.SQLText, {diveId, InvertBit(gv.UnitSystem), InvertBit(gv.UnitTime)});
        tx.Commit();
        MarkNewDive(diveId);
        gv.DiveChanged = kDiveEdited;
        return diveId;
    } catch (const std::exception& error) {
        const auto* dbError = dynamic_cast<const db::DbError*>(&error);
        qCWarning(kvlDb, "adding a manual dive failed (SQLite error %d): %s", dbError ? dbError->Number() : 0,
                  error.what());
        ForgetNewDive();
        ShowWriteFailure("Could not initial new manual dive.");
        return 0;
    }
}

bool DeleteDiveInfo(RowId diveId)
{
    if (!LogTakesWrites())
        return false;
    int failed = 1;
    try {
        db::Database& db = LogDB();
        db::Transaction tx(db);
        for (const auto& [sql, number] : diveDeletions) {
            failed = number;
            gv.SQLText = sql;
            db.Execute(sql, {diveId});
        }
        failed = 1;
        tx.Commit();
        return true;
    } catch (const std::exception& error) {
        qCWarning(kvlDb, "deleting dive %lld failed at step %d: %s", diveId, failed, error.what());
        ShowWriteFailure(QString("Deleting dive error #%1.").arg(failed));
        return false;
    }
}

DeleteAllResult DeleteAllDives()
{
    if (MsgBox("Are you sure to want to delete all dives?", MsgButtons::YesNo, MsgIcon::Critical, "Delete all dives",
               MsgDefault::Second) != MsgAnswer::Yes)
        return DeleteAllResult::Declined;
    // All or nothing: the first statement that fails stops the deletion and leaves the log
    // as it was; so does Cancel.
    try {
        LogDB().CheckWrites();
        DeleteDiveRowsAside();
    } catch (const WorkStopped&) {
        return DeleteAllResult::Cancelled;
    } catch (const std::exception&) {
        ShowWriteFailure("Could not delete all dives.", std::current_exception(), "Delete all dives");
        return DeleteAllResult::Failed;
    }
    ForgetNewDive();
    gv.CurrentDiveID = -1;
    gv.CurrentDive.LIFETIMEDIVENO = -1;
    CurrentMainWindowHooks().SetLTDText(QString());
    CurrentMainWindowHooks().SelectSideBarItem("Personal");
    return DeleteAllResult::Deleted;
}

void GetFirstLastDiveNo()
{
    gv.LastLTD = 0;
    gv.FirstLTD = 0;
    gv.SQLText = "Select MAX(LifeTimeDiveNo) AS LAST, MIN(LIFETIMEDIVENO) as FIRST from DIVEDATA "
                 "where LifeTimeDiveNo > 0 ;";
    auto rs = LogDB().OpenRecordset(gv.SQLText);
    if (rs->EOF() || rs->Field("LAST").IsNull())
        return;
    gv.LastLTD = qint32(rs->Field("LAST").ToLong());
    gv.FirstLTD = qint32(rs->Field("FIRST").ToLong());
}

void ReIndexLTD(qint32 n)
{
    GetFirstLastDiveNo();
    if (gv.FirstLTD == 0 || gv.LastLTD == 0 || n >= gv.LastLTD)
        return;
    if (n <= gv.FirstLTD) {
        // The first dive went: the others keep the log's first number.
        NumberInOrder("Select DIVEID, IFNULL(LIFETIMEDIVENO, 0) AS LIFETIMEDIVENO from DIVEDATA "
                      "ORDER BY DIVEDATA.LIFETIMEDIVENO ASC, DIVEID",
                      {},
                      n >= 1 ? n : gv.FirstLTD);
        return;
    }
    NumberInOrder("Select DIVEID, IFNULL(LIFETIMEDIVENO, 0) AS LIFETIMEDIVENO from DIVEDATA "
                  "Where DIVEDATA.LIFETIMEDIVENO > ? ORDER BY DIVEDATA.LIFETIMEDIVENO ASC, DIVEID",
                  {n}, n);
}

void RenumberLifeTimeDives()
{
    db::Database& db = LogDB();
    // A Null date or time counts as empty text. Computed columns also make the set
    // read whole when it opens, which suits a walk over every dive.
    gv.SQLText = "Select DIVEID, IFNULL(DIVEDATE, '') AS DIVEDATE, IFNULL(DIVETIME, '') AS DIVETIME, LIFETIMEDIVENO "
                 "from DIVEDATA ORDER BY DIVEDATA.DIVEDATE, DIVEDATA.DIVETIME, MODELID, MODELSERNO ASC;";
    auto rs = db.OpenRecordset(gv.SQLText);
    Renumbering changed;
    qint32 counter = gv.BaseLTD;
    QString previousDate;
    QString previousTime;
    for (; !rs->EOF(); rs->MoveNext()) {
        const QString date = rs->Field("DIVEDATE").ToString();
        const QString time = rs->Field("DIVETIME").ToString();
        if (date != previousDate || time != previousTime) {
            if (!previousDate.isEmpty() && !previousTime.isEmpty())
                ++counter;
            previousDate = date;
            previousTime = time;
        }
        if (rs->Field("LIFETIMEDIVENO") != db::Value(counter))
            changed.emplace_back(rs->Field("DIVEID").ToLong(), counter);
    }
    if (!changed.empty())
        WithRenumberingProgress([&](const WorkProgress& progress) { WriteLifetimeNumbers(db, changed, progress); });
}

void ShiftLifeTimeDivesUp(std::optional<qint32> fromLTD)
{
    db::Database& db = LogDB();
    gv.SQLText = "Select DIVEID from DIVEDATA";
    db::Params params;
    if (fromLTD) {
        gv.SQLText += " Where LIFETIMEDIVENO >= ?";
        params.push_back(*fromLTD);
    }
    gv.SQLText += " ;";
    QStringList moved;
    for (auto rs = db.OpenSnapshot(gv.SQLText, params); !rs->EOF(); rs->MoveNext())
        moved << rs->Field("DIVEID").ToString();
    if (moved.isEmpty())
        return;
    WithRenumberingProgress([&](const WorkProgress& progress) {
        WriteInChunks(db,
                      "Update DIVEDATA set LIFETIMEDIVENO = LIFETIMEDIVENO + 1 "
                      "where DIVEID in (select value from json_each(?)) ;",
                      moved, progress);
    });
}

void ShowCurrentLTD()
{
    gv.rsDiveData = LogDB().OpenRecordset(gv.DiveListSQL, gv.DiveListParams);
    db::Recordset& rs = *gv.rsDiveData;
    if (rs.EOF()) {
        gv.CurrentDive.LIFETIMEDIVENO = -1;
        gv.CurrentDiveID = -1;
        return;
    }
    rs.MoveFirst();
    if (gv.CurrentDiveID < 1 || !rs.FindFirst("DIVEID", gv.CurrentDiveID)) {
        rs.MoveFirst();
        gv.CurrentDiveID = rs.Field("DIVEID").ToLong();
    }
    ShowDiveCaption();
    LoadCurrentDive();
}

qint32 GetLTD(const QString& text)
{
    const QStringList entries = CurrentMainWindowHooks().LTDEntries();
    const qsizetype i = entries.indexOf(text);
    return i < 0 ? 0 : qint32(i + 1);
}

} // namespace kvl
