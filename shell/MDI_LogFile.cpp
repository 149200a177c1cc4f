// The dive-log file's lifecycle: remembering the last log, opening and checking a
// log, creating one from the template, adding its diver, backing up and restoring.
#include "shell/MDI_MainFrm.h"

#include "analysis/QueriesFrm.h"
#include "forms/ChildForm.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/folders/Folders.h"
#include "platform/runtime/Logging.h"
#include "platform/widgets/ProgressWindow.h"
#include "platform/widgets/SmartSideBar.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/core/DiveRows.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "shell/core/LogOpen.h"
#include "shell/core/LogRestore.h"
#include "shell/core/LogStore.h"
#include "shell/core/MDI_Commands.h"
#include "shell/core/Scramble.h"
#include "shell/core/SystemServices.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kvl {

namespace {

const char dataFilesFilter[] = "Data files|*.dlg";
const char backupFilesFilter[] = "Backup data files|*.bak";

QString LogsFolder()
{
    return ProgramFolder() + "/Logs";
}

QString BackupFolder()
{
    return ProgramFolder() + "/Backup";
}

void ShowError(const QString& text, const QString& title = "Error")
{
    MsgBox(text, MsgButtons::OK, MsgIcon::Critical, title);
}

// A refusal the diver chose by answering No has nothing more to say.
void ShowRefusal(const LogRefused& refusal, const QString& title = "Error")
{
    if (!refusal.Text().isEmpty())
        ShowError(refusal.Text(), title);
}

// Asks before a lock whose owner cannot be seen is taken; Enter answers No.
AskToTake AskToTakeLock(const QString& title)
{
    return [title](const QString& question) {
        return MsgBox(question, MsgButtons::YesNo, MsgIcon::Exclamation, title, MsgDefault::Second)
               == MsgAnswer::Yes;
    };
}

// A remembered value, written with its default when missing.
QString SettingOrDefault(const QString& valueName, const QString& defaultValue)
{
    const QString value = ReadKvlSetting(valueName);
    if (value != RegNotFound)
        return value;
    WriteKvlSetting(valueName, defaultValue);
    return defaultValue;
}

// Hands the keyboard back to the window when a log-file command returns, by whichever way;
// a command the user cancelled gives it back where it was.
class FocusBackOnReturn {
public:
    explicit FocusBackOnReturn(MDI_MainFrm& window) : window_(window), before_(QApplication::focusWidget()) {}
    ~FocusBackOnReturn() { window_.FocusAfterLogCommand(cancelled_ ? before_.data() : nullptr); }
    FocusBackOnReturn(const FocusBackOnReturn&) = delete;
    FocusBackOnReturn& operator=(const FocusBackOnReturn&) = delete;
    void Cancelled() { cancelled_ = true; }

private:
    MDI_MainFrm& window_;
    QPointer<QWidget> before_;
    bool cancelled_ = false;
};

} // namespace

void MDI_MainFrm::GetLastUser()
{
    const QString logPath = SettingOrDefault("LastDiveLog", LogsFolder() + "/Sample Diver.dlg");
    gv.RegLastModel = SettingOrDefault("LastModel", "QX07");
    gv.RegLastModelData = SettingOrDefault("LastModelData", "QX07");
    gv.LogFilePath = logPath;
}

void MDI_MainFrm::LoadDatabase()
{
    if (!LogMayChange())
        return;
    if (!FileExists(gv.LogFilePath)) {
        ShowError("Database file is missing. Program terminated.");
        SaveReplacedLog(LogUse::Open);   // the held log lives only through this window
        EndProgram();
        return;
    }
    // A file that cannot be used as a log, or a log without the served model, is refused
    // before the log in use is closed: that one stays open, shown and usable. The log in
    // use opened again keeps this window's lock.
    const bool reopening = IsOpenLog(gv.LogFilePath);
    OpenedLog next;
    refusal_.reset();
    try {
        if (reopening)
            next.db = OpenSoundLog(gv.LogFilePath, db::OpenMode::ReadWrite, LogUse::Open);
        else
            next = OpenCheckedLog(gv.LogFilePath, AskToTakeLock("Opening Log File"));
        RefuseUnservedLog(*next.db);
        if (reopening)
            next.lock = std::move(gv.LogLock);
    } catch (const LogRefused& refusal) {
        // The roads ask about a log without the model row in their own question.
        if (refusal.Cause() != RefusalCause::NotServed)
            ShowRefusal(refusal);
        refusal_ = refusal;
        LogOpened = false;
        if (gv.DB && gv.DB->IsOpen())
            gv.LogFilePath = gv.DB->Path();
        return;
    }
    if (gv.DBIsOpen) {
        const QString opening = gv.LogFilePath;
        SaveReplacedLog(LogUse::Open);   // its last chance: the held log has no name now
        CloseChildFormWithLog(gv.ActiveFormID);   // into the copy, when one was saved
        gv.LogFilePath = opening;
        CloseLogDatabase();
        gv.ActiveFormID = FormCode::LogOpened;
        gv.DBIsOpen = false;
        gv.CurrentDiveID = -1;
        ForgetNewDive();   // the dive just added belongs to the log that closed
        // A query's filter belongs to the log it was made on.
        ResetDiveList();
        DisableDiveButtons();
        SmartUI1->Items("LTD").SetText(QString());
        SmartBar->Items("Personal").SetSelected(false);
    }
    gv.LogLock = std::move(next.lock);
    gv.DB = std::move(next.db);
    leftLog_.reset();
    gv.WriteRefusalSaid = false;
    gv.ReplacedLogOffered = false;
    gv.ReplacedLogCopied = false;
    LogOpened = true;
    gv.DBIsOpen = true;
    ShowLogInStatusBar();
    SayWhenLogCannotBeWritten();
    // The hidden query form's result and its dive ids belong to the log before.
    if (QueriesFrm::Exists())
        QueriesFrm::Instance().ForgetResult();
    try {
        gv.SQLText = "Select MIN(LIFETIMEDIVENO) as MINLTDN from DIVEDATA ;";
        gv.rsTemp = gv.DB->OpenRecordset(gv.SQLText);
        if (gv.rsTemp->EOF()) {
            gv.BaseLTD = 1;
        } else if (gv.rsTemp->Field("MINLTDN").IsNull()) {
            gv.BaseLTD = 1;
            RenumberLifeTimeDives();
        } else {
            gv.BaseLTD = static_cast<qint32>(gv.rsTemp->Field("MINLTDN").ToLong());
        }
    } catch (const db::DbError& error) {
        qCWarning(kvlDb, "reading the first dive number of %s failed: %s", qPrintable(gv.LogFilePath), error.what());
        gv.BaseLTD = 1;
    }
}

bool MDI_MainFrm::IsValidDiveData()
{
    if (!gv.DB)
        throw db::DbError(21, "No data file is open.");
    return HasServedModel(*gv.DB);
}

void MDI_MainFrm::OpenDiveLog(const QString& named)
{
    FocusBackOnReturn focusBack(*this);
    if (DiveRecordRefusesToClose())
        return;
    QString given = named;
    for (;;) {
        // A cancelled choice leaves the log that is open, and its path, as they are.
        const QString openPath = gv.DB && gv.DB->IsOpen() ? gv.DB->Path() : gv.LogFilePath;
        LogOpened = false;
        gv.LogFilePath.clear();
        const QString chosen = !given.isEmpty() ? std::exchange(given, QString())
                                                : CurrentDialogs().OpenFile({QString(), LogsFolder(), QString(), dataFilesFilter});
        if (chosen.isEmpty()) {
            gv.LogFilePath = openPath;
            focusBack.Cancelled();
            return;
        }
        try {
            gv.LogFilePath = chosen;
            LoadDatabase();
            if (ended_)
                return;
            // Refused: a log that was open stays open. Every refusal but the missing
            // model row has said so.
            if (!LogOpened && !LastOpenRefusedFor(RefusalCause::NotServed))
                return;
            if (!LogOpened) {
                if (MsgBox("Invalid data file. Do you want to open another data file?\n" + refusal_->Text(),
                           MsgButtons::YesNo, MsgIcon::Critical, "Opening Log File") == MsgAnswer::Yes)
                    continue;
                SaveReplacedLog(LogUse::Open);
                CloseLogDatabase();
                EndProgram();
                return;
            }
            ShowOpenedLog();
        } catch (const db::DbError&) {
            ShowError("Error opening data file.");
        }
        return;
    }
}

void MDI_MainFrm::CreateNewDiveLog()
{
    FocusBackOnReturn focusBack(*this);
    if (DiveRecordRefusesToClose())
        return;
    const QString typed = InputBox("Enter your desired Dive Log file name:", "Create New Dive Log", QString());
    if (typed.trimmed().isEmpty()) {
        focusBack.Cancelled();
        return;
    }
    const QString name = AcceptableLogName(typed);
    if (name.isEmpty()) {
        MsgBox("A Dive Log file name cannot hold \"/\", \"\\\" or control characters, nor be only dots. "
               "Please choose another file name.",
               MsgButtons::OK, MsgIcon::Exclamation, "Warning");
        return;
    }
    const QString path = LogsFolder() + "/" + name + ".dlg";
    if (FileExists(path)) {
        MsgBox("Dive Log is already existed. Please choose another file name.", MsgButtons::OK,
               MsgIcon::Exclamation, "Warning");
        return;
    }
    if (ScrambleFile(ProgramFolder() + "/Tpls/Dlg.tpl", path, ScrambleKey) == 0) {
        ShowError("Error creating Dive Log.");
        return;
    }
    gv.LogFilePath = path;
    LoadDatabase();
    if (ended_ || !LogOpened)
        return;
    gv.DiverName.clear();
    while (gv.DiverName.isEmpty())
        gv.DiverName = InputBox("Enter your full name:", "Add diver name to data file", QString()).trimmed();
    CreateNewUser();
    ShowOpenedLog();
}

void MDI_MainFrm::CreateNewUser()
{
    try {
        gv.rsUserInfo = gv.DB->OpenTable("USERINFO");
        gv.rsUserInfo->AddNew();
        gv.rsUserInfo->SetField("NAME", gv.DiverName);
        gv.rsUserInfo->SetField("USERTYPE", 1);
        for (const char* column : {"ADDRESS1", "ADDRESS2", "CITY", "STATE", "ZIPCODE", "COUNTRY", "HOME", "EMAIL",
                                   "CONTACTNAME", "CONTACTPHONE", "PHYSICIAN", "MEDPHONE", "INSURANCE", "POLICY",
                                   "BLOODTYPE", "ALLERGIES"})
            gv.rsUserInfo->SetField(column, " ");
        gv.rsUserInfo->Update();
    } catch (const db::DbError&) {
        ShowWriteFailure("Could not add new diver.");
    }
}

namespace {

// A name typed without an extension gets the one its file dialog lists, so the file can
// be found again through that dialog's filter.
QString WithSuffix(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + '.' + suffix;
}

void RefuseLogInUse(const QString& text)
{
    MsgBox(text, MsgButtons::OK, MsgIcon::Critical, "Warning");
}

const char kBackupTitle[] = "Backup PC Vavedaver Program Data";

// Asks for a file name until one is given that no window holds, and writes it under the
// lock a backup takes; nothing when the diver cancels.
void WriteChosenFile(const FileDialogRequest& dialog, const std::function<void(const QString& target)>& write)
{
    for (;;) {
        const QString target = WithSuffix(CurrentDialogs().SaveFile(dialog), dialog.defaultSuffix);
        if (target.isEmpty())
            return;
        // A copy put in the place of a log in use would leave its window writing into the
        // file it replaced: the log of this window, or one another window holds.
        if (IsOpenLog(target)) {
            RefuseLogInUse(InUseText(target));
            continue;
        }
        try {
            const auto lock = LockLog(target, LogUse::Backup, AskToTakeLock(kBackupTitle));
            write(target);
            return;
        } catch (const LogRefused& refusal) {
            if (!refusal.Text().isEmpty())
                RefuseLogInUse(refusal.Text());
        }
    }
}

} // namespace

void MDI_MainFrm::BackUpDiveLog()
{
    const QString title = kBackupTitle;
    if (MsgBox("Do you want to backup your PC Vavedaver Program Data?", MsgButtons::YesNo, MsgIcon::Information,
               title) != MsgAnswer::Yes)
        return;
    const QString proposed = BackupFileName(gv.LogFilePath, QDateTime::currentDateTime());
    const FileDialogRequest dialog{"Save As", BackupFolder(), proposed, backupFilesFilter, "bak"};
    WriteChosenFile(dialog, [this, &title](const QString& target) {
        QString error;
        bool copied = false;
        std::optional<ProgressWindow> progress(std::in_place, this, title, "Backing up the data file...");
        // On a thread: the copy of a big log and its flush to the disk take seconds.
        try {
            progress->RunElsewhere([&error, &copied, &target, log = gv.LogFilePath](const WorkProgress& step) {
                error = BackUpLog(log, target, step);
                copied = error.isEmpty();
            });
        } catch (const WorkStopped&) {
            // Cancel: the target stays as it was, and nothing more is said.
        }
        const bool cancelled = progress->Cancelled();
        // Gone before the message: left open, it would cover it and take its keys.
        progress.reset();
        if (!copied && !cancelled)
            ShowError("Could not back up data file.\n" + error, title);
    });
}

bool MDI_MainFrm::SaveReplacedLog(LogUse use)
{
    if (!LogNameReplaced())
        return false;
    gv.ReplacedLogOffered = true;
    if (gv.ReplacedLogCopied)
        return true;
    const QString title = kBackupTitle;
    // A copy the diver cancels leaves nothing at its name, and the log is offered again.
    QString copied;
    bool cancelled = false;
    do {
        if (MsgBox(ReplacedLogText(gv.DB->Path(), use) + "\nDo you want to save your log under a new name?",
                   MsgButtons::YesNo, MsgIcon::Exclamation, title) != MsgAnswer::Yes)
            return true;
        cancelled = false;
        WriteChosenFile({"Save As", LogsFolder(), QString(), dataFilesFilter, "dlg"}, [&](const QString& target) {
            QString error;
            try {
                // The window's connection is read here; the sync, check and rename run
                // while the window answers.
                ProgressWindow progress(this, title, "Saving the data file...");
                LogCopy copy(target);
                error = copy.Write(*gv.DB, progress.Step());
                const auto place = [&](const WorkProgress& step) {
                    error = copy.Place([&](const QString&) {
                        ReportProgress(step, 1, 1);   // Cancel pressed while the copy went to the disk
                        return QString();
                    });
                };
                if (error.isEmpty() && !progress.RunElsewhere(place))
                    throw WorkStopped();
            } catch (const WorkStopped&) {
                cancelled = true;
                return;
            }
            gv.ReplacedLogCopied = error.isEmpty();
            if (error.isEmpty())
                copied = target;
            else
                ShowError("Could not save data file.\n" + error, title);
        });
    } while (cancelled);
    if (!copied.isEmpty()) {
        UseLogCopy(copied);   // once the copy's lock for the write is gone
        MsgBox("Your log has been saved to: " + copied, MsgButtons::OK, MsgIcon::Information, title);
    }
    return true;
}

void MDI_MainFrm::UseLogCopy(const QString& path)
{
    if (!LogMayChange())
        return;
    OpenedLog copy;
    try {
        copy = OpenCheckedLog(path);
    } catch (const std::exception& error) {
        qCWarning(kvlDb, "the copy %s could not be opened: %s", qPrintable(path), error.what());
        return;   // the held log stays in use; its writes say why they fail
    }
    // The sets the program writes through go to the copy, on the same dive.
    gv.rsTemp.reset();
    gv.rsUserInfo.reset();
    const bool unitsOpen = gv.rsUnits != nullptr;
    const bool settingsOpen = gv.rsDiveDCSettings != nullptr;
    leftLog_ = std::move(gv.DB);
    gv.DB = std::move(copy.db);
    gv.LogLock = std::move(copy.lock);
    gv.LogFilePath = path;
    WriteKvlSetting("LastDiveLog", path);
    gv.WriteRefusalSaid = false;
    gv.ReplacedLogOffered = false;
    if (unitsOpen)
        gv.rsUnits = gv.DB->OpenRecordset("Select * from UNITS_OF_MEASUREMENT ;");
    if (settingsOpen)
        gv.rsDiveDCSettings = gv.DB->OpenRecordset("Select * from DIVE_DC_SETTINGS where DIVEID = ? ;",
                                                   {db::Value(gv.CurrentDiveID)});
    if (gv.rsDiveData) {
        gv.rsDiveData = gv.DB->OpenRecordset(gv.DiveListSQL, gv.DiveListParams);
        if (gv.CurrentDiveID > 0)
            gv.rsDiveData->FindFirst(QStringLiteral("DIVEID"), gv.CurrentDiveID);
    }
    ShowLogInStatusBar();
}

void MDI_MainFrm::RestoreDiveLog()
{
    FocusBackOnReturn focusBack(*this);
    const QString title = "Restore Data";
    const QString source = CurrentDialogs().OpenFile(
        {"Restore data from a backup file", BackupFolder(), QString(), backupFilesFilter});
    if (source.isEmpty()) {
        focusBack.Cancelled();
        return;
    }
    QString target;
    for (;;) {
        // The program refuses the open log and the backup itself and replaces any other
        // log without asking, so the dialog asks nothing more.
        target = WithSuffix(
            CurrentDialogs().SaveFile({"Save As", LogsFolder(), QString(), dataFilesFilter, "dlg", false}), "dlg");
        if (target.isEmpty())
            return;
        if (IsOpenLog(target))
            RefuseLogInUse(InUseText(target));
        else if (SameFile(target, source))
            MsgBox(target + " is the backup file being restored. Please, choose a different file name.",
                   MsgButtons::OK, MsgIcon::Critical, "Warning");
        else
            break;
    }
    // A log open in another window is left alone, and the backup is checked as a log is
    // at opening, before anything is replaced.
    try {
        BackupRestore restore(source, target, AskToTakeLock(title));
        QString error;
        try {
            ProgressWindow progress(this, title, "Restoring the data file...");
            if (!progress.RunElsewhere([&](const WorkProgress& step) { error = restore.Run(step); }))
                return;   // cancelled before it began
        } catch (const WorkStopped&) {
            return;   // the old log stays as it was
        }
        if (!error.isEmpty()) {
            ShowError("Could not restore data file.\n" + error, title);
            return;
        }
    } catch (const LogRefused& refusal) {
        ShowRefusal(refusal, title);
        return;
    }
    MsgBox("Your backup file has been restored to: " + target, MsgButtons::OK, MsgIcon::Information, title);
}

// Remembers the log just opened or created and shows it with the diver's form.
void MDI_MainFrm::ShowOpenedLog()
{
    WriteKvlSetting("LastDiveLog", gv.LogFilePath);
    ShowCurrentLTD();
    SmartBar->Items("Personal").SetSelected(true);
    UpdateNavButtons();
}

void MDI_MainFrm::ShowLogInStatusBar()
{
    statusLog_->setText(gv.LogFilePath);
}

} // namespace kvl
