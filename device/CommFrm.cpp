/*
 * Runs the dialog that talks to a dive computer over a serial port, in the mode read at
 * construction: reading its settings, reading and then writing them back, or downloading dives.
 * Commands from the menus and the command bar go through RunRoutine, which lets one routine run at
 * a time, runs the opening test of the interface first and greys the other commands meanwhile. A
 * download wakes the device, reads its image, stores the unit's settings and walks the dive index
 * into a checkable list. The ticked dives are then stored in the log, an archive copy is saved and
 * lifetime numbers are renumbered. A close is only requested at first; a timer carries it out once
 * no routine, busy flag or link wait is in progress.
 */
#include "device/CommFrm.h"

#include "device/CommBar.h"
#include "device/core/DiveConversion.h"
#include "device/core/DownloadArchive.h"
#include "device/core/FamilyA.h"
#include "device/core/SettingsWriter.h"
#include "forms/HelpWindow.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/folders/Folders.h"
#include "platform/serial/qt/QtSerialPort.h"
#include "platform/widgets/CheckList.h"
#include "platform/widgets/ReaderEvents.h"
#include "settings/core/UnitSettings.h"
#include "shell/core/DiveRows.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "shell/core/Lookups.h"
#include "shell/core/MDI_Rules.h"
#include "shell/core/SystemServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kvl {

namespace {

constexpr int HighPriorityClass = 128;
// Period of both the close poll and the keep-awake frames.
constexpr int TimerMs = 1000;
// Keys at or above this belong to status lines.
constexpr int FirstStatusKey = StatusKeyOffset;
// The wait RUThere gives each send, passed to WaitUntil before it resends.
constexpr double RUThereWindow = 1.0;

// Shown above the dive list once the index has been read.
const QString DiveListInstructions = QStringLiteral(
    "1. To select dives from the Dive Listing:\r\n"
    "   - Click on Select button then select your desired option, or\r\n"
    "   - Click on your desired dives from the Dive Listing (boxes should be checked).\r\n\r\n"
    "2. To save the selected dives, click on Save Dives button");

// The colour a Windows colour number (0x00BBGGRR) stands for.
QColor ColorOf(int bgr)
{
    // For example, 0x00FF0000 gives blue 255 with red and green 0.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int KeyOf(const QString& key)
{
    // Item keys are decimal numbers. A key that is not a number gives 0, which the dive-line
    // checks reject as below 1.
    return key.toInt();
}

} // namespace

CommFrm::CommFrm(QWidget* parent) : QDialog(parent), mode_(gv.CommMode)
{
    InstallQtPortLister();
    // This constructor owns its port and clock; the other uses a port and clock that its caller
    // keeps.
    ownPort_ = std::make_unique<QtSerialPort>();
    ownClock_ = std::make_unique<SteadyClock>();
    MSComm1 = ownPort_.get();
    clock_ = ownClock_.get();
    // Build hands clock_ and MSComm1 to the link, so both must be set before it runs.
    Build();
    Form_Load();
}

CommFrm::CommFrm(SerialPort& port, LinkClock& clock, QWidget* parent)
    : QDialog(parent), MSComm1(&port), mode_(gv.CommMode), clock_(&clock)
{
    Build();
    Form_Load();
}

CommFrm::~CommFrm()
{
    // Unload is guarded by unloaded_, so after a normal close this does nothing more.
    Unload();
    Link.reset();   // before the port it listens to
}

void CommFrm::DiveStored(RowId diveId)
{
    // Only downloads record stored dives; in the settings modes the call is ignored.
    if (mode_ != DownloadMode)
        return;
    gv.DivesAdded = true;
    storedDives_.push_back(diveId);
}

// --- the window ------------------------------------------------------------

void CommFrm::Build()
{
    setModal(true);
    // Made before the widgets, since Form_Load and every routine go through Link.
    Link = std::make_unique<CommLink>(M, *this, *clock_, this);
    Link->SetPort(MSComm1);

    auto* layout = new QVBoxLayout(this);
    // BuildMenus sets its menu bar on layout(), so the layout made just above must already exist.
    BuildMenus();
    Cmd = new CommBar(this);
    Cmd->AddButton(CmdKey::Start, "Start");
    Cmd->AddButton(CmdKey::TestVavedaver, "Test");
    Cmd->AddDropDown(CmdKey::SelectOpt, "Select");
    // The three choices go into the Select drop-down's menu, so they have to follow AddDropDown.
    Cmd->AddChoice(CmdKey::SelectAll, "All Dives");
    Cmd->AddChoice(CmdKey::SelectNew, "New Dives");
    Cmd->AddChoice(CmdKey::SelectNone, "Unselect All");
    Cmd->AddButton(CmdKey::SaveDives, "Save Dives");
    Cmd->AddButton(CmdKey::Help, "Help");
    Cmd->AddButton(CmdKey::Close, "Close");
    Cmd->AddMessage(CmdKey::Message);
    Cmd->AddProgress(CmdKey::Progress);
    connect(Cmd, &CommBar::ItemClick, this, &CommFrm::Cmd_ItemClick);
    layout->addWidget(Cmd);

    Frame1 = new QGroupBox(this);
    auto* steps = new QLabel("1. Connect the interface cable to the computer and to the Radarar Edeze.\n"
                             "2. Click Start and wait until the transfer has finished.",
                             Frame1);
    (new QVBoxLayout(Frame1))->addWidget(steps);
    layout->addWidget(Frame1);

    Frame2 = new QGroupBox("Dive Listing", this);
    SaveLbl = new QLabel(Frame2);
    DivesList = new CheckList(Frame2);
    DivesList->setMinimumSize(520, 260);
    auto* listLayout = new QVBoxLayout(Frame2);
    listLayout->addWidget(SaveLbl);
    listLayout->addWidget(DivesList);
    layout->addWidget(Frame2, 1);
    // The dive list shows only once a download has read the index.
    Frame2->hide();
    connect(DivesList, &CheckList::ItemClick, this, &CommFrm::DivesList_ItemClick);

    CloseTimer = new QTimer(this);
    CloseTimer->setInterval(TimerMs);
    connect(CloseTimer, &QTimer::timeout, this, &CommFrm::CloseTimer_Timer);
    SetAwakeTimer = new QTimer(this);
    SetAwakeTimer->setInterval(TimerMs);
    connect(SetAwakeTimer, &QTimer::timeout, this, &CommFrm::SetAwakeTimer_Timer);
    // Save and Select stay hidden until Qor_LoadDivesList shows them.
    ShowSelection(false);
}

void CommFrm::BuildMenus()
{
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    mnuFile = bar->addMenu("&File");
    // Commands that talk to the device are wrapped in RunRoutine. Close and Help call straight
    // through, so they answer during a routine; the Select choices also call straight through, but
    // UpdateCommands greys them while a routine runs.
    mnuStart = mnuFile->addAction("Start", this, [this] { RunRoutine([this] { mnuStart_Click(); }); });
    mnuTestVavedaver = mnuFile->addAction("Test Vavedaver", this, [this] { RunRoutine([this] { mnuTestVavedaver_Click(); }); });
    mnuSaveDives = mnuFile->addAction("Save Dives", this, [this] { RunRoutine([this] { mnuSaveDives_Click(); }); });
    mnuSleep = mnuFile->addAction("Sleep", this, [this] { RunRoutine([this] { mnuSleep_Click(); }); });
    mnuRUThere = mnuFile->addAction("Are You There?", this, [this] { RunRoutine([this] { mnuRUThere_Click(); }); });
    mnuFile->addSeparator();
    mnuClose = mnuFile->addAction("Close", this, &CommFrm::mnuClose_Click);
    mnuSelect = bar->addMenu("&Select");
    mnuAllDives = mnuSelect->addAction("All Dives", this, &CommFrm::mnuAllDives_Click);
    mnuNewDives = mnuSelect->addAction("New Dives", this, &CommFrm::mnuNewDives_Click);
    mnuUnSelect = mnuSelect->addAction("Unselect All", this, &CommFrm::mnuUnSelect_Click);
    mnuHelp = bar->addAction("&Help", this, &CommFrm::mnuHelp_Click);
}

void CommFrm::SetCaptions()
{
    const QString m = gv.ModelName;
    QString caption, start, frame;
    switch (mode_) {
    case ReadSettingsMode:
        caption = "Read " + m + " Setting";
        start = "Start Read " + m + " Setting";
        frame = "Read " + m + " Setting Instructions";
        break;
    case WriteSettingsMode:
        caption = "Save " + m + " Setting";
        start = "Start Save " + m + " Setting";
        frame = "Save " + m + " Setting Instructions";
        break;
    case DownloadMode:
        caption = "Download VURO Dive Data from " + m;
        start = "Start Download";
        frame = "Download Instructions";
        break;
    // Any other mode leaves the captions as built.
    default:
        return;
    }
    setWindowTitle(caption);
    mnuStart->setText(start);
    Cmd->Items(CmdKey::Start).SetText(start);
    Frame1->setTitle(frame);
}

void CommFrm::ShowSelection(bool visible)
{
    mnuSaveDives->setVisible(visible);
    mnuSelect->menuAction()->setVisible(visible);
    Cmd->Items(CmdKey::SaveDives).SetVisible(visible);
    Cmd->Items(CmdKey::SelectOpt).SetVisible(visible);
}

// While a routine runs only Close and Help answer: a command inside a wait would
// otherwise close the port, change the awaited reply or nest a second transfer.
void CommFrm::RunRoutine(const std::function<void()>& routine)
{
    // Nothing runs once the dialog is unloaded or its unload is queued.
    if (unloaded_ || closeQueued_)
        return;
    if (opening_) {   // a command given during the opening's test follows it
        // Only the latest command is kept. An empty call, such as the one from Form_Load's timer,
        // leaves a command that is already queued in place.
        if (routine)
            afterOpening_ = routine;
        return;
    }
    // A second command given while one runs is dropped, not queued.
    if (running_ > 0)
        return;
    std::function<void()> run = routine;
    // The opening test runs at most once, because exchange clears the flag before the test starts.
    // A command that arrives during the test therefore takes the opening_ branch instead of
    // starting the test again.
    if (std::exchange(openingTestDue_, false) && !M.CloseRequested) {
        TestOnOpening();
        const std::function<void()> next = std::exchange(afterOpening_, {});
        if (M.CloseRequested)
            return;   // Close came meanwhile: no command starts now
        // The command that triggered the test runs now. A command queued during the test runs only
        // when the triggering call brought none, as with Form_Load's empty call.
        if (!run)
            run = next;
    }
    if (!run)
        return;
    // While running_ is above zero the commands are greyed, the timers hold off, and any further
    // RunRoutine call is dropped until run returns.
    ++running_;
    UpdateCommands();
    run();
    --running_;
    UpdateCommands();
}

// The interface's test and the device's sleep of the window's opening. The commands stay
// on: one given meanwhile runs once they have ended.
void CommFrm::TestOnOpening()
{
    ScopedFlag opening(opening_);
    // running_ rises here without a call to UpdateCommands, so the buttons stay enabled during the
    // test while the timers still hold off.
    ++running_;
    Link->TestVavedaver();
    Link->Qor_Sleep();
    --running_;
}

void CommFrm::UpdateCommands()
{
    const bool idle = running_ == 0;
    for (const QString& key : {CmdKey::Start, CmdKey::TestVavedaver, CmdKey::SelectOpt, CmdKey::SaveDives})
        Cmd->Items(key).SetEnabled(idle);
    // Close and Help are left out, so they stay usable during a routine.
    for (QAction* a : {mnuStart, mnuTestVavedaver, mnuSaveDives, mnuSleep, mnuRUThere, mnuAllDives, mnuNewDives,
                       mnuUnSelect})
        a->setEnabled(idle);
}

// Sized to what it shows, in the middle of the screen.
void CommFrm::CenterOnScreen()
{
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // For example, a 1920 by 1040 area at the origin with a 600 by 400 window gives the
        // position (660, 320).
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void CommFrm::PutOnTop()
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void CommFrm::UnDoPutOnTop()
{
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
}

// --- load, close, unload ---------------------------------------------------

void CommFrm::Form_Load()
{
    SetProcessPriority(0, 0, HighPriorityClass);
    PutOnTop();
    // Clears the session fields that a previous window may have left set.
    M.DeviceModelText.clear();
    M.LastPageNo = LastDevicePage;
    M.Busy = false;
    M.VavedaverFound = false;
    M.CloseRequested = false;
    // The link's port flag starts from whether the port is already open.
    Link->Link.PortIsOpen = MSComm1->IsOpen();
    Link->Link.DataSeen = false;
    Link->Link.CurrentCommand = CmdIdle;
    CenterOnScreen();
    SetCaptions();
    QString model = gv.ModelName;
    // The model ID and the device family are derived from the model name before any routine reads
    // them; RUThere chooses its path by the family.
    gv.SelectedModelID = ModelCodeToId(model);
    gv.DeviceFamily = MapModelId(gv.SelectedModelID);
    // The interface is tested and the device put to sleep once the window shows: the
    // window answers during their pauses. A command given before that runs them first.
    openingTestDue_ = true;
    // RunRoutine clears openingTestDue_, so whichever call comes first runs the test and the other
    // finds nothing due.
    QTimer::singleShot(0, this, [this] { RunRoutine({}); });
}

void CommFrm::mnuClose_Click()
{
    // Keep-awake frames stop first, so none is sent after the close request.
    SetAwakeTimer->stop();
    M.CloseRequested = true;
    Link->RequestClose();
    // The unload waits for CloseTimer_Timer, which checks every TimerMs until nothing is busy.
    CloseTimer->start();
}

void CommFrm::CloseTimer_Timer()
{
    // Any routine, busy flag or link wait in progress puts the close off by another tick.
    // closeQueued_ stops a later tick from queuing a second unload.
    if (M.Busy || running_ > 0 || Link->IsWaiting() || closeQueued_)
        return;
    CloseTimer->stop();
    // With the close requested, RunRoutine skips an opening test that is still due and only puts
    // the device to sleep.
    RunRoutine([this] { Link->Qor_Sleep(); });   // no other command starts during its pause
    // Unloads after this handler has returned, never under a running routine.
    closeQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        Unload();
        // unloaded_ is already set by this point, so a later closeEvent or reject passes straight
        // through.
        QDialog::done(QDialog::Accepted);
    });
}

void CommFrm::Form_Unload()
{
    MSComm1->Close();
    if (!DownloadFilePath.isEmpty())
        QFile::remove(DownloadFilePath);
}

void CommFrm::Unload()
{
    if (unloaded_)
        return;
    // Set first, so the destructor's later call returns at once and closeEvent and reject accept
    // from then on.
    unloaded_ = true;
    CloseTimer->stop();
    SetAwakeTimer->stop();
    Form_Unload();
}

void CommFrm::closeEvent(QCloseEvent* event)
{
    if (unloaded_) {
        event->accept();
        return;
    }
    // A window close is refused and turned into a close request, so the port is let go only
    // through the timer's unload.
    event->ignore();
    mnuClose_Click();
}

void CommFrm::reject()
{
    // Escape takes the same path as the window's close box until the dialog is unloaded.
    if (unloaded_)
        QDialog::reject();
    else
        mnuClose_Click();
}

// --- commands --------------------------------------------------------------

void CommFrm::Cmd_ItemClick(const QString& key)
{
    // Close and Help skip RunRoutine so they answer during a routine. Test, Start and Save go
    // through it, and the Select choices call straight in.
    if (key == CmdKey::Close)
        mnuClose_Click();
    else if (key == CmdKey::TestVavedaver)
        RunRoutine([this] { Link->TestVavedaver(); });
    else if (key == CmdKey::Start)
        RunRoutine([this] { mnuStart_Click(); });
    else if (key == CmdKey::SelectAll)
        mnuAllDives_Click();
    else if (key == CmdKey::SaveDives)
        RunRoutine([this] { mnuSaveDives_Click(); });
    else if (key == CmdKey::SelectNew)
        mnuNewDives_Click();
    else if (key == CmdKey::SelectNone)
        mnuUnSelect_Click();
    else if (key == CmdKey::Help)
        mnuHelp_Click();
}

void CommFrm::mnuStart_Click()
{
    // Start is hidden in the File menu once pressed; the bar's Start button stays until a download
    // finishes.
    mnuStart->setVisible(false);
    Link->Link.DataSeen = true;
    // Without the interface found, nothing is read; the cause recorded for the port is shown
    // beneath the message.
    if (!M.VavedaverFound) {
        MsgBox(WithCauseBeneath("USB Vavedaver NOT FOUND. Process is terminated.", M.PortCause), MsgButtons::OK,
               MsgIcon::Critical, "Warning");
        return;
    }
    // Every transfer stores what it reads: a log that takes no writes is said so before the device is read.
    if (!LogTakesWrites())
        return;
    // Both settings modes start with a read; write mode writes afterwards, inside ReadDCSettings.
    if (mode_ == ReadSettingsMode || mode_ == WriteSettingsMode)
        ReadDCSettings();
    else if (mode_ == DownloadMode)
        Download();
}

void CommFrm::mnuTestVavedaver_Click()
{
    Link->TestVavedaver();
}

void CommFrm::mnuSleep_Click()
{
    Link->Qor_Sleep();
}

void CommFrm::mnuRUThere_Click()
{
    const bool awake = RUThere();
    MsgBox(awake ? "Unit is awake!" : "Unit is OFF!", MsgButtons::OK, MsgIcon::Information, "RUTHere");
}

void CommFrm::mnuHelp_Click()
{
    switch (mode_) {
    case ReadSettingsMode: ShowHelp(gv.HelpFile, HelpReadSettings); break;
    case WriteSettingsMode: ShowHelp(gv.HelpFile, HelpWriteSettings); break;
    case DownloadMode: ShowHelp(gv.HelpFile, HelpDownload); break;
    default: break;
    }
}

// The keep-awake frame; the window never waits for its reply.
void CommFrm::SetAwakeTimer_Timer()
{
    // Skipped while anything is talking to the device, so a keep-awake frame never lands inside a
    // transfer or a wait.
    if (M.Busy || running_ > 0 || Link->IsWaiting())
        return;
    ScopedFlag busy(M.Busy);
    Link->SendKeepAwake();
}

// The keep-awake frame with the usual windows: the unit is awake when any reply
// byte comes back.
bool CommFrm::RUThere()
{
    // Family A devices use the link's own exchange; every other family uses the loop below.
    if (gv.DeviceFamily == FamilyA::DeviceFamily)
        return Link->RUThere();
    LinkState& s = Link->Link;
    ScopedFlag busy(M.Busy);
    bool seen = false;
    // Up to MaxResends + 1 sends, so a MaxResends of 2 would allow three. The loop stops at the
    // first reply byte or at a close request.
    for (int send = 0; send <= LinkTiming::MaxResends && !seen && !M.CloseRequested; ++send) {
        s.CurrentCommand = CmdKeepAwake;
        // Three command bytes, the keep-awake code followed by two zeros, to match SendCommand(3).
        s.CmdBuffer[0] = CmdKeepAwake;
        s.CmdBuffer[1] = 0;
        s.CmdBuffer[2] = 0;
        s.ReplyPending = true;
        // The reply bookkeeping is reset on each send, so every try waits for a fresh reply of
        // KeepAwakeReplySize bytes.
        s.RxExpected = KeepAwakeReplySize;
        s.RxCount = 0;
        s.ReplyDone = false;
        s.DataSeen = false;
        Link->SendCommand(3);
        seen = Link->WaitUntil(RUThereWindow, [&s] { return s.DataSeen; });
    }
    s.DataSeen = true;
    return seen;
}

// --- transfers -------------------------------------------------------------

// Wakes the device for a transfer; false (having said why, or closed) when the
// transfer cannot go on.
bool CommFrm::WakeForTransfer()
{
    const bool ok = Link->Qor_WakeUpRead();
    if (M.CloseRequested)
        return false;
    if (!ok) {
        // The comparison ignores case, so "ABC" and "abc" count as the same model. A different
        // model closes the window; the same model hides the bar and reports the failure.
        if (M.DeviceModelText.compare(gv.SelectedModel, Qt::CaseInsensitive) != 0) {
            mnuClose_Click();
        } else {
            ShowBarItem(CmdKey::Progress, false);
            // Another unit answering was said in its own words: the cable is not to blame.
            if (!Link->RefusedOtherUnit())
                ShowStatus("Could not communicate with the Radarar Edeze.");
        }
    }
    return ok;
}

void CommFrm::ReadDCSettings()
{
    // Drops any earlier package and stops keep-awake frames before the device is woken.
    Link->ClearPackage();
    SetAwakeTimer->stop();
    if (!WakeForTransfer())
        return;
    Link->Qor_ReadLog();
    // Each step returns early on a close request, which leaves the unload to the close timer.
    if (M.CloseRequested || !M.ReadOK)
        return;
    // A false from SettleFirmwareRevision ends the routine before anything is stored.
    if (!Link->SettleFirmwareRevision() || M.CloseRequested)
        return;
    SaveSettings();
    // Read mode ends by closing the window; write mode goes on to write the settings back.
    if (mode_ == ReadSettingsMode) {
        mnuClose_Click();
        return;
    }
    // SaveSettings closes the window on a zero serial number or a failed store, so the close
    // request is checked again before writing.
    if (M.CloseRequested)
        return;
    Qor_WriteDCSettings();
}

void CommFrm::Download()
{
    Link->ClearPackage();
    SetAwakeTimer->stop();
    // Cleared here, so only this download's read can set AbortSession.
    M.AbortSession = false;
    if (!WakeForTransfer())
        return;
    Link->Qor_ReadLog();
    if (M.CloseRequested)
        return;
    if (M.AbortSession || !M.ReadOK) {
        ShowBarItem(CmdKey::Progress, false);
        SetMessage(QString());
        return;
    }
    if (!Link->SettleFirmwareRevision() || M.CloseRequested)
        return;
    SaveSettings();
    // SaveSettings may have requested the close.
    if (M.CloseRequested)
        return;
    Link->Qor_Decoding();
    Link->Qor_ReadDivesIndex();
    M.Busy = false;
    if (M.CloseRequested || !M.ReadOK)
        return;
    Qor_LoadDivesList();
    // Start is hidden and the keep-awake frames begin while the diver chooses dives.
    Cmd->Items(CmdKey::Start).SetVisible(false);
    SetMessage(QString());
    SetAwakeTimer->start();
}

// --- the dive list ---------------------------------------------------------

void CommFrm::Qor_LoadDivesList()
{
    Frame1->hide();
    SaveLbl->setText(DiveListInstructions);
    Frame2->show();
    ShowSelection(true);
    // The list makes the window taller: keep all of it on the screen.
    CenterOnScreen();
    DivesList->ClearItems();
    // Every list record is reset before the index walk fills them.
    device::ResetDiveList(DiveList, QStringLiteral("01/01/2007"));
    const device::IndexWalk walk =
        device::WalkIndex({M.FirstIndexPage, M.FirstEntryOffset, M.EndIndexPage, M.EndEntryOffset});
    // An empty index shows a message and the instructions frame again.
    if (walk.noDive) {
        MsgBox("No dive profile.", MsgButtons::OK, MsgIcon::Information, "Download from " + gv.ModelName);
        Frame1->show();
        return;
    }
    // Lines are numbered from 1 in walk order. That number becomes the list key and indexes
    // DiveList at n - 1.
    int n = 0;
    for (int position : walk.positions)
        Qor_AddToDivesList(position, ++n);
}

void CommFrm::Qor_AddToDivesList(int offset, int n)
{
    // An n outside 1..DiveListSize is dropped, which keeps DiveList[n - 1] in range.
    if (n < 1 || n > device::DiveListSize)
        return;
    AddListLine(n, device::DecodeListEntry(Link->Link.RxBuffer, offset, gv.UnitDate, gv.UnitTime, DiveList[n - 1]));
}

void CommFrm::AddToDivesList(int offset, int n)
{
    if (n < 1 || n > device::DiveListSize)
        return;
    // Same as Qor_AddToDivesList, but the entry is decoded by FamilyAListEntry.
    AddListLine(n, FamilyAListEntry(Link->Link.RxBuffer, offset, gv.UnitDate, gv.UnitTime, DiveList[n - 1]));
}

void CommFrm::AddListLine(int n, const QString& line)
{
    // An empty decoded line leaves the entry out of the list.
    if (line.isEmpty())
        return;
    const bool exists = IsDiveExisted(n - 1);
    CheckItem& item = DivesList->AddItem(CheckItemKind::Check, QString::number(n), line);
    item.SetValue(0);
    // Dives already in the log are listed greyed, and the selection commands skip greyed lines.
    if (exists)
        item.SetEnabled(false);
}

bool CommFrm::IsDiveExisted(int index)
{
    if (index < 0 || index >= device::DiveListSize)
        return false;
    try {
        // A database error counts as not stored, so the dive stays selectable.
        return device::IsDiveExisted(LogDB(), DiveList[index], gv.SelectedModelID, M.UnitSerialNo);
    } catch (const db::DbError& e) {
        qCWarning(lcDevice) << "looking the dive up failed:" << e.Message();
        return false;
    }
}

void CommFrm::DivesList_ItemClick(CheckItem* item)
{
    const int n = KeyOf(item->Key());
    // Status lines carry keys at or above FirstStatusKey and are ignored here.
    if (n < 1 || n >= FirstStatusKey)
        return;
    // A status line's key is its dive's key plus StatusKeyOffset, so each dive has at most one
    // status line.
    const QString status = QString::number(n + StatusKeyOffset);
    // The old status line is removed first, so ticking again never leaves two and unticking leaves
    // none.
    DivesList->RemoveItem(status);
    if (item->Ticked()) {
        CheckItem& line = DivesList->AddItem(CheckItemKind::Label, status, "Status: In queue.", item);
        line.SetColor(ColorOf(StatusLineGreen));
    }
}

std::vector<CheckItem*> CommFrm::DiveLines() const
{
    std::vector<CheckItem*> lines;
    for (const auto& item : DivesList->AllItems()) {
        // Keys below 1, or at or above FirstStatusKey, are skipped, which leaves only dive lines.
        const int n = KeyOf(item->Key());
        if (n >= 1 && n < FirstStatusKey)
            lines.push_back(item.get());
    }
    return lines;
}

void CommFrm::TickDive(CheckItem& item, bool ticked)
{
    // Only a real change runs the click handler, so an unchanged line keeps its status line.
    if (item.Ticked() == ticked)
        return;
    item.SetTicked(ticked);
    // The handler is called directly to add or remove the status line as a click would.
    DivesList_ItemClick(&item);
}

void CommFrm::mnuUnSelect_Click()
{
    for (CheckItem* item : DiveLines()) {
        if (item->Enabled())
            TickDive(*item, false);
    }
}

void CommFrm::mnuAllDives_Click()
{
    // Starts from nothing ticked, so afterwards exactly the enabled lines are ticked.
    mnuUnSelect_Click();
    for (CheckItem* item : DiveLines()) {
        if (item->Enabled())
            TickDive(*item, true);
    }
}

void CommFrm::mnuNewDives_Click()
{
    mnuUnSelect_Click();
    for (CheckItem* item : DiveLines()) {
        // Only enabled lines whose dive the log does not hold at this moment are ticked.
        if (item->Enabled() && !IsDiveExisted(KeyOf(item->Key()) - 1))
            TickDive(*item, true);
    }
}

// --- saving dives ----------------------------------------------------------

void CommFrm::mnuSaveDives_Click()
{
    ShowSelection(false);
    SetAwakeTimer->stop();
    const std::vector<CheckItem*> lines = DiveLines();
    const int ticked = int(std::count_if(lines.begin(), lines.end(), [](CheckItem* i) { return i->Ticked(); }));
    if (ticked == 0) {
        MsgBox("No dive has been selected.", MsgButtons::OK, MsgIcon::Exclamation, "Save Dives");
    } else {
        SetMessage("Saving selected dives...");
        // Per-save flags and counters, reset so that the messages after this save describe only
        // this save.
        storeFailed_ = false;
        logDamaged_ = false;
        notWaited_ = false;
        divesTried_ = ticked;
        divesStored_ = 0;
        // Starts one below the next free lifetime number and rises by one for each dive read. For
        // example, with NewDiveLTD 42 the first dive read gets 42.
        SaveLifetimeNo = gv.NewDiveLTD - 1;
        for (size_t i = 0; i < lines.size(); ++i) {
            CheckItem* item = lines[i];
            // Lets the window repaint and take a Close between dives. A close request ends the
            // save with no archive, end message or renumbering.
            QCoreApplication::processEvents();
            if (M.CloseRequested) {
                M.Busy = false;
                return;
            }
            // A damaged log or an unwaited write stops the loop; what was already stored still
            // goes to the archive and the end message.
            if (logDamaged_ || notWaited_)
                break;
            if (!item->Enabled() || !item->Ticked())
                continue;
            // Greyed before reading, so the line cannot be ticked or saved again during this save.
            item->SetEnabled(false);
            const int n = KeyOf(item->Key());
            CurDiveNo = n;
            M.CurStatusKey = n + StatusKeyOffset;
            device::DiveListRecord& dive = DiveList[n - 1];
            // A zero start page leaves nothing to read.
            if (dive.SA == 0)
                continue;
            // Pages outside the ring mark the dive damaged without reading it.
            if (!IsRingPage(dive.SA) || !IsRingPage(dive.EA)) {
                SetListItemText(M.CurStatusKey, DamagedDiveStatus);
                SetListItemState(M.CurStatusKey, StatusLineQueued);
                continue;
            }
            Link->Qor_ReadProfile(dive.SA, dive.EA);
            if (M.ProfileReadFailed)
                continue;
            if (M.CloseRequested) {
                M.Busy = false;
                return;
            }
            // The next dive's first page comes over the line while this one is stored.
            Link->ReadPageAhead(NextDiveStart(lines, i + 1));
            ++SaveLifetimeNo;
            if (!Link->IsValidDive(dive.DiveDate, dive.DiveTime, n, dive.SA, dive.EA)) {
                SetListItemText(M.CurStatusKey, DamagedDiveStatus);
                SetListItemState(M.CurStatusKey, StatusLineQueued);
                continue;
            }
            Qor_ConvertData(n - 1, dive.SA, dive.EA);
            if (notWaited_)
                item->SetEnabled(true);   // not stored: it stays as it was ticked
        }
        // The archive is saved even when some dives failed; its error message then says which
        // dives are in the log.
        SaveData();
        SayHowTheSaveEnded();
        NumberStoredDives();
    }
    ShowSelection(true);
    SetAwakeTimer->start();
}

// Dives skipped as invalid leave the save "completed"; a dive the log would not take
// makes it "failed" (each failure said with its cause as it came).
void CommFrm::SayHowTheSaveEnded()
{
    SetMessage(storeFailed_ ? "Saving dives...failed." : "Saving dives...completed.");
}

// The dives stored take their lifetime numbers in date order. A save that stored none, or
// that the log refused as damaged or the diver would not wait for (told already), writes
// nothing more; numbers that could not be set are said beneath what went in.
void CommFrm::NumberStoredDives()
{
    if (divesStored_ == 0 || logDamaged_ || notWaited_)
        return;
    try {
        RenumberLifeTimeDives();
    } catch (const db::DbError& e) {
        qCWarning(lcDevice) << "renumbering the dives failed:" << e.Message();
        // The dives stay stored; the message says the lifetime numbers were not set.
        ShowWriteFailure(NumbersNotSetText(settingsStored_, divesStored_, divesTried_), std::current_exception(),
                         "Save Dives");
    }
}

// A log found damaged stops the save; the one message then says what went in before it
// (the damaged log's own refusal would say that nothing was written to it).
void CommFrm::StoreFailed(const QString& message, const QString& title, std::exception_ptr failure)
{
    storeFailed_ = true;
    // The failure is rethrown only to look at its type; a null failure leaves both flags as they
    // were.
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        logDamaged_ = WriteFoundDamage(error);
        // Only a WriteNotWaited failure sets this; it stops the save loop and skips the
        // renumbering.
        notWaited_ = dynamic_cast<const WriteNotWaited*>(&error) != nullptr;
        if (logDamaged_)
            qCWarning(lcDevice) << message << "the log was found damaged:" << error.what();
    }
    if (!logDamaged_)
        return ShowWriteFailure(message, failure, title);
    MsgBox(PartlyStoredText(LogDB().Path(), settingsStored_, divesStored_, divesTried_), MsgButtons::OK,
           MsgIcon::Critical, "Save Dives");
}

int CommFrm::NextDiveStart(const std::vector<CheckItem*>& lines, size_t from) const
{
    for (size_t i = from; i < lines.size(); ++i) {
        if (!lines[i]->Enabled() || !lines[i]->Ticked())
            continue;
        const device::DiveListRecord& dive = DiveList[KeyOf(lines[i]->Key()) - 1];
        // Only the first ticked, enabled line after from counts. The result is -1 when that dive's
        // pages cannot be read or when no such line is left, so nothing is read ahead.
        return dive.SA != 0 && IsRingPage(dive.SA) && IsRingPage(dive.EA) ? dive.SA : -1;
    }
    return -1;
}

void CommFrm::Qor_ConvertData(int index, int sa, int ea)
{
    device::DiveListRecord& record = DiveList[index];
    record.SA = sa;
    record.EA = ea;
    // The third field is true only for the two download add modes, kAddAtBeginning and
    // kAddAtTypedNumber.
    const device::DiveToConvert dive{record, SaveLifetimeNo, gv.AddDiveMode == kAddDownload + kAddAtBeginning || gv.AddDiveMode == kAddDownload + kAddAtTypedNumber,
                                     gv.SelectedModelID, M.UnitSerialNo, Link->ConfirmedRevision()};
    RowId diveId = 0;
    try {
        const device::ConvertResult result = device::ConvertDive(LogDB(), Link->Link.RxBuffer, dive);
        if (!result.error.isEmpty()) {
            const bool dataError = result.error == "Dive Data Error";
            StoreFailed(result.error, dataError ? "error" : "Error", result.failure);
            return;
        }
        diveId = result.diveId;
        // The shared dive and dive-settings recordsets are pointed at the new dive's rows.
        gv.rsDiveData = LogDB().OpenRecordset("Select * from DIVEDATA where DIVEID = ? ;", {result.diveId});
        gv.rsDiveDCSettings = LogDB().OpenRecordset("Select * from DIVE_DC_SETTINGS Where DIVEID = ? ;", {result.diveId});
    } catch (const db::DbError& e) {
        qCWarning(lcDevice) << "storing the dive failed:" << e.Message();
        StoreFailed("Error adding new dive.", "Error", std::current_exception());
        return;
    }
    // Only a dive stored without error reaches here, counts toward divesStored_ and is marked
    // saved.
    DiveStored(diveId);
    ++divesStored_;
    record.IsSaved = true;
}

// --- the download archive --------------------------------------------------

void CommFrm::SaveData()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The archive name is built from the model, the serial number and the current time, under the
    // program folder's data directory.
    DownloadFilePath = ProgramFolder() + "/data/" + device::ArchiveFileName(gv.ModelName, M.UnitSerialNo, now);
    DataTemplatePath = ProgramFolder() + "/Tpls/dat.tpl";
    DataWorkPath = DownloadFilePath + ".dec";
    device::ArchiveContent content{gv.ModelName, gv.SelectedModelID, M.UnitSerialNo, Link->Link.RxBuffer, DiveList};
    const QString error =
        device::SaveArchive(DownloadFilePath, DataTemplatePath, content, {DownloadFileDB, rsDownloadIndex});
    if (error.isEmpty())
        return;
    // The wording depends on whether any store failed during this save.
    const QString stored = !storeFailed_ ? "The dives were stored in the log"
                                                   : "The dives that could be stored are in the log";
    MsgBox(error + "\n" + stored + "; their archive copy \"" + QDir::toNativeSeparators(DownloadFilePath)
               + "\" was not saved.",
           MsgButtons::OK, MsgIcon::Critical, "Error");
}

void CommFrm::SaveData1()
{
    DownloadFilePath = ProgramFolder() + "/data/" +
                       device::PlainImageFileName(gv.ModelName, M.UnitSerialNo, QDateTime::currentDateTime());
    if (!device::SavePlainImage(DownloadFilePath, Link->Link.RxBuffer))
        qCWarning(lcDevice) << "writing the image file failed:" << DownloadFilePath;
}

void CommFrm::Qor_Comm_LoadDivesList()
{
    device::ArchiveContent content;
    const QString error = device::LoadPlainArchive(DownloadFilePath, content, {DownloadFileDB, rsDownloadIndex});
    if (!error.isEmpty()) {
        MsgBox(error, MsgButtons::OK, MsgIcon::Critical, "Error");
        return;
    }
    gv.ModelName = content.modelName;
    gv.SelectedModelID = content.modelId;
    // The loaded image overwrites the link's receive buffer from its start and is then decoded and
    // listed like one just read.
    std::copy(content.image.begin(), content.image.end(), Link->Link.RxBuffer.begin());
    Link->Qor_Decoding();
    Qor_LoadDivesList();
}

// --- settings --------------------------------------------------------------

void CommFrm::FailSettings()
{
    ShowWriteFailure("Could not save the dive computer settings.");
    Link->Qor_Sleep();
    mnuClose_Click();
}

void CommFrm::SaveSettings()
{
    const Image& image = Link->Link.RxBuffer;
    // A serial number of 0 is refused: nothing is stored, and the window closes after the device
    // is put to sleep.
    M.UnitSerialNo = SerialNoOf(image);
    if (M.UnitSerialNo == 0) {
        MsgBox("Invalid serial number. Access denied.", MsgButtons::OK, MsgIcon::Critical, "Error");
        Link->Qor_Sleep();
        mnuClose_Click();
        return;
    }
    gv.SelectedSerialNo = M.UnitSerialNo;
    try {
        const int hour = settings::StoreUnitSettings(LogDB(), gv.SelectedModelID, M.UnitSerialNo,
                                                     PageBytes(image, DevicePage::Settings),
                                                     settings::DecodeLegs(LegPageBytes(image)), gv.DCVersion);
        gv.UnitTime = InvertBit(hour);
        // Lets the later save messages say whether the settings went in.
        settingsStored_ = true;
        Link->ShowLogReadCompleted();
    } catch (const db::DbError& e) {
        qCWarning(lcDevice) << "storing the unit's settings failed:" << e.Message();
        FailSettings();
    }
}

void CommFrm::Qor_WriteDCSettings()
{
    // True only when the writer reports Written.
    settingsWritten_ = ::kvl::Qor_WriteDCSettings(*Link, M, *this) == SettingsWriteEnd::Written;
}

// --- what the routines show ------------------------------------------------

void CommFrm::ShowStatus(const QString& s)
{
    SetMessage(s);
}

void CommFrm::ShowProgress(int done, int total)
{
    // Integer percent: 37 of 120 gives 3700 / 120 = 30. A zero total shows 0.
    const int percent = total != 0 ? done * 100 / total : 0;
    SetProgress(percent, "Status: " + QString::number(percent) + "%");
}

// A reader is told each status as it shows: the greyed line or the bar's message is no
// stop the keys reach.
void CommFrm::SetMessage(const QString& text)
{
    Cmd->Items(CmdKey::Message).SetText(text);
    // An empty text clears the message without announcing anything.
    if (!text.isEmpty())
        Announce(*this, text);
}

void CommFrm::SetMessageColor(int color)
{
    Cmd->SetMessageColor(ColorOf(color));
}

void CommFrm::SetProgress(int percent, const QString& caption)
{
    // Making the bar visible on every update brings it back after ShowBarItem has hidden it.
    Cmd->Items(CmdKey::Progress).SetVisible(1);
    Cmd->SetProgress(percent, caption);
    AnnounceProgress(*this, caption, percent >= 100);
}

void CommFrm::ShowBarItem(const QString& key, bool visible)
{
    Cmd->Items(key).SetVisible(visible ? 1 : 0);
}

void CommFrm::SetBarItemText(const QString& key, const QString& text)
{
    Cmd->Items(key).SetText(text);
}

// The line's item, or null when the window shows no such line.
CheckItem* CommFrm::ListItem(int key)
{
    const QString itemKey = QString::number(key);
    // HasItem is checked first, so a missing key gives null.
    return DivesList->HasItem(itemKey) ? &DivesList->Items(itemKey) : nullptr;
}

void CommFrm::SetListItemText(int key, const QString& text)
{
    if (CheckItem* item = ListItem(key)) {
        item->SetCaption(text);
        Announce(*this, text);
    }
}

void CommFrm::SetListItemProgress(int key, const QString& text)
{
    if (CheckItem* item = ListItem(key)) {
        item->SetCaption(text);
        AnnounceProgress(*this, text, false);
    }
}

// A status line's state shows as its mark: downloading, or done.
void CommFrm::SetListItemState(int key, int state)
{
    CheckItem* item = ListItem(key);
    if (!item)
        return;
    item->SetValue(state);
    // Downloading lines are dark blue; every other state takes the colour of StatusLineGreen.
    if (state == StatusLineDownloading)
        item->SetColor(Qt::darkBlue);
    else
        item->SetColor(ColorOf(StatusLineGreen));
}

void CommFrm::SetListItemEnabled(int key, bool enabled)
{
    if (CheckItem* item = ListItem(key))
        item->SetEnabled(enabled);
}

} // namespace kvl
