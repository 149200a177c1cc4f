#include "shell/core/LogCheck.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Logging.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogOpen.h"
#include "shell/core/LogStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kvl {

namespace {

// Enough for every message of a badly damaged file: the check stops at this many.
constexpr int kMaxMessages = 100000;

const char kSamplesTable[] = "DIVEDETAILS";

// The whole-file check's first row, one message a line: "ok" alone for a sound file,
// else the messages on the pages of every tree and the free list (the rows the check
// walks afterwards add only messages on single rows, which the tables' own checks see).
QStringList WholeFileMessages(db::Database& log)
{
    const QString first = log.Scalar(QStringLiteral("PRAGMA quick_check(%1)").arg(kMaxMessages)).ToString();
    return first.split('\n', Qt::SkipEmptyParts);
}

// A page with two owners, or a free list that cannot be followed: a write could land on
// another table's rows, wherever the damage lies.
bool CrossesPages(const QString& message)
{
    return message.contains(QLatin1String("2nd reference"), Qt::CaseInsensitive) ||
           message.contains(QLatin1String("freelist"), Qt::CaseInsensitive);
}

bool SamplesDamaged(db::Database& log)
{
    try {
        const QString verdict = log.Scalar("PRAGMA quick_check(" + db::QuoteName(kSamplesTable) + ")").ToString();
        return verdict != QLatin1String("ok");
    } catch (const db::DbError&) {
        return true;
    }
}

bool OtherTablesSound(db::Database& log)
{
    try {
        CheckLogSoundness(log, LogUse::Open);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Why the messages refuse writes, or empty when they are the samples' own damage:
// damaged pages and pages cut off from their tree are blamed on the samples only when
// the samples' own check fails and every other table passes its own.
QString RefusalReason(db::Database& log, const QStringList& messages)
{
    if (messages == QStringList{QStringLiteral("ok")})
        return {};
    for (const QString& message : messages) {
        if (CrossesPages(message))
            return message;
    }
    if (!SamplesDamaged(log))
        return QStringLiteral("damage outside the samples: ") + messages.join(QLatin1String("; "));
    if (!OtherTablesSound(log))
        return QStringLiteral("damage in a table besides the samples");
    qCInfo(kvlDb, "%s: damage in the samples only, writes go on: %s", qPrintable(log.Path()),
           qPrintable(messages.join(QLatin1String("; ")).left(500)));
    return {};
}

// The first table whose rows and index keys disagree, with the check's verdict; empty
// when all agree. The pages' check does not compare an index's keys with its rows, and a
// write guided by a wrong key moves or grows the damage. The samples are left out as the
// open road leaves them out.
QString KeyMismatch(db::Database& log)
{
    for (const QString& table : CheckedTables(log)) {
        const QString verdict = log.Scalar("PRAGMA integrity_check(" + db::QuoteName(table) + ")").ToString();
        if (verdict != QLatin1String("ok"))
            return table + QStringLiteral(": ") + verdict;
    }
    return {};
}

} // namespace

QString DamagedLogText(const QString& path)
{
    return QStringLiteral("\"%1\" is damaged, so nothing was written to it.").arg(QDir::toNativeSeparators(path));
}

QString PartlyStoredText(const QString& path, bool settingsStored, int stored, int tried)
{
    const QString dives = QStringLiteral("%1 of %2 dives").arg(stored).arg(tried);
    return QStringLiteral("%1 were stored; the rest could not be written because \"%2\" is damaged.")
        .arg(settingsStored ? QStringLiteral("The unit's settings and ") + dives : dives.at(0).toUpper() + dives.mid(1),
             QDir::toNativeSeparators(path));
}

void CheckLogPages(db::Database& log)
{
    QString reason;
    try {
        reason = RefusalReason(log, WholeFileMessages(log));
        if (reason.isEmpty())
            reason = KeyMismatch(log);
    } catch (const db::DbError& error) {
        if (error.Number() != SQLITE_CORRUPT && error.Number() != SQLITE_NOTADB)
            throw;   // busy, out of memory: not a verdict on the file; the next write asks again
        reason = error.Message();
    }
    if (reason.isEmpty())
        return;
    qCWarning(kvlDb, "%s takes no writes: %s", qPrintable(log.Path()), qPrintable(reason.left(500)));
    throw db::WriteRefused(DamagedLogText(log.Path()));
}

QString UnwritableLogText(const QString& path)
{
    return QStringLiteral("\"%1\" cannot be written, so changes will not be saved.")
        .arg(QDir::toNativeSeparators(path));
}

namespace {

// Why no write to log can succeed now, or empty. The journal goes beside the file the
// log's links lead to.
QString UnwritableReason(db::Database& log)
{
    const QString file = QFileInfo(log.Path()).canonicalFilePath();
    for (const QString& path : {file, QFileInfo(file).absolutePath()}) {
        if (faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) != 0)
            return QString::fromLocal8Bit(strerror(errno));
    }
    if (sqlite3_db_readonly(log.Handle(), "main") == 1)
        return QStringLiteral("it is open for reading only");
    return {};
}

} // namespace

bool LogCannotBeWritten(db::Database& log)
{
    return !UnwritableReason(log).isEmpty();
}

void GuardLogWrites(db::Database& log)
{
    log.GuardWrites([](db::Database& guarded) {
        if (LogCannotBeWritten(guarded)) {
            qCWarning(kvlDb, "%s takes no writes: it cannot be written", qPrintable(guarded.Path()));
            throw db::WriteRefused(UnwritableLogText(guarded.Path()));
        }
        CheckLogPages(guarded);
    });
}

namespace {

// The open log's first-write check; throws what the check throws. No log, nothing to check.
void CheckOpenLog()
{
    if (gv.DB && gv.DB->IsOpen())
        gv.DB->CheckWrites();
}

// The open log's refusal of writes, or empty when it takes them (or the check could not
// run: the write itself then says why).
QString OpenLogRefusal()
{
    try {
        CheckOpenLog();
    } catch (const db::WriteRefused& refused) {
        return refused.Reason();
    } catch (const db::DbError&) {
    }
    return {};
}

void SayRefusal(const QString& text)
{
    gv.WriteRefusalSaid = true;
    MsgBox(text, MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Error"));
}

} // namespace

void SayWhenLogCannotBeWritten()
{
    if (!gv.DB || !gv.DB->IsOpen() || !LogCannotBeWritten(*gv.DB))
        return;
    gv.WriteRefusalSaid = true;
    MsgBox(UnwritableLogText(gv.DB->Path()), MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Warning"));
}

bool LogTakesWrites()
{
    try {
        CheckOpenLog();
        return true;
    } catch (const db::WriteRefused& refused) {
        SayRefusal(refused.Reason());
    } catch (const db::DbError& error) {
        MsgBox(db::ExplainFailure(kvlDb(), error, "checking the log"), MsgButtons::OK, MsgIcon::Critical,
               QStringLiteral("Error"));
    }
    return false;
}

bool LogRefusesWrites()
{
    return !OpenLogRefusal().isEmpty();
}

bool SkipUnaskedWrite()
{
    const QString refusal = OpenLogRefusal();
    if (refusal.isEmpty())   // a cause found since the open is said once, under a road's own message
        return gv.WriteRefusalSaid && !WriteRefusalCause().isEmpty();
    if (!gv.WriteRefusalSaid)
        SayRefusal(refusal);
    return true;
}

QString WithWriteRefusal(const QString& message)
{
    const QString cause = WriteRefusalCause();
    if (cause.isEmpty())
        return message;
    gv.WriteRefusalSaid = true;
    return message + '\n' + cause;
}

QString WriteRefusalCause()
{
    const QString refusal = OpenLogRefusal();
    if (!refusal.isEmpty())
        return refusal;
    if (LogNameReplaced())
        return ReplacedLogText(gv.DB->Path(), LogUse::Open);
    return UnwritableCause();
}

namespace {

QString CannotBeWrittenText(const db::Database& log, const QString& reason)
{
    return QStringLiteral("\"%1\" cannot be written: %2.").arg(QDir::toNativeSeparators(log.Path()), reason);
}

} // namespace

QString UnwritableCause()
{
    if (!gv.DB || !gv.DB->IsOpen())
        return {};
    const QString reason = UnwritableReason(*gv.DB);
    return reason.isEmpty() ? QString() : CannotBeWrittenText(*gv.DB, reason);
}

QString ReplacedLogText(const QString& path, LogUse use)
{
    const QString what = use == LogUse::Backup ? QStringLiteral("nothing was backed up")
                                               : QStringLiteral("nothing was written to it");
    const QString how = QFileInfo::exists(path) ? QStringLiteral("replaced") : QStringLiteral("removed");
    return QStringLiteral("Another program %1 \"%2\", so %3.").arg(how, QDir::toNativeSeparators(path), what);
}

namespace {

// The cause of a failed write to log in the diver's words, or empty when none is known.
QString KnownWriteCause(db::Database& log, const db::DbError& error)
{
    if (dynamic_cast<const db::WriteRefused*>(&error))
        return error.Reason();
    if (error.Number() == SQLITE_CORRUPT || error.Number() == SQLITE_NOTADB)
        return DamagedLogText(log.Path());
    // The database refuses to write a file whose name now leads elsewhere, or nowhere.
    if (error.ExtendedNumber() == SQLITE_READONLY_DBMOVED || log.NameMoved())
        return ReplacedLogText(log.Path(), LogUse::Open);
    if (error.Number() == SQLITE_READONLY || error.Number() == SQLITE_CANTOPEN) {
        const QString reason = UnwritableReason(log);
        if (!reason.isEmpty())
            return CannotBeWrittenText(log, reason);
    }
    return db::KnownCause(error);
}

} // namespace

QString WriteFailureText(db::Database& log, const db::DbError& error)
{
    const QString cause = KnownWriteCause(log, error);
    return cause.isEmpty() ? error.Reason() : cause;
}

QString WriteFailureCause(const std::exception& error)
{
    const auto* dbError = dynamic_cast<const db::DbError*>(&error);
    if (!dbError || !gv.DB || !gv.DB->IsOpen())
        return db::KnownCause(error);
    return KnownWriteCause(*gv.DB, *dbError);
}

} // namespace kvl
