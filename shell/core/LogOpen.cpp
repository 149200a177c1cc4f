/*
 * Opens a log only after it is found sound, and turns each database error met on the way into a
 * LogRefused. OpenCheckedLog first locks the log, tidies what a stopped restore left, removes a
 * cold journal, and only then opens the file. The check compares the log's columns with those the
 * schema SQL makes on an in-memory database, runs quick_check on each table but the samples, and
 * reads the model table. Only a read-write open gets its writes guarded. OpenLogHeldStill leaves
 * its transaction open so that what was checked stays as it was for the caller.
 */
#include "shell/core/LogOpen.h"

#include "platform/runtime/Logging.h"
#include "shell/core/LogCheck.h"
#include "shell/core/LogRestore.h"
#include "shell/core/Lookups.h"

#include <QSet>
#include <QStringList>

#include <sqlite3.h>

namespace kvl {

namespace {

const char kLogSchemaSql[] =
#include "shell/core/LogSchemaSql.inc"
    ;

// "TABLE.COLUMN" for every column of every table of the database, in capitals.
QSet<QString> TableColumns(db::Database& database)
{
    QSet<QString> names;
    // The ESCAPE makes the underscore literal, as in LIKE an unescaped '_' matches any single
    // character; only SQLite's internal sqlite_ tables are left out.
    auto rs = database.OpenSnapshot(
        "SELECT upper(m.name) || '.' || upper(p.name) AS NAME FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
        "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    for (; !rs->EOF(); rs->MoveNext())
        names.insert(rs->Field("NAME").ToString());
    return names;
}

// The columns a log must have: those of the log schema, read once.
const QSet<QString>& SchemaColumns()
{
    // A function-local static is built on the first call only, so the schema is run once per
    // program however many logs are opened.
    static const QSet<QString> columns = [] {
        auto schema = db::Database::Create(":memory:");
        schema->Execute(kLogSchemaSql);
        return TableColumns(*schema);
    }();
    return columns;
}

LogRefused Damaged(const QString& path, LogUse use)
{
    return LogRefused(RefusalText(path, QStringLiteral("is damaged or is not a dive log"), use));
}

// The refusal for a database error met while opening or checking the file.
LogRefused Refusal(const QString& path, const db::DbError& error, LogUse use)
{
    qCWarning(kvlDb, "%s refused: %s", qPrintable(path), error.what());
    // Busy or locked files get RefusalCause::Locked, as the open road asks a different question
    // for them; read failures and all other codes keep the default Unsound cause.
    switch (error.Number()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return LogRefused(RefusalText(path, QStringLiteral("is in use by another program"), use), RefusalCause::Locked);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_IOERR:
        return LogRefused(RefusalText(path, QStringLiteral("could not be read"), use));
    default:
        return Damaged(path, use);
    }
}

} // namespace

QStringList CheckedTables(db::Database& log)
{
    // sqlite_schema comes first so that damage to the schema table itself is found; the samples
    // table is skipped whatever the case of its name, as upper() is compared.
    QStringList tables{QStringLiteral("sqlite_schema")};
    auto rs = log.OpenSnapshot("SELECT name AS NAME FROM sqlite_schema WHERE type = 'table' AND upper(name) <> 'DIVEDETAILS'");
    for (; !rs->EOF(); rs->MoveNext())
        tables.append(rs->Field("NAME").ToString());
    return tables;
}

void CheckLogSoundness(db::Database& log, LogUse use)
{
    // Columns the log has beyond the schema's are allowed; only missing ones refuse it. Sorting
    // keeps the warning in a stable order.
    QStringList missing = (SchemaColumns() - TableColumns(log)).values();
    if (!missing.isEmpty()) {
        missing.sort();
        qCWarning(kvlDb, "%s lacks %s", qPrintable(log.Path()), qPrintable(missing.join(", ")));
        throw Damaged(log.Path(), use);
    }
    for (const QString& table : CheckedTables(log)) {
        // quick_check yields the single row "ok" for a sound table, else its first finding, which
        // is logged.
        const QString verdict = log.Scalar("PRAGMA quick_check(" + db::QuoteName(table) + ")").ToString();
        if (verdict != QLatin1String("ok")) {
            qCWarning(kvlDb, "%s has damaged pages in %s: %s", qPrintable(log.Path()), qPrintable(table),
                      qPrintable(verdict));
            throw Damaged(log.Path(), use);
        }
    }
}

bool HasServedModel(db::Database& log)
{
    return log.Scalar("Select COUNT(MODELNAME) from DC_PROPERTIES Where MODELID = ?", {kServedModel}).ToLong() > 0;
}

namespace {

enum class Hold { Nothing, TheCheckedState };

std::unique_ptr<db::Database> OpenChecked(const QString& path, db::OpenMode mode, LogUse use, Hold hold)
{
    try {
        auto log = db::Database::Open(path, mode);
        if (hold == Hold::TheCheckedState)
            log->Execute("BEGIN");   // the check's first read takes the lock, which the log keeps
        CheckLogSoundness(*log, use);
        // The count is discarded; only a read that throws matters here.
        HasServedModel(*log);   // a model table that cannot be read is damage too
        if (mode == db::OpenMode::ReadWrite)
            GuardLogWrites(*log);
        return log;
    } catch (const db::DbError& error) {
        throw Refusal(path, error, use);
    }
}

} // namespace

std::unique_ptr<db::Database> OpenSoundLog(const QString& path, db::OpenMode mode, LogUse use)
{
    return OpenChecked(path, mode, use, Hold::Nothing);
}

void RefuseUnservedLog(db::Database& log)
{
    if (!HasServedModel(log))
        throw LogRefused(RefusalText(log.Path(), QStringLiteral("has no QX07 model row"), LogUse::Open),
                         RefusalCause::NotServed);
}

OpenedLog OpenCheckedLog(const QString& path, const AskToTake& ask)
{
    OpenedLog opened;
    opened.lock = LockLog(path, LogUse::Open, ask);
    TidyAfterStoppedRestore(path);
    RemoveColdJournal(path);
    opened.db = OpenSoundLog(path, db::OpenMode::ReadWrite, LogUse::Open);
    return opened;
}

void CheckLogFile(const QString& path, LogUse use)
{
    // The opened database is dropped at once, so the file is closed again; the call is made only
    // for what it throws.
    OpenSoundLog(path, db::OpenMode::ReadOnly, use);
}

std::unique_ptr<db::Database> OpenLogHeldStill(const QString& path, LogUse use)
{
    return OpenChecked(path, db::OpenMode::ReadOnly, use, Hold::TheCheckedState);
}

} // namespace kvl
