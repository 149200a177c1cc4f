/*
 * Plain helpers around the open dive log. Settings are read and written under the program's
 * registry key, and model choices go to a second key too. Backup names are built from the log's
 * name. File identity decides whether a path is the open log and whether its name now leads
 * elsewhere. Closing refuses while long work runs, then drops the result sets, closes the database
 * and releases the lock last.
 */
#include "shell/core/LogStore.h"

#include "platform/folders/FileId.h"
#include "platform/registry/Registry.h"
#include "platform/runtime/Logging.h"
#include "platform/runtime/WorkBusy.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "shell/core/SystemServices.h"

#include <QFile>

#include <algorithm>


namespace kvl {

QString ReadKvlSetting(const QString& valueName)
{
    return GetRegSetting(HKEY_CURRENT_USER, RegKeyKVL, valueName);
}

void WriteKvlSetting(const QString& valueName, const QString& value)
{
    SaveRegSetting(HKEY_CURRENT_USER, RegKeyKVL, valueName, REG_SZ, value);
}

void SaveModelChoice(const QString& valueName, const QString& modelCode)
{
    SaveRegSetting(HKEY_CURRENT_USER, RegKeyVelk, valueName, REG_SZ, modelCode);
    WriteKvlSetting(valueName, modelCode);
}

QString BackupFileName(const QString& logPath, const QDateTime& when)
{
    // With no slash, lastIndexOf gives -1, so mid(0) keeps the whole path; "dives.kvl" becomes
    // "dives_<stamp>.bak", and a name under four characters leaves only "_<stamp>.bak".
    const qsizetype slash = std::max(logPath.lastIndexOf('/'), logPath.lastIndexOf('\\'));
    const QString fileName = logPath.mid(slash + 1);
    return fileName.left(std::max<qsizetype>(0, fileName.size() - 4)) + "_" + when.toString("yyyyMMddhhmm") + ".bak";
}

bool SameFile(const QString& a, const QString& b)
{
    const std::optional<FileId> first = FileIdAt(a);
    // A missing first file gives no id, so two missing paths are not the same file.
    return first && first == FileIdAt(b);
}

bool IsOpenLog(const QString& path)
{
    if (!gv.DB || !gv.DB->IsOpen())
        return false;
    // When the lock knows its file, its descriptor decides, so a different file now placed at the
    // log's path is not the open log.
    if (gv.LogLock && gv.LogLock->KnowsItsFile())
        return gv.LogLock->Holds(path);
    return SameFile(path, gv.DB->Path());
}

bool LogNameReplaced()
{
    if (!gv.DB || !gv.DB->IsOpen())
        return false;
    const bool lockSeesAnother = gv.LogLock && gv.LogLock->KnowsItsFile() && !gv.LogLock->Holds(gv.DB->Path());
    return lockSeesAnother || gv.DB->NameMoved();
}

QString AcceptableLogName(const QString& typed)
{
    const QString name = typed.trimmed();
    // Refuses "." and "..", and any other name made only of dots.
    const bool onlyDots = !name.isEmpty() && name.count('.') == name.size();
    const bool badCharacter = std::any_of(name.begin(), name.end(), [](QChar c) {
        return c == '/' || c == '\\' || c.category() == QChar::Other_Control;
    });
    return onlyDots || badCharacter ? QString() : name;
}

bool LogMayChange()
{
    if (!Busy::Now())
        return true;
    qCCritical(kvlDb, "the open log was to be closed or replaced while long work uses it; it stays open");
    return false;
}

void CloseLogDatabase()
{
    if (!LogMayChange())
        return;
    for (auto* set : {&gv.rsDiveData, &gv.rsTemp, &gv.rsDiveDCSettings, &gv.rsUserInfo, &gv.rsUnits})
        set->reset();
    // The result sets are reset before the database closes.
    if (gv.DB) {
        NoteVerdictAtClose(*gv.DB);
        gv.DB->Close();
    }
    // The lock is released only after the database is closed.
    gv.LogLock.reset();
}

void ResetDiveList()
{
    gv.DiveListSQL = AllDivesSQL();
    gv.DiveListParams.clear();
}

bool DiveListFiltered()
{
    // Compared with the list for the current gv.SortOrder, so a sort order changed without
    // resetting gv.DiveListSQL also reads as filtered.
    return gv.DiveListSQL != AllDivesSQL() || !gv.DiveListParams.empty();
}

QString AllDivesSQL()
{
    return "Select * from DIVEDATA ORDER by " + gv.SortOrder;
}

} // namespace kvl
