/*
 * The companions form: three check lists, one for each CompanionKind, whose ticks mark the people
 * on the current dive, plus a property grid that edits the selected person. gv.PersonKind names
 * the active list, shownPersonId_ holds who the grid is showing, and gv.PersonChanged marks
 * unsaved grid edits. Paths that switch list or person store pending edits first and stop when the
 * store fails. A click on a tick stores that list's ticks at once, and adding or deleting a person
 * refills the active list and its ticks.
 */
#include "people/BuddiesFrm.h"

#include "people/PersonGrid.h"
#include "people/core/Companions.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/CheckList.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/PropertyGrid.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace kvl {

using namespace people;

namespace {

QString KindWord(const CompanionKind& kind)
{
    return QString::fromLatin1(kind.word);
}

} // namespace

BuddiesFrm::BuddiesFrm() : ChildFormOf("Buddies")
{
    auto* outer = new QVBoxLayout(this);
    label4_ = AddFormHeader(*outer, QStringLiteral("BUDDIES"));
    auto* columns = new QHBoxLayout;
    auto* listsColumn = new QVBoxLayout;
    // lists_[i] is tied to CompanionKinds()[i]; ListOf and Refresh_BuddiesList rely on this same
    // index order.
    for (size_t i = 0; i < lists_.size(); ++i) {
        const CompanionKind& kind = CompanionKinds()[i];
        auto* list = new CheckList(this);
        list->setObjectName(QString::fromLatin1(kind.linkTable));
        list->setMouseTracking(true);
        lists_[i] = list;
        auto* caption = new QLabel(QString::fromLatin1(kind.label), this);
        TieCaption(*caption, *list);
        listsColumn->addWidget(caption);
        listsColumn->addWidget(list, 1);
        connect(list, &CheckList::MouseDown, this,
                [this, &kind](Qt::MouseButton button) { List_MouseDown(kind, button); });
        connect(list, &CheckList::KeyMove, this, [this, &kind] { ChooseList(kind); });   // as a click on the line
        connect(list, &CheckList::ContextMenu, this, [this, &kind](const QPoint& pos) { List_ContextMenu(kind, pos); });
        connect(list, &CheckList::MouseMove, this, [this, &kind] { List_MouseMove(kind); });
        // A click on an item stores that kind's ticks straight away; there is no separate save for
        // ticks.
        connect(list, &CheckList::ItemClick, this, [this, &kind] { StoreTicks(kind); });
    }
    listsColumn->addSpacing(fontMetrics().height() + 6);   // room for the hint under the last list
    columns->addLayout(listsColumn, 2);
    pinfo_ = new PropertyGrid(this);
    pinfo_->setObjectName(QStringLiteral("PInfo"));
    pinfo_->setAccessibleName(QStringLiteral("Companion record"));
    columns->addWidget(pinfo_, 3);
    outer->addLayout(columns, 1);
    // A key press and a value change both just mark the shown person as changed; the grid is
    // stored later, when the user switches person or list or saves.
    connect(pinfo_, &PropertyGrid::KeyDown, this, &BuddiesFrm::PInfo_KeyDown);
    connect(pinfo_, &PropertyGrid::ItemValueChange, this, &BuddiesFrm::PInfo_KeyDown);

    hint_ = new QLabel(QStringLiteral("To add/delete, right click on the list box"), this);
    hint_->adjustSize();
    // The hint starts hidden; List_MouseMove shows it under a list, and mouseMoveEvent hides it
    // again.
    hint_->hide();
    popup_ = new PopupMenu(this);
    connect(popup_, &PopupMenu::ItemClick, this, &BuddiesFrm::AddDel_Popup_ItemClick);
    setMouseTracking(true);
}

void BuddiesFrm::Form_Load()
{
    gv.ActiveFormID = FormCode::Buddies;
    SetToolBarItemVisible(QStringLiteral("Units"), false);
    SetToolBarItemVisible(QStringLiteral("Save"), true);
    // The grid is built before the lists are filled and ticked.
    PInfo_Initial();
    Buddy_Init_AllInfo();
}

void BuddiesFrm::Form_Unload()
{
    SetToolBarItemVisible(QStringLiteral("Save"), false);
    DeselectSideBarItem(QStringLiteral("Buddies"));
    gv.ActiveFormID = FormCode::None;
}

void BuddiesFrm::PInfo_Initial()
{
    PInfo_Build(*pinfo_, OwnPhoneCaption::Home);
    PInfo_SetReadOnly(*pinfo_, shownPersonId_ < 1);   // nothing typed is kept until someone is shown
}

CheckList* BuddiesFrm::ListOf(int personKind) const
{
    // Returns nullptr when no list matches personKind; Buddy_Init_Personal checks for that case.
    for (size_t i = 0; i < lists_.size(); ++i)
        if (CompanionKinds()[i].type == personKind)
            return lists_[i];
    return nullptr;
}

// --- The lists and their ticks -----------------------------------------------------

namespace {

// The lines already show these people, in this order.
bool ShowsPeople(const CheckList& list, const std::vector<ListedPerson>& people)
{
    const auto& items = list.AllItems();
    // The four-iterator std::equal is also false when the counts differ, so an added or removed
    // person always rebuilds the list.
    return std::equal(items.begin(), items.end(), people.begin(), people.end(),
                      [](const auto& item, const ListedPerson& person) {
                          return item->Tag() == person.id && item->Caption() == person.name;
                      });
}

} // namespace

// A dive step mostly finds the same people: their lines are then kept (only the
// selection goes, as with new lines) rather than built again.
void BuddiesFrm::FillList(const CompanionKind& kind)
{
    CheckList& list = *ListOf(kind.type);
    try {
        gv.SQLText = QString::fromLatin1(kind.listSql);
        const std::vector<ListedPerson> people = ListPeople(LogDB(), kind);
        // When the lines are kept, their ticks are left alone here; LoadTicks sets them
        // afterwards.
        if (ShowsPeople(list, people)) {
            for (const auto& item : list.AllItems())
                item->SetSelected(false);
            return;
        }
        list.ClearItems();
        for (const ListedPerson& person : people)
            list.AddItem(CheckItemKind::Check, QString::number(person.id), person.name).SetTag(person.id);
    } catch (const db::DbError& e) {
        // On a failed read the list is emptied, so it never shows people from a previous fill.
        list.ClearItems();
        qCWarning(lcPeople) << kind.word << "list not filled:" << e.Message();   // it stays empty
    }
}

void BuddiesFrm::LoadTicks(const CompanionKind& kind)
{
    CheckList& list = *ListOf(kind.type);
    QSet<RowId> ticked;
    try {
        // After a failed read ticked stays empty, so every line ends up unticked.
        ticked = people::LoadTicks(LogDB(), kind, gv.CurrentDiveID);
    } catch (const db::DbError& e) {
        qCWarning(lcPeople) << kind.word << "ticks not loaded:" << e.Message();
    }
    for (const auto& item : list.AllItems())
        item->SetTicked(ticked.contains(item->Tag()));
}

void BuddiesFrm::StoreTicks(const CompanionKind& kind)
{
    std::vector<RowId> ids;
    for (const auto& item : ListOf(kind.type)->AllItems())
        if (item->Ticked())
            ids.push_back(item->Tag());
    try {
        // A true result ends here. A false result or an error falls through to the reload below.
        if (people::StoreTicks(LogDB(), kind, gv.CurrentDiveID, ids))
            return;
    } catch (const db::DbError& e) {
        qCWarning(lcPeople) << kind.word << "ticks not stored:" << e.Message();
        ShowWriteFailure(QStringLiteral("Error saving dive companions."));
    }
    LoadTicks(kind);   // the list shows what the log holds
}

void BuddiesFrm::Buddy_Init_Captain() { FillList(*CompanionKindOf(CaptainType)); }
void BuddiesFrm::Buddy_Init_Crew() { FillList(*CompanionKindOf(CrewType)); }
void BuddiesFrm::Buddy_Init_Buddy() { FillList(*CompanionKindOf(BuddyType)); }
void BuddiesFrm::Buddy_Load_Captain() { LoadTicks(*CompanionKindOf(CaptainType)); }
void BuddiesFrm::Buddy_Load_Crew() { LoadTicks(*CompanionKindOf(CrewType)); }
void BuddiesFrm::Buddy_load_Buddy() { LoadTicks(*CompanionKindOf(BuddyType)); }
void BuddiesFrm::BUDDY_Update_Captain() { StoreTicks(*CompanionKindOf(CaptainType)); }
void BuddiesFrm::BUDDY_Update_Crew() { StoreTicks(*CompanionKindOf(CrewType)); }
void BuddiesFrm::BUDDY_Update_Buddy() { StoreTicks(*CompanionKindOf(BuddyType)); }

// Every list is filled before any ticks are loaded.
void BuddiesFrm::Buddy_Init_AllInfo()
{
    Buddy_Init_Captain();
    Buddy_Init_Crew();
    Buddy_Init_Buddy();
    Buddy_Load_Captain();
    Buddy_Load_Crew();
    Buddy_load_Buddy();
}

void BuddiesFrm::Buddy_Clear_AllInfo()
{
    for (CheckList* list : lists_)
        list->ClearItems();
}

void BuddiesFrm::BUDDY_Init_All()
{
    // Clearing first makes FillList rebuild every line instead of keeping lines that already
    // match.
    Buddy_Clear_AllInfo();
    Buddy_Init_AllInfo();
}

void BuddiesFrm::Refresh_BuddiesList()
{
    for (size_t i = 0; i < lists_.size(); ++i) {
        // Only the active kind keeps its selection, so at most one list has a selected line.
        if (CompanionKinds()[i].type == gv.PersonKind)
            continue;
        for (const auto& item : lists_[i]->AllItems())
            item->SetSelected(false);
    }
}

void BuddiesFrm::Update_AddDel_Buddies()
{
    // Only the active kind's list is refilled and reticked; a kind that is not listed does
    // nothing.
    if (const CompanionKind* kind = CompanionKindOf(gv.PersonKind)) {
        FillList(*kind);
        LoadTicks(*kind);
    }
}

// --- The person shown --------------------------------------------------------------

void BuddiesFrm::Buddy_Init_Personal()
{
    if (gv.PersonChanged && !BUDDY_Update_Personal())
        return;   // the edits stay in the grid
    if (const CheckList* list = ListOf(gv.PersonKind)) {
        // Every selected line is shown in turn, so the last selected one in list order is the one
        // left in the grid.
        for (const auto& item : list->AllItems()) {
            if (!item->Selected())
                continue;
            gv.CurrentPersonID = item->Tag();
            Buddy_Show_Personal();
        }
    }
    // Set after showing as well, since the grid's own change signals may have raised the flag
    // while the record was being shown.
    gv.PersonChanged = false;
}

void BuddiesFrm::Buddy_Show_Personal()
{
    // Ids below 1 mean no person, and the grid is left as it is.
    if (gv.CurrentPersonID < 1)
        return;
    gv.PersonChanged = false;
    try {
        // A person no longer found in the log leaves the grid unchanged.
        if (const std::optional<StoredPerson> person = ReadPerson(LogDB(), gv.CurrentPersonID)) {
            ShowPerson(person->id, person->record);
        }
    } catch (const db::DbError& e) {
        qCWarning(lcPeople) << "person not shown:" << e.Message();
    }
}

bool BuddiesFrm::StorePerson()
{
    if (shownPersonId_ < 1)
        return true;   // the grid shows no one yet: there is nothing to store
    try {
        // The grid is stored under shownPersonId_, the person actually shown, not
        // gv.CurrentPersonID.
        WritePerson(LogDB(), shownPersonId_, PInfo_StoreRecord(*pinfo_));   // a deleted person takes nothing
        return true;
    } catch (const db::DbError& e) {
        qCWarning(lcPeople) << "person not saved:" << e.Message();
        ShowWriteFailure(QStringLiteral("Error saving companion information."));
        return false;
    }
}

void BuddiesFrm::ShowPerson(RowId id, const PersonRecord& record)
{
    PInfo_ShowRecord(*pinfo_, record);
    shownPersonId_ = id;
    // An id below 1 locks the grid; ShowPerson(0, {}) therefore empties it and makes it read-only.
    PInfo_SetReadOnly(*pinfo_, id < 1);
}

bool BuddiesFrm::BUDDY_Update_Personal()
{
    return StorePerson();
}

bool BuddiesFrm::SaveInfo()
{
    if (!StorePerson())
        return false;
    // The flag is cleared only after a store that succeeded, so a failed store keeps the edits
    // marked as unsaved.
    gv.PersonChanged = false;
    return true;
}

void BuddiesFrm::PInfo_KeyDown()
{
    gv.PersonChanged = true;
}

// --- Mouse events and the add/delete menu --------------------------------------------

bool BuddiesFrm::ChooseList(const CompanionKind& kind)
{
    // A false result tells List_ContextMenu not to open its menu over a list the user could not
    // switch to.
    if (gv.PersonChanged && !SaveInfo())
        return false;
    gv.PersonKind = kind.type;
    // The kind's word is what AddPerson and DeleteSelectedPerson put in their prompts.
    gv.PersonKindName = KindWord(kind);
    Refresh_BuddiesList();
    Buddy_Init_Personal();
    return true;
}

// A right press is followed by the list's context menu, which chooses the line.
void BuddiesFrm::List_MouseDown(const CompanionKind& kind, Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        ChooseList(kind);
}

// A right click, the Menu key or Shift+F10: the menu acts on the line it opens at.
void BuddiesFrm::List_ContextMenu(const CompanionKind& kind, const QPoint& pos)
{
    if (!ChooseList(kind))
        return;
    Buddy_Init_PopupMenu();
    // pos is in the list viewport's coordinates and is mapped into the form's coordinates for the
    // popup.
    popup_->Show(PopupMenu::kPopupKey, ListOf(kind.type)->viewport()->mapTo(this, pos));
}

void BuddiesFrm::List_MouseMove(const CompanionKind& kind)
{
    const CheckList& list = *ListOf(kind.type);
    // The hint sits just below the list, in the space the constructor keeps free under the last
    // list.
    hint_->move(list.x(), list.y() + list.height());
    hint_->raise();
    hint_->show();
}

void BuddiesFrm::mouseMoveEvent(QMouseEvent* event)
{
    // The lists track the mouse themselves, so a move that reaches the form means the pointer is
    // off the lists.
    hint_->hide();
    ChildForm::mouseMoveEvent(event);
}

// --- Add and delete ----------------------------------------------------------------

void BuddiesFrm::Buddy_Init_PopupMenu()
{
    AddAddDeleteEntries(*popup_);
}

void BuddiesFrm::AddDel_Popup_ItemClick(const QString& key)
{
    // Keys other than "Add" and "Delete" are ignored.
    if (key == QLatin1String("Add"))
        AddPerson();
    else if (key == QLatin1String("Delete"))
        DeleteSelectedPerson();
}

void BuddiesFrm::AddPerson()
{
    const CompanionKind* kind = CompanionKindOf(gv.PersonKind);
    if (!kind)
        return;
    const QString word = KindWord(*kind);
    const QString name = InputBox("Enter " + word + " full name:", "Add new " + word, QString());
    // An empty answer adds no one.
    if (name.isEmpty())
        return;
    RowId added = 0;
    try {
        added = people::AddPerson(LogDB(), *kind, name);
    } catch (const db::DbError& e) {
        qCWarning(lcPeople) << "person not added:" << e.Message();
        ShowWriteFailure("Error adding " + word + ".");
        return;
    }
    // Refilling first makes the new person's line exist before it is made current.
    Update_AddDel_Buddies();
    // The new person's line is the current one, shown as a click on it shows him.
    ListOf(kind->type)->SetCurrentItem(QString::number(added));
    // ChooseList stores any pending edits and then shows the selected line; if that store fails,
    // the new person is added but not shown.
    ChooseList(*kind);
}

void BuddiesFrm::DeleteSelectedPerson()
{
    const CompanionKind* kind = CompanionKindOf(gv.PersonKind);
    if (!kind)
        return;
    const CheckItem* selected = nullptr;
    // Only the first selected line is considered.
    for (const auto& item : ListOf(kind->type)->AllItems())
        if (item->Selected()) {
            selected = item.get();
            break;
        }
    if (!selected)
        return;
    const QString word = KindWord(*kind);
    // Any answer other than Yes leaves the person in place.
    if (MsgBox("Are you sure to want to delete " + selected->Caption() + " from the " + word + " List?",
               MsgButtons::YesNo, MsgIcon::Exclamation, "Delete " + word) != MsgAnswer::Yes)
        return;
    // The tag is taken before the delete, because the refill below replaces the list's items.
    const RowId deleted = selected->Tag();
    try {
        DeletePerson(LogDB(), *kind, deleted);
    } catch (const db::DbError& e) {
        qCWarning(lcPeople) << "person not deleted:" << e.Message();
        ShowWriteFailure("Error deleting " + word + ".");
        return;
    }
    if (deleted == shownPersonId_) {   // nothing typed could be kept for him now
        ShowPerson(0, {});
        gv.PersonChanged = false;
    }
    // The refill drops the deleted person's line and reloads the ticks for the current dive.
    Update_AddDel_Buddies();
}

} // namespace kvl
