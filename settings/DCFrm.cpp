/*
 * Edits one dive computer's stored settings and its navigation legs. Loading runs a fixed chain:
 * the model list fills Model_Combo, and a model choice resets gv.SelectedSerialNo and lists that
 * model's units. A unit choice then reads its DC_SETTINGS row, or the factory row, into the option
 * pairs and choice boxes. Each choice box writes its pick into FormSettings, which SaveSettings
 * saves together with the pair states, clock entries and the grid's leg alarms. Every read goes
 * through gv.SelectedModelID, so a model must be chosen first. The toolbar buttons check the leg
 * entries, write one leg change and relist the grid.
 */
#include "settings/DCFrm.h"

#include "dive/frmDate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/CheckList.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/FieldBoxes.h"
#include "platform/widgets/LineBoxGuards.h"
#include "platform/widgets/MaskedEdit.h"
#include "platform/widgets/SmartToolBar.h"
#include "settings/core/NavLegs.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "shell/core/LogStore.h"
#include "shell/core/Lookups.h"
#include "shell/core/Units.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QStyle>
#include <QVBoxLayout>

namespace kvl {

using namespace settings;

namespace {

Q_LOGGING_CATEGORY(lcForm, "kvl.settings")

const QString DateKey = QStringLiteral("Date");
// The time text put back whenever a time is refused and whenever the date and time are reset.
const QString NoTime = QStringLiteral("01:00");

// Clearing first lets a list be refilled, as on a unit change, without its old items staying in
// front of the new ones.
void Fill(ListBox& box, const QStringList& items)
{
    box.clear();
    box.addItems(items);
}

// The banner font is 1.3 times the label's own size, so a 9 pt default becomes 11.7 pt.
QLabel* Banner(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    label->setFont(font);
    return label;
}

// A caption and its field on a new row; the caption names the box (the first of a
// field made of several boxes).
QLabel* AddRow(QGridLayout& grid, const QString& label, QWidget* field, QWidget* box = nullptr)
{
    // The row is taken from rowCount, so rows appear in the order the calls are made.
    const int row = grid.rowCount();
    auto* caption = new QLabel(label);
    // For the elapsed dive time, the caption is tied to the hours box passed as box, not to the
    // container widget holding both boxes.
    TieCaption(*caption, box ? *box : *field);
    grid.addWidget(caption, row, 0);
    grid.addWidget(field, row, 1);
    return caption;
}

// The pair fills three columns: its caption, then box 0 and box 1 side by side.
void AddPair(QGridLayout& grid, SettingsOptionPair& pair)
{
    const int row = grid.rowCount();
    grid.addWidget(pair.label, row, 0);
    grid.addWidget(pair.box[Box0], row, 1);
    grid.addWidget(pair.box[Box1], row, 2);
}

// The columns of a settings row, by name.
SettingsValues RowValues(const db::Recordset& rs)
{
    // Each column name is paired with its value in the recordset's own field order.
    SettingsValues values;
    for (const QString& name : rs.FieldNames())
        values.emplace_back(name, rs.Field(name));
    return values;
}

// The model comes from gv.SelectedModelID, so it must be set before the call. serial picks the
// row: a unit's number, FactorySerial or EditedSerial.
std::unique_ptr<db::Recordset> OpenSettings(qint32 serial)
{
    return LogDB().OpenRecordset("Select * from DC_SETTINGS where DCID = ? and DCSERIALNO = ? ;",
                                 {gv.SelectedModelID, serial});
}

} // namespace

// Caption, box captions and base name all come from PairInfo; the boxes are told apart by the
// "(0)" and "(1)" suffixes on their object names.
SettingsOptionPair::SettingsOptionPair(OptionPair which, QWidget* parent)
{
    const OptionPairInfo& info = PairInfo(which);
    label = new QLabel(QString::fromLatin1(info.label), parent);
    box = {new CheckBox(QString::fromLatin1(info.box0), parent), new CheckBox(QString::fromLatin1(info.box1), parent)};
    box[Box0]->setObjectName(QString::fromLatin1(info.name) + "(0)");
    box[Box1]->setObjectName(QString::fromLatin1(info.name) + "(1)");
    // The row's caption is no buddy of the first box: a reader would read that box by the
    // caption alone, without its option. Each box carries the caption in its own name.
    for (int i = Box0; i <= Box1; ++i) {
        // "Audible Alarm ON": the box's own caption alone says nothing of its setting.
        box[size_t(i)]->setAccessibleName(NameOfCaption(label->text()) + ' ' + box[size_t(i)]->text());
        // Click pairs react on toggled, which Qt also emits when setChecked changes the state in
        // code. MouseUp pairs react only to the box's MouseUp signal.
        if (info.reaction == PairReaction::Click)
            QObject::connect(box[size_t(i)], &QCheckBox::toggled, label, [this, i] { React(i); });
        else
            QObject::connect(box[size_t(i)], &CheckBox::MouseUp, label, [this, i] { React(i); });
    }
}

void SettingsOptionPair::React(int index)
{
    // The other box is set to the opposite of this one. Traced for a Click pair: ticking box 0
    // unticks box 1; that toggle runs React(1), which sets box 0 to the opposite of box 1, already
    // its state, so no further toggle follows.
    box[size_t(1 - index)]->setChecked(!box[size_t(index)]->isChecked());
    if (handler_)
        handler_(index);
}

// Both boxes are set explicitly, so the pair ends opposite even when no reaction runs.
void SettingsOptionPair::SetBox0(bool ticked)
{
    box[Box0]->setChecked(ticked);
    box[Box1]->setChecked(!ticked);
}

bool SettingsOptionPair::Box0Ticked() const { return box[Box0]->isChecked(); }
bool SettingsOptionPair::Ticked(int index) const { return box[size_t(index)]->isChecked(); }

void SettingsOptionPair::SetEnabled(bool enabled)
{
    box[Box0]->setEnabled(enabled);
    box[Box1]->setEnabled(enabled);
}

DCFrm::DCFrm() : ChildFormOf<DCFrm>(QStringLiteral("Radarar Edeze"))
{
    // The pairs are made before any layout because the Make functions and the named pointers below
    // look them up through Pair.
    for (int i = 0; i < OptionPairCount; ++i)
        pairs_[size_t(i)] = new SettingsOptionPair(OptionPair(i), this);
    Unit_Opt = &Pair(OptionPair::Unit);
    Water_Opt = &Pair(OptionPair::Water);
    Hour_Opt = &Pair(OptionPair::Hour);
    Receiver_Opt = &Pair(OptionPair::Receiver);
    Audible_Opt = &Pair(OptionPair::Audible);
    FO2_Opt = &Pair(OptionPair::FO2);
    NAV_Opt = &Pair(OptionPair::NAV);
    ASC_Opt = &Pair(OptionPair::ASC);
    CHRONO_Opt = &Pair(OptionPair::CHRONO);
    CHRONOASCENT_Opt = &Pair(OptionPair::CHRONOASCENT);
    NAVBL_Opt = &Pair(OptionPair::NAVBL);
    ASCSCALE_Opt = &Pair(OptionPair::ASCSCALE);

    Label1 = Banner(QStringLiteral("RADARAR EDEZE"), this);
    Label3 = Banner(QStringLiteral("SETTINGS"), this);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(MakeUtilities());
    left->addWidget(MakeTime());
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(MakeAlarms());
    right->addWidget(MakeNavigation(), 1);
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label3);
    layout->addLayout(columns, 1);
    // Handlers are connected only after every widget exists, because they reach the list, time and
    // date widgets made in the Make functions.
    ConnectPairs();
    OrderTabStops();
}

DCFrm::~DCFrm()
{
    // Only the pair objects are deleted here; their label and boxes were made with the form as
    // parent.
    for (SettingsOptionPair* pair : pairs_)
        delete pair;
}

QWidget* DCFrm::MakeUtilities()
{
    auto* group = new QGroupBox(QStringLiteral("Utilities"), this);
    auto* grid = new QGridLayout(group);
    Model_Combo = new ListBox(false, group);
    Serial_Combo = new ListBox(false, group);
    UseLineBoxGuards();
    FirmWareTxt = new QLineEdit(group);
    // Read-only: the firmware text is filled from the settings row in DC_InitSettings and is not
    // edited.
    FirmWareTxt->setReadOnly(true);
    AddRow(*grid, QStringLiteral("Model:"), Model_Combo);
    AddRow(*grid, QStringLiteral("Serial No.:"), Serial_Combo);
    AddRow(*grid, QStringLiteral("Firmware Revision:"), FirmWareTxt);
    for (OptionPair pair : {OptionPair::Unit, OptionPair::Water, OptionPair::Hour, OptionPair::Receiver,
                            OptionPair::FO2, OptionPair::NAVBL, OptionPair::ASCSCALE})
        AddPair(*grid, Pair(pair));
    BackLiteOpt = new ListBox(false, group);
    SampleRateOpt = new ListBox(false, group);
    AddRow(*grid, QStringLiteral("Back Light Duration (Sec):"), BackLiteOpt);
    AddRow(*grid, QStringLiteral("Dive Sample Rate:"), SampleRateOpt);
    // A choice reads the chosen unit's settings: a read that fails is said, and the form stays.
    connect(Model_Combo, &ListBox::Change, this, [this] { ReadOrSay([this] { Model_Combo_Click(); }); });
    connect(Serial_Combo, &ListBox::Change, this, [this] { ReadOrSay([this] { Serial_Combo_Click(); }); });
    // The back light and sample rate boxes connect without ReadOrSay, since their handlers only
    // store the pick in FormSettings.
    connect(BackLiteOpt, &ListBox::Change, this, &DCFrm::BackLiteOpt_Click);
    connect(SampleRateOpt, &ListBox::Change, this, &DCFrm::SampleRateOpt_Click);
    return group;
}

QWidget* DCFrm::MakeAlarms()
{
    auto* group = new QGroupBox(QStringLiteral("Alarm"), this);
    auto* grid = new QGridLayout(group);
    AddPair(*grid, *Audible_Opt);
    MaxDepthOpt = new ListBox(false, group);
    MaxPO2Opt = new ListBox(false, group);
    EDTOpt = {new ListBox(false, group), new ListBox(false, group)};
    DTROpt = new ListBox(false, group);
    AddRow(*grid, QStringLiteral("Max. Depth:"), MaxDepthOpt);
    AddRow(*grid, QStringLiteral("Max. PO2 (ATA):"), MaxPO2Opt);
    auto* edt = new QWidget(group);
    auto* edtRow = new QHBoxLayout(edt);
    edtRow->setContentsMargins(0, 0, 0, 0);
    edtRow->addWidget(EDTOpt[0]);
    edtRow->addWidget(new QLabel(QStringLiteral(":"), edt));
    edtRow->addWidget(EDTOpt[1]);
    AddRow(*grid, QStringLiteral("Elapsed Dive Time (Hr:Min):"), edt, EDTOpt[0]);
    EDTOpt[0]->setAccessibleName(QStringLiteral("Elapsed Dive Time hours"));
    EDTOpt[1]->setAccessibleName(QStringLiteral("Elapsed Dive Time minutes"));
    AddRow(*grid, QStringLiteral("Dive Time Remaining (Min):"), DTROpt);
    for (OptionPair pair : {OptionPair::NAV, OptionPair::ASC, OptionPair::CHRONO, OptionPair::CHRONOASCENT})
        AddPair(*grid, Pair(pair));
    connect(MaxDepthOpt, &ListBox::Change, this, &DCFrm::MaxDepthOpt_Click);
    connect(MaxPO2Opt, &ListBox::Change, this, &DCFrm::MaxPO2Opt_Click);
    connect(DTROpt, &ListBox::Change, this, &DCFrm::DTROpt_Click);
    // Both elapsed-time boxes share one handler, which needs both boxes selected before it
    // recomputes EDT.
    for (ListBox* box : EDTOpt) {
        connect(box, &ListBox::Change, this, &DCFrm::EDTOpt_Click);
        connect(box, &ListBox::LostFocus, this, &DCFrm::EDTOpt_LostFocus);
    }
    return group;
}

QWidget* DCFrm::MakeTime()
{
    auto* group = new QGroupBox(QStringLiteral("Time"), this);
    auto* grid = new QGridLayout(group);
    Check1 = new CheckBox(QStringLiteral("Change Date and Time"), group);
    Time_Opt = new CheckBox(QStringLiteral("Use the system Date and Time"), group);
    lst2 = new CheckList(group);
    lst2->AddItem(CheckItemKind::DropDown, DateKey, QStringLiteral("Date:"));
    lst2->SetDropDownHandler([this](const QString& key) { return lst2_ItemDropDown(key); });
    // The date list is kept to about three text lines high.
    lst2->setMaximumHeight(3 * lst2->fontMetrics().height());
    TimeLabel = new QLabel(QStringLiteral("Time (Hr:Min):"), group);
    TimeTxt = new MaskedEdit(QStringLiteral("##:##"), group);
    AMPM_Opt = new ListBox(false, group);
    AMPM_Opt->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    grid->addWidget(Check1, 0, 0, 1, 3);
    grid->addWidget(Time_Opt, 1, 0, 1, 3);
    grid->addWidget(lst2, 2, 0, 1, 3);
    TieCaption(*TimeLabel, *TimeTxt);
    NameBeside(*AMPM_Opt, *TimeTxt, QStringLiteral("AM/PM"));
    lst2->setAccessibleName(QStringLiteral("Date list"));   // its box is "Date"
    grid->addWidget(TimeLabel, 3, 0);
    grid->addWidget(TimeTxt, 3, 1);
    grid->addWidget(AMPM_Opt, 3, 2);
    connect(Check1, &QCheckBox::toggled, this, &DCFrm::Check1_Click);
    connect(Time_Opt, &QCheckBox::toggled, this, &DCFrm::Time_Opt_Click);
    connect(TimeTxt, &EditBox::LostFocus, this, &DCFrm::TimeTxt_LostFocus);
    // A drop that makes a time the box refuses on leaving is turned away: the text stays where it came from.
    TimeTxt->TurnAwayDropsItsCheckRefuses(
        [this](const QString& text) { return TimeTextRefusals(text, Hour_Opt->Box0Ticked() ? 1 : 0).isEmpty(); });
    return group;
}

QWidget* DCFrm::MakeNavigation()
{
    auto* group = new QGroupBox(QStringLiteral("Navigation Settings"), this);
    auto* layout = new QVBoxLayout(group);
    auto* bar = new QHBoxLayout;
    Cmd = new SmartToolBar(group);
    for (int i = 0; i < LegBarEntryCount; ++i) {
        const LegBarItem& item = LegBarEntryOf(LegBarEntry(i));
        Cmd->AddTextEntry(QString::fromLatin1(item.key), QString::fromLatin1(item.caption),
                          QString::fromLatin1(item.tip));
    }
    for (LegBarEntry entry : {LegEntry, HeadingEntry})   // whole numbers; the CDT is a time
        AcceptNumbersOnly(*Cmd->TextEntryBox(QString::fromLatin1(LegBarEntryOf(entry).key)), DecimalMark::None, false);
    // icons[i] is used for LegButton(i), so this order must follow the LegButton order.
    const std::array<QStyle::StandardPixmap, size_t(LegButton::Count)> icons = {
        QStyle::SP_DialogApplyButton, QStyle::SP_ArrowRight, QStyle::SP_FileDialogNewFolder, QStyle::SP_TrashIcon};
    for (int i = 0; i < int(LegButton::Count); ++i) {
        const LegBarItem& item = LegButtonOf(LegButton(i));
        Cmd->AddButton(QString::fromLatin1(item.key), style()->standardIcon(icons[size_t(i)]),
                       QString::fromLatin1(item.tip));
    }
    bar->addWidget(Cmd);
    bar->addStretch();
    layout->addLayout(bar);
    Grid = new DataGrid(group);
    Grid->SetCaption(QStringLiteral("Navigation Legs Listing"));
    std::vector<DataGridColumn> columns;
    for (int i = 0; i < LegColumnCount; ++i) {
        const LegGridColumnInfo& column = LegGridColumnOf(LegGridColumn(i));
        columns.push_back({QString::fromLatin1(column.caption), QString::fromLatin1(column.name), true,
                           i == AudibleColumn || i == LightColumn});
    }
    Grid->SetColumns(std::move(columns));
    layout->addWidget(Grid, 1);
    connect(Cmd, &SmartToolBar::ItemClick, this, &DCFrm::Cmd_ItemClick);
    return group;
}

void DCFrm::ConnectPairs()
{
    // A unit change refills the depth and sample-rate lists, whose items depend on the units, and
    // rewrites the date with month first when the units are not metric.
    Unit_Opt->SetHandler([this](int) {
        InitDepthPressureCombo();
        InitDiveSampleCombo();
        lst2->Items(DateKey).SetValue(DateItemText(QDate::currentDate(), !Metric()));
    });
    // The AM/PM choice is only reshaped while date and time editing is on.
    Hour_Opt->SetHandler([this](int) {
        if (Check1->isChecked())
            AmPmRule();
    });
    // ASC and CHRONO are kept opposite: ASC on ticks CHRONO's off box, and ASC off ticks CHRONO's
    // on box; the CHRONO handler below mirrors this.
    ASC_Opt->SetHandler([this](int) {
        if (ASC_Opt->Box0Ticked())
            CHRONO_Opt->box[Box1]->setChecked(true);
        else
            CHRONO_Opt->box[Box0]->setChecked(true);
    });
    CHRONO_Opt->SetHandler([this](int) {
        if (CHRONO_Opt->Box0Ticked())
            ASC_Opt->box[Box1]->setChecked(true);
        else
            ASC_Opt->box[Box0]->setChecked(true);
    });
    CHRONOASCENT_Opt->SetHandler([this](int) {
        // Ticking CHRONOASCENT's second box disables both the ASC and the CHRONO pairs; its first
        // box enables them again.
        const bool enabled = !CHRONOASCENT_Opt->Ticked(Box1);
        CHRONO_Opt->SetEnabled(enabled);
        ASC_Opt->SetEnabled(enabled);
    });
}

// Tab follows the window as it is read: the left column top down, then the right one.
// The pairs of boxes were all made first, so their making order is no guide.
void DCFrm::OrderTabStops()
{
    std::vector<QWidget*> stops{Model_Combo, Serial_Combo, FirmWareTxt};
    const auto addPairs = [this, &stops](std::initializer_list<OptionPair> pairs) {
        for (OptionPair pair : pairs)
            stops.insert(stops.end(), {Pair(pair).box[Box0], Pair(pair).box[Box1]});
    };
    addPairs({OptionPair::Unit, OptionPair::Water, OptionPair::Hour, OptionPair::Receiver, OptionPair::FO2,
              OptionPair::NAVBL, OptionPair::ASCSCALE});
    stops.insert(stops.end(), {BackLiteOpt, SampleRateOpt, Check1, Time_Opt, lst2, TimeTxt, AMPM_Opt});
    addPairs({OptionPair::Audible});
    stops.insert(stops.end(), {MaxDepthOpt, MaxPO2Opt, EDTOpt[0], EDTOpt[1], DTROpt});
    addPairs({OptionPair::NAV, OptionPair::ASC, OptionPair::CHRONO, OptionPair::CHRONOASCENT});
    stops.insert(stops.end(), {Cmd, Grid});
    ChainTabOrder(stops);
}

// Box 0 of the unit pair means the non-metric units.
bool DCFrm::Metric() const { return !Unit_Opt->Box0Ticked(); }

void DCFrm::Form_Load()
{
    SetToolBarItemVisible(QStringLiteral("Units"), false);
    gv.ActiveFormID = FormCode::DiveComputer;
    NavAction = NavShowFirst;
    DC_InitDC();
    // After the load, date and time editing starts off: entries disabled, Time_Opt disabled and
    // the time widgets hidden until Check1 is ticked.
    SetEntriesEnabled(false);
    Time_Opt->setEnabled(false);
    TimeSettingsOFF();
}

void DCFrm::Form_Unload()
{
    gv.ActiveFormID = FormCode::None;
}

// ---- models, units and the shown row ----

void DCFrm::DC_InitDC()
{
    Model_Combo->clear();
    // Model names are read from DC_PROPERTIES for the one listed model id, without duplicates and
    // sorted by name.
    rsModelList = LogDB().OpenSnapshot("Select DISTINCT(MODELNAME) From DC_PROPERTIES Where MODELID IN (6774) "
                                       "ORDER BY MODELNAME ASC ;");
    // With no model there is nothing to load: the warning is shown and the serial list and
    // settings stay empty.
    if (rsModelList->EOF()) {
        MsgBox(QStringLiteral("Radarar Edeze list is empty."), MsgButtons::OK, MsgIcon::Exclamation,
               QStringLiteral("Warning"));
        return;
    }
    const QString lastModel = gv.RegLastModel.ToString();
    // The remembered model is chosen when it is listed; otherwise the first name is, at index 0.
    int chosen = 0;
    for (; !rsModelList->EOF(); rsModelList->MoveNext()) {
        const QString name = rsModelList->Field("MODELNAME").ToString();
        if (name == lastModel)
            chosen = Model_Combo->count();
        Model_Combo->addItem(name);
    }
    Model_Combo->SetListIndex(chosen);
    // Called directly, not through ReadOrSay, so a read that fails here is not turned into that
    // wrapper's message.
    Model_Combo_Click();
}

void DCFrm::Model_Combo_Click()
{
    // Clearing the unit first makes DC_InitSerialNo choose among the new model's units instead of
    // looking for the last model's serial.
    gv.SelectedSerialNo = 0;
    gv.ModelName = Model_Combo->Text();
    QString code = gv.ModelName;
    gv.SelectedModelID = ModelCodeToId(code);
    gv.SelectedModel = gv.ModelName;
    gv.RegLastModel = gv.ModelName;
    // The choice is stored both in gv.RegLastModel and through SaveModelChoice, so DC_InitDC
    // selects it again next time.
    SaveModelChoice(QStringLiteral("LastModel"), gv.ModelName);
    DC_InitAll();
}

void DCFrm::DC_InitAll() { DC_InitSerialNo(); }

// Four outcomes. A remembered unit that is listed is selected and read. A remembered one not
// listed has its row read directly, without its legs. With none remembered, no units gives the
// factory set, and otherwise the first unit is selected and read.
void DCFrm::DC_InitSerialNo()
{
    Serial_Combo->clear();
    auto units = LogDB().OpenSnapshot(
        "Select DCSERIALNO from DC_SETTINGS where DCID = ? and DCSERIALNO > 0 ORDER BY DCSERIALNO ASC ;",
        {gv.SelectedModelID});
    int chosen = -1;
    for (; !units->EOF(); units->MoveNext()) {
        const qint64 serial = units->Field("DCSERIALNO").ToLong();
        // The chosen < 0 test keeps the first match when a serial number is listed twice.
        if (serial == gv.SelectedSerialNo && chosen < 0)
            chosen = Serial_Combo->count();
        Serial_Combo->addItem(QString::number(serial));
    }
    if (gv.SelectedSerialNo != 0) {
        if (chosen >= 0) {
            Serial_Combo->SetListIndex(chosen);
            Serial_Combo_Click();
            return;
        }
        rsSettings = OpenSettings(gv.SelectedSerialNo);
        if (!rsSettings->EOF())
            DC_InitSettings();
        return;
    }
    if (Serial_Combo->count() == 0) {
        GetDefaultSetting();
        return;
    }
    Serial_Combo->SetListIndex(0);
    Label3->setText(QStringLiteral("SETTINGS"));
    Serial_Combo_Click();
}

void DCFrm::Serial_Combo_Click()
{
    if (Serial_Combo->Text().isEmpty())
        return;
    // The list text is parsed with Val and narrowed to qint32 for the global.
    gv.SelectedSerialNo = static_cast<qint32>(Val(Serial_Combo->Text()));
    GetLastSetting();
}

void DCFrm::GetDefaultSetting()
{
    // The factory row is read under FactorySerial for the selected model.
    rsSettings = OpenSettings(FactorySerial);
    if (rsSettings->EOF()) {
        // Every log holds the factory set: a damaged one can hide it.
        if (const QString damaged = DamagedLogRefusal(); !damaged.isEmpty())
            MsgBox(damaged, MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Error"));
        else
            MsgBox(QStringLiteral("Manufacturer setting is not available for this PDC."), MsgButtons::OK,
                   MsgIcon::Exclamation, QStringLiteral("Warning"));
        return;
    }
    // The factory set has no legs of its own: the edited set's legs stay listed,
    // as they are what a write sends.
    DC_InitSettings();
}

void DCFrm::GetLastSetting()
{
    rsSettings = OpenSettings(gv.SelectedSerialNo);
    // A unit without its own row falls back to the factory set; only a found row has its legs
    // copied by GetLastNavSetting.
    if (rsSettings->EOF()) {
        GetDefaultSetting();
    } else {
        DC_InitSettings();
        GetLastNavSetting();
    }
    // DC_InitSettings already lists the legs, but GetLastNavSetting copies the unit's legs
    // afterwards, so the grid is listed again to show them.
    InitHeadings();
}

void DCFrm::DC_InitSettings()
{
    // ShowSettingsRow turns the row's columns into the firmware text, the stored fields, the flag
    // bits and each pair's box-0 state.
    const SettingsValues row = RowValues(*rsSettings);
    const ShownSettings shown = ShowSettingsRow(row);
    FirmWareTxt->setText(shown.firmware);
    FormSettings = shown.fields;
    DC_InitFlag(shown);
    Time_Opt->setChecked(ValueOf(row, "SYSTEMCLOCK").ToLong() == 1);
    InitSetTimeCombo();
    // Depth runs first; the sample-rate box is enabled before it is filled; InitDateTime ends by
    // turning date and time editing off.
    InitDepthPressureCombo();
    InitEDTDTRPO2Combo();
    InitBackLightCombo();
    SampleRateOpt->setEnabled(true);
    InitDiveSampleCombo();
    InitDateTime();
    InitHeadings();
}

void DCFrm::DC_InitFlag(const ShownSettings& shown)
{
    // The flag bits are kept as read, alongside the pair states set just after.
    FlagBits1 = shown.flagBits1;
    FlagBits2 = shown.flagBits2;
    for (int i = 0; i < OptionPairCount; ++i)
        pairs_[size_t(i)]->SetBox0(shown.box0Ticked[size_t(i)]);
}

void DCFrm::InitSetTimeCombo() { Time_Opt->setChecked(false); }

// After a Fill the box has no selection, so click runs only when position picks a listed item, and
// FormSettings is otherwise left as it was.
void DCFrm::SelectThenClick(ListBox& box, int position, void (DCFrm::*click)())
{
    box.SetListIndex(position);
    if (box.ListIndex() >= 0)
        (this->*click)();
}

void DCFrm::InitDepthPressureCombo()
{
    Fill(*MaxDepthOpt, MaxDepthItems(Metric()));
    const ShownSettings placed = PositionsFor(FormSettings);
    // The positions are taken before the stored depth is raised to at least 20, so a stored 10
    // becomes 20 unless a listed position then sets the depth from the list.
    FormSettings.MAXDEPTH = std::max(FormSettings.MAXDEPTH, 20);
    SelectThenClick(*MaxDepthOpt, placed.depthPosition, &DCFrm::MaxDepthOpt_Click);
}

void DCFrm::InitEDTDTRPO2Combo()
{
    Fill(*EDTOpt[0], EdtHourItems());
    Fill(*EDTOpt[1], EdtMinuteItems());
    Fill(*DTROpt, DtrItems());
    Fill(*MaxPO2Opt, Po2Items());
    const ShownSettings placed = PositionsFor(FormSettings);
    // DTR and PO2 take the values PositionsFor derived, so FormSettings matches what the boxes
    // will show.
    FormSettings.DTR = placed.fields.DTR;
    FormSettings.PO2 = placed.fields.PO2;
    // The hours box is set without a click; the minutes click that follows computes EDT from both
    // boxes.
    EDTOpt[0]->SetListIndex(placed.edtHourPosition);
    SelectThenClick(*EDTOpt[1], placed.edtMinutePosition, &DCFrm::EDTOpt_Click);
    SelectThenClick(*DTROpt, placed.dtrPosition, &DCFrm::DTROpt_Click);
    SelectThenClick(*MaxPO2Opt, placed.po2Position, &DCFrm::MaxPO2Opt_Click);
}

void DCFrm::InitBackLightCombo()
{
    Fill(*BackLiteOpt, BacklightItems());
    const ShownSettings placed = PositionsFor(FormSettings);
    FormSettings.BACKLIGHT = placed.fields.BACKLIGHT;
    SelectThenClick(*BackLiteOpt, placed.backlightPosition, &DCFrm::BackLiteOpt_Click);
}

void DCFrm::InitDiveSampleCombo()
{
    // The sample-rate items depend on the model as well as the units, so this list is refilled on
    // a unit change.
    Fill(*SampleRateOpt, SampleRateItems(gv.SelectedModelID, Metric()));
    SelectThenClick(*SampleRateOpt, PositionsFor(FormSettings, gv.SelectedModelID, Metric()).samplePosition,
                    &DCFrm::SampleRateOpt_Click);
}

// ---- choice boxes ----

void DCFrm::MaxDepthOpt_Click()
{
    if (MaxDepthOpt->ListIndex() >= 0)
        FormSettings.MAXDEPTH = MaxDepthOfPosition(MaxDepthOpt->ListIndex());
}

void DCFrm::MaxPO2Opt_Click()
{
    if (MaxPO2Opt->ListIndex() >= 0)
        FormSettings.PO2 = Po2OfPosition(MaxPO2Opt->ListIndex());
}

void DCFrm::DTROpt_Click()
{
    // DTR, back light and sample rate are stored as the list position itself.
    if (DTROpt->ListIndex() >= 0)
        FormSettings.DTR = DTROpt->ListIndex();
}

void DCFrm::BackLiteOpt_Click()
{
    if (BackLiteOpt->ListIndex() >= 0)
        FormSettings.BACKLIGHT = static_cast<quint8>(BackLiteOpt->ListIndex());
}

void DCFrm::SampleRateOpt_Click()
{
    if (SampleRateOpt->ListIndex() >= 0)
        FormSettings.DIVESAMPLE = static_cast<quint8>(SampleRateOpt->ListIndex());
}

void DCFrm::EDTOpt_Click()
{
    // EDT is recomputed only when both boxes have a selection.
    if (EDTOpt[0]->ListIndex() >= 0 && EDTOpt[1]->ListIndex() >= 0)
        FormSettings.EDT = EdtOfPositions(EDTOpt[0]->ListIndex(), EDTOpt[1]->ListIndex());
    const QString minutes = EdtMinuteAfterPick(EDTOpt[0]->Text(), EDTOpt[1]->Text());
    // When the minute rule changes the minutes text, the handler runs again to recompute EDT; it
    // stops once the rule leaves the text as it is.
    if (minutes != EDTOpt[1]->Text()) {
        EDTOpt[1]->SetText(minutes);
        EDTOpt_Click();
    }
}

void DCFrm::EDTOpt_LostFocus()
{
    // The same minute rule applied when an elapsed-time box loses focus, with the same single
    // rerun.
    const QString minutes = EdtMinuteAfterLeaving(EDTOpt[0]->Text(), EDTOpt[1]->Text());
    if (minutes != EDTOpt[1]->Text()) {
        EDTOpt[1]->SetText(minutes);
        EDTOpt_Click();
    }
}

// ---- date and time ----

void DCFrm::SetEntriesEnabled(bool enabled)
{
    lst2->setEnabled(enabled);
    TimeTxt->setEnabled(enabled);
    AMPM_Opt->setEnabled(enabled);
}

void DCFrm::Check1_Click()
{
    // Ticking Time_Opt here, if it changes the box, runs Time_Opt_Click, which leaves the date and
    // time entries disabled while the system clock is used.
    if (Check1->isChecked()) {
        Time_Opt->setChecked(true);
        Time_Opt->setEnabled(true);
        TimeSettingsON();
    } else {
        SetEntriesEnabled(false);
        Time_Opt->setEnabled(false);
        TimeSettingsOFF();
    }
}

void DCFrm::Time_Opt_Click()
{
    // The date and time entries are editable only while the system time is not used.
    SetEntriesEnabled(!Time_Opt->isChecked());
    if (Check1->isChecked())
        AmPmRule();
}

void DCFrm::AmPmRule()
{
    // The 12-hour clock is box 0 of the hour pair; each time the rule runs, AM/PM is shown and
    // reset to AM, or hidden for 24 hours.
    const bool twelveHour = Hour_Opt->Box0Ticked();
    AMPM_Opt->setVisible(twelveHour);
    if (twelveHour)
        AMPM_Opt->SetListIndex(0);
}

void DCFrm::TimeSettingsOFF()
{
    // Check1 is not in this list and stays visible, so editing can always be turned on again.
    for (QWidget* w : std::initializer_list<QWidget*>{lst2, TimeLabel, TimeTxt, AMPM_Opt, Time_Opt})
        w->setVisible(false);
}

void DCFrm::TimeSettingsON()
{
    for (QWidget* w : std::initializer_list<QWidget*>{lst2, TimeLabel, TimeTxt, AMPM_Opt, Time_Opt})
        w->setVisible(true);
}

void DCFrm::TimeTxt_LostFocus()
{
    // A refused time is replaced by NoTime and focus is sent back to the box.
    if (!IsValidTimeText(TimeTxt->Text(), Hour_Opt->Box0Ticked() ? 1 : 0)) {
        TimeTxt->SetText(NoTime);
        TimeTxt->setFocus();
    }
}

void DCFrm::InitDateTime()
{
    // Unticking Check1, when it changes the box, runs Check1_Click, which hides the time widgets
    // again.
    Check1->setChecked(false);
    lst2->Items(DateKey).SetValue(DateItemText(QDate::currentDate(), !Metric()));
    TimeTxt->SetText(NoTime);
}

QWidget* DCFrm::lst2_ItemDropDown(const QString& key)
{
    // frmDate reads its caller, format and starting date from these globals.
    gv.DatePickerCaller = kPickSettingsDate;
    gv.DCDateFormat = Unit_Opt->Box0Ticked() ? 1 : 0;
    gv.PickedDate = lst2->Items(key).Value();
    return &frmDate::DropDownFor([](const QString& text, bool) {
        // The callback reaches the form through DCFrm::Instance(), not a captured pointer, and
        // writes the picked text into the date item.
        DCFrm::Instance().lst2->Items(DateKey).SetValue(text);
    });
}

// ---- saving ----

std::vector<LegAlarms> DCFrm::GridAlarms() const
{
    // Reading stops at the first row whose leg number repeats the previous row's. Legs 1, 2, 2
    // give two alarms; a first row with leg 0 gives none, as previous starts at 0.
    std::vector<LegAlarms> alarms;
    int previous = 0;
    const QString legColumn = QString::fromLatin1(LegGridColumnOf(LegColumn).name);
    for (int row = 0; row < Grid->Rows(); ++row) {
        const int leg = static_cast<int>(Val(Grid->Cell(row, legColumn)));
        if (leg == previous)
            break;
        previous = leg;
        alarms.push_back({leg, static_cast<qint64>(Val(Grid->Cell(row, QStringLiteral("AUDIBLE ALARM")))),
                          static_cast<qint64>(Val(Grid->Cell(row, QStringLiteral("LIGHT ALARM"))))});
    }
    return alarms;
}

bool DCFrm::SaveSettings()
{
    const bool twelveHour = Hour_Opt->Box0Ticked();
    // The time text is checked even when date and time editing is off, so a refused time blocks
    // every save.
    if (!IsValidTimeText(TimeTxt->Text(), twelveHour ? 1 : 0)) {
        TimeTxt->SetText(NoTime);
        TimeTxt->setFocus();
        return false;
    }
    ClockChoice clock;
    clock.useSystemTime = Time_Opt->isChecked();
    clock.dateItem = lst2->Items(DateKey).Value();
    clock.monthFirst = !Metric();
    clock.timeText = TimeTxt->Text();
    clock.twelveHour = twelveHour;
    clock.amPm = AMPM_Opt->Text();
    clock.now = QDateTime::currentDateTime();
    const ClockTexts texts = DeviceClockTexts(clock);
    // The date is checked only when the date and time are being changed by hand, not taken from
    // the system.
    if (Check1->isChecked() && !clock.useSystemTime && !texts.dateValid) {
        MsgBox(InvalidDateMessage(clock.monthFirst), MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Warning"));
        return false;
    }

    EditedChoices choices;
    choices.fields = FormSettings;
    for (int i = 0; i < OptionPairCount; ++i)
        choices.box0Ticked[size_t(i)] = pairs_[size_t(i)]->Box0Ticked();
    choices.maxDepth = FormSettings.MAXDEPTH;
    choices.edtHourText = EDTOpt[0]->Text();
    choices.edtMinuteText = EDTOpt[1]->Text();
    choices.dtrText = DTROpt->Text();
    choices.po2Text = MaxPO2Opt->Text();
    choices.backlightPosition = BackLiteOpt->ListIndex();
    choices.samplePosition = SampleRateOpt->ListIndex();
    choices.changeDateAndTime = Check1->isChecked();
    // The grid lists the edited set's legs whatever row is shown, so its alarms are saved.
    const SavedSet saved = SaveEditedSet(LogDB(), gv.SelectedModelID, EditedSettingsRow(choices), GridAlarms());
    // A failure returns false with the message for the step that failed; nothing below runs.
    switch (saved.step) {
    case SaveFailure::None: break;
    case SaveFailure::SettingsRow:
        ShowWriteFailure(QStringLiteral("Could not save the dive computer settings."), saved.failure);
        return false;
    case SaveFailure::LegAlarm:
        ShowWriteFailure(QStringLiteral("Error Updating NAV alarm."), saved.failure);
        return false;
    }
    // The device clock texts are published only after a successful save.
    gv.DCDateText = texts.date;
    gv.DCTimeText = texts.time;
    // The form's recordset is reopened on the edited set just saved.
    rsSettings = OpenSettings(EditedSerial);
    return true;
}

// ---- navigation legs ----

void DCFrm::GetLastNavSetting()
{
    // Serial 0 means no unit is chosen, so there are no legs to copy; a failed copy is only
    // logged.
    if (gv.SelectedSerialNo == 0)
        return;
    try {
        CopyUnitLegs(LogDB(), gv.SelectedModelID, gv.SelectedSerialNo);
    } catch (const db::DbError& error) {
        qCWarning(lcForm) << "copying the unit's legs failed:" << error.Message();
    }
}

void DCFrm::InitHeadings()
{
    std::vector<NavLegRow> legs;
    try {
        // A failed read is only logged and leaves legs empty, so the grid is cleared and lists
        // nothing.
        legs = EditedLegs(LogDB(), gv.SelectedModelID);
    } catch (const db::DbError& error) {
        qCWarning(lcForm) << "reading the legs failed:" << error.Message();
    }
    Grid->RemoveAll();
    // The count is capped to fit quint8: 300 legs give 255.
    NavLegCount = static_cast<quint8>(std::min<size_t>(legs.size(), 255));
    QStringList rows;
    for (const NavLegRow& leg : legs)
        rows << LegGridRow(leg);
    Grid->AddItems(rows);
    // The row shown follows NavAction: the first leg, or NavFocusLeg after a write that names one.
    Grid->SetRow(LegGridRowToShow(legs, NavAction, NavFocusLeg));
}

QString DCFrm::EntryText(LegBarEntry entry) const
{
    return Cmd->Items(QString::fromLatin1(LegBarEntryOf(entry).key)).Text();
}

void DCFrm::ClearNav()
{
    for (int i = 0; i < LegBarEntryCount; ++i)
        Cmd->Items(QString::fromLatin1(LegBarEntryOf(LegBarEntry(i)).key)).SetText(QString());
}

void DCFrm::ShowLegWrite(const LegRequest& request)
{
    const FormMessage failure = WriteLegRequest(LogDB(), gv.SelectedModelID, request);
    // An empty message text means the write went through; any other text is shown.
    if (!failure.text.isEmpty())
        ShowMessage(failure);
}

void DCFrm::ShowLegWrite(LegWrite write, int leg, int heading, qint32 seconds)
{
    LegRequest request;
    request.write = write;
    request.leg = leg;
    request.heading = heading;
    request.seconds = seconds;
    ShowLegWrite(request);
}

void DCFrm::UpdateNavInfo(int leg, int heading, qint32 seconds)
{
    ShowLegWrite(LegWrite::UpdateAt, leg, heading, seconds);
}

void DCFrm::AddNavInfo(int leg, int heading, qint32 seconds) { ShowLegWrite(LegWrite::AddAtEnd, leg, heading, seconds); }

void DCFrm::InsertNavInfo(int leg, int heading, qint32 seconds)
{
    ShowLegWrite(LegWrite::InsertAt, leg, heading, seconds);
}

// A delete needs only the leg, so heading and time are passed as 0.
void DCFrm::DeleteNavInfo(int leg) { ShowLegWrite(LegWrite::DeleteAt, leg, 0, 0); }

void DCFrm::ReshuffleLeg()
{
    try {
        // A failed renumbering is only logged and leaves the legs as they are.
        ReshuffleLegs(LogDB(), gv.SelectedModelID);
    } catch (const db::DbError& error) {
        qCWarning(lcForm) << "renumbering the legs failed:" << error.Message();
    }
}

void DCFrm::Cmd_ItemClick(const QString& key)
{
    const LegButton button = LegButtonOfKey(key);
    // Keys that name no button, such as the text entries, give LegButton::Count and are ignored.
    if (button == LegButton::Count)
        return;
    const LegEntries entries{EntryText(LegEntry), EntryText(HeadingEntry), EntryText(CdtEntry)};
    // Entries are clamped into their globals' ranges before checking: a leg of 300 is stored as
    // 255 and a heading of -40000 as -32768.
    gv.NavLegNo = static_cast<quint8>(std::clamp(EntryNumber(entries.leg), 0.0, 255.0));
    gv.NavHeading = static_cast<qint16>(std::clamp(EntryNumber(entries.heading), -32768.0, 32767.0));
    const LegRequest request = CheckLegButton(button, entries, NavLegCount);
    // A refused request shows its message and leaves the entries and grid as they are, though the
    // leg and heading globals were already set.
    if (!request.refusal.text.isEmpty()) {
        ShowMessage(request.refusal);
        return;
    }
    if (request.write == LegWrite::Nothing)
        return;
    gv.NavCDT = request.seconds;
    ShowLegWrite(request);
    NavAction = request.navAction;
    if (request.navAction == NavShowFocusLeg)
        NavFocusLeg = request.focusLeg;
    // After a write the entries are emptied and the grid is relisted, showing the row NavAction
    // now asks for.
    ClearNav();
    InitHeadings();
}

} // namespace kvl
