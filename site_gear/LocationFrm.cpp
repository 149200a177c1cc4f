/*
 * A dive-site form: a checklist of dive types, number and note boxes for the site's measures,
 * condition lists filled from scales, and name lists (resort, operator, boat, GPS) filled from
 * catalogs, with an Add/Delete strip beside the focused name list. Loading reads the current
 * dive's site row into shownRow_, fills every box and list with loading_ set so their change
 * events mark nothing, and clears edited_. The user's edits mark edited_.
 * LOCATION_Update_LocationData gathers only the marked controls into a LocationEdits, saves it for
 * shownDiveId_ and re-reads the row. Dive-type ticks and catalog names are written as soon as the
 * user changes them.
 */
#include "site_gear/LocationFrm.h"

#include "site_gear/SiteFormWrites.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Logging.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/CheckList.h"
#include "platform/widgets/FieldBoxes.h"
#include "platform/widgets/PickList.h"
#include "platform/widgets/PopupMenu.h"
#include "shell/core/DiveRows.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "site_gear/core/LocationLists.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace kvl {

using site::LocationCombo;
using site::LocationText;

namespace {

// Label4 indices.
enum Label4Index { kDiveTypeCaption = 0, kTitleCaption = 7, kTemperatureCaption = 8, kHighlightsCaption = 15, kDirectionsCaption = 16 };

// Goes into the title label at Label4 index kTitleCaption; fromLatin1 reads it, so it must stay
// Latin-1.
const char* const kTitleText = " VURO DIVE  LOCATION";

// Only these two fields become multi-line MemoBoxes, and only their key releases are copied into
// the current dive by eventFilter.
bool IsMemo(LocationText box) { return box == LocationText::Highlights || box == LocationText::Directions; }

// The caption beside each box (Label4 indices 1..5 and the heights' row labels).
struct BoxCaption {
    // The field whose row this caption heads.
    LocationText box;
    int label4;          // -1: the box stands beside its condition list, no label of its own
    const char* caption;
};
// The order counts: BuildControls puts the first two entries in the sizes grid and entries 2 to 4
// in the temperature group, and OrderTabStops tabs through them in this order.
const BoxCaption kBoxCaptions[] = {
    {LocationText::Visibility, 1, "Visibility:"}, {LocationText::Altitude, 2, "Altitude:"},
    {LocationText::Air, 3, "Air:"},               {LocationText::Surface, 4, "Surface:"},
    {LocationText::Minimum, 5, "Minimum:"},
};

// The condition list each height (or speed) box stands beside.
LocationText MeasureOf(LocationCombo list)
{
    // Indexed by the list's enum value, so the entries must follow the condition lists' values
    // from 0 to Tide, and only those lists may be passed.
    static const LocationText measures[] = {LocationText::CurrentSpeed, LocationText::SurgeHeight,
                                            LocationText::SwellHeight, LocationText::SurfHeight,
                                            LocationText::TideHeight};
    return measures[static_cast<size_t>(list)];
}

// Lists from Resort on are named catalogs; those before it are condition scales. Only named lists
// get the Add/Delete strip, and UpdateLocationCombos writes only the condition lists.
bool IsNamed(int index) { return index >= static_cast<int>(LocationCombo::Resort); }

// The named lists of the right column, top down.
constexpr LocationCombo kRightColumnLists[] = {LocationCombo::Operator, LocationCombo::DiveBoat, LocationCombo::GPS};

} // namespace

// Mouse tracking makes mouseMoveEvent fire without a button held, so the hint hides as soon as the
// pointer crosses the form.
LocationFrm::LocationFrm() : ChildFormOf("VURO Dive Location")
{
    BuildControls();
    setMouseTracking(true);
}

// at() checks the index against label4_'s size; only the indices that BuildControls assigns hold a
// label.
QLabel& LocationFrm::Label4(int index) const { return *label4_.at(static_cast<size_t>(index)); }

// --- Building the window ---------------------------------------------------------------

void LocationFrm::BuildControls()
{
    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(QString::fromLatin1(kTitleText), this);
    QFont bold = title->font();
    bold.setBold(true);
    // The title is 1.4 times the form's point size, on a button-coloured band that spans the
    // window.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    title->setFont(bold);
    title->setAutoFillBackground(true);
    title->setBackgroundRole(QPalette::Button);
    label4_[kTitleCaption] = title;
    outer->addWidget(title);

    // Makes a caption and records it at its Label4 index, so NameControls can find it again
    // through Label4().
    const auto label = [this](int index, const QString& caption) {
        auto* l = new QLabel(caption, this);
        label4_[static_cast<size_t>(index)] = l;
        return l;
    };
    // One box per site field: the two notes become MemoBoxes, every other field a number box, and
    // a field whose unitBox is 0 or more also gets a unit list stored at that index.
    for (const site::LocationField& field : site::LocationFields()) {
        QWidget* box = nullptr;
        if (IsMemo(field.box)) {
            auto* memo = new MemoBox(this);
            memo->setTabChangesFocus(true);   // Tab moves on; a tab stored in a note stays
            // textChanged also fires when code sets the text; Text4_Change ignores it while
            // loading_ is set.
            connect(memo, &QPlainTextEdit::textChanged, this, [this, b = field.box] { Text4_Change(b); });
            memo->installEventFilter(this);
            box = memo;
        } else {
            auto* edit = new EditBox(this);
            edit->setMaximumWidth(90);
            edit->AcceptNumbersOnly(DecimalMark::PointOrComma, field.mayBeNegative);   // read by ParseDecimal
            // textEdited fires only on the user's typing, so filling the box from code marks
            // nothing even without loading_.
            connect(edit, &QLineEdit::textEdited, this, [this, b = field.box] { Text4_Change(b); });
            box = edit;
        }
        box->setObjectName(QStringLiteral("Text4_%1").arg(Index(field.box)));
        text4_[Index(field.box)] = box;
        if (field.unitBox >= 0) {
            auto* unit = new ListBox(false, this);
            unit->addItems(site::UnitBoxItems(field.unitBox));
            unit->setObjectName(QStringLiteral("Units_Opt_%1").arg(field.unitBox));
            unitsOpt_[static_cast<size_t>(field.unitBox)] = unit;
        }
    }
    // Named lists sort their names; condition lists keep the order in which LoadScale returns the
    // scale.
    for (const site::LocationList& list : site::LocationLists()) {
        const int i = static_cast<int>(list.combo);
        auto* combo = new PickList(list.named ? PickList::Sorted : PickList::AsAdded, this);
        combo->setObjectName(QStringLiteral("Combo_%1").arg(i));
        combo->setMinimumWidth(160);
        combo_[Index(list.combo)] = combo;
        comboLbl_[Index(list.combo)] = new QLabel(QString::fromLatin1(list.caption), this);
        // The focus and key events carry the list's int index, so one handler serves every list;
        // UserPicked carries the enum and marks the list as edited.
        connect(combo, &PickList::GotFocus, this, [this, i] { Combo_GotFocus(i); });
        connect(combo, &PickList::LostFocus, this, [this, i] { Combo_LostFocus(i); });
        connect(combo, &PickList::KeyDown, this, [this, i] { Combo_KeyDown(i); });
        connect(combo, &PickList::KeyUp, this, [this, i] { Combo_KeyUp(i); });
        connect(combo, &PickList::UserPicked, this, [this, c = list.combo] { Combo_UserPicked(c); });
    }
    // Puts a caption, its box and the box's unit list in columns 0 to 2 of one grid row;
    // UnitBeside must return a unit list for every box passed here.
    const auto boxRow = [&](QGridLayout* grid, int row, QWidget* caption, LocationText box) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(&Text4(box), row, 1);
        grid->addWidget(&UnitBeside(box), row, 2);
    };

    auto* columns = new QHBoxLayout;
    outer->addLayout(columns, 1);
    auto* left = new QVBoxLayout;
    columns->addLayout(left, 1);
    left->addWidget(label(kDiveTypeCaption, QStringLiteral("VURO Dive Type:")));
    diveTypeList_ = new CheckList(this);
    diveTypeList_->setObjectName(QStringLiteral("DiveTypeList"));
    diveTypeList_->setMouseTracking(true);
    diveTypeList_->setMinimumHeight(110);
    left->addWidget(diveTypeList_, 1);
    left->addSpacing(fontMetrics().height() + 4);   // room for the hint under the list

    auto* sizes = new QGridLayout;
    // Entries 0 and 1 of kBoxCaptions, that is visibility and altitude.
    for (int i = 0; i < 2; ++i)
        boxRow(sizes, i, label(kBoxCaptions[i].label4, QString::fromLatin1(kBoxCaptions[i].caption)), kBoxCaptions[i].box);
    sizes->setColumnStretch(3, 1);
    left->addLayout(sizes);
    auto* temperature = new QGroupBox(this);
    auto* temperatures = new QGridLayout(temperature);
    // Entries 2 to 4 fill rows 0 to 2 inside the temperature group.
    for (int i = 2; i < 5; ++i)
        boxRow(temperatures, i - 2, label(kBoxCaptions[i].label4, QString::fromLatin1(kBoxCaptions[i].caption)),
               kBoxCaptions[i].box);
    temperatures->setColumnStretch(3, 1);
    left->addWidget(label(kTemperatureCaption, QStringLiteral("Temperature")));
    left->addWidget(temperature);
    auto* conditions = new QGridLayout;
    // Each condition takes two grid rows: its caption on the even row, and the list with its
    // measure box and unit on the odd row below.
    for (int i = 0; i <= static_cast<int>(LocationCombo::Tide); ++i) {
        const auto list = static_cast<LocationCombo>(i);
        conditions->addWidget(&ComboLbl(list), 2 * i, 0);
        conditions->addWidget(&Combo(list), 2 * i + 1, 0);
        conditions->addWidget(&Text4(MeasureOf(list)), 2 * i + 1, 1);
        conditions->addWidget(&UnitBeside(MeasureOf(list)), 2 * i + 1, 2);
    }
    conditions->setColumnStretch(3, 1);
    left->addLayout(conditions);

    auto* right = new QVBoxLayout;
    columns->addSpacing(24);
    columns->addLayout(right, 1);
    // Operator, dive boat and GPS, each with room to its right for the strip.
    for (LocationCombo list : kRightColumnLists) {
        right->addWidget(&ComboLbl(list));
        auto* row = new QHBoxLayout;
        row->addWidget(&Combo(list), 1);
        row->addSpacing(110);   // where the Add/Delete strip stands beside the focused list
        right->addLayout(row);
    }
    right->addWidget(label(kHighlightsCaption, QStringLiteral("Highlights:")));
    right->addWidget(&Text4(LocationText::Highlights), 1);
    right->addWidget(label(kDirectionsCaption, QStringLiteral("Directions:")));
    right->addWidget(&Text4(LocationText::Directions), 1);
    // The resort is filled and saved like the other names, but never shown.
    right->addWidget(&ComboLbl(LocationCombo::Resort));
    right->addWidget(&Combo(LocationCombo::Resort));
    // The resort list is hidden after it is added to the layout, so the layout keeps no room for
    // it.
    ComboLbl(LocationCombo::Resort).setVisible(false);
    Combo(LocationCombo::Resort).setVisible(false);

    // Shown under the dive-type list while the pointer moves over that list; a move over the form
    // or over the hint itself hides it.
    hint_ = new QLabel(QStringLiteral("To add/delete, right click on the list box"), this);
    hint_->setAutoFillBackground(true);
    QPalette yellow = hint_->palette();
    // A pale yellow background, like a tooltip's.
    yellow.setColor(QPalette::Window, QColor(255, 255, 225));
    hint_->setPalette(yellow);
    hint_->adjustSize();
    hint_->setMouseTracking(true);
    // The filter passes the hint's own mouse moves to Hint_MouseMove, which hides it.
    hint_->installEventFilter(this);
    hint_->hide();

    cmd_ = new ButtonPopup(this);
    cmd_->setObjectName(QStringLiteral("Cmd"));
    // Cmd_ItemClick acts on the keys Add and Delete.
    cmd_->AddItem(QStringLiteral("Add"), QStringLiteral("Add"), QStringLiteral("Add New"));
    cmd_->AddItem(QStringLiteral("Delete"), QStringLiteral("Delete"), QStringLiteral("Delete"));
    cmd_->hide();
    connect(cmd_, &ButtonPopup::ItemClick, this, &LocationFrm::Cmd_ItemClick);
    // When the strip loses focus, the same check as for the served list runs, so the strip stays
    // only if the focus went back to that list.
    connect(cmd_, &ButtonPopup::FocusLeft, this, [this] { Combo_LostFocus(PopupIndex_); });

    // The menu's entries are rebuilt by LOCATION_Init_PopupMenu each time it opens.
    diveTypePopUp_ = new PopupMenu(this);
    connect(diveTypePopUp_, &PopupMenu::ItemClick, this, &LocationFrm::DiveType_PopUp_ItemClick);
    // Naming and tab order refer to every control, so they run only after all controls exist.
    NameControls();
    OrderTabStops();
    // The filter lets eventFilter see the pointer leaving the list, which hides the hint.
    diveTypeList_->installEventFilter(this);
    connect(diveTypeList_, &CheckList::ContextMenu, this, &LocationFrm::DiveTypeList_ContextMenu);
    connect(diveTypeList_, &CheckList::MouseMove, this, &LocationFrm::DiveTypeList_MouseMove);
    // A click on an item writes the ticks at once if they differ from the stored ones.
    connect(diveTypeList_, &CheckList::ItemClick, this, &LocationFrm::LOCATION_Update_DiveType);
}

// Every box named for a screen reader by its caption; a box without a caption of its
// own by the box it stands beside.
void LocationFrm::NameControls()
{
    // The dive-type list and the five captioned boxes take their caption's text as their
    // accessible name.
    TieCaption(Label4(kDiveTypeCaption), *diveTypeList_);
    for (const BoxCaption& c : kBoxCaptions)
        TieCaption(Label4(c.label4), Text4(c.box));
    // Each temperature box is passed as its own neighbour with the word temperature, because its
    // caption says only Air, Surface or Minimum.
    for (LocationText box : {LocationText::Air, LocationText::Surface, LocationText::Minimum})
        NameBeside(Text4(box), Text4(box), QStringLiteral("temperature"));
    TieCaption(Label4(kHighlightsCaption), Text4(LocationText::Highlights));
    TieCaption(Label4(kDirectionsCaption), Text4(LocationText::Directions));
    for (const site::LocationList& list : site::LocationLists()) {
        TieCaption(ComboLbl(list.combo), Combo(list.combo));
        // A condition's measure box has no caption; it is named from the list beside it, with
        // speed for the current and height for the others.
        if (!list.named)
            NameBeside(Text4(MeasureOf(list.combo)), Combo(list.combo),
                       list.combo == LocationCombo::Current ? QStringLiteral("speed") : QStringLiteral("height"));
    }
    // Each unit list is named from the box it serves.
    for (const site::LocationField& field : site::LocationFields())
        if (field.unitBox >= 0)
            NameBeside(UnitBeside(field.box), Text4(field.box), QStringLiteral("unit"));
}

// Tab follows the window as it is read: the dive types, the boxes of the left column
// top down (each condition's list before its measure), then the right column. The
// boxes were made before the list they stand under, so their making order is no guide.
void LocationFrm::OrderTabStops()
{
    std::vector<QWidget*> stops{diveTypeList_};
    for (const BoxCaption& c : kBoxCaptions)
        stops.insert(stops.end(), {&Text4(c.box), &UnitBeside(c.box)});
    for (int i = 0; i <= static_cast<int>(LocationCombo::Tide); ++i) {
        const auto list = static_cast<LocationCombo>(i);
        // A condition's list, then its measure box, then that box's unit.
        stops.insert(stops.end(), {&Combo(list), &Text4(MeasureOf(list)), &UnitBeside(MeasureOf(list))});
    }
    for (LocationCombo list : kRightColumnLists)
        stops.push_back(&Combo(list));
    stops.insert(stops.end(), {&Text4(LocationText::Highlights), &Text4(LocationText::Directions)});
    // Chains the stops in this vector's order.
    ChainTabOrder(stops);
}

// --- Life cycle --------------------------------------------------------------------------

void LocationFrm::Form_Load()
{
    // Marks this form as the active one and shows the toolbar's Save while it is open.
    gv.ActiveFormID = FormCode::Location;
    SetToolBarItemVisible(QStringLiteral("Save"), true);
    // Hides the floating strip and hint before the dive is shown.
    Form_Resize();
    LOCATION_Init_AllInfo();
}

// Closing never saves: the main window saves the form before it closes it.
void LocationFrm::Form_Unload()
{
    SetToolBarItemVisible(QStringLiteral("Save"), false);
    gv.ActiveFormID = FormCode::None;
    // Unmarks the side bar's Location entry as the form goes.
    DeselectSideBarItem(QStringLiteral("Location"));
}

// The layout stretches the title across the window; the floating strip and hint, placed
// for the old size, go until the pointer or the focus brings them back.
void LocationFrm::Form_Resize()
{
    cmd_->hide();
    hint_->hide();
}

void LocationFrm::resizeEvent(QResizeEvent* event)
{
    // The base class runs first so the layout has its new size before the floating widgets are
    // hidden.
    ChildForm::resizeEvent(event);
    Form_Resize();
}

void LocationFrm::mouseMoveEvent(QMouseEvent* event)
{
    // A move over the form's own area hides the hint; moves over the dive-type list reach
    // DiveTypeList_MouseMove instead, which shows it again.
    hint_->hide();
    ChildForm::mouseMoveEvent(event);
}

bool LocationFrm::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer reaching the hint hides it, so the hint never sits under the pointer.
    if (watched == hint_ && event->type() == QEvent::MouseMove)
        Hint_MouseMove();
    // The pointer may leave the list for a window around the form, which never sees it.
    if (watched == diveTypeList_ && event->type() == QEvent::Leave && !hint_->underMouse())
        hint_->hide();
    // A key released in either note copies its text into the current dive; the event then goes on
    // to the base filter and is not consumed.
    if (event->type() == QEvent::KeyRelease)
        for (LocationText box : {LocationText::Highlights, LocationText::Directions})
            if (watched == &Text4(box))
                Text4_KeyUp(box);
    return ChildForm::eventFilter(watched, event);
}

void LocationFrm::Hint_MouseMove() { hint_->hide(); }

// --- Loading -----------------------------------------------------------------------------

void LocationFrm::LOCATION_Init_AllInfo()
{
    // With no dive selected or no database open, the form keeps what it shows and writes still go
    // to the earlier shownDiveId_.
    if (gv.CurrentDiveID < 1 || !gv.DB)
        return;
    // Fixed here, so later writes go to this dive even if the current dive changes while the form
    // is open.
    shownDiveId_ = gv.CurrentDiveID;
    // Reset first, so a failed read leaves no earlier dive's row and every box and list shows
    // empty.
    shownRow_.reset();
    RunLogged(kvlUi(), "reading the dive's site", [this] { shownRow_ = site::LoadLocationRow(*gv.DB, shownDiveId_); });
    // Cleared before the fills below, which set loading_ themselves so they mark nothing.
    edited_.Clear();
    // Every list reads its stored value through Stored(), so the row must be read before these
    // calls.
    LOCATION_Init_DiveType();
    LOCATION_Init_CurrentList();
    LOCATION_Init_SurgeList();
    LOCATION_Init_SwellList();
    LOCATION_Init_SurfList();
    LOCATION_Init_TideList();
    LOCATION_Init_ResortList();
    LOCATION_Init_OperatorList();
    LOCATION_Init_DiveBoatList();
    LOCATION_Init_GPSList();
    LOCATION_Load_LocationInfo();
}

void LocationFrm::LOCATION_Load_LocationInfo()
{
    // Set so the textChanged events raised by the fills below mark nothing as edited.
    loading_ = true;
    for (const site::LocationField& field : site::LocationFields()) {
        QString text;
        if (shownRow_)
            RunLogged(kvlUi(), "showing a site field", [&] { text = site::ShownLocationText(field.box, shownRow_->texts[Index(field.box)]); });
        if (auto* memo = qobject_cast<MemoBox*>(&Text4(field.box)))
            memo->SetText(text);
        else
            static_cast<EditBox&>(Text4(field.box)).setText(text);
        // The unit list's index comes from UnitBoxIndex for that unit box, not from the dive's
        // row.
        if (field.unitBox >= 0)
            unitsOpt_[static_cast<size_t>(field.unitBox)]->SetListIndex(site::UnitBoxIndex(field.unitBox));
    }
    loading_ = false;
}

// Notes are MemoBoxes and every other box an EditBox, as BuildControls made them.
QString LocationFrm::Text4Text(LocationText box) const
{
    if (const auto* memo = qobject_cast<const MemoBox*>(&Text4(box)))
        return memo->Text();
    return static_cast<const EditBox&>(Text4(box)).text();
}

db::Value LocationFrm::Stored(LocationCombo list) const
{
    // A Null value when no row was read, so each list then shows no selection.
    return shownRow_ ? shownRow_->lists[Index(list)] : db::Value();
}

void LocationFrm::InitConditionList(LocationCombo list)
{
    std::vector<site::ScaleEntry> entries;
    RunLogged(kvlUi(), "reading a condition scale", [&] { entries = site::LoadScale(*gv.DB, site::ListOf(list)); });
    QStringList names;
    for (const auto& entry : entries)
        names << entry.name;
    loading_ = true;
    PickList& combo = Combo(list);
    // Entries are replaced only when the scale changed, so reloading the same scale keeps the list
    // as it is.
    if (combo.Entries() != names)
        combo.SetItems(names);
    // ScaleSelection maps the dive's stored value onto an entry index of this scale.
    combo.SetListIndex(site::ScaleSelection(entries, Stored(list)));
    loading_ = false;
}

void LocationFrm::InitNamedList(LocationCombo list)
{
    QStringList names;
    RunLogged(kvlUi(), "reading a name catalog", [&] { names = site::LoadNames(*gv.DB, site::ListOf(list)); });
    loading_ = true;
    PickList& combo = Combo(list);
    if (combo.Entries() != names)
        combo.SetItems(names);
    // A name the catalog no longer holds shows no selection; the dive keeps it.
    combo.SetListIndex(combo.FindText(Stored(list).ToString()));
    // A stored "NONE" found in the list is still shown as no selection: found at index 3, the
    // list's text is NONE, so the index becomes -1.
    if (site::IsNoChoice(combo.Text()))
        combo.SetListIndex(-1);
    loading_ = false;
}

void LocationFrm::LOCATION_Init_CurrentList() { InitConditionList(LocationCombo::Current); }
void LocationFrm::LOCATION_Init_SurgeList() { InitConditionList(LocationCombo::Surge); }
void LocationFrm::LOCATION_Init_SurfList() { InitConditionList(LocationCombo::Surf); }
void LocationFrm::LOCATION_Init_SwellList() { InitConditionList(LocationCombo::Swell); }
void LocationFrm::LOCATION_Init_TideList() { InitConditionList(LocationCombo::Tide); }
void LocationFrm::LOCATION_Init_ResortList() { InitNamedList(LocationCombo::Resort); }
void LocationFrm::LOCATION_Init_OperatorList() { InitNamedList(LocationCombo::Operator); }
void LocationFrm::LOCATION_Init_DiveBoatList() { InitNamedList(LocationCombo::DiveBoat); }
void LocationFrm::LOCATION_Init_GPSList() { InitNamedList(LocationCombo::GPS); }

// --- Dive types --------------------------------------------------------------------------

void LocationFrm::LOCATION_Init_DiveType()
{
    std::vector<site::DiveType> types;
    RunLogged(kvlUi(), "reading the dive types", [&] { types = site::LoadDiveTypes(*gv.DB); });
    const auto& items = diveTypeList_->AllItems();
    // The two-range std::equal is true only when both have the same length and each item's tag and
    // caption match in order; then the list is kept, with its current item.
    const bool same = std::equal(items.begin(), items.end(), types.begin(), types.end(),
                                 [](const auto& item, const site::DiveType& type) {
                                     return item->Tag() == type.id && item->Caption() == type.name;
                                 });
    if (!same) {
        diveTypeList_->ClearItems();
        for (const site::DiveType& type : types)
            diveTypeList_->AddItem(CheckItemKind::Check, QString::number(type.id), type.name).SetTag(type.id);
    }
    // Keeps the catalog just read; the dive's ticks follow.
    rsDiveTypeData = std::move(types);
    LOCATION_Load_DiveType();
}

void LocationFrm::LOCATION_Load_DiveType()
{
    // Cleared first, so with no dive shown every type is unticked.
    rsDiveTypes.clear();
    if (shownDiveId_ > 0)
        RunLogged(kvlUi(), "reading the dive's types", [this] { rsDiveTypes = site::LoadDiveTypeTicks(*gv.DB, shownDiveId_); });
    for (const auto& item : diveTypeList_->AllItems()) {
        // Ticked when the dive's stored types hold this item's id; selection is cleared, so Delete
        // acts on nothing until the user picks a line.
        item->SetTicked(rsDiveTypes.contains(item->Tag()));
        item->SetSelected(false);
    }
}

// Ids of the ticked items, in the list's order.
std::vector<RowId> LocationFrm::TickedTypes() const
{
    std::vector<RowId> ids;
    for (const auto& item : diveTypeList_->AllItems())
        if (item->Ticked())
            ids.push_back(item->Tag());
    return ids;
}

// Stores the ticks as the dive's types when they differ from what is stored.
void LocationFrm::LOCATION_Update_DiveType()
{
    const std::vector<RowId> ticked = TickedTypes();
    const QSet<RowId> tickedSet(ticked.begin(), ticked.end());
    // Compared as sets: ticking and then unticking the same type leaves them equal, and nothing is
    // written.
    if (tickedSet == rsDiveTypes)
        return;
    // Marked as well as written, so the save's Edits also carries the ticked ids.
    edited_.Mark(Array::DiveTypeList);
    StoreDiveTypes();
}

bool LocationFrm::StoreDiveTypes()
{
    // With no dive shown there is nothing to write, and that counts as success.
    if (shownDiveId_ < 1)
        return true;
    const std::vector<RowId> ticked = TickedTypes();
    // If the write is refused, WriteOrSay returns false and rsDiveTypes keeps the old set, so the
    // next click compares against what is stored.
    if (!WriteOrSay([&] { site::StoreDiveTypeTicks(*gv.DB, shownDiveId_, ticked); }))
        return false;
    rsDiveTypes = QSet<RowId>(ticked.begin(), ticked.end());
    return true;
}

void LocationFrm::LOCATION_Init_PopupMenu() { AddAddDeleteEntries(*diveTypePopUp_); }

// A right click, the Menu key or Shift+F10: the menu acts on the line it opens at.
void LocationFrm::DiveTypeList_ContextMenu(const QPoint& pos)
{
    LOCATION_Init_PopupMenu();
    // The click position is in the list viewport's coordinates, so it is mapped into the form's
    // before the menu opens.
    diveTypePopUp_->Show(PopupMenu::kPopupKey, diveTypeList_->viewport()->mapTo(this, pos));
}

void LocationFrm::DiveTypeList_MouseMove()
{
    // The hint stands left-aligned just below the list.
    hint_->move(diveTypeList_->x(), diveTypeList_->y() + diveTypeList_->height());
    hint_->raise();
    hint_->show();
}

// Any key other than Add or Delete reloads the list from the catalog.
void LocationFrm::DiveType_PopUp_ItemClick(const QString& key)
{
    if (key == QLatin1String("Add"))
        AddDiveType();
    else if (key == QLatin1String("Delete"))
        DeleteDiveType();
    else
        LOCATION_Init_DiveType();
}

void LocationFrm::AddDiveType()
{
    const QString name = InputBox(QStringLiteral("Enter new dive type:"), QStringLiteral("Add new dive type"), QString());
    // An empty answer is taken as a cancel.
    if (name.isEmpty())
        return;
    RowId added = 0;
    if (!WriteOrSay([&] { added = site::AddDiveType(*gv.DB, name); }))
        return;
    // Reloaded so the new type appears among the items before it is made current.
    LOCATION_Init_DiveType();
    diveTypeList_->SetCurrentItem(QString::number(added));   // the keys go on from the new type
}

void LocationFrm::DeleteDiveType()
{
    const auto& items = diveTypeList_->AllItems();
    // Only the first selected item is deleted; with none selected nothing happens.
    const auto selected = std::find_if(items.begin(), items.end(), [](const auto& item) { return item->Selected(); });
    if (selected == items.end())
        return;
    const CheckItem& item = **selected;
    if (MsgBox("Are you sure to want to delete dive type '" + item.Caption() + "'?", MsgButtons::YesNo,
               MsgIcon::Critical, QStringLiteral("Delete dive type")) == MsgAnswer::Yes) {
        if (!WriteOrShow(QStringLiteral("Error deleting Dive Type from database."),
                         [&] { site::DeleteDiveType(*gv.DB, item.Tag()); }))
            return;
    }
    // Reached after a delete or a No; a refused delete returns above without reloading.
    LOCATION_Init_DiveType();
}

// --- The user's changes and the save -----------------------------------------------------

void LocationFrm::Text4_Change(LocationText box)
{
    // Typing marks the box; fills from code run with loading_ set and mark nothing.
    if (!loading_)
        edited_.Mark(Array::Text4, static_cast<int>(box));
}

void LocationFrm::Text4_KeyUp(LocationText box)
{
    // Copies the note into the global current dive on every key release; marking the box for the
    // save is left to Text4_Change.
    if (box == LocationText::Highlights)
        gv.CurrentDive.HIGHLIGHTS = Text4Text(box);
    else if (box == LocationText::Directions)
        gv.CurrentDive.DIRECTIONS = Text4Text(box);
}

void LocationFrm::Combo_UserPicked(LocationCombo list)
{
    // Marks the list without checking loading_; the save then writes its current text.
    edited_.Mark(Array::Combo, static_cast<int>(list));
}

void LocationFrm::Combo_GotFocus(int Index)
{
    // Recorded for condition lists too; Cmd_ItemClick ignores those indices, and only named lists
    // get the strip.
    PopupIndex_ = Index;
    if (!IsNamed(Index))
        return;
    PickList& list = *combo_[static_cast<size_t>(Index)];
    const QPoint topRight = list.mapTo(this, QPoint(list.width(), 0));
    // The strip stands 4 px right of the list, centred on it: with a list 24 px high and a strip
    // 20 px high, it sits 2 px below the list's top.
    cmd_->move(topRight.x() + 4, topRight.y() + (list.height() - cmd_->height()) / 2);
    // Serve hands the strip the list and the catalog's label.
    cmd_->Serve(list, site::ListLabel(site::ListOf(static_cast<LocationCombo>(Index))));
    cmd_->raise();
    cmd_->show();
}

// The strip stays while the focus is on it or on the list it serves.
void LocationFrm::Combo_LostFocus(int)
{
    const QWidget* now = QApplication::focusWidget();
    // The strip stays when the focus is inside it or back on the list it serves, and hides when
    // nothing has focus.
    if (!now || !(cmd_->isAncestorOf(now) || now == combo_[static_cast<size_t>(PopupIndex_)]))
        cmd_->hide();
}

// These two handlers do nothing.
void LocationFrm::Combo_KeyDown(int) {}
void LocationFrm::Combo_KeyUp(int) {}

// Carries only the marked controls: after typing only in Altitude, texts holds Altitude alone and
// lists and typeIds stay empty.
site::LocationEdits LocationFrm::Edits() const
{
    site::LocationEdits edits;
    for (const site::LocationField& field : site::LocationFields())
        if (edited_.Has(Array::Text4, static_cast<int>(field.box)))
            edits.texts[field.box] = Text4Text(field.box);
    for (const site::LocationList& list : site::LocationLists())
        if (edited_.Has(Array::Combo, static_cast<int>(list.combo)))
            edits.lists[list.combo] = Combo(list.combo).Text();
    if (edited_.Has(Array::DiveTypeList))
        edits.typeIds = TickedTypes();
    return edits;
}

bool LocationFrm::LOCATION_Update_LocationData()
{
    // With no dive shown or no database, there is nothing to save, and that counts as success.
    if (shownDiveId_ < 1 || !gv.DB)
        return true;
    const site::LocationEdits edits = Edits();
    // Nothing marked: no write, and the save still succeeds.
    if (edits.Empty())
        return true;
    if (!WriteOrSay([&] { site::SaveLocation(*gv.DB, shownDiveId_, edits); }))
        return false;
    // Marks are cleared only after a successful save, so a refused save keeps them for the next
    // try.
    edited_.Clear();
    if (edits.typeIds)
        rsDiveTypes = QSet<RowId>(edits.typeIds->begin(), edits.typeIds->end());
    // Re-read so Stored() and later reloads see the values just saved.
    RunLogged(kvlUi(), "re-reading the dive's site", [this] { shownRow_ = site::LoadLocationRow(*gv.DB, shownDiveId_); });
    // The global current dive is refreshed only when the form's dive is still current and the open
    // dive recordset sits on that dive's row.
    if (gv.CurrentDiveID == shownDiveId_ && gv.rsDiveData && !gv.rsDiveData->EOF() &&
        gv.rsDiveData->Field(QStringLiteral("DIVEID")).ToLong() == shownDiveId_)
        LoadCurrentDive();
    return true;
}

void LocationFrm::UpdateLocationCombos(int Ind, const QString& s)
{
    // Only condition lists are written here, and only while a dive is shown.
    if (Ind < 0 || IsNamed(Ind) || shownDiveId_ < 1)
        return;
    WriteOrSay([&] {
        db::Transaction tx(*gv.DB);
        site::WriteCondition(*gv.DB, site::ListOf(static_cast<LocationCombo>(Ind)), shownDiveId_, s);
        // Commit is reached only when WriteCondition returns without throwing.
        tx.Commit();
    });
}

// --- The named lists' Add and Delete -----------------------------------------------------

void LocationFrm::Cmd_ItemClick(const QString& key)
{
    // The strip acts only for the named lists.
    if (!IsNamed(PopupIndex_))
        return;
    if (key == QLatin1String("Add"))
        AddCatalogName();
    else if (key == QLatin1String("Delete"))
        DeleteCatalogName();
}

void LocationFrm::AddCatalogName()
{
    const auto listId = static_cast<LocationCombo>(PopupIndex_);
    const site::LocationList& catalog = site::ListOf(listId);
    const QString label = site::ListLabel(catalog);
    const QString name = InputBox("Enter your desired " + label + ":", "New " + label, QString());
    if (name.isEmpty())
        return;
    PickList& list = Combo(listId);
    // An existing name is chosen instead of being added a second time.
    const int existing = list.FindText(name);
    if (existing >= 0) {
        list.Pick(existing);   // the name is there already: it is chosen, nothing added
        return;
    }
    if (site::IsNoChoice(name))
        return;   // "NONE" means no choice; it is never a name of its own
    if (!WriteOrSay([&] { site::AddCatalogName(*gv.DB, catalog, name); }))
        return;
    // AddItem returns the new entry's index, which Pick selects as the user's choice.
    list.Pick(list.AddItem(name));
    list.TellAdded(name);
    // The save follows at once, writing every control marked so far.
    LOCATION_Update_LocationData();
}

void LocationFrm::DeleteCatalogName()
{
    const auto listId = static_cast<LocationCombo>(PopupIndex_);
    const site::LocationList& catalog = site::ListOf(listId);
    PickList& list = Combo(listId);
    const QString name = list.Text();
    // Nothing is deleted when no name is chosen, the choice is NONE, or no dive is shown.
    if (name.isEmpty() || site::IsNoChoice(name) || shownDiveId_ < 1)
        return;
    const QString label = site::ListLabel(catalog);
    if (!WriteOrShow("Error deleting " + label,
                     [&] { site::DeleteCatalogName(*gv.DB, catalog, shownDiveId_, name); }, "Delete " + label))
        return;
    // The entry goes from the list and the selection is cleared, leaving the list with no choice.
    list.RemoveItem(list.ListIndex());
    list.SetListIndex(-1);
    list.TellDeleted(name);
    // Marked so the next save writes this list's text for the dive.
    edited_.Mark(Array::Combo, PopupIndex_);
    // The cached row now holds NONE, so Stored() and later reloads show no choice for this list.
    if (shownRow_)
        shownRow_->lists[Index(listId)] = QStringLiteral("NONE");
}

} // namespace kvl
