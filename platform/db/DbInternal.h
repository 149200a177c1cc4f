#pragma once
// Pieces shared by the database handle and the recordsets; not for callers.

#include "platform/db/Db.h"

#include <sqlite3.h>

#include <exception>
#include <functional>
#include <memory>

namespace kvl::db {

// The SQLite handle, shared by the Database and the recordsets opened on it so that a
// recordset outliving Database::Close fails cleanly instead of touching a freed handle.
struct Connection {
    sqlite3* db = nullptr;
    int txDepth = 0;  // open Transaction guards
    sqlite3_int64 rollbacks = 0;  // transactions and savepoints rolled back after a write began in them
    sqlite3_int64 failedWrites = 0;  // writing statements that failed (RunStep)
    sqlite3_int64 writesBegun = 0;   // writing statements stepped (RunStep)
    sqlite3_int64 writesBefore = 0;  // writesBegun as the last transaction ended
    bool committing = false;         // a transaction that wrote is committing
    std::function<void()> afterCommit;   // Database::AfterEachCommit
    std::function<void()> writeCheck;   // Database::GuardWrites
    bool writeChecked = false;
    std::exception_ptr writeRefusal;

    ~Connection();
    void Close();
    // The handle; DbError when closed, or when SQLite has itself rolled back the
    // transaction of an open guard (the guard's later statements would each commit alone).
    sqlite3* Checked() const;
    // Grows with every write and every rollback, so rows read before it moved may be stale.
    sqlite3_int64 Generation() const { return sqlite3_total_changes64(Checked()) + rollbacks; }
    // Runs the write guard's check unless it has run; throws a refusal it keeps.
    void BeforeWrite();
    // The hooks' count as a transaction ends: a rollback counts when a write began in it.
    void EndTransaction(bool rolledBack);
    // After a statement ran: tells afterCommit once a transaction that wrote has committed.
    void AfterStatement();
};

class ReadWatch;

// A connection to the file at path (an URI with SQLITE_OPEN_URI), through the named
// file layer (nullptr: the default one), with the handle's settings every connection has.
std::shared_ptr<Connection> OpenConnection(const QString& path, int flags, const char* vfs = nullptr);
// A connection (flags: SQLITE_OPEN_READONLY or _READWRITE) to the file at path whose
// reads of it go through watch.
std::shared_ptr<Connection> OpenWatchedConnection(const QString& path, ReadWatch& watch, int flags);

class Statement;
// One step of stmt on conn; a writing statement is counted in writesBegun, and in
// failedWrites when it fails.
bool RunStep(Connection& conn, Statement& stmt);

[[noreturn]] void ThrowError(sqlite3* db, int code, const QString& context = {});

// One prepared statement, finalized when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds params[from..] to this statement's placeholders; returns how many it took.
    size_t Bind(const Params& params, size_t from = 0);
    // Binds params to the placeholders, which must take exactly that many values.
    void BindAll(const Params& params);
    void BindAt(int index, const Value& value);  // 1-based
    bool Step();                                   // true while a row is ready
    void Reset();
    int ColumnCount() const { return sqlite3_column_count(stmt_); }
    QString ColumnName(int i) const;
    Value Column(int i) const;
    // The SQL text that was not part of this statement (several statements in one text).
    QString Tail() const { return tail_; }
    bool Empty() const { return stmt_ == nullptr; }
    // True when running the statement may change the file.
    bool Writes() const { return stmt_ && !sqlite3_stmt_readonly(stmt_); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    QString tail_;
};

// Opens the recordset for a SELECT on conn (Recordset.cpp).
std::unique_ptr<Recordset> OpenSqlRecordset(std::shared_ptr<Connection> conn, const QString& sql,
                                            const Params& params, bool snapshot = false);

} // namespace kvl::db
