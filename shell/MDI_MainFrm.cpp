/*
 * Builds the main window and routes every menu, tool-bar and side-bar command through one gate.
 * The constructor lays out the 180-pixel side bar beside a child area and adds the tool bar, a
 * status-bar label and the menus. It then installs the window as the hooks, check waiter and gate
 * teller, and the destructor removes all three. Each menu command first asks the gate
 * (CommandRefused), then runs inside RunCommand, whose depth counter lets only the outermost
 * command handle a failed read by going back to the form it started from. The child area holds one
 * form at a time in a scroll area, and the focus helpers put the keyboard on that form's first Tab
 * stop or on its side-bar item.
 */
#include "shell/MDI_MainFrm.h"

#include "forms/ChildForm.h"
#include "platform/widgets/ActiveWindow.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Logging.h"
#include "platform/widgets/ProgressWindow.h"
#include "platform/widgets/ReaderEvents.h"
#include "platform/widgets/SmartSideBar.h"
#include "platform/widgets/SmartToolBar.h"
#include "platform/widgets/WorkGate.h"
#include "shell/core/FormCode.h"
#include "shell/core/FormTable.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "shell/core/MDI_Rules.h"
#include "shell/Pictures.h"
#include "shell/RegisterForms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>

namespace kvl {

namespace {

// The one window MainFrm() hands out; the constructor sets it and the destructor clears it, so
// after DestroyMainFrm the next MainFrm() builds a fresh window.
MDI_MainFrm* theMainFrm = nullptr;

// How long the word that a command waits stays on the status bar.
constexpr int WaitWordMs = 5000;

QIcon StandardIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

// The form's first Tab stop: the first box of the focus chain that Tab stops at.
QWidget* FirstBox(QWidget& form)
{
    // Walks the focus chain from the form until it wraps back to the form or ends. It skips boxes
    // outside the form, ones Tab does not stop at, disabled or hidden ones, and ones that pass
    // their focus to a proxy (the proxy itself is found instead).
    for (QWidget* box = form.nextInFocusChain(); box && box != &form; box = box->nextInFocusChain())
        if (form.isAncestorOf(box) && (box->focusPolicy() & Qt::TabFocus) && box->isEnabled() &&
            box->isVisibleTo(&form) && !box->focusProxy())
            return box;
    // A form with no such box, such as one holding only labels, gives nullptr.
    return nullptr;
}

CancelButton CancelButtonOf(MainWindowHooks::Cancel cancel)
{
    // Only Offered shows a Cancel button; any other value shows none.
    return cancel == MainWindowHooks::Cancel::Offered ? CancelButton::Shown : CancelButton::None;
}

// Counts a command of the window's entries while it runs.
class CommandNesting {
public:
    // Raises the shared depth on construction and lowers it in the destructor, so the count drops
    // back even when the command throws.
    explicit CommandNesting(int& depth) : depth_(++depth) {}
    ~CommandNesting() { --depth_; }
    CommandNesting(const CommandNesting&) = delete;
    CommandNesting& operator=(const CommandNesting&) = delete;

private:
    int& depth_;
};

} // namespace

bool DiveListAtEnd()
{
    // True also when no dive set is held at all.
    return !gv.rsDiveData || gv.rsDiveData->EOF();
}

MDI_MainFrm& MainFrm()
{
    // The first call builds the window; every later call returns the same one.
    if (!theMainFrm)
        theMainFrm = new MDI_MainFrm();
    return *theMainFrm;
}

bool MainFrmExists()
{
    return theMainFrm != nullptr;
}

void DestroyMainFrm()
{
    // The destructor resets theMainFrm, so MainFrmExists is false afterwards.
    delete theMainFrm;
}

MDI_MainFrm::MDI_MainFrm()
{
    WorkGate::Install();
    // Set before anything else runs, so any code called from here that calls MainFrm() finds this
    // window instead of building a second one.
    theMainFrm = this;
    RegisterChildForms();
    setWindowTitle(QString::fromUtf8(MainWindowCaption));
    // Example: 1100x760 is kept on any screen whose free area, less the frame, is at least that
    // big.
    FitToScreen(QSize(1100, 760));

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(6);
    SmartBar = new SmartSideBar(central);
    SmartBar->setFixedWidth(180);
    layout->addWidget(SmartBar);

    // Stretch 1 gives the child area all the width the side bar leaves.
    layout->addWidget(CreateChildArea(central), 1);
    setCentralWidget(central);

    SmartUI1 = new SmartToolBar(this);
    addToolBar(Qt::TopToolBarArea, SmartUI1);
    SmartStatusBar = statusBar();
    statusLog_ = new QLabel(SmartStatusBar);
    statusLog_->setContentsMargins(4, 0, 4, 0);
    SmartStatusBar->addWidget(statusLog_, 1);

    CreateMenus();
    CreateToolBar();   // first in the Tab chain: the tool bar, the side bar, then the form
    CreateSideBar();
    // The hooks come after the bars exist because their callbacks reach the status bar and the
    // dialogs' parent, and the destructor uninstalls them before the widgets go.
    InstallMainWindowHooks(this);
    InstallCheckWaiter([this](const CheckWait& wait) { return WaitForLogCheck(wait); });
    WorkGate::SetTeller([this](const QString& word) { TellHeld(word); });
    KeepKeyboardWindowActive();
}

// The wait shows over the window the diver is in: a modal window (the download window,
// under which the main window is minimized) or the main window.
bool MDI_MainFrm::WaitForLogCheck(const CheckWait& wait)
{
    // With no modal window open this is null, and the wait shows over the main window.
    QWidget* const onTop = QApplication::activeModalWidget();
    ProgressWindow progress(onTop ? onTop : this, QStringLiteral("Checking Data File"),
                            QStringLiteral("Checking the data file..."));
    progress.SetHeldWord(QStringLiteral("Please wait: the data file is being checked."));
    // WaitFor returns false when the diver stops waiting. Outside Exit's saves that ends the wait
    // at once. During them, the diver is asked, and a No resumes the same wait.
    while (!progress.WaitFor(wait)) {
        if (!savingForExit_ || EndWithoutSaving())
            return false;
        progress.Resume();
    }
    return true;
}

bool MDI_MainFrm::EndWithoutSaving()
{
    // Kept in endUnsaved_ for the exit road, and the default button is the second one (No), so
    // Enter keeps waiting.
    endUnsaved_ = MsgBox(QStringLiteral("The data file is still being checked, and what you changed is saved once "
                                        "the check ends. Do you want to end the program without saving it?"),
                         MsgButtons::YesNo, MsgIcon::Question, QString::fromUtf8(ProgramTitle),
                         MsgDefault::Second) == MsgAnswer::Yes;
    return endUnsaved_;
}

bool MDI_MainFrm::CommandRefused()
{
    // A held command has already been told to the diver by TellHeld through the gate's teller.
    if (WorkGate::Refuses(this))
        return true;
    WaitAgainForCheck();
    return false;
}

bool MDI_MainFrm::RunCommand(const std::function<void()>& command)
{
    // A nested command runs bare and always reports true, so a failed read reaches the outermost
    // RunCommand, which alone says it and goes back.
    if (commandDepth_ > 0) {
        command();
        return true;
    }
    // The form on screen as the command starts is the one a failed read returns to.
    const int noted = gv.ActiveFormID;
    bool ran = false;
    {
        // The scope closes before GoBackAfterFailedRead, so the depth is back to zero there and it
        // can set its own nesting.
        const CommandNesting nesting(commandDepth_);
        ran = ReadOrSay(command);
    }
    if (!ran)
        GoBackAfterFailedRead(noted);
    return ran;
}

void MDI_MainFrm::GoBackAfterFailedRead(int noted)
{
    // Example: a command from the Dive form starts opening History and the read fails. History was
    // made active but is not on screen, so it is unloaded and no form is active.
    if (ChildFormInterface* half = ExistingForm(gv.ActiveFormID); half && !half->OnScreen()) {
        half->Unload();
        gv.ActiveFormID = FormCode::None;
    }
    // If the noted form is still on screen, it only becomes active again and nothing is redrawn.
    if (const ChildFormInterface* shown = ExistingForm(noted); shown && shown->OnScreen()) {
        gv.ActiveFormID = noted;
        return;
    }
    const CommandNesting nesting(commandDepth_);   // said once: what fails on the way back is only logged
    RunLogged(kvlUi(), "showing the form again", [this, noted] { RefreshChildForms(noted); });
}

void MDI_MainFrm::TellHeld(const QString& word)
{
    qCInfo(kvlUi, "a command came while long work runs; it does not run");
    // The word disappears after WaitWordMs (5 seconds); the status-log label stays.
    SmartStatusBar->showMessage(word, WaitWordMs);
    QWidget* waiting = QApplication::activeModalWidget();
    // The announcement goes to an open modal window when there is one, since that is where the
    // diver's keyboard is.
    Announce(waiting ? *waiting : *this, word);
    QApplication::beep();
}

MDI_MainFrm::~MDI_MainFrm()
{
    InstallMainWindowHooks(nullptr);
    InstallCheckWaiter({});
    WorkGate::SetTeller({});
    // Cleared only when it points here, so destroying some other instance leaves the global alone.
    if (theMainFrm == this)
        theMainFrm = nullptr;
}

void MDI_MainFrm::FitToScreen(const QSize& preferred)
{
    const QSize frame(16, 48);   // the window manager's border and title bar
    const QScreen* screen = QGuiApplication::primaryScreen();
    // boundedTo takes the smaller value per side. Example: a free area of 1366x728 less 16x48 is
    // 1350x680, so 1100x760 becomes 1100x680. Without a primary screen the preferred size is used
    // as is.
    resize(screen ? preferred.boundedTo(screen->availableSize() - frame) : preferred);
}

// The child form's caption above the frame that holds the form.
QWidget* MDI_MainFrm::CreateChildArea(QWidget* parent)
{
    auto* area = new QWidget(parent);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    childCaption_ = new QLabel(area);
    QFont captionFont = childCaption_->font();
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.3);
    captionFont.setBold(true);
    childCaption_->setFont(captionFont);
    childCaption_->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(childCaption_);
    // A form taller or wider than the window scrolls, so the window can be made small
    // (a 1366x768 screen) and every field stays in reach.
    childScroll_ = new QScrollArea(area);
    childScroll_->setObjectName("ChildArea");
    childScroll_->setFocusPolicy(Qt::NoFocus);   // the frame is no Tab stop: the form's boxes are
    childScroll_->setFrameShape(QFrame::StyledPanel);
    // The host stretches to the viewport when the form is smaller, and the scroll bars appear only
    // when the form's minimum size exceeds it.
    childScroll_->setWidgetResizable(true);
    childHost_ = new QWidget(childScroll_);
    childHostLayout_ = new QVBoxLayout(childHost_);
    childHostLayout_->setContentsMargins(0, 0, 0, 0);
    childScroll_->setWidget(childHost_);
    layout->addWidget(childScroll_, 1);
    // A box the keyboard reaches below the fold (Tab, a caption's Alt key) scrolls into
    // view: as much of it as fits, then its text cursor.
    connect(qApp, &QApplication::focusChanged, childScroll_, [this](QWidget*, QWidget* now) {
        // Focus moving anywhere outside the hosted forms leaves the scroll position alone.
        if (!now || !childHost_->isAncestorOf(now))
            return;
        const QPoint top = now->mapTo(childHost_, QPoint(0, 0));
        // Example: a box 300 pixels tall whose top is at y=900, in a 200-pixel viewport, gives
        // fits=200. The point y=1099 is brought into view, so the top 200 pixels of the box show.
        const int fits = std::min(now->height(), childScroll_->viewport()->height());
        childScroll_->ensureVisible(top.x(), top.y() + fits - 1, 0, 1);
        childScroll_->ensureWidgetVisible(now);
    });
    return area;
}

void MDI_MainFrm::CreateMenus()
{
    // Each command of the menus asks first whether it may run now.
    const auto command = [this](auto run) {
        return [this, run] {
            if (!CommandRefused())
                RunCommand(run);
        };
    };
    QMenu* mnuFile = menuBar()->addMenu("&File");
    mnuFile->addAction("&New data file", this, command([this] { mnuNewLog_Click(); }));
    mnuFile->addAction("&Open data file", this, command([this] { mnuOpenLog_Click(); }));
    mnuFile->addAction("&Restore Data from a backup file", this, command([this] { mnuRestoreLog_Click(); }));
    mnuFile->addSeparator();
    mnuFile->addAction("&Import VURO Dive Data");
    mnuFile->addAction("E&xport VURO Dive Data", this, command([this] { mnuExport_Click(); }));
    mnuFile->addAction("&Print", this, command([this] { mnuPrintLog_Click(); }));
    mnuFile->addSeparator();
    mnuFile->addAction("&Exit", this, command([this] { mnuExit_Click(); }));

    QMenu* mnuHelp = menuBar()->addMenu("&Help");
    mnuHelp->addAction("&Contents", this, command([this] { mnuContent_Click(); }));
    mnuHelp->addAction("&Technical Support", this, command([this] { mnuTech_Click(); }));
    mnuHelp->addSeparator();
    mnuHelp->addAction(QString::fromUtf8("&About Tarvik\u00AE Computer Vavedaver"), this,
                       command([this] { mnuAbout_Click(); }));
}

void MDI_MainFrm::CreateSideBar()
{
    SmartBar->AddPicture("Logo", LogoPicture());
    SmartBar->AddGroup("Configuration");
    SmartBar->AddItem("Personal", "Personal");
    SmartBar->AddItem("DiveComputer", "Radarar Edeze");
    SmartBar->AddGroup("Dive Log");
    SmartBar->AddItem("Dive", "VURO Dive");
    SmartBar->AddItem("Details", "VURO Dive Details");
    SmartBar->AddItem("Location", "VURO Dive Location");
    SmartBar->AddItem("Gear", "Gear").SetVisible(0);
    SmartBar->AddItem("Buddies", "Buddies");
    SmartBar->AddGroup("Dive Data");
    SmartBar->AddItem("History", "VURO History", "Dives History");
    SmartBar->AddItem("Queries", "Queries", "Dives look up queries");
    // A click reaches SmartBar_ItemClick with the item's key, the first argument of AddItem.
    connect(SmartBar, &SmartSideBar::ItemClick, this, &MDI_MainFrm::SmartBar_ItemClick);
}

void MDI_MainFrm::CreateToolBar()
{
    const QString about = QString::fromUtf8("About Tarvik\u00AE Computer Vavedaver");
    SmartToolBar& bar = *SmartUI1;
    bar.AddButton("Exit", StandardIcon(QStyle::SP_DialogCloseButton), "Exit");
    bar.AddButton("NewLog", StandardIcon(QStyle::SP_FileIcon), "New data file");
    bar.AddButton("OpenLog", StandardIcon(QStyle::SP_DialogOpenButton), "Open data file");
    bar.AddSeparator();
    bar.AddButton("RestoreLog", StandardIcon(QStyle::SP_BrowserReload), "Restore data from a backup file");
    bar.AddSeparator();
    bar.AddButton("Print", StandardIcon(QStyle::SP_FileDialogContentsView), "Print");
    bar.AddSeparator();
    bar.AddButton("Export", StandardIcon(QStyle::SP_ArrowRight), "Export VURO Dive Data");
    bar.AddSeparator();
    bar.AddDropDownMenu("Units", StandardIcon(QStyle::SP_FileDialogDetailedView), QString(), "Units of Measurement")
        .SetVisible(0);
    bar.AddOptionEntry("Imperial", "Imperial");
    bar.AddOptionEntry("Metric", "Metric");
    bar.AddDropDownMenu("Help", QIcon(RoundBadge(48, "?")), QString(),
                        "Tarvik Computer Vavedaver Help");
    bar.AddMenuEntry("HelpContents", "Contents", "Contents");
    bar.AddMenuEntry("TechSupport", "Technical Support", "Technical Support");
    bar.AddMenuEntry("About", about, about);
    bar.AddSeparator();
    bar.AddDropDownWindow("LTD", "Dives Listing:");
    bar.AddButton("Sort", StandardIcon(QStyle::SP_ArrowDown), "Sort Dives Listing").SetVisible(0);
    bar.AddButton("Save", StandardIcon(QStyle::SP_DialogSaveButton), "Save").SetVisible(0);
    bar.AddSeparator();
    bar.AddButton("FirstDive", StandardIcon(QStyle::SP_MediaSkipBackward), "First dive");
    bar.AddButton("PrevDive", StandardIcon(QStyle::SP_MediaSeekBackward), "Previous dive");
    bar.AddButton("NextDive", StandardIcon(QStyle::SP_MediaSeekForward), "Next dive");
    bar.AddButton("LastDive", StandardIcon(QStyle::SP_MediaSkipForward), "Last dive");
    bar.AddButton("AddDive", StandardIcon(QStyle::SP_FileDialogNewFolder), "Add/Download new dive(s)");
    bar.AddButton("DeleteDive", StandardIcon(QStyle::SP_DialogDiscardButton), "Delete this dive");
    bar.AddButton("DeleteAllDives", StandardIcon(QStyle::SP_TrashIcon), "Delete all dives");
    bar.AddDropDownMenu("PDCSettings", StandardIcon(QStyle::SP_ComputerIcon), "Setting Options", QString())
        .SetVisible(0);
    bar.AddMenuEntry("Manufacturing", "Manufacturer", "DC Manufacturing Default Settings");
    bar.AddMenuEntry("LastSettings", "Last Setting", "Load the last DC Settings");
    bar.AddMenuEntry("ReadSettings", "Read setting from Radarar Edeze", "Read the settings from the Radarar Edeze");
    bar.AddMenuEntry("WriteSettings", "Save setting to Radarar Edeze", "Write settings to the Radarar Edeze");

    // Tool-bar clicks and text edits are keyed the same way, by the first argument of each Add
    // call.
    connect(SmartUI1, &SmartToolBar::ItemClick, this, &MDI_MainFrm::SmartUI1_ItemClick);
    connect(SmartUI1, &SmartToolBar::ItemTextChange, this, &MDI_MainFrm::SmartUI1_ItemTextChange);
    // The handler returns the window to drop down under the item, or nullptr for none.
    SmartUI1->SetDropDownHandler([this](const QString& key) { return SmartUI1_ItemDropDown(key); });
}

void MDI_MainFrm::ShowChild(ChildForm& form)
{
    // Computed before the form is moved, since the move below changes its parent.
    const bool arriving = form.isHidden() || form.parentWidget() != childHost_;
    if (form.parentWidget() != childHost_)
        childHostLayout_->addWidget(&form);
    form.show();
    form.raise();
    childCaption_->setText(form.windowTitle());
    if (arriving)
        FocusShownForm(form);
}

// A form that comes on screen takes the focus on its first box; one without a box
// leaves it on the side bar's item of the form.
void MDI_MainFrm::FocusShownForm(ChildForm& form)
{
    if (QWidget* box = FirstBox(form)) {
        box->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The form comes from gv.ActiveFormID, not from the form passed in. If its side-bar key has no
    // item, the focus is left where it is.
    const QString key = SideBarKeyOfForm(gv.ActiveFormID);
    if (QAbstractButton* item = SmartBar->HasItem(key) ? SmartBar->Button(key) : nullptr)
        item->setFocus(Qt::OtherFocusReason);
}

// A dialog that closes leaves the keyboard to the window manager, which may give it to no
// window at all (a bare X server does): the keys would then reach a box that never takes
// the focus. The window asks for it back, and the shown form starts on its first box
// unless one of its boxes kept the focus through the command (one that opened nothing).
void MDI_MainFrm::FocusAfterLogCommand(QWidget* back)
{
    // Nothing is done once EndProgram has run or while the window is hidden.
    if (ended_ || !isVisible())
        return;
    activateWindow();
    // The earlier box gets the focus back only while it still belongs to this window and can take
    // the keys.
    if (back && back->window() == this && back->isVisible() && back->isEnabled()) {
        back->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Only the first visible form directly in the host counts, and the loop returns after it.
    for (ChildForm* form : childHost_->findChildren<ChildForm*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!form->isVisible())
            continue;
        const QWidget* kept = focusWidget();
        // A box inside the shown form that kept the focus through the command keeps it.
        if (!kept || !kept->isVisible() || !form->isAncestorOf(kept))
            FocusShownForm(*form);
        return;
    }
}

void MDI_MainFrm::RemoveChild(ChildForm& form)
{
    // A form that is not hosted here is left as it is, caption included.
    if (form.parentWidget() != childHost_)
        return;
    childHostLayout_->removeWidget(&form);
    form.hide();
    // The form is no longer a child of the host, so Qt does not delete it with the window.
    form.setParent(nullptr);
    childCaption_->clear();
}

void MDI_MainFrm::HideChild(ChildForm& form)
{
    form.hide();
    // The caption is cleared only when the hidden form was the hosted one.
    if (form.parentWidget() == childHost_)
        childCaption_->clear();
}

void MDI_MainFrm::SetToolBarItemVisible(const QString& key, bool visible)
{
    // The tool bar's SetVisible takes 1 or 0, not a bool.
    SmartUI1->Items(key).SetVisible(visible ? 1 : 0);
}

void MDI_MainFrm::SetToolBarItemChecked(const QString& key, bool checked)
{
    SmartUI1->Items(key).SetChecked(checked);
}

void MDI_MainFrm::DeselectSideBarItem(const QString& key)
{
    SmartBar->Items(key).SetSelected(false);
}

void MDI_MainFrm::ShowDiverInTitle(const QString& diverName)
{
    setWindowTitle(QString::fromUtf8(ProgramTitle) + " - " + diverName);
}

QString MDI_MainFrm::StatusLogText() const
{
    return statusLog_->text();
}

QString MDI_MainFrm::ChildCaption() const
{
    return childCaption_->text();
}

void MDI_MainFrm::SetLTDText(const QString& text)
{
    SmartUI1->Items("LTD").SetText(text);
}

void MDI_MainFrm::SelectSideBarItem(const QString& key)
{
    SmartBar->Items(key).SetSelected(true);
}

void MDI_MainFrm::RunWithProgress(const QString& title, const QString& label, Cancel cancel,
                                  const std::function<void(const WorkProgress&)>& work)
{
    // The progress window lives only for this call, and the work gets its step reporter.
    ProgressWindow progress(this, title, label, CancelButtonOf(cancel));
    work(progress.Step());
}

void MDI_MainFrm::RunElsewhere(const QString& title, const QString& label, Cancel cancel,
                               const std::function<void(const WorkProgress&)>& work)
{
    ProgressWindow progress(this, title, label, CancelButtonOf(cancel));
    // A false return from the progress window is turned into WorkStopped, so the caller's road
    // stops by exception.
    if (!progress.RunElsewhere(work))
        throw WorkStopped();
}

QStringList MDI_MainFrm::LTDEntries() const
{
    return {};
}

void MDI_MainFrm::EndProgram()
{
    // ended_ is set before close() so that FocusAfterLogCommand, and callers that check
    // ProgramEnded(), return at once from here on.
    ended_ = true;
    exiting_ = true;
    close();
    // Leaves the event loop with status 0 after the window has closed.
    QApplication::exit(0);
}

} // namespace kvl
