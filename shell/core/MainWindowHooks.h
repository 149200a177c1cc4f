#pragma once
// What the shell's dive routines need of the main window and its bars, without
// widgets: the main window installs its implementation; the default does nothing.

#include "platform/runtime/Progress.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kvl {

class MainWindowHooks {
public:
    virtual ~MainWindowHooks() = default;
    // The text of the tool bar's "LTD" item.
    virtual void SetLTDText(const QString& text) { (void)text; }
    // Selects a side-bar item by key and runs its item-click handling.
    virtual void SelectSideBarItem(const QString& key) { (void)key; }
    // The entry texts of the tool bar's "LTD" item, in their order.
    virtual QStringList LTDEntries() const { return {}; }
    // Shows the dive just made current (MakeRowCurrent) in the open child form; with
    // askToSave the dive record's edits are offered for saving first.
    virtual void UpdateMDIInfo(bool askToSave) { (void)askToSave; }
    // Says that another program replaced (or removed) the open log's name and offers to
    // save the log, from this window's connection, under a new name.
    virtual void OfferToSaveReplacedLog() {}
    // Runs work, which tells how far it has come through the WorkProgress it is given,
    // behind a progress window titled title and showing label once it has lasted a while;
    // with cancel, the window's Cancel makes that progress say stop. The default runs the
    // work without a window.
    enum class Cancel { Offered, NotOffered };
    virtual void RunWithProgress(const QString& title, const QString& label, Cancel cancel,
                                 const std::function<void(const WorkProgress&)>& work)
    {
        (void)title, (void)label, (void)cancel;
        work({});
    }
    // As RunWithProgress, for work that may run on a thread of its own (it touches no
    // widget and no connection of this thread): the main window runs it there while its
    // window answers. What the work throws is thrown here, a real error as itself whether
    // or not Cancel was pressed; a Cancel pressed before the work began throws WorkStopped.
    // The default runs the work here, at once, without a window.
    virtual void RunElsewhere(const QString& title, const QString& label, Cancel cancel,
                              const std::function<void(const WorkProgress&)>& work)
    {
        (void)title, (void)label, (void)cancel;
        work({});
    }
};

MainWindowHooks& CurrentMainWindowHooks();
// Installs the main window's hooks (not owned); nullptr restores the do-nothing hooks.
void InstallMainWindowHooks(MainWindowHooks* hooks);

} // namespace kvl
