/*
 * Wraps SQLite for the dive log. OpenConnection opens a handle and hooks its commits and rollbacks
 * into the shared Connection's counters. Database, Statement and Transaction all work through that
 * Connection: Statement prepares one statement at a time, binds Values and steps, while RunStep
 * counts each writing statement so that EveryWriteWentIn and AfterEachCommit can tell what reached
 * the file. GuardWrites installs a check that BeforeWrite runs before the first write. Transaction
 * nests BEGIN IMMEDIATE and savepoints through txDepth. Failures become DbError, which KnownCause
 * and DiverText turn into a diver's sentence.
 */
#include "platform/db/Db.h"
#include "platform/db/DbInternal.h"
#include "platform/runtime/Runtime.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace kvl::db {

namespace {

// How long, in milliseconds, a statement waits for another connection's lock before it fails with
// SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 5000;

} // namespace

std::shared_ptr<Connection> OpenConnection(const QString& path, int flags, const char* vfs)
{
    auto conn = std::make_shared<Connection>();
    // sqlite3_open_v2 can leave a handle in conn->db even when it fails; ~Connection closes that
    // handle when conn is dropped as the exception leaves.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &conn->db, flags, vfs);
    if (rc != SQLITE_OK) {
        const QString msg = conn->db ? QString::fromUtf8(sqlite3_errmsg(conn->db)) : QString("out of memory");
        // rc & 0xff keeps the primary code for Number(), and the full rc is kept as the extended
        // code; for example SQLITE_IOERR_WRITE masks to SQLITE_IOERR.
        throw DbError(rc & 0xff, msg + ": " + path, {}, rc, conn->db ? sqlite3_system_errno(conn->db) : 0, path);
    }
    sqlite3_busy_timeout(conn->db, kBusyTimeoutMs);
    // Counts every rollback of a whole transaction a write began in, also one SQLite makes
    // on its own after an error; a transaction that only read took no part in the log.
    sqlite3_rollback_hook(conn->db, [](void* c) { static_cast<Connection*>(c)->EndTransaction(true); }, conn.get());
    // Returning 0 lets the commit go ahead; a non-zero return would turn it into a rollback.
    sqlite3_commit_hook(conn->db, [](void* c) { static_cast<Connection*>(c)->EndTransaction(false); return 0; },
                        conn.get());
    // Defensive mode turns off the SQL features that let ordinary statements deliberately corrupt
    // the file.
    sqlite3_db_config(conn->db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    return conn;
}

namespace {

// Jet accepted "Delete * from T"; SQLite wants "DELETE FROM T". Only the start of a
// statement is looked at, so texts inside it are never touched.
QString SqliteDialect(const QString& statement)
{
    static const QRegularExpression jetDelete(R"(^\s*delete\s+\*\s+from\b)",
                                              QRegularExpression::CaseInsensitiveOption);
    const auto m = jetDelete.match(statement);
    // For example, "  delete * from Dives where x = 1" becomes "DELETE FROM Dives where x = 1";
    // the \b keeps a longer word beginning with "from" from matching.
    return m.hasMatch() ? "DELETE FROM" + statement.mid(m.capturedEnd()) : statement;
}


} // namespace

// ---- DbError, Value -------------------------------------------------------------

DbError::DbError(int number, const QString& message, const QString& statement, int extended, int systemErrno,
                 const QString& file)
    : std::runtime_error((statement.isEmpty() ? message : message + " (" + statement + ")").toStdString()),
      number_(number), extended_(extended), systemErrno_(systemErrno), file_(file), reason_(message)
{
}

// Number() is SQLITE_CORRUPT, but KnownCause returns this class's own sentence before it looks at
// codes.
WriteRefused::WriteRefused(const QString& sentence) : DbError(SQLITE_CORRUPT, sentence)
{
}

WriteHeld::WriteHeld(const QString& sentence) : DbError(SQLITE_INTERRUPT, sentence)
{
}

namespace {

// A file SQLite could not open, in words chosen by the system's reason.
QString CannotOpenCause(const DbError& error)
{
    // 0 means no system reason was recorded, as when OpenConnection got no handle back.
    switch (error.SystemErrno()) {
    case 0:
        return QStringLiteral("The data file cannot be opened.");
    case ENOENT:
    case ENOTDIR:
        // The file's own folder still there: the file alone is gone.
        if (!error.File().isEmpty() && QFileInfo(error.File()).dir().exists())
            return QStringLiteral("The data file is gone.");
        // Reached for ENOTDIR, when no file was recorded, or when the parent folder is missing
        // too.
        return QStringLiteral("The data file's folder is gone.");
    case ENOSPC:
        return QStringLiteral("The disk is full.");
    default:
        // Any other errno is shown with the system's own text, decoded from the local 8-bit
        // encoding.
        return QStringLiteral("The data file cannot be opened: %1.")
            .arg(QString::fromLocal8Bit(std::strerror(error.SystemErrno())));
    }
}

} // namespace

QString KnownCause(const std::exception& failure)
{
    const auto* dbError = dynamic_cast<const DbError*>(&failure);
    if (!dbError)
        return QString();
    // Checked before the codes, since WriteRefused's SQLITE_CORRUPT would otherwise read as
    // "damaged".
    if (dynamic_cast<const WriteRefused*>(dbError) || dynamic_cast<const WriteHeld*>(dbError))
        return dbError->Reason();
    const DbError& error = *dbError;
    // Extended codes come first: SQLITE_READONLY_DBMOVED would otherwise fall under
    // SQLITE_READONLY's "read-only", and the primary code SQLITE_IOERR has no sentence of its own.
    switch (error.ExtendedNumber()) {
    case SQLITE_READONLY_DBMOVED:
    case SQLITE_IOERR_DELETE_NOENT:
        return QStringLiteral("The data file's folder is gone.");
    default:
        break;
    }
    // Any other primary code, SQLITE_CONSTRAINT for example, gives an empty string, and callers
    // fall back to the failure's own text.
    switch (error.Number()) {
    case SQLITE_CANTOPEN:
        return CannotOpenCause(error);
    case SQLITE_READONLY:
        return QStringLiteral("The data file is read-only.");
    case SQLITE_FULL:
        return QStringLiteral("The disk is full.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("The data file is in use by another program.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("The data file is damaged.");
    default:
        return QString();
    }
}

QString DiverText(const DbError& error)
{
    const QString cause = KnownCause(error);
    // Reason() leaves out the statement, so SQL text never reaches the diver.
    return cause.isEmpty() ? error.Reason() : cause;
}

QString ExplainFailure(const QLoggingCategory& category, const std::exception& error, const char* what)
{
    // The log gets what(), which still includes the failed statement.
    qCWarning(category, "%s failed: %s", what, error.what());
    if (const auto* dbError = dynamic_cast<const DbError*>(&error))
        return DiverText(*dbError);
    return QString::fromUtf8(error.what());
}

qint64 Value::ToLong() const
{
    if (auto i = std::get_if<qint64>(&v_))
        return *i;
    return RoundHalfEven(ToDouble());   // out-of-range reals saturate
}

double Value::ToDouble() const
{
    if (auto i = std::get_if<qint64>(&v_))
        return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&v_))
        return *d;
    if (IsNull())
        return 0.0;
    // Texts and blobs are read through ToString.
    return Val(ToString());
}

QString Value::ToString() const
{
    if (auto i = std::get_if<qint64>(&v_))
        return QString::number(*i);
    if (auto d = std::get_if<double>(&v_)) {
        // A whole real below 1e15 prints with no fraction or exponent, so 3.0 gives "3"; 1e20
        // falls through to the shortest 'g' form, "1e+20".
        if (std::trunc(*d) == *d && std::abs(*d) < 1e15)
            return QString::number(static_cast<qint64>(*d));
        return QString::number(*d, 'g', QLocale::FloatingPointShortest);
    }
    if (auto s = std::get_if<QString>(&v_))
        return *s;
    // Blob bytes are decoded as UTF-8.
    if (auto b = std::get_if<QByteArray>(&v_))
        return QString::fromUtf8(*b);
    // Only Null reaches this point, and it gives an empty string.
    return {};
}

bool Value::ToBool() const
{
    // A Yes column's -1 reads as true; the text "0" and Null read as false.
    return ToDouble() != 0.0;
}

QByteArray Value::ToBlob() const
{
    if (auto b = std::get_if<QByteArray>(&v_))
        return *b;
    // Every kind except a blob goes through ToString, so Null gives an empty array.
    return ToString().toUtf8();
}

// ---- Connection, Statement ------------------------------------------------------

Connection::~Connection()
{
    Close();
}

void Connection::Close()
{
    if (db) {
        sqlite3_close_v2(db);  // waits for statements that recordsets still hold
        // Clearing the pointer makes Close safe to repeat, and makes Checked report a closed
        // database.
        db = nullptr;
    }
}

void Connection::BeforeWrite()
{
    // A kept refusal is rethrown first, so once refused, every write fails without the check
    // running again.
    if (writeRefusal)
        std::rethrow_exception(writeRefusal);
    // The check is skipped once it has passed, and also when no guard is set.
    if (writeChecked || !writeCheck)
        return;
    try {
        const auto check = writeCheck;   // kept whole while it runs: it may let events run as it waits
        check();
    } catch (const WriteRefused&) {
        // Only WriteRefused is kept. Any other exception goes through with writeChecked still
        // false, so the next write runs the check again.
        writeRefusal = std::current_exception();
        throw;
    }
    // Set only after the check has returned.
    writeChecked = true;
}

void Connection::EndTransaction(bool rolledBack)
{
    // writesBegun counts writing statements begun, and writesBefore marks that count at the last
    // transaction end. For example, 4 before and 6 now means this transaction wrote.
    const bool wrote = writesBegun != writesBefore;
    if (rolledBack && wrote)
        ++rollbacks;
    // A rollback clears any pending commit notice. A commit keeps it pending until AfterStatement
    // sees the handle back in autocommit.
    committing = !rolledBack && (wrote || committing);
    // Moves the mark forward, so the next transaction counts only its own writes.
    writesBefore = writesBegun;
}

void Connection::AfterStatement()
{
    // Waits until no transaction is open, so afterCommit runs only once the commit is fully done,
    // not while the commit hook is still inside it.
    if (!committing || !db || !sqlite3_get_autocommit(db))
        return;
    // Cleared before the call, so a statement run by the callback cannot fire it a second time.
    committing = false;
    if (afterCommit)
        afterCommit();
}

bool RunStep(Connection& conn, Statement& stmt)
{
    const bool writes = stmt.Writes();
    // Counted before stepping, because in autocommit mode the commit hook runs inside sqlite3_step
    // and must already see this write.
    if (writes)
        ++conn.writesBegun;
    try {
        const bool row = stmt.Step();
        conn.AfterStatement();
        return row;
    } catch (const DbError&) {
        if (writes)
            ++conn.failedWrites;
        throw;
    }
}

sqlite3* Connection::Checked() const
{
    if (!db)
        throw DbError(SQLITE_MISUSE, "The database is closed.");
    // A guard is open but SQLite has already rolled back on its own. Refusing here keeps later
    // statements from running in autocommit, outside the guard.
    if (txDepth > 0 && sqlite3_get_autocommit(db))
        throw DbError(SQLITE_ABORT, "The changes were rolled back after an error; nothing was saved.");
    return db;
}

namespace {

// True when the file of db's log may grow no further: the process's file-size limit is
// reached, or the disk has no free block. SQLite calls the write that met either an I/O
// error; to the diver the disk is full.
bool NoRoomToGrow(sqlite3* db)
{
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    struct stat st {};
    // sqlite3_db_filename gives an empty name for a temporary or in-memory database, which has no
    // file to stat.
    if (!file || !*file || stat(file, &st) != 0)
        return false;
    rlimit size{};
    // Compares against the soft limit; for example, a file already at a 1 GiB limit cannot grow.
    if (getrlimit(RLIMIT_FSIZE, &size) == 0 && size.rlim_cur != RLIM_INFINITY && rlim_t(st.st_size) >= size.rlim_cur)
        return true;
    struct statvfs disk {};
    // f_bavail counts the blocks free to an unprivileged process.
    return statvfs(file, &disk) == 0 && disk.f_bavail == 0;
}

} // namespace

void ThrowError(sqlite3* db, int code, const QString& context)
{
    // With no handle, the code's generic text is used.
    const QString msg = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    const int extended = db ? sqlite3_extended_errcode(db) : code;
    // Only a write I/O error is tested against the disk. It is then reported as SQLITE_FULL so
    // that KnownCause says the disk is full, while the extended code stays SQLITE_IOERR_WRITE.
    const bool full = extended == SQLITE_IOERR_WRITE && NoRoomToGrow(db);
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    throw DbError(full ? SQLITE_FULL : code & 0xff, msg, context.trimmed(), extended, db ? sqlite3_system_errno(db) : 0,
                  file ? QString::fromUtf8(file) : QString());
}

Statement::Statement(sqlite3* db, const QString& sql) : db_(db)
{
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    // Prepares only the first statement; tail points past it into utf8. Empty, blank or
    // comment-only input leaves stmt_ null, which Bind and Step allow for.
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt_, &tail);
    if (rc != SQLITE_OK)
        ThrowError(db, rc, sql);
    if (tail)
        tail_ = QString::fromUtf8(tail, utf8.constData() + utf8.size() - tail);
}

Statement::~Statement()
{
    // sqlite3_finalize takes a null statement as a no-op.
    sqlite3_finalize(stmt_);
}

// index is 1-based, as SQLite counts placeholders.
void Statement::BindAt(int index, const Value& value)
{
    int rc;
    if (value.IsNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else if (value.IsInteger()) {
        rc = sqlite3_bind_int64(stmt_, index, value.ToLong());
    } else if (value.IsReal()) {
        rc = sqlite3_bind_double(stmt_, index, value.ToDouble());
    } else if (value.IsBlob()) {
        const QByteArray b = value.ToBlob();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since b is destroyed at the end of this
        // branch.
        rc = sqlite3_bind_blob64(stmt_, index, b.constData(), b.size(), SQLITE_TRANSIENT);
    } else {
        const QByteArray t = value.ToString().toUtf8();
        rc = sqlite3_bind_text64(stmt_, index, t.constData(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc != SQLITE_OK)
        ThrowError(db_, rc);
}

size_t Statement::Bind(const Params& params, size_t from)
{
    if (!stmt_)
        return 0;
    const int count = sqlite3_bind_parameter_count(stmt_);
    // For example, with 3 params, from = 2 and 2 placeholders, 4 > 3 throws "1 more".
    if (from + count > params.size())
        throw DbError(SQLITE_RANGE, QString("The statement takes %1 more values than were given.")
                                        .arg(from + count - params.size()));
    for (int i = 0; i < count; ++i)
        BindAt(i + 1, params[from + i]);
    // Returns how many values were used, so that Execute can pass the next offset on.
    return count;
}

void Statement::BindAll(const Params& params)
{
    // Bind already throws on too few values, so this catches only extra ones.
    if (Bind(params) != params.size())
        throw DbError(SQLITE_RANGE, "More values were given than the statement takes.");
}

bool Statement::Step()
{
    if (!stmt_)
        return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Ends the failed run before the error is thrown, and before sqlite3_sql is read for the
    // message.
    sqlite3_reset(stmt_);
    ThrowError(db_, rc, QString::fromUtf8(sqlite3_sql(stmt_)));
}

void Statement::Reset()
{
    sqlite3_reset(stmt_);
}

QString Statement::ColumnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

// Valid only after Step returned true. The value follows the row's storage class, not the column's
// declared type.
Value Statement::Column(int i) const
{
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
        return Value(static_cast<long long>(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(stmt_, i));
    case SQLITE_TEXT: {
        // The text is fetched before its byte count, as SQLite asks. The count keeps any embedded
        // NUL bytes.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return Value(QString::fromUtf8(text, sqlite3_column_bytes(stmt_, i)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
        return Value(QByteArray(data, sqlite3_column_bytes(stmt_, i)));
    }
    default:
        // SQL NULL becomes a Null Value.
        return Value();
    }
}

QString QuoteName(const QString& name)
{
    // For example, My"Tab becomes "My""Tab".
    return '"' + QString(name).replace('"', "\"\"") + '"';
}

// ---- Database -------------------------------------------------------------------

Database::Database(std::shared_ptr<Connection> conn, QString path)
    : conn_(std::move(conn)), path_(std::move(path))
{
}

namespace {

// Throws unless path names a file that may hold a database.
void RequireDatabaseFile(const QString& path)
{
    const QFileInfo info(path);
    // A directory gets EISDIR and a missing path ENOENT, so that CannotOpenCause can word the
    // failure.
    if (!info.isFile())
        throw DbError(SQLITE_CANTOPEN, "unable to open database file: " + path, {}, SQLITE_CANTOPEN,
                      info.exists() ? EISDIR : ENOENT, path);
    // SQLite takes an empty file for an empty database; a log is never empty.
    if (info.size() == 0)
        throw DbError(SQLITE_NOTADB, "file is not a database: " + path);
}

int OpenFlags(OpenMode mode)
{
    // Neither flag includes SQLITE_OPEN_CREATE, which is why Open never creates a file.
    return mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
}

} // namespace

std::unique_ptr<Database> Database::Open(const QString& path, OpenMode mode)
{
    RequireDatabaseFile(path);
    return Opened(OpenConnection(path, OpenFlags(mode)), path);
}

std::unique_ptr<Database> Database::OpenWatched(const QString& path, ReadWatch& watch, OpenMode mode)
{
    RequireDatabaseFile(path);
    return Opened(OpenWatchedConnection(path, watch, OpenFlags(mode)), path);
}

std::unique_ptr<Database> Database::Opened(std::shared_ptr<Connection> conn, const QString& path)
{
    // Reading the schema makes a file that is not a database (or is cut short) fail now.
    Statement check(conn->db, "SELECT count(*) FROM sqlite_master");
    // The row is not needed; the step is run only so that a damaged or foreign file throws here.
    check.Step();
    return std::unique_ptr<Database>(new Database(std::move(conn), path));
}

std::unique_ptr<Database> Database::Create(const QString& path)
{
    // No schema check: a newly created file is empty.
    auto conn = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return std::unique_ptr<Database>(new Database(std::move(conn), path));
}

Database::~Database()
{
    Close();
}

void Database::Close()
{
    if (conn_) {
        conn_->writeCheck = nullptr;   // it holds this handle
        // conn_ itself is kept, because recordsets share it; with db cleared, their next Checked
        // throws.
        conn_->Close();
    }
}

bool Database::IsOpen() const
{
    return conn_ && conn_->db;
}

void Database::CopyTo(const QString& path, const WorkProgress& progress)
{
    constexpr int kPagesPerStep = 256;
    auto copy = Create(path);
    copy->Execute("PRAGMA journal_mode = MEMORY");   // no journal file beside a copy not yet whole
    copy->Execute("PRAGMA synchronous = OFF");       // the caller syncs it, where the wait is no one's
    sqlite3* to = copy->Handle();
    std::unique_ptr<sqlite3_backup, int (*)(sqlite3_backup*)> backup(
        sqlite3_backup_init(to, "main", conn_->Checked(), "main"), sqlite3_backup_finish);
    if (!backup)
        ThrowError(to, sqlite3_errcode(to), "copy of " + path_);
    int stepped = SQLITE_OK;
    // SQLITE_OK means more pages remain. DONE, BUSY, LOCKED or any error ends the loop, and
    // progress is told only on OK or DONE. For example, 1000 pages with 744 remaining reports 256
    // of 1000. If ReportProgress throws, the unique_ptr's deleter finishes the backup.
    while (stepped == SQLITE_OK) {
        stepped = sqlite3_backup_step(backup.get(), kPagesPerStep);
        const int total = sqlite3_backup_pagecount(backup.get());
        if (stepped == SQLITE_OK || stepped == SQLITE_DONE)
            ReportProgress(progress, total - sqlite3_backup_remaining(backup.get()), total);
    }
    // Releasing first makes sqlite3_backup_finish run exactly once.
    const int finished = sqlite3_backup_finish(backup.release());
    if (stepped != SQLITE_DONE)
        ThrowError(nullptr, stepped, "copy of " + path_);
    if (finished != SQLITE_OK)
        ThrowError(to, finished, "copy of " + path_);
    // The backup carries a "-wal" database's journal mode over into the copy's header.
    copy->Execute("PRAGMA journal_mode = DELETE");
    copy->Close();
}

namespace {

sqlite3_file* MainFileOf(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    const int rc = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    // pMethods is null when SQLite has not opened the file.
    if (rc != SQLITE_OK || !file || !file->pMethods)
        throw DbError(SQLITE_CANTOPEN, QStringLiteral("The database file is not open."));
    return file;
}

} // namespace

qint64 Database::FileSize()
{
    sqlite3_file* file = MainFileOf(conn_->Checked());
    sqlite3_int64 size = 0;
    // Asks the VFS directly, so no new descriptor of the file is opened.
    const int rc = file->pMethods->xFileSize(file, &size);
    if (rc != SQLITE_OK)
        ThrowError(nullptr, rc, "size of " + path_);
    return size;
}

qint64 Database::ReadFileBytes(char* data, qint64 size, qint64 offset)
{
    sqlite3_file* file = MainFileOf(conn_->Checked());
    // For example, a 4096-byte file with offset 4000 and size 200 reads 96 bytes; an offset past
    // the end reads 0.
    const qint64 n = std::min(size, std::max<qint64>(0, FileSize() - offset));
    if (n == 0)
        return 0;
    const int rc = file->pMethods->xRead(file, data, static_cast<int>(n), offset);
    if (rc != SQLITE_OK)
        ThrowError(nullptr, rc, "read of " + path_);
    return n;
}

sqlite3* Database::Handle() const
{
    return conn_ ? conn_->db : nullptr;
}

int Database::Execute(const QString& sql, const Params& params)
{
    // Each pass takes the next statement of rest. The guard is checked only for a statement that
    // writes, the next placeholders are bound from used, and rows are stepped through and dropped.
    sqlite3* db = conn_->Checked();
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    QString rest = sql;
    size_t used = 0;
    while (!rest.trimmed().isEmpty()) {
        Statement stmt(db, SqliteDialect(rest));
        if (stmt.Writes())
            conn_->BeforeWrite();
        used += stmt.Bind(params, used);
        while (RunStep(*conn_, stmt)) {
        }
        rest = stmt.Tail();
    }
    // Too few values throw in Bind before their statement runs; too many are found only here,
    // after every statement has run.
    if (used != params.size())
        throw DbError(SQLITE_RANGE, QString("The statement takes %1 values but %2 were given.")
                                        .arg(used).arg(params.size()));
    // The change count is the connection's running total now minus the total before the first
    // statement.
    return static_cast<int>(sqlite3_total_changes64(db) - before);
}

std::unique_ptr<Recordset> Database::OpenRecordset(const QString& sql, const Params& params)
{
    // Called only so that a closed or rolled-back handle throws.
    conn_->Checked();
    return OpenSqlRecordset(conn_, sql, params);
}

std::unique_ptr<Recordset> Database::OpenSnapshot(const QString& sql, const Params& params)
{
    conn_->Checked();
    return OpenSqlRecordset(conn_, sql, params, true);
}

std::unique_ptr<Recordset> Database::OpenTable(const QString& table)
{
    sqlite3* db = conn_->Checked();
    if (!TableExists(table))
        throw DbError(SQLITE_ERROR, "no such table: " + table);
    // Primary-key columns in key order; a table without a key keeps its rowid order.
    QStringList keys;
    // pk is a column's 1-based place in the primary key, and 0 for a column outside it.
    Statement info(db, "SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk");
    info.BindAt(1, table);
    while (info.Step())
        keys << QuoteName(info.Column(0).ToString());
    // For example, a key on (DiveId, Seq) gives ORDER BY "DiveId", "Seq".
    const QString order = keys.isEmpty() ? QString("rowid") : keys.join(", ");
    return OpenSqlRecordset(conn_, "SELECT * FROM " + QuoteName(table) + " ORDER BY " + order, {});
}

Value Database::Scalar(const QString& sql, const Params& params)
{
    Statement stmt(conn_->Checked(), sql);
    if (stmt.Writes())
        conn_->BeforeWrite();
    stmt.BindAll(params);
    // Steps once only; any later rows are dropped when stmt is finalized on return.
    return RunStep(*conn_, stmt) ? stmt.Column(0) : Value();
}

void Database::GuardWrites(std::function<void(Database&)> check)
{
    conn_->Checked();
    // The check captures this, which is why Close clears it.
    conn_->writeCheck = [this, check = std::move(check)] { check(*this); };
    // A new guard starts fresh: no pass and no kept refusal.
    conn_->writeChecked = false;
    conn_->writeRefusal = nullptr;
}

void Database::CheckWrites()
{
    conn_->Checked();
    conn_->BeforeWrite();
}

void Database::AfterEachCommit(std::function<void()> committed)
{
    conn_->afterCommit = std::move(committed);
}

bool Database::EveryWriteWentIn() const
{
    // The counters are never reset, so once false, this stays false for the connection's life.
    return conn_ && conn_->rollbacks == 0 && conn_->failedWrites == 0;
}

bool Database::NameMoved() const
{
    int moved = 0;
    // SQLITE_FCNTL_HAS_MOVED sets moved to non-zero when the name no longer leads to the open
    // file.
    return IsOpen() && sqlite3_file_control(conn_->db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved;
}

qint64 Database::LastInsertId() const
{
    return sqlite3_last_insert_rowid(conn_->Checked());
}

bool Database::TableExists(const QString& table)
{
    return !Scalar("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE",
                   {table})
                .IsNull();
}

// ---- Transaction ----------------------------------------------------------------

namespace {

void Run(sqlite3* db, const QString& sql)
{
    Statement stmt(db, sql);
    // One step, for statements that return no rows.
    stmt.Step();
}

QString SavepointName(int depth)
{
    // For example, depth 2 gives kvl_tx2.
    return QString("kvl_tx%1").arg(depth);
}

} // namespace

Transaction::Transaction(Database& db) : conn_(db.conn_)
{
    sqlite3* handle = conn_->Checked();
    depth_ = conn_->txDepth + 1;
    writesBefore_ = conn_->writesBegun;
    // BEGIN IMMEDIATE takes the write lock at once. txDepth is raised only after this succeeds, so
    // a failed BEGIN leaves the depth unchanged.
    Run(handle, depth_ == 1 ? QString("BEGIN IMMEDIATE") : "SAVEPOINT " + SavepointName(depth_));
    conn_->txDepth = depth_;
}

void Transaction::Commit()
{
    if (done_)
        return;
    sqlite3* handle = conn_->Checked();
    Run(handle, depth_ == 1 ? QString("COMMIT") : "RELEASE " + SavepointName(depth_));
    // done_ and the depth change only after the commit succeeds; if it throws, the destructor
    // still rolls back.
    done_ = true;
    conn_->txDepth = depth_ - 1;
    // After the outermost COMMIT, this fires afterCommit. After a RELEASE the transaction is still
    // open, so nothing fires.
    conn_->AfterStatement();
}

Transaction::~Transaction()
{
    if (done_)
        return;
    // The depth drops first, so the rest of the destructor can return early without leaving it
    // raised.
    conn_->txDepth = depth_ - 1;
    if (conn_->writesBegun != writesBefore_)
        ++conn_->rollbacks;   // an inner guard's savepoint is not seen by the rollback hook
    sqlite3* handle = conn_->db;
    // SQLite may already have rolled back on its own (a full disk, an I/O error).
    if (!handle || sqlite3_get_autocommit(handle))
        return;
    try {
        if (depth_ == 1) {
            Run(handle, "ROLLBACK");
        } else {
            // ROLLBACK TO undoes the savepoint's writes but keeps it open, so RELEASE then removes
            // it.
            Run(handle, "ROLLBACK TO " + SavepointName(depth_));
            Run(handle, "RELEASE " + SavepointName(depth_));
        }
    } catch (const DbError&) {
        // A destructor must not throw; the outer guard or the next BEGIN cleans up.
    }
}

} // namespace kvl::db
