/*
 * Builds four check lists from constant row tables, a toolbar holding "Run", "Apply" and a message
 * field, and a result grid that stays hidden until a run finds dives. The click handlers keep the
 * criteria consistent: ticking "All" clears the other ticks, ticking any other criterion unticks
 * "All", and a range in lst2 and the lst3 extremes on the same measure untick each other. "Run"
 * gathers every tick, chosen name and typed range into a QueryCriteria and passes it to
 * BuildQuery, rereading the extremes only when one is ticked. QuerySQL and QueryParams keep the
 * built statement so that "Apply" can hand it to the dives listing through gv.
 */
#include "analysis/QueriesFrm.h"

#include "analysis/core/QueryResults.h"
#include "platform/db/RowTexts.h"
#include "dive/frmDate.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/core/LogCheck.h"
#include "platform/widgets/CheckList.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/FieldBoxes.h"
#include "platform/widgets/SmartToolBar.h"
#include "shell/core/DiveCursor.h"
#include "shell/core/DiveRows.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/MainWindowHooks.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace kvl {

namespace {

// Used only for warnings when a list, the extremes or a query fails to read.
Q_LOGGING_CATEGORY(lcQueries, "kvl.queries")

// One line of a criteria list: an indented line hangs under the last line that is not.
struct ItemRow {
    CheckItemKind kind;
    const char* key;
    const char* caption;
    // An indented row is added under the last row that is not indented and takes that row's key as
    // its option group.
    bool indented = false;
    // Passed to SetHidden when the row is created: the dive mode, dive status and gear lines start
    // hidden.
    bool hidden = false;
    // A negative value sets nothing, so only the option rows get a value: 1 for the first option
    // of each group and 0 for the rest.
    int value = -1;   // an option's first value
};

using K = CheckItemKind;

// The group lines are not indented, so each one becomes the parent until the next check, and the
// options still hang under "DiveMode" or "DiveStatus".
const ItemRow kList1[] = {
    {K::Check, "All", "All VURO dives"},
    {K::GroupLine, "", ""},
    {K::Check, "PDCModel", "Radarar Edeze model"},
    {K::DropDown, "PDCList", "", true},
    {K::GroupLine, "", ""},
    {K::Check, "DiveMode", "Dive mode", false, true},
    {K::Option, "Norma", "Normal", true, true, 1},
    {K::Option, "Navigation", "Navigation", true, true, 0},
    {K::GroupLine, "", ""},
    {K::Check, "DiveStatus", "Dive Status", false, true},
    {K::Option, "Normal", "Normal dive", true, true, 1},
    {K::Option, "Deco", "Decompression dive", true, true, 0},
    {K::Option, "Viol", "Violation dive", true, true, 0},
    {K::Option, "Gauge", "Gauge dive", true, true, 0},
};

// Each range check is followed by its "from" and "to" lines. The dates are drop-downs that open
// the calendar; the other lines are text boxes filtered through kRangeBoxes.
const ItemRow kList2[] = {
    {K::Check, "DiveDate", "Dive date"},
    {K::DropDown, "fromDate", "from: ", true},
    {K::DropDown, "toDate", "to:     ", true},
    {K::Check, "MaxDepth", "Max depth"},
    {K::Text, "fromDepth", "from: ", true},
    {K::Text, "toDepth", "to:     ", true},
    {K::Check, "BTime", "Duration time (minutes)"},
    {K::Text, "fromTime", "from: ", true},
    {K::Text, "toTime", "to:     ", true},
    {K::Check, "Temp", "Min Temperature"},
    {K::Text, "fromTemp", "from: ", true},
    {K::Text, "toTemp", "to:     ", true},
};

// The range boxes of kList2 take numbers only, with the comma the query reads as the
// point; a temperature may be below zero.
struct RangeBox {
    const char* key;
    bool negative;
};
// Each key must name a text item of kList2, because BuildLists looks every one up with TextBox.
const RangeBox kRangeBoxes[] = {{"fromDepth", false}, {"toDepth", false}, {"fromTime", false},
                                {"toTime", false},    {"fromTemp", true},  {"toTemp", true}};

// Because the "Extremes" group line is not indented, the seven extreme checks hang under it. Their
// keys must match the criterionKey values of the extremes table, since Criteria reads the ticks
// through those keys.
const ItemRow kList3[] = {
    {K::GroupLine, "", "Extremes"},
    {K::Check, "Deepest", "Deepest", true},
    {K::Check, "Longest", "Longest", true},
    {K::Check, "Shortest", "Shortest", true},
    {K::Check, "Warmest", "Warmest Min. Temp.", true},
    {K::Check, "Coldest", "Coldest", true},
    {K::Check, "Best", "Best visibility", true},
    {K::Check, "Worst", "Worst visibility", true},
    {K::Check, "Buddy", "Buddy"},
    {K::DropDown, "BuddyList", "", true},
    {K::Check, "Captain", "Captain"},
    {K::DropDown, "CaptainList", "", true},
    {K::Check, "Crew", "Crew"},
    {K::DropDown, "CrewList", "", true},
};

// The gear check and its list start hidden, like the mode and status lines of kList1.
const ItemRow kList4[] = {
    {K::Check, "Operator", "Operator"},
    {K::DropDown, "OperList", "", true},
    {K::Check, "Location", "Location"},
    {K::DropDown, "LocationList", "", true},
    {K::Check, "Site", "Dive site"},
    {K::DropDown, "SiteList", "", true},
    {K::Check, "Type", "Dive type"},
    {K::DropDown, "TypeList", "", true},
    {K::Check, "Gear", "Gear bag", false, true},
    {K::DropDown, "GearList", "", true, true},
};

// Adds the rows in order and tracks the last row that is not indented as the parent. For example,
// "Norma" in kList1 is added under "DiveMode", joins group "DiveMode" and gets value 1.
template <size_t N>
void AddItems(CheckList& list, const ItemRow (&rows)[N])
{
    // When the first row is indented, it is added at top level, and an option in that position
    // gets an empty group.
    CheckItem* parent = nullptr;
    for (const ItemRow& row : rows) {
        CheckItem& item =
            list.AddItem(row.kind, QString::fromLatin1(row.key), QString::fromLatin1(row.caption),
                         row.indented ? parent : nullptr);
        // The parent is updated only after AddItem, so a row that is not indented is itself added
        // at top level.
        if (!row.indented)
            parent = &item;
        item.SetHidden(row.hidden);
        if (row.kind == K::Option)
            item.SetGroup(parent ? parent->Key() : QString());
        if (row.value >= 0)
            item.SetValue(row.value);
    }
}

void Untick(CheckList& list, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        list.Items(QString::fromLatin1(key)).SetTicked(false);
}

bool Ticked(const CheckList& list, const char* key)
{
    return list.Items(QString::fromLatin1(key)).Ticked();
}

QString ValueOf(const CheckList& list, const char* key)
{
    return list.Items(QString::fromLatin1(key)).Value();
}

// The "from" and "to" texts go into the criterion exactly as they stand in the list, unconverted
// and possibly empty.
RangeCriterion Range(const CheckList& list, const char* check, const char* from, const char* to)
{
    return {Ticked(list, check), ValueOf(list, from), ValueOf(list, to)};
}

NameCriterion Name(const CheckList& list, const char* check, const char* name)
{
    return {Ticked(list, check), ValueOf(list, name)};
}

// A check item enables or disables the lines under it.
void FollowCheck(CheckList& list, const char* check, std::initializer_list<const char*> followers)
{
    const bool on = Ticked(list, check);
    for (const char* key : followers)
        list.Items(QString::fromLatin1(key)).SetEnabled(on);
}

} // namespace

QueriesFrm::QueriesFrm() : ChildFormOf<QueriesFrm>(QStringLiteral("Queries"))
{
    // BuildLists must run first, because LayOutForm places lst1 to lst4, Cmd and Grid in its
    // layouts, and those pointers are null until BuildLists sets them.
    BuildLists();
    LayOutForm();
}

QueriesFrm::~QueriesFrm() = default;

void QueriesFrm::BuildLists()
{
    lst1 = new CheckList(this);
    lst2 = new CheckList(this);
    lst3 = new CheckList(this);
    lst4 = new CheckList(this);
    AddItems(*lst1, kList1);
    AddItems(*lst2, kList2);
    // This has to follow AddItems(*lst2, …), because the text boxes exist only after their items
    // have been added.
    for (const RangeBox& range : kRangeBoxes)
        AcceptNumbersOnly(*lst2->TextBox(QString::fromLatin1(range.key)), DecimalMark::PointOrComma, range.negative);
    AddItems(*lst3, kList3);
    AddItems(*lst4, kList4);
    // The lambdas dereference the item pointer, so each handler works on a reference to the item
    // that was clicked.
    connect(lst1, &CheckList::ItemClick, this, [this](CheckItem* item) { lst1_ItemClick(*item); });
    connect(lst2, &CheckList::ItemClick, this, [this](CheckItem* item) { lst2_ItemClick(*item); });
    connect(lst3, &CheckList::ItemClick, this, [this](CheckItem* item) { lst3_ItemClick(*item); });
    connect(lst4, &CheckList::ItemClick, this, [this](CheckItem* item) { lst4_ItemClick(*item); });
    // Only lst2 has drop-downs that open a window: lst2_ItemDropDown returns the calendar for the
    // two date lines.
    lst2->SetDropDownHandler([this](const QString& key) { return lst2_ItemDropDown(key); });

    Cmd = new SmartToolBar(this);
    Cmd->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QStyle* style = QApplication::style();
    Cmd->AddButton(QStringLiteral("Run"), style->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("Run Query"))
        .SetText(QStringLiteral("Run Query"));
    BarItem& apply = Cmd->AddButton(QStringLiteral("Apply"), style->standardIcon(QStyle::SP_DialogApplyButton),
                                    QStringLiteral("Apply Result to Dives Listing "));
    apply.SetText(QStringLiteral("Apply Result to Dives Listing "));
    // "Apply" stays disabled until ShowResult finds at least one dive, and ForgetResult disables
    // it again.
    apply.SetEnabled(false);
    Cmd->AddSpacer();
    Cmd->AddTextField(QStringLiteral("Msg"));
    // Widens the message field so that the found-dives count has room.
    Cmd->widgetForAction(Cmd->Action(QStringLiteral("Msg")))->setMinimumWidth(220);
    connect(Cmd, &SmartToolBar::ItemClick, this, &QueriesFrm::Cmd_ItemClick);

    Grid = new DataGrid(this);
    Grid->SetCaption(QStringLiteral("Query Result"));
    std::vector<DataGridColumn> columns;
    // Each column takes its name from ResultCaption, so Cell and SetColumnVisible can find it by
    // that text. Only the model column is shown under a different caption.
    for (int c = 0; c < kResultColumnCount; ++c) {
        const auto column = static_cast<ResultColumn>(c);
        columns.push_back({ResultCaption(column),
                           column == ResultColumn::Model ? QStringLiteral("PDC Model") : ResultCaption(column)});
    }
    Grid->SetColumns(std::move(columns));
    // The dive id column stays hidden but is still filled, so Grid_MouseUp can read it.
    Grid->SetColumnVisible(ResultCaption(ResultColumn::DiveId), false);
    Grid->SetKeysClickRows(true);
    Grid->hide();
    connect(Grid, &DataGrid::RowClick, this, &QueriesFrm::Grid_MouseUp);
}

void QueriesFrm::LayOutForm()
{
    Header = new QLabel(QStringLiteral("QUERIES"), this);
    QFont banner = Header->font();
    banner.setBold(true);
    // The banner is shown bold at one and a half times the label's normal size.
    banner.setPointSizeF(banner.pointSizeF() * 1.5);
    Header->setFont(banner);
    Header->setAlignment(Qt::AlignCenter);
    auto* lists = new QHBoxLayout;
    // The lists stand without captions; a screen reader names each by what it asks.
    const std::pair<CheckList*, const char*> named[] = {{lst1, "Dives and dive computer"},
                                                        {lst2, "Date, depth, duration and temperature"},
                                                        {lst3, "Extremes and companions"},
                                                        {lst4, "Operator, location, site and type"}};
    for (const auto& [list, name] : named) {
        list->setAccessibleName(QString::fromLatin1(name));
        list->setMinimumHeight(300);
        lists->addWidget(list);
    }
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Header);
    outer->addLayout(lists);
    outer->addWidget(Cmd);
    // The grid gets stretch 1, so it takes the height the lists and the bar leave over.
    outer->addWidget(Grid, 1);
    outer->addStretch(0);
}

void QueriesFrm::Form_Load()
{
    // Form_QueryUnload sets this back to FormCode::None.
    gv.ActiveFormID = FormCode::Queries;
    // Unit captions come first, then the ticks are reset, then the model list is filled, and last
    // the catalogs and extremes are read from the log.
    InitUnit();
    ClearInfo();
    InitPDCList();
    InitNameListsAndExtremes();
}

void QueriesFrm::RefreshLists()
{
    // ClearInfo is not called here, unlike Form_Load, so ticks, chosen names and typed ranges are
    // kept.
    InitUnit();
    InitNameListsAndExtremes();
}

// The lists that follow the log's catalogs, and the extremes, read anew.
void QueriesFrm::InitNameListsAndExtremes()
{
    InitCaptainList();
    InitCrewList();
    InitBuddyList();
    InitLocationList();
    InitDiveTypeList();
    InitDiveSiteList();
    InitOperatorList();
    InitGearList();
    InitExtremeData();
}

// The layout gives the lists, the bar and the grid the form's width.
void QueriesFrm::Form_Resize()
{
    // The form's layout sizes everything else; this only removes any minimum width set on the
    // header.
    Header->setMinimumWidth(0);
}

void QueriesFrm::Form_QueryUnload()
{
    gv.ActiveFormID = FormCode::None;
    DeselectSideBarItem(QStringLiteral("Queries"));
}

void QueriesFrm::Form_Unload()
{
    Form_QueryUnload();
    // Form_QueryUnload runs first, so the form is marked inactive before the grid lets go of the
    // rows it has read.
    Grid->ForgetReadRows();   // the result stays; the rows read of it go until shown again
}

void QueriesFrm::ClearInfo()
{
    // The calendar forgets its last date. Chosen names, typed ranges and option ticks are left as
    // they were.
    gv.PickedDate.clear();
    lst1->Items(QStringLiteral("All")).SetTicked(true);
    Untick(*lst1, {"PDCModel", "DiveMode", "DiveStatus"});
    Untick(*lst2, {"DiveDate", "MaxDepth", "BTime", "Temp"});
    Untick(*lst3, {"Deepest", "Longest", "Shortest", "Warmest", "Coldest", "Best", "Worst", "Buddy", "Captain", "Crew"});
    Untick(*lst4, {"Location", "Type", "Site", "Operator", "Gear"});
}

void QueriesFrm::EnableInfo()
{
    // The top checks are always enabled, and each follower line is enabled only while its check is
    // ticked.
    for (const char* key : {"PDCModel", "DiveMode", "DiveStatus"})
        lst1->Items(QString::fromLatin1(key)).SetEnabled(true);
    FollowCheck(*lst1, "PDCModel", {"PDCList"});
    FollowCheck(*lst1, "DiveMode", {"Norma", "Navigation"});
    FollowCheck(*lst1, "DiveStatus", {"Normal", "Deco", "Viol", "Gauge"});
    for (const char* key : {"DiveDate", "MaxDepth", "BTime", "Temp"})
        lst2->Items(QString::fromLatin1(key)).SetEnabled(true);
    FollowCheck(*lst2, "DiveDate", {"fromDate", "toDate"});
    FollowCheck(*lst2, "MaxDepth", {"fromDepth", "toDepth"});
    FollowCheck(*lst2, "BTime", {"fromTime", "toTime"});
    FollowCheck(*lst2, "Temp", {"fromTemp", "toTemp"});
}

void QueriesFrm::InitPDCList()
{
    CheckItem& models = lst1->Items(QStringLiteral("PDCList"));
    // The list gets exactly one entry, and that entry's text is made the current value.
    models.SetEntries({{QStringLiteral("6774"), QStringLiteral("QX07")}});
    models.SetValue(QStringLiteral("QX07"));
}

void QueriesFrm::InitUnit()
{
    // A unit value of 1 selects the first caption of each pair, and any other value selects the
    // second.
    lst2->Items(QStringLiteral("DiveDate"))
        .SetCaption(gv.UnitDate == 1 ? QStringLiteral("Dive Date (mm/dd/yyyy)") : QStringLiteral("Dive Date (dd/mm/yyyy)"));
    lst2->Items(QStringLiteral("MaxDepth"))
        .SetCaption(gv.UnitDepth == 1 ? QStringLiteral("Max Depth (FT)") : QStringLiteral("Max Depth (M)"));
    lst2->Items(QStringLiteral("Temp"))
        .SetCaption(gv.UnitTemp == 1 ? QStringLiteral("Min Temperature (F)") : QStringLiteral("Min Temperature (C)"));
}

// A list whose statement finds no row, or fails (an old log without the table),
// keeps the entries it had.
void QueriesFrm::FillNameList(CheckList& list, const QString& itemKey, const QString& sql, const char* keyField,
                              const char* textField)
{
    // Any db::DbError from opening or reading the rows is caught below, so one failing catalog
    // leaves the other lists to fill.
    try {
        auto rs = LogDB().OpenSnapshot(sql);
        // An empty result returns before SetEntries, so the list keeps its previous entries.
        if (rs->EOF())
            return;
        std::vector<CheckEntry> entries;
        // The row count is used only to reserve space in the vector.
        entries.reserve(static_cast<size_t>(rs->RecordCount()));
        // With a null keyField every entry gets an empty key, as the two DISTINCT lists below do,
        // and the text field supplies the name.
        for (; !rs->EOF(); rs->MoveNext())
            entries.push_back({keyField ? rs->Field(QString::fromLatin1(keyField)).ToString() : QString(),
                               rs->Field(QString::fromLatin1(textField)).ToString()});
        list.Items(itemKey).SetEntries(std::move(entries));
    } catch (const db::DbError& e) {
        qCWarning(lcQueries) << itemKey << "not filled:" << e.Message();
    }
}

void QueriesFrm::InitCaptainList()
{
    // Captain, buddy and crew all come from USERINFO, each selected by its own USERTYPE number and
    // ordered by name.
    FillNameList(*lst3, QStringLiteral("CaptainList"),
                 QStringLiteral("Select * from USERINFO where USERTYPE = 2 order by NAME ;"), "USERID", "NAME");
}

void QueriesFrm::InitBuddyList()
{
    FillNameList(*lst3, QStringLiteral("BuddyList"),
                 QStringLiteral("Select * from USERINFO where USERTYPE = 4 order by NAME ;"), "USERID", "NAME");
}

void QueriesFrm::InitCrewList()
{
    FillNameList(*lst3, QStringLiteral("CrewList"),
                 QStringLiteral("Select * from USERINFO where USERTYPE = 3 order by NAME ;"), "USERID", "NAME");
}

void QueriesFrm::InitLocationList()
{
    FillNameList(*lst4, QStringLiteral("LocationList"), QStringLiteral("Select * from LOCATIONS ORDER by LOCATIONNAME ;"),
                 "LOCID", "LOCATIONNAME");
}

void QueriesFrm::InitDiveSiteList()
{
    FillNameList(*lst4, QStringLiteral("SiteList"), QStringLiteral("Select * from DIVESITES ORDER BY DIVESITE ;"),
                 "SITEID", "DIVESITE");
}

void QueriesFrm::InitDiveTypeList()
{
    FillNameList(*lst4, QStringLiteral("TypeList"), QStringLiteral("Select * from DIVETYPEDATA ORDER BY TYPEDATA ;"),
                 "ID", "TYPEDATA");
}

// Dives without an operator hold an empty text, which names no operator.
void QueriesFrm::InitOperatorList()
{
    // Only distinct operator names that are neither 'NONE' nor empty are listed.
    FillNameList(*lst4, QStringLiteral("OperList"),
                 QStringLiteral("Select DISTINCT(OPERATOR) from DIVEDATA Where OPERATOR <> 'NONE' And OPERATOR <> '' "
                                "ORDER BY OPERATOR ;"),
                 nullptr, "OPERATOR");
}

void QueriesFrm::InitGearList()
{
    FillNameList(*lst4, QStringLiteral("GearList"),
                 QStringLiteral("Select DISTINCT(NAME) from GEARS Where NAME <> 'NONE' And NAME <> '' ORDER BY NAME ;"),
                 nullptr, "NAME");
}

// On failure rsExtremes is left empty, and RunQuery then passes default extreme values to
// BuildQuery.
void QueriesFrm::InitExtremeData()
{
    try {
        rsExtremes = OpenExtremes(LogDB());
    } catch (const db::DbError& e) {
        rsExtremes.reset();
        qCWarning(lcQueries) << "extremes not read:" << e.Message();
    }
}

void QueriesFrm::lst1_ItemClick(CheckItem& item)
{
    const QString& key = item.Key();
    // Unticking "All" changes nothing else, so a form can end up with no criterion ticked.
    if (key == QLatin1String("All")) {
        if (item.Ticked())
            ClearInfo();
    } else if ((key == QLatin1String("PDCModel") || key == QLatin1String("DiveMode") ||
                key == QLatin1String("DiveStatus")) &&
               item.Ticked()) {
        Untick(*lst1, {"All"});
    }
}

void QueriesFrm::lst2_ItemClick(CheckItem& item)
{
    // Unticking a range changes nothing else, and only ticking it unticks its counterparts.
    if (!item.Ticked())
        return;
    const QString& key = item.Key();
    if (key == QLatin1String("DiveDate")) {
        Untick(*lst1, {"All"});
    } else if (key == QLatin1String("MaxDepth")) {
        // Each range unticks the lst3 extremes on the same measure: depth with "Deepest", duration
        // with "Longest" and "Shortest", temperature with "Warmest" and "Coldest".
        Untick(*lst1, {"All"});
        Untick(*lst3, {"Deepest"});
    } else if (key == QLatin1String("BTime")) {
        Untick(*lst1, {"All"});
        Untick(*lst3, {"Longest", "Shortest"});
    } else if (key == QLatin1String("Temp")) {
        Untick(*lst1, {"All"});
        Untick(*lst3, {"Coldest", "Warmest"});
    }
}

// One criterion of the list at a time. The names chosen under "Buddy", "Captain"
// and "Crew" stay, so that ticking a criterion never loses a choice.
void QueriesFrm::lst3_ItemClick(CheckItem& item)
{
    // Any click in lst3 unticks "All", even one that unticks the clicked item.
    Untick(*lst1, {"All"});
    // Only Check items are unticked here, so the extremes and the Buddy, Captain and Crew checks
    // exclude one another while the drop-down names stay.
    for (const auto& other : lst3->AllItems())
        if (other.get() != &item && other->Kind() == CheckItemKind::Check)
            other->SetTicked(false);
    if (!item.Ticked())
        return;
    const QString& key = item.Key();
    // This mirrors lst2_ItemClick: a ticked extreme unticks the range on the same measure.
    if (key == QLatin1String("Deepest"))
        Untick(*lst2, {"MaxDepth"});
    else if (key == QLatin1String("Longest") || key == QLatin1String("Shortest"))
        Untick(*lst2, {"BTime"});
    else if (key == QLatin1String("Warmest") || key == QLatin1String("Coldest"))
        Untick(*lst2, {"Temp"});
}

void QueriesFrm::lst4_ItemClick(CheckItem&)
{
    Untick(*lst1, {"All"});
}

QWidget* QueriesFrm::lst2_ItemDropDown(const QString& key)
{
    // gv.DatePickerCaller records which end the calendar was opened for, and PickedDate seeds the
    // calendar with that end's current text.
    if (key == QLatin1String("fromDate"))
        gv.DatePickerCaller = kPickFromDate;
    else if (key == QLatin1String("toDate"))
        gv.DatePickerCaller = kPickToDate;
    else
        return nullptr;
    gv.PickedDate = lst2->Items(key).Value();
    return &frmDate::DropDownFor([key](const QString& text, bool picked) {
        // The callback reaches the list through Instance() and captures only the key.
        CheckList& list = *QueriesFrm::Instance().lst2;
        list.Items(key).SetValue(text);
        // Only the date picked fills an empty end, not the days passed on the way.
        if (key == QLatin1String("fromDate") && picked && list.Items(QStringLiteral("toDate")).Value().isEmpty())
            list.Items(QStringLiteral("toDate")).SetValue(text);
    });
}

QueryCriteria QueriesFrm::Criteria() const
{
    QueryCriteria c;
    c.all = Ticked(*lst1, "All");
    c.model = Ticked(*lst1, "PDCModel");
    c.modelText = ValueOf(*lst1, "PDCList");
    c.diveMode = Ticked(*lst1, "DiveMode");
    c.modeNormal = Ticked(*lst1, "Norma");
    c.modeNavigation = Ticked(*lst1, "Navigation");
    c.diveStatus = Ticked(*lst1, "DiveStatus");
    c.statusNormal = Ticked(*lst1, "Normal");
    c.statusDeco = Ticked(*lst1, "Deco");
    c.statusViolation = Ticked(*lst1, "Viol");
    c.statusGauge = Ticked(*lst1, "Gauge");
    c.diveDate = Range(*lst2, "DiveDate", "fromDate", "toDate");
    c.maxDepth = Range(*lst2, "MaxDepth", "fromDepth", "toDepth");
    c.bottomTime = Range(*lst2, "BTime", "fromTime", "toTime");
    c.temperature = Range(*lst2, "Temp", "fromTemp", "toTemp");
    // The extremes are read in ExtremeAt order, the same order ReadExtremes uses to fill the
    // values that RunQuery passes alongside.
    for (int i = 0; i < kExtremeCount; ++i)
        c.extremes[static_cast<size_t>(i)] = Ticked(*lst3, InfoOf(ExtremeAt(i)).criterionKey);
    c.buddy = Name(*lst3, "Buddy", "BuddyList");
    c.crew = Name(*lst3, "Crew", "CrewList");
    c.captain = Name(*lst3, "Captain", "CaptainList");
    c.operatorName = Name(*lst4, "Operator", "OperList");
    c.location = Name(*lst4, "Location", "LocationList");
    c.site = Name(*lst4, "Site", "SiteList");
    c.diveType = Name(*lst4, "Type", "TypeList");
    c.gear = Name(*lst4, "Gear", "GearList");
    return c;
}

void QueriesFrm::Cmd_ItemClick(const QString& key)
{
    // Keys other than "Apply" and "Run", such as the message field, are ignored.
    if (key == QLatin1String("Apply"))
        ApplyResultToDivesListing();
    else if (key == QLatin1String("Run"))
        RunQuery();
}

void QueriesFrm::ForgetResult()
{
    Grid->RemoveAll();
    Grid->hide();
    Cmd->Items(QStringLiteral("Apply")).SetEnabled(false);
    Cmd->Items(QStringLiteral("Msg")).SetText(QString());
    QuerySQL.clear();
    QueryParams.clear();
    // Dropping the extremes here means RunQuery reopens them only when an extreme is ticked, and
    // otherwise passes default values.
    rsExtremes.reset();
}

void QueriesFrm::RunQuery()
{
    ForgetResult();
    // The base statement is set before the try block, so a failure warning still shows a
    // statement.
    QuerySQL = QString::fromLatin1(kQueryBase);
    try {
        db::Database& db = LogDB();
        const QueryCriteria criteria = Criteria();
        // The records of the log as it is now, read (a scan of every dive) only when asked for.
        if (std::ranges::any_of(criteria.extremes, std::identity{}))
            InitExtremeData();
        const ExtremeValues extremes = rsExtremes ? ReadExtremes(*rsExtremes) : ExtremeValues{};
        BuiltQuery query = BuildQuery(db, criteria, {gv.UnitDate, gv.UnitDepth, gv.UnitTemp}, extremes);
        // When BuildQuery says the criteria do not run, the form stays as ForgetResult left it:
        // grid hidden, "Apply" disabled, empty message.
        if (!query.runs)
            return;
        QuerySQL = query.sql;
        QueryParams = std::move(query.params);
        // The recordset is opened through ResultSetSql, while QuerySQL keeps the statement itself
        // for "Apply".
        ShowResult(db.OpenRecordset(ResultSetSql(QuerySQL), QueryParams));
    } catch (const db::DbError& e) {
        qCWarning(lcQueries) << "query refused:" << QuerySQL << e.Message();
        // The grid is emptied and hidden again, in case the failure came after ShowResult had
        // started.
        Grid->RemoveAll();
        Grid->hide();
        ShowWriteFailure(QStringLiteral("Could not run the query."));   // with its cause, a damaged log's among them
    }
}

// The grid reads the rows it shows as they come into view, as the dives listing does: a
// result of every dive shows at once and holds only the rows lately shown.
void QueriesFrm::ShowResult(std::unique_ptr<db::Recordset> result)
{
    // The shared RowTexts owns the recordset. The model names are read once and captured, so each
    // row's cells are built without rereading them.
    auto rows = std::make_shared<db::RowTexts>(
        std::move(result), [models = ModelNames(LogDB())](int, const db::Recordset& dive) {
            return QueryResultCells(dive, models);
        });
    const int found = rows->Count();
    // The count is shown even when it is zero.
    Cmd->Items(QStringLiteral("Msg")).SetText(QStringLiteral("Total dive(s) found: ") + QString::number(found));
    // With no dives the grid stays hidden and "Apply" stays disabled, so ApplyResultToDivesListing
    // does nothing.
    if (found < 1)
        return;
    Grid->show();
    // The row reader captures the shared rows, so the recordset lives as long as the grid keeps
    // the reader.
    Grid->ShowRows(found, [rows](int row) { return rows->Row(row); });
    Cmd->Items(QStringLiteral("Apply")).SetEnabled(true);
    // The result is read to the user as it comes: the keys go with it, to its rows.
    Grid->View().setFocus(Qt::OtherFocusReason);
}

// The browsed list becomes the result, standing on the current dive when the result
// holds it and on its first dive otherwise.
void QueriesFrm::ApplyResultToDivesListing()
{
    if (!Cmd->Items(QStringLiteral("Apply")).Enabled())
        return;   // only a run that found dives is handed over
    // The statement and the values of its "?" go together, so the listing runs exactly the query
    // this form ran.
    gv.DiveListSQL = QuerySQL;
    gv.DiveListParams = QueryParams;
    ReadOrSay([] { ShowCurrentLTD(); });
}

void QueriesFrm::Grid_MouseUp(int row)
{
    // The dive id comes from the hidden column, and a value below 1 selects nothing.
    const RowId diveId = Grid->Cell(row, ResultCaption(ResultColumn::DiveId)).toLongLong();
    // The "Dive" side bar item is selected only when PickDive succeeds.
    if (diveId >= 1 && PickDive(diveId))
        CurrentMainWindowHooks().SelectSideBarItem(QStringLiteral("Dive"));
}

} // namespace kvl
