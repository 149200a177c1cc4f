/*
 * Makes database writes fail in one of two ways. FailWritesAsOnAFullDisk registers a SQL function
 * that returns SQLITE_FULL and calls it from TEMP triggers before every insert, update and delete
 * on each user table. RunWithFileSizeLimit forks and runs the step in a child whose file size
 * limit is set, then returns the child's exit status.
 */
#include "tests/support/FileSizeLimit.h"

#include "platform/db/Db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvl::test {

namespace {

// Takes no arguments and only sets SQLITE_FULL as the error.
void DiskFull(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_error_code(context, SQLITE_FULL);
}

} // namespace

void FailWritesAsOnAFullDisk(db::Database& log)
{
    ASSERT_EQ(sqlite3_create_function(log.Handle(), "disk_full", 0, SQLITE_UTF8, nullptr, DiskFull, nullptr, nullptr),
              SQLITE_OK);
    // Internal sqlite tables are skipped.
    auto tables = log.OpenRecordset("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ;");
    for (; !tables->EOF(); tables->MoveNext()) {
        const QString table = tables->Field("name").ToString();
        for (const char* event : {"INSERT", "UPDATE", "DELETE"})
            log.Execute(QStringLiteral("CREATE TEMP TRIGGER \"full_%1_%2\" BEFORE %2 ON main.\"%1\" "
                                       "BEGIN SELECT disk_full(); END ;")
                            .arg(table, QString::fromLatin1(event)));
    }
}

int RunWithFileSizeLimit(qint64 limit, const std::function<int()>& step)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // Ignoring SIGXFSZ makes a write past the limit return EFBIG instead of killing the child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{rlim_t(limit), rlim_t(limit)};
        // 255 when the limit cannot be set; _exit skips the child's exit handlers.
        _exit(setrlimit(RLIMIT_FSIZE, &size) == 0 ? step() : 255);
    }
    int status = 0;
    // -1 also when the child was killed by a signal.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace kvl::test
