/*
 * The dive form shows one dive log record as editable boxes in three columns: the dive's own
 * values on the left, the tanks in the middle, and status, device, settings and memo on the right.
 * The constructor creates the controls, lays them out and connects their signals to handlers that
 * take an index. Form_Load marks the form active and calls DIVE_InitAll. That clears the boxes,
 * refills the gas and ascent-rate lists, loads the current row of gv.rsDiveData into
 * gv.CurrentDive and shows it. The display code shares gv.CurrentDive and the gv unit flags, so
 * the unit flags must be taken before ShowFields runs. The shown date and time texts are then
 * recorded so later code can tell whether they changed.
 */
#include "dive/DiveFrm.h"

#include "dive/core/DiveFields.h"
#include "dive/DiveFrmShared.h"
#include "platform/runtime/Logging.h"
#include "platform/runtime/Runtime.h"
#include "platform/widgets/Captions.h"
#include "shell/core/DiveCursor.h"
#include "shell/core/DiveRows.h"
#include "shell/core/Lookups.h"
#include "shell/core/StateCodes.h"
#include "shell/core/Units.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cassert>
#include <utility>

namespace kvl {

using namespace divefrm;

// ---------------------------------------------------------------- building

DiveFrm::DiveFrm() : ChildFormOf<DiveFrm>(QStringLiteral("Dive"))
{
    setObjectName(QStringLiteral("DiveFrm"));
    CreateControls();
    LayOutForm();
    ConnectEvents();
}

DiveFrm::~DiveFrm() = default;

namespace {

// Caption text for each label. Several captions repeat, such as FO2, Start Pressure and Cylinder
// Size. Tie gives each tank's copies a tank-name prefix so their boxes get different names. Every
// label that Label3 is asked for must appear here, or its assert fails.
const std::pair<DiveLabel, const char*> kCaptions[] = {
    {DiveLabel::LifeTimeDiveNo, "Life Time Dive #:"},
    {DiveLabel::DGDiveNo, "D.G. Dive #:"},
    {DiveLabel::Date, "Date:"},
    {DiveLabel::TimeIn, "Time In:"},
    {DiveLabel::Location, "Location:"},
    {DiveLabel::DiveSite, "Dive Site:"},
    {DiveLabel::TimeOut, "Time Out:"},
    {DiveLabel::ElapsedTime, "Elapsed Time:"},
    {DiveLabel::PriorSurfaceInterval, "Prior S.I.(hr:min):"},
    {DiveLabel::MaxDepth, "Max. Depth:"},
    {DiveLabel::AveDepth, "Ave. Depth:"},
    {DiveLabel::Gas1, "FO2:"},
    {DiveLabel::CylinderSize1, "Cylinder Size:"},
    {DiveLabel::StartPressure1, "Start Pressure:"},
    {DiveLabel::PressureUsed, "Pressure Used:"},
    {DiveLabel::EndPressure1, "End Pressure:"},
    {DiveLabel::AscentRate, "Max. VARI Bars:"},
    {DiveLabel::Banner, "VURO DIVE"},
    {DiveLabel::Model, "Model:"},
    {DiveLabel::Memo, "Memo:"},
    {DiveLabel::SerialNo, "Serial No.:"},
    {DiveLabel::Tid1, "Transmitter ID:"},
    {DiveLabel::Tid2, "TID:"},
    {DiveLabel::Temperature, "Min. Temperature:"},
    {DiveLabel::StartPressure2, "Start Pressure:"},
    {DiveLabel::CylinderSize2, "Cylinder Size:"},
    {DiveLabel::EndPressure2, "End Pressure:"},
    {DiveLabel::Tid3, "TID:"},
    {DiveLabel::Gas3, "FO2:"},
    {DiveLabel::StartPressure3, "Start Pressure:"},
    {DiveLabel::CylinderSize3, "Cylinder Size:"},
    {DiveLabel::EndPressure3, "End Pressure:"},
    {DiveLabel::Receiver, "Receiver:"},
    {DiveLabel::SacRate, "SAC Rate:"},
    {DiveLabel::Gas2, "FO2:"},
};

// The two entries of each unit list: metric first, imperial second.
QStringList UnitItems(DiveUnit unit)
{
    // Entry 0 is metric and entry 1 is imperial, matching the gv unit flags passed to
    // SetListIndex. For example, gv.UnitDepth 1 selects FT. The default case covers the pressure
    // lists (start, end and pressure used).
    switch (unit) {
    case DiveUnit::MaxDepth:
    case DiveUnit::AveDepth: return {QStringLiteral("M"), QStringLiteral("FT")};
    case DiveUnit::CylinderSize1:
    case DiveUnit::CylinderSize2:
    case DiveUnit::CylinderSize3: return {QStringLiteral("L"), QString::fromUtf8("FT\u00B3")};
    case DiveUnit::SacRate: return {QStringLiteral("BAR/Min"), QStringLiteral("PSI/Min")};
    case DiveUnit::Temperature: return {QStringLiteral("C"), QStringLiteral("F")};
    default: return {QStringLiteral("BAR"), QStringLiteral("PSI")};
    }
}

// The tanks the record shows in use: a tank counts only with every tank before it.
std::array<bool, 3> TanksShownOn(const DiveDataRec& d)
{
    // Example: TANK1ON false and TANK2ON true gives {false, false, false}, because tank 2 depends
    // on tank 1.
    return {d.TANK1ON, d.TANK1ON && d.TANK2ON, d.TANK1ON && d.TANK2ON && d.TANK3ON};
}

// A stored pressure; none when the log holds none.
std::optional<double> StoredPressure(const db::Value& stored)
{
    if (stored.IsNull() || (stored.IsText() && stored.ToString().trimmed().isEmpty()))
        return std::nullopt;
    return stored.ToDouble();
}

// Whether the unit list follows the cylinder unit, else the pressure unit.
bool IsCylinderUnit(DiveUnit unit)
{
    // ShowFields uses this in its unit loop: cylinder lists follow gv.UnitCylinder, and every
    // other list in that range follows gv.UnitPressure.
    return unit == DiveUnit::CylinderSize1 || unit == DiveUnit::CylinderSize2 || unit == DiveUnit::CylinderSize3;
}

// The boxes that hold numbers, with the decimal marks their reader takes (a box read
// by TextNumber takes a comma for the point, one read by Val stops at a comma) and
// whether a value below zero means anything. The SAC rate's rule follows the pressure
// unit (ShowFields).
struct NumberBox {
    DiveText box;
    DecimalMark marks;
    bool negative;
};
// Only Temperature accepts a value below zero, and it takes only a point. The numbering boxes,
// serial number and elapsed minutes take no decimal mark at all.
constexpr NumberBox kNumberBoxes[] = {
    {DiveText::LifeTimeDiveNo, DecimalMark::None, false},
    {DiveText::DGDiveNo, DecimalMark::None, false},
    {DiveText::MaxDepth, DecimalMark::PointOrComma, false},
    {DiveText::AveDepth, DecimalMark::PointOrComma, false},
    {DiveText::CylinderSize1, DecimalMark::PointOrComma, false},
    {DiveText::StartPressure1, DecimalMark::PointOrComma, false},
    {DiveText::EndPressure1, DecimalMark::PointOrComma, false},
    {DiveText::PressureUsed, DecimalMark::PointOrComma, false},
    {DiveText::SerialNo, DecimalMark::None, false},
    {DiveText::ElapsedTime, DecimalMark::None, false},   // whole minutes
    {DiveText::CylinderSize2, DecimalMark::PointOrComma, false},
    {DiveText::StartPressure2, DecimalMark::PointOrComma, false},
    {DiveText::EndPressure2, DecimalMark::PointOrComma, false},
    {DiveText::CylinderSize3, DecimalMark::PointOrComma, false},
    {DiveText::StartPressure3, DecimalMark::PointOrComma, false},
    {DiveText::EndPressure3, DecimalMark::PointOrComma, false},
    {DiveText::Temperature, DecimalMark::Point, true},
};

} // namespace

void DiveFrm::CreateControls()
{
    for (const auto& [index, caption] : kCaptions)
        label3_[Slot(index)] = new QLabel(QString::fromUtf8(caption), this);
    for (DiveText index : kDiveTexts)
        text3_[Slot(index)] = new EditBox(this);
    // The Minutes box is a fixed unit caption placed after the elapsed time. It is read-only,
    // takes no focus and has no frame.
    EditBox& minutes = Text3(DiveText::Minutes);
    minutes.setText(QStringLiteral("Minutes"));
    minutes.setReadOnly(true);
    minutes.setFocusPolicy(Qt::NoFocus);
    minutes.setFrame(false);
    QPalette caption = minutes.palette();   // reads as the unit beside the box, not as a box
    caption.setColor(QPalette::Base, caption.color(QPalette::Window));
    minutes.setPalette(caption);
    // Date, time-in and surface-interval masks. The last two share the same two-part hh:mm shape.
    masked1_[Slot(DiveMasked::Date)] = new MaskedEdit(QStringLiteral("##/##/####"), this);
    masked1_[Slot(DiveMasked::TimeIn)] = new MaskedEdit(QStringLiteral("##:##"), this);
    masked1_[Slot(DiveMasked::PriorSurfaceInterval)] = new MaskedEdit(QStringLiteral("##:##"), this);
    // A drop that makes a value the box's check would refuse on leaving is turned away.
    for (DiveMasked i : kDiveMaskeds)
        Masked1(i).TurnAwayDropsItsCheckRefuses([this, i](const QString& text) { return Keeps(i, text); });
    for (auto& box : ampm_) {
        box = new ListBox(true, this);
        box->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    }
    // The array index is cast to DiveUnit, so the order of units_ must follow the order of the
    // DiveUnit enum for UnitItems to give each list the right entries.
    for (size_t i = 0; i < units_.size(); ++i) {
        units_[i] = new ListBox(false, this);
        units_[i]->addItems(UnitItems(static_cast<DiveUnit>(i)));
        units_[i]->setEnabled(false);   // shows the unit; changed through the settings
    }
    for (auto& box : combo1_)
        box = new ListBox(false, this);
    // Sets which characters each number box accepts, using the rules in kNumberBoxes.
    for (const NumberBox& n : kNumberBoxes)
        Text3(n.box).AcceptNumbersOnly(n.marks, n.negative);
    for (DiveText i : kDiveTexts)   // a drop into a pressure or the SAC rate, as above
        Text3(i).TurnAwayDropsItsCheckRefuses([this, i](const QString& text) { return Refusal(i, text).isEmpty(); });
    for (auto& box : tid_) {
        box = new EditBox(this);
        box->AcceptNumbersOnly(DecimalMark::None, false);   // a whole number
    }
    TIDTxt(Tank::One).setToolTip(QStringLiteral("Transmitter ID Number"));
    // Each on/off pair is stored by slot, so TankCheck and Check4 find the ON and OFF boxes by
    // OnOff.
    auto makePair = [this](std::array<CheckBox*, 2>& pair) {
        pair[Slot(OnOff::On)] = new CheckBox(QStringLiteral("ON"), this);
        pair[Slot(OnOff::Off)] = new CheckBox(QStringLiteral("OFF"), this);
    };
    for (auto& pair : tankChecks_)
        makePair(pair);
    makePair(receiver_);
    dataType_[Slot(DataTypeBox::Manual)] = new CheckBox(QStringLiteral("Manual Entry"), this);
    dataType_[Slot(DataTypeBox::Downloaded)] = new CheckBox(QStringLiteral("Radarar Edeze"), this);
    dataType_[Slot(DataTypeBox::Modified)] = new CheckBox(QStringLiteral("Radarar Edeze Modified"), this);
    noDeco_ = new CheckBox(QStringLiteral("No Decompression"), this);
    deco_ = new CheckBox(QStringLiteral("Decompression"), this);
    viol_ = new CheckBox(QStringLiteral("Violation"), this);
    gauge_ = new CheckBox(QStringLiteral("Gauge"), this);
    normal_ = new CheckBox(QStringLiteral("Normal"), this);
    nav_ = new CheckBox(QStringLiteral("Navigation"), this);
    // Values the record computes or puts back: shown and copied, never changed by hand.
    for (DiveText i : {DiveText::LifeTimeDiveNo, DiveText::TimeOut, DiveText::PressureUsed})
        Text3(i).SetLocked(true);
    // Time out is computed from time in and elapsed time, so its AM/PM list only shows a value.
    AMPM_Opt(DiveAmPm::TimeOut).setEnabled(false);
    normal_->setEnabled(false);
    nav_->setEnabled(false);
    // The data type boxes only show what ShowDataType derives from DATATYPE.
    for (CheckBox* box : dataType_)
        box->setEnabled(false);
    memo_ = new MemoBox(this);
    // Tab moves the focus on instead of typing a tab into the memo.
    memo_->setTabChangesFocus(true);
    location_ = new DataCombo({QStringLiteral("LOCID"), QStringLiteral("Location")}, 1, this);
    site_ = new DataCombo({QStringLiteral("SITEID"), QStringLiteral("Dive Site")}, 1, this);
    properties_ = new PropertyGrid(this);
    addDel_ = new ButtonPopup(this);
    addDel_->AddItem(QStringLiteral("Add"), QStringLiteral("+"), QStringLiteral("Add New"));
    addDel_->AddItem(QStringLiteral("Delete"), QStringLiteral("-"), QStringLiteral("Delete"));
    // The add/delete popup is built here but stays hidden.
    addDel_->hide();
}

// The dive's own values on the left, the tanks in the middle, status, device and
// memo on the right.
void DiveFrm::LayOutForm()
{
    auto* columns = new QHBoxLayout;
    columns->addLayout(DiveColumn());
    columns->addLayout(TankColumn());
    // Only the side column stretches, so extra width goes to the settings grid and the memo.
    columns->addLayout(SideColumn(), 1);
    auto* outer = new QVBoxLayout(this);
    QFont banner = Label3(DiveLabel::Banner).font();
    banner.setBold(true);
    banner.setPointSizeF(banner.pointSizeF() * 1.5);
    Label3(DiveLabel::Banner).setFont(banner);
    Label3(DiveLabel::Banner).setAlignment(Qt::AlignCenter);
    outer->addWidget(&Label3(DiveLabel::Banner));
    outer->addLayout(columns, 1);
    // Tab order follows the order in which TabStop was called while the three columns were built.
    // That is why the columns are built before this call and in left-to-right order.
    ChainTabOrder(tabStops_);
}

QWidget* DiveFrm::TabStop(QWidget* control)
{
    // Records the control in call order for ChainTabOrder and returns it unchanged, so it can be
    // used inside an addWidget call.
    tabStops_.push_back(control);
    return control;
}

namespace {

// Slots start at 0, so Tank::One is named "Tank 1", even though its frame caption reads "Tank".
QString TankName(Tank tank) { return QStringLiteral("Tank %1").arg(Slot(tank) + 1); }

void Name(QWidget& box, const QString& name) { box.setAccessibleName(name); }

} // namespace

// Ties a caption to its box (the caption's Alt key, what a screen reader reads), the
// box named after the caption, in a tank's frame after the tank too.
void DiveFrm::Tie(DiveLabel caption, QWidget& box, const QString& prefix)
{
    TieCaption(Label3(caption), box, prefix);
}

QLayout* DiveFrm::DiveColumn()
{
    auto* dive = new QGridLayout;
    int row = 0;
    // extraName: what the box beside the value is to it (its unit, its AM/PM).
    auto addRow = [&](DiveLabel label, QWidget* box, QWidget* extra = nullptr, const char* extraName = nullptr) {
        Tie(label, *box);
        dive->addWidget(&Label3(label), row, 0);
        dive->addWidget(TabStop(box), row, 1);
        if (extra) {
            NameBeside(*extra, *box, QLatin1String(extraName));
            dive->addWidget(TabStop(extra), row, 2);
        }
        ++row;
    };
    addRow(DiveLabel::LifeTimeDiveNo, &Text3(DiveText::LifeTimeDiveNo));
    addRow(DiveLabel::DGDiveNo, &Text3(DiveText::DGDiveNo));
    addRow(DiveLabel::Date, &Masked1(DiveMasked::Date));
    addRow(DiveLabel::TimeIn, &Masked1(DiveMasked::TimeIn), &AMPM_Opt(DiveAmPm::TimeIn), "AM/PM");
    addRow(DiveLabel::TimeOut, &Text3(DiveText::TimeOut), &AMPM_Opt(DiveAmPm::TimeOut), "AM/PM");
    addRow(DiveLabel::ElapsedTime, &Text3(DiveText::ElapsedTime), &Text3(DiveText::Minutes), "unit");
    addRow(DiveLabel::PriorSurfaceInterval, &Masked1(DiveMasked::PriorSurfaceInterval));
    addRow(DiveLabel::MaxDepth, &Text3(DiveText::MaxDepth), &Units_Opt(DiveUnit::MaxDepth), "unit");
    addRow(DiveLabel::AveDepth, &Text3(DiveText::AveDepth), &Units_Opt(DiveUnit::AveDepth), "unit");
    addRow(DiveLabel::Temperature, &Text3(DiveText::Temperature), &Units_Opt(DiveUnit::Temperature), "unit");
    addRow(DiveLabel::AscentRate, &Combo1(DiveList::AscentRate));
    addRow(DiveLabel::SacRate, &Text3(DiveText::SacRate), &Units_Opt(DiveUnit::SacRate), "unit");
    addRow(DiveLabel::Location, &Location_Combo());
    addRow(DiveLabel::DiveSite, &DiveSite_Combo());
    // The receiver row puts ON in the value column and OFF beside it. ON is then renamed from the
    // caption plus " ON", replacing the name Tie gave it, so the two checks read as a pair.
    addRow(DiveLabel::Receiver, &Check4(OnOff::On), &Check4(OnOff::Off), "OFF");
    Name(Check4(OnOff::On), NameOfCaption(Label3(DiveLabel::Receiver).text()) + QStringLiteral(" ON"));
    // An empty stretching row below the last value keeps the rows packed at the top.
    dive->setRowStretch(row, 1);
    return dive;
}

QLayout* DiveFrm::TankColumn()
{
    auto* tanks = new QVBoxLayout;
    const char* frames[] = {"Tank", "Tank 2", "Tank 3"};
    for (Tank tank : kTanks) {
        const TankControls& c = TankOf(tank);
        const QString name = TankName(tank);
        // A reference into frame5_, so Frame5 later returns the frame created here.
        QGroupBox*& frame = frame5_[Slot(tank)];
        frame = new QGroupBox(QString::fromUtf8(frames[Slot(tank)]), this);
        auto* grid = new QGridLayout(frame);
        auto* onOff = new QHBoxLayout;
        for (OnOff box : {OnOff::On, OnOff::Off}) {
            CheckBox& check = TankCheck(tank, box);
            // Tank check names combine the tank and the check caption, for example "Tank 2 OFF".
            Name(check, name + QLatin1Char(' ') + check.text());
            onOff->addWidget(TabStop(&check));
        }
        grid->addLayout(onOff, 0, 0, 1, 3);
        int r = 1;
        // Unlike the dive column, a tank's unit list is placed but not added as a tab stop.
        auto addRow = [&](DiveLabel caption, QWidget& box, QWidget* unit = nullptr) {
            Tie(caption, box, name);
            grid->addWidget(&Label3(caption), r, 0);
            grid->addWidget(TabStop(&box), r, 1);
            if (unit) {
                NameBeside(*unit, box, QStringLiteral("unit"));
                grid->addWidget(unit, r, 2);
            }
            ++r;
        };
        addRow(c.tidCaption, TIDTxt(tank));
        if (tank != Tank::One)   // tank 1's gas sits below its frame
            addRow(c.gasCaption, Combo1(c.gas));
        addRow(c.cylinderCaption, Text3(c.cylinder), &Units_Opt(c.cylinderUnit));
        addRow(c.startCaption, Text3(c.start), &Units_Opt(c.startUnit));
        addRow(c.endCaption, Text3(c.end), &Units_Opt(c.endUnit));
        tanks->addWidget(frame);
        // Tank 1 adds a second grid after its frame for its gas and the pressure used, so these
        // follow tank 1's frame in tab order.
        if (tank == Tank::One) {   // tank 1's gas and the pressure used sit below its frame
            auto* gas = new QGridLayout;
            Tie(DiveLabel::Gas1, Combo1(DiveList::Gas1), name);
            gas->addWidget(&Label3(DiveLabel::Gas1), 0, 0);
            gas->addWidget(TabStop(&Combo1(DiveList::Gas1)), 0, 1);
            Tie(DiveLabel::PressureUsed, Text3(DiveText::PressureUsed));
            NameBeside(Units_Opt(DiveUnit::PressureUsed), Text3(DiveText::PressureUsed), QStringLiteral("unit"));
            gas->addWidget(&Label3(DiveLabel::PressureUsed), 1, 0);
            gas->addWidget(TabStop(&Text3(DiveText::PressureUsed)), 1, 1);
            gas->addWidget(&Units_Opt(DiveUnit::PressureUsed), 1, 2);
            tanks->addLayout(gas);
        }
    }
    tanks->addStretch(1);
    return tanks;
}

QLayout* DiveFrm::SideColumn()
{
    // Wraps the boxes in a titled frame, each box a tab stop in list order.
    auto frameOf = [this](const QString& caption, std::initializer_list<QWidget*> boxes) {
        auto* frame = new QGroupBox(caption, this);
        auto* layout = new QVBoxLayout(frame);
        for (QWidget* box : boxes)
            layout->addWidget(TabStop(box));
        return frame;
    };
    auto* side = new QVBoxLayout;
    side->addWidget(frameOf(QStringLiteral("Dive Status"), {noDeco_, deco_, viol_, gauge_}));
    side->addWidget(frameOf(QStringLiteral("Dive Mode"), {normal_, nav_}));
    side->addWidget(frameOf(QStringLiteral("Dive Data Type"),
                            {&DataType_Check(DataTypeBox::Manual), &DataType_Check(DataTypeBox::Downloaded),
                             &DataType_Check(DataTypeBox::Modified)}));
    auto* device = new QGridLayout;
    Tie(DiveLabel::Model, Text3(DiveText::Model));
    Tie(DiveLabel::SerialNo, Text3(DiveText::SerialNo));
    device->addWidget(&Label3(DiveLabel::Model), 0, 0);
    device->addWidget(TabStop(&Text3(DiveText::Model)), 0, 1);
    device->addWidget(&Label3(DiveLabel::SerialNo), 1, 0);
    device->addWidget(TabStop(&Text3(DiveText::SerialNo)), 1, 1);
    side->addLayout(device);
    Name(*properties_, QStringLiteral("Settings"));
    // The settings grid and the memo share the side column's extra height equally.
    side->addWidget(TabStop(properties_), 1);
    Tie(DiveLabel::Memo, *memo_);
    side->addWidget(&Label3(DiveLabel::Memo));
    side->addWidget(TabStop(memo_), 1);
    return side;
}

void DiveFrm::ConnectEvents()
{
    // A box changed by any road other than a key (paste, cut, drop, the context menu's
    // undo, an input method) is marked as a typed key marks it; text the program sets is not.
    const auto onEdit = [this](EditBox& box, const std::function<void()>& edited) {
        connect(&box, &EditBox::KeyDown, this, edited);
        connect(&box, &QLineEdit::textEdited, this, edited);
    };
    for (DiveText i : kDiveTexts) {
        EditBox* box = &Text3(i);
        connect(box, &EditBox::GotFocus, this, [this, i] { Text3_GotFocus(i); });
        onEdit(*box, [this, i] { Text3_KeyDown(i); });
        // ForgetCommit runs on the box before the lost-focus handler does.
        connect(box, &EditBox::LostFocus, this, [this, i] {
            ForgetCommit(Text3(i));
            Text3_LostFocus(i);
        });
    }
    for (DiveMasked i : kDiveMaskeds) {
        MaskedEdit* box = &Masked1(i);
        connect(box, &EditBox::GotFocus, this, [this, i] { Masked1_GotFocus(i); });
        onEdit(*box, [this, i] { Masked1_KeyDown(i); });
        connect(box, &EditBox::LostFocus, this, [this, i] {
            ForgetCommit(Masked1(i));
            Masked1_LostFocus(i);
        });
    }
    for (Tank t : kTanks) {
        // Entering a TID box selects its whole text, so typing replaces it.
        connect(&TIDTxt(t), &EditBox::GotFocus, this, [this, t] { TIDTxt(t).SelectAll(); });
        onEdit(TIDTxt(t), [this, t] { TIDTxt_KeyDown(t); });
        for (OnOff box : {OnOff::On, OnOff::Off})
            connect(&TankCheck(t, box), &CheckBox::MouseUp, this, [this, t, box] { TankCheck_MouseUp(t, box); });
    }
    for (DiveAmPm i : kDiveAmPms) {
        connect(&AMPM_Opt(i), &ListBox::Change, this, [this, i] { AMPM_Opt_Change(i); });
        // Leaving either AM/PM list calls UpdateTime, whichever list it was.
        connect(&AMPM_Opt(i), &ListBox::LostFocus, this, [this] { UpdateTime(); });
    }
    for (DiveList i : kDiveLists) {
        connect(&Combo1(i), &ListBox::DropDown, this, [this, i] { Combo1_DropDown(i); });
        connect(&Combo1(i), &ListBox::Change, this, [this, i] { Combo1_Change(i); });
        connect(&Combo1(i), &ListBox::LostFocus, this, [this, i] { Combo1_LostFocus(i); });
    }
    for (OnOff box : {OnOff::On, OnOff::Off})
        connect(&Check4(box), &CheckBox::MouseUp, this, [this, box] { Check4_MouseUp(box); });
    connect(deco_, &CheckBox::MouseUp, this, &DiveFrm::Deco_Check_MouseUp);
    connect(noDeco_, &CheckBox::MouseUp, this, &DiveFrm::NoDeco_Check_MouseUp);
    connect(gauge_, &CheckBox::MouseUp, this, &DiveFrm::Gauge_Check_MouseUp);
    connect(viol_, &CheckBox::MouseUp, this, &DiveFrm::Viol_Check_MouseUp);
    // All four status checks share one lost-focus handler.
    for (CheckBox* box : {deco_, noDeco_, gauge_, viol_})
        connect(box, &CheckBox::LostFocus, this, &DiveFrm::StatusCheck_LostFocus);
    connect(memo_, &MemoBox::KeyDown, this, &DiveFrm::MemoTxt_KeyDown);
    // A memo edit made by any route goes to the same handler as a typed key.
    connect(memo_, &MemoBox::Edited, this, &DiveFrm::MemoTxt_KeyDown);
    connect(memo_, &MemoBox::LostFocus, this, [this] {
        ForgetCommit(MemoTxt());
        MemoTxt_LostFocus();
    });
    for (const CatalogSide* side : {&LocationSide(), &DiveSiteSide()}) {
        DataCombo& combo = ComboOf(*side);
        // The lambdas capture the side's address, and ComboOf maps that address back to its combo.
        connect(&combo, &DataCombo::Enter, this, [this, side] { Catalog_Enter(*side); });
        connect(&combo, &DataCombo::RowChange, this, [this, side] { Catalog_RowChange(*side); });
        connect(&combo, &DataCombo::Select, this, [this, side] { Catalog_Select(*side); });
    }
    connect(addDel_, &ButtonPopup::ItemClick, this, &DiveFrm::Dive_AddDel_Popup_ItemClick);
    connect(properties_, &PropertyGrid::ItemValueChange, this, &DiveFrm::Properties_ItemValueChange);
}

// ---------------------------------------------------------------- controls

EditBox& DiveFrm::Text3(DiveText index) const
{
    // std::array::at throws on a slot past the end. The assert also requires that CreateControls
    // made a box for the index.
    assert(text3_.at(Slot(index)));
    return *text3_.at(Slot(index));
}
MaskedEdit& DiveFrm::Masked1(DiveMasked index) const { return *masked1_.at(Slot(index)); }
ListBox& DiveFrm::AMPM_Opt(DiveAmPm index) const { return *ampm_.at(Slot(index)); }
ListBox& DiveFrm::Units_Opt(DiveUnit index) const { return *units_.at(Slot(index)); }
ListBox& DiveFrm::Combo1(DiveList index) const { return *combo1_.at(Slot(index)); }
EditBox& DiveFrm::TIDTxt(Tank tank) const { return *tid_.at(Slot(tank)); }
CheckBox& DiveFrm::TankCheck(Tank tank, OnOff box) const { return *tankChecks_.at(Slot(tank)).at(Slot(box)); }
CheckBox& DiveFrm::Check1(OnOff box) const { return TankCheck(Tank::One, box); }
CheckBox& DiveFrm::Check2(OnOff box) const { return TankCheck(Tank::Two, box); }
CheckBox& DiveFrm::Check3(OnOff box) const { return TankCheck(Tank::Three, box); }
CheckBox& DiveFrm::Check4(OnOff box) const { return *receiver_.at(Slot(box)); }
CheckBox& DiveFrm::DataType_Check(DataTypeBox box) const { return *dataType_.at(Slot(box)); }
QGroupBox& DiveFrm::Frame5(Tank tank) const { return *frame5_.at(Slot(tank)); }
QLabel& DiveFrm::Label3(DiveLabel index) const
{
    assert(label3_.at(Slot(index)));
    return *label3_.at(Slot(index));
}

DataCombo& DiveFrm::ComboOf(const CatalogSide& side) const
{
    // Chooses by address: only the object returned by LocationSide() maps to the location combo,
    // and any other side maps to the dive-site combo.
    return &side == &LocationSide() ? *location_ : *site_;
}

// ---------------------------------------------------------------- life of the form

void DiveFrm::Form_Load()
{
    gv.ActiveFormID = FormCode::Dive;
    // The toolbar and sidebar calls run only when the main window exists.
    if (MainWindowExists()) {
        EnableDiveButtons();
        SetToolBarItemVisible(QStringLiteral("Save"), true);
    }
    DIVE_InitAll();
}

void DiveFrm::Form_Unload()
{
    if (MainWindowExists()) {
        SetToolBarItemVisible(QStringLiteral("Save"), false);
        DeselectSideBarItem(QStringLiteral("Dive"));
    }
    gv.ActiveFormID = FormCode::None;
}

// ---------------------------------------------------------------- display

void DiveFrm::DIVE_InitAll()
{
    DIVE_ClearInfo();
    DIVE_InitLocation();
    DIVE_InitDiveSite();
    DIVE_InitBreathingGas();
    DIVE_InitVARI();
    DIVE_InitDiveInfo();
}

void DiveFrm::DIVE_ClearInfo()
{
    // Placeholder date and times used before any dive is shown.
    Masked1(DiveMasked::Date).SetText(QStringLiteral("01/01/2004"));
    Masked1(DiveMasked::TimeIn).SetText(QStringLiteral("00:00"));
    Masked1(DiveMasked::PriorSurfaceInterval).SetText(QStringLiteral("00:00"));
    // Only these text boxes are emptied. Temperature, the SAC rate and the boxes of tanks 2 and 3
    // keep their text until ShowFields sets them.
    for (DiveText i : {DiveText::LifeTimeDiveNo, DiveText::DGDiveNo, DiveText::TimeOut, DiveText::MaxDepth,
                       DiveText::AveDepth, DiveText::CylinderSize1, DiveText::StartPressure1, DiveText::EndPressure1,
                       DiveText::PressureUsed})
        Text3(i).clear();
    MemoTxt().SetText(QString());
    for (Tank t : kTanks) {
        TIDTxt(t).setText(QStringLiteral("0"));
        TankCheck(t, OnOff::On).SetValue(0);
        TankCheck(t, OnOff::Off).SetValue(1);
    }
    Check4(OnOff::On).SetValue(0);
    Check4(OnOff::Off).SetValue(1);
    // The record's tank, receiver and gauge flags are cleared to match the checks set just above.
    DiveDataRec& d = gv.CurrentDive;
    d.TID1 = d.TID2 = d.TID3 = 0;
    d.TANK1ON = d.TANK2ON = d.TANK3ON = d.RECVON = d.GAUGEDIVE = false;
}

void DiveFrm::DIVE_InitDiveInfo()
{
    // Change tracking is reset before anything is loaded, so showing the dive is not counted as an
    // edit.
    gv.DiveChanged = kDiveUnchanged;
    DateTimeChanged = false;
    pendingCommits_.clear();
    model_.reset();
    commitRefused_ = false;
    // With no current row, the form stays as DIVE_ClearInfo left it, and loaded_ and the load-time
    // texts are not updated.
    if (!gv.rsDiveData || gv.rsDiveData->EOF() || gv.rsDiveData->BOF())
        return;
    Location_Combo().SetText(QString());
    DiveSite_Combo().SetText(QString());
    MemoTxt().SetText(QString());
    RunLogged(kvlUi(), "loading the dive", LoadCurrentDive);
    // The record as loaded, kept apart from gv.CurrentDive, which changes as the user edits.
    loaded_ = gv.CurrentDive;
    // The DIVEID of the current row is stored in both the form and gv.CurrentDiveID.
    loadedDiveId_ = gv.rsDiveData->Field(QStringLiteral("DIVEID")).ToLong();
    gv.CurrentDiveID = loadedDiveId_;
    ShowDataType();
    LoadSettings(loadedDiveId_);
    // Must run before ShowFields, which reads gv.UnitDepth, gv.UnitTime and the other unit flags.
    RunLogged(kvlUi(), "taking the dive's units", UpdateUnitFlags);
    // The tool bar's date and time follow the units just taken.
    RunLogged(kvlUi(), "showing the dive caption", ShowDiveCaption);
    ShowFields();
    ShowDataType();
    // Runs last, so the recorded texts are exactly what ShowFields put into the boxes.
    NoteShownAtLoad();
}

QString DiveFrm::MaskedShown(DiveMasked index) const
{
    const QString shown = Masked1(index).Text();
    // In 12-hour mode the AM/PM text is appended, so changing only AM/PM still counts as a change.
    // For example, "09:30" with "PM" becomes "09:30PM".
    return index == DiveMasked::TimeIn && gv.UnitTime == 1 ? shown + AMPM_Opt(DiveAmPm::TimeIn).Text() : shown;
}

bool DiveFrm::ShowsAsLoaded(DiveMasked index) const
{
    return MaskedShown(index) == maskedAtLoad_[Slot(index)];
}

bool DiveFrm::ElapsedShowsAsLoaded() const
{
    return Text3(DiveText::ElapsedTime).text() == elapsedAtLoad_;
}

void DiveFrm::NoteShownAtLoad()
{
    for (DiveMasked i : kDiveMaskeds) {
        maskedAtLoad_[Slot(i)] = MaskedShown(i);
        // The on-entry copy is the plain masked text, without AM/PM.
        maskedOnEntry_[Slot(i)] = Masked1(i).Text();
    }
    elapsedAtLoad_ = Text3(DiveText::ElapsedTime).text();
}

void DiveFrm::ShowDataType()
{
    const DataTypeView view = ViewOfDataType(gv.CurrentDive.DATATYPE);
    // Normal and Navigation are set as opposites, so exactly one is checked.
    Normal_Check().SetValue(view.navigation ? 0 : 1);
    Nav_Check().SetValue(view.navigation ? 1 : 0);
    DataType_Check(DataTypeBox::Manual).SetValue(view.manual);
    DataType_Check(DataTypeBox::Downloaded).SetValue(view.downloaded);
    DataType_Check(DataTypeBox::Modified).SetValue(view.modified);
    // When the view is locked, the dive number, maximum depth and elapsed time cannot be edited.
    for (DiveText i : {DiveText::DGDiveNo, DiveText::MaxDepth, DiveText::ElapsedTime})
        Text3(i).SetLocked(view.locked);
    // The model and serial number are stored only for a dive entered by hand.
    for (DiveText i : {DiveText::Model, DiveText::SerialNo})
        Text3(i).SetLocked(!view.manual);
}

// A date stored out of the log's shape (or none) is shown as it stands, not fitted to
// the box's mask as a date it is not.
void DiveFrm::ShowDate(const QString& stored)
{
    MaskedEdit& box = Masked1(DiveMasked::Date);
    // A date in the log's stored form is reformatted for the mask. Anything else goes to
    // ShowAsItStands.
    if (IsDBDate(stored))
        box.SetText(FormatDBDate(stored));
    else
        box.ShowAsItStands(stored);
}

void DiveFrm::ShowFields()
{
    const DiveDataRec& d = gv.CurrentDive;
    ShowText(Text3(DiveText::Temperature), [&] { return TempText(d.TEMP); });
    Units_Opt(DiveUnit::Temperature).SetListIndex(gv.UnitTemp);
    // The frames of tanks 2 and 3 are always re-enabled. ShowTanks then enables or disables the
    // boxes inside them for each tank.
    Frame5(Tank::Two).setEnabled(true);
    Frame5(Tank::Three).setEnabled(true);
    TIDTxt(Tank::One).setEnabled(true);
    Text3(DiveText::LifeTimeDiveNo).setText(NumberText(d.LIFETIMEDIVENO));
    ShowDate(d.DIVEDATE);
    RunLogged(kvlUi(), "showing the location", [this] { Init_LocationInfo(); });
    RunLogged(kvlUi(), "showing the dive site", [this] { Init_SiteInfo(); });
    Text3(DiveText::DGDiveNo).setText(PositiveText(d.DIVENO));
    ShowTime();
    Text3(DiveText::ElapsedTime).setText(NumberText(d.BTIME));
    Masked1(DiveMasked::PriorSurfaceInterval).SetText(d.STIME);
    ShowDepths();
    DIVE_InitVARI();   // the band texts follow the units the dive is shown in
    Combo1(DiveList::AscentRate).SetListIndex(VariListIndex(d.VARI));
    for (Tank t : kTanks) {
        const TankControls& c = TankOf(t);
        // Each tank's control table holds pointers to its record members, so one loop reads gas,
        // cylinder and pressures for all three tanks.
        Combo1(c.gas).SetListIndex(GasListIndex(d.*c.gasField));
        ShowText(Text3(c.cylinder), [&] { return CylinderText(d.*c.cylinderField); });
        ShowText(Text3(c.start), [&] { return PressureText(d.*c.startField); });
        ShowText(Text3(c.end), [&] { return PressureText(d.*c.endField); });
    }
    ShowText(Text3(DiveText::PressureUsed), [&] {
        // Only tanks counted as on by TanksShownOn take part. Pressures are passed as stored and
        // converted to display units only after PressureUsed has combined them.
        const std::array<bool, 3> on = TanksShownOn(d);
        std::array<TankPressures, 3> tanks;
        for (Tank t : kTanks) {
            const TankControls& c = TankOf(t);
            tanks[Slot(t)] = {StoredPressure(d.*c.startField), StoredPressure(d.*c.endField), true, on[Slot(t)]};
        }
        const std::optional<double> used = PressureUsed(tanks);
        return PressureUsedText(used ? std::optional<double>(PressureToDisplay(*used)) : std::nullopt);
    });
    // The loop runs from CylinderSize1 to SacRate by slot, so every enumerator between those two
    // must be a cylinder or pressure list. Depth and temperature lists are set elsewhere.
    for (size_t i = Slot(DiveUnit::CylinderSize1); i <= Slot(DiveUnit::SacRate); ++i) {
        const auto unit = static_cast<DiveUnit>(i);
        Units_Opt(unit).SetListIndex(IsCylinderUnit(unit) ? gv.UnitCylinder : gv.UnitPressure);
    }
    // The log keeps whole psi a minute: bar takes decimals, read by Val.
    Text3(DiveText::SacRate).AcceptNumbersOnly(gv.UnitPressure == 1 ? DecimalMark::None : DecimalMark::Point, false);
    ShowText(Text3(DiveText::SacRate), [&] { return AirConsumptionText(d.AIRCONSUMP); });
    for (Tank t : kTanks)
        TIDTxt(t).setText(TidText(d.*TidField(t)));
    ShowTanks();
    // The receiver checks and caption are hidden, but the checks still follow RECVON.
    Check4(OnOff::On).hide();
    Check4(OnOff::Off).hide();
    Label3(DiveLabel::Receiver).hide();
    Check4(OnOff::On).SetValue(d.RECVON ? 1 : 0);
    Check4(OnOff::Off).SetValue(d.RECVON ? 0 : 1);
    ShowDiveStatus();
    ShowText(Text3(DiveText::Model), [&] { return GetModelName(d.MODELID); });
    // gv.ModelName is taken from the box, so it holds whatever GetModelName returned for MODELID.
    gv.ModelName = Text3(DiveText::Model).text();
    Text3(DiveText::SerialNo).setText(PositiveText(d.MODELSERNO));
    MemoTxt().SetText(d.MEMO);
    RunLogged(kvlUi(), "reading the sample rate", [&] {
        // The last argument is true only when DATATYPE is 0.
        gv.CurrentDive.SnapshotText = DiveSampleRateText(static_cast<int>(d.SNAPSHOT), d.MODELID, d.DATATYPE == 0);
    });
}

void DiveFrm::ShowTime()
{
    const DiveDataRec& d = gv.CurrentDive;
    // gv.UnitTime 1 selects 12-hour display. Any other value shows the stored 24-hour time.
    const bool twelve = gv.UnitTime == 1;
    AMPM_Opt(DiveAmPm::TimeIn).setVisible(twelve);
    AMPM_Opt(DiveAmPm::TimeOut).setVisible(twelve);
    // With no stored time, both time in and time out are left empty.
    if (d.DIVETIME.isEmpty()) {
        Masked1(DiveMasked::TimeIn).SetText(QString());
        Text3(DiveText::TimeOut).clear();
        return;
    }
    PutBackDiveTime();
    ShowText(Text3(DiveText::TimeOut), [&] {
        // Time out is time in plus the elapsed minutes, with a null BTIME counted as 0. In 12-hour
        // mode the text is split into its first five characters for the box and its last two for
        // the AM/PM list.
        QString out = AddMinutesToTime(d.DIVETIME, d.BTIME.IsNull() ? db::Value(0) : d.BTIME);
        if (twelve) {
            out = TimeTo12Hour(out);
            AMPM_Opt(DiveAmPm::TimeOut).SetText(out.right(2));
        }
        return out.left(5);
    });
}

void DiveFrm::PutBackDiveTime()
{
    const QString& stored = gv.CurrentDive.DIVETIME;
    // In 24-hour mode the stored time goes into the mask unchanged.
    if (gv.UnitTime != 1) {
        Masked1(DiveMasked::TimeIn).SetText(stored);
        return;
    }
    const QString twelve = TimeTo12Hour(stored);
    Masked1(DiveMasked::TimeIn).SetText(twelve.left(5));
    AMPM_Opt(DiveAmPm::TimeIn).SetText(twelve.right(2));
}

void DiveFrm::ShowDepths()
{
    const DiveDataRec& d = gv.CurrentDive;
    Units_Opt(DiveUnit::MaxDepth).SetListIndex(gv.UnitDepth);
    Units_Opt(DiveUnit::AveDepth).SetListIndex(gv.UnitDepth);
    // With no maximum depth, the average depth is not shown either.
    if (d.MDEPTH.IsNull()) {
        Text3(DiveText::MaxDepth).clear();
        Text3(DiveText::AveDepth).clear();
        return;
    }
    const double depth = d.MDEPTH.ToDouble();
    const bool metric = gv.UnitDepth == 0;
    // The raw stored depth is compared with 400 in metric and 330 in imperial. At or above that
    // value, both depth boxes show "---". For example, 400 in metric shows "---", while 399.9 goes
    // through DepthText.
    if (depth >= (metric ? 400 : 330)) {
        Text3(DiveText::MaxDepth).setText(QStringLiteral("---"));
        Text3(DiveText::AveDepth).setText(QStringLiteral("---"));
        return;
    }
    Text3(DiveText::MaxDepth).setText(DepthText(d.MDEPTH));
    Text3(DiveText::AveDepth).setText(AverageDepthText(d.AVGDEPTH));
}

void DiveFrm::ShowTanks()
{
    const std::array<bool, 3> on = TanksShownOn(gv.CurrentDive);
    for (Tank t : kTanks) {
        TankCheck(t, OnOff::On).SetValue(on[Slot(t)] ? 1 : 0);
        TankCheck(t, OnOff::Off).SetValue(on[Slot(t)] ? 0 : 1);
    }
    // Only the boxes inside each frame change state. The frames themselves stay enabled.
    EnableTanks(on);
}

void DiveFrm::ShowDiveStatus()
{
    const DiveDataRec& d = gv.CurrentDive;
    Gauge_Check().SetValue(d.GAUGEDIVE ? 1 : 0);
    Deco_Check().SetValue(d.DECOMDIVE == 1 ? 1 : 0);
    // A dive with a violation is not shown as one without decompression.
    NoDeco_Check().SetValue(d.DECOMDIVE != 1 && d.VIOLATION == 0 ? 1 : 0);
    // Any non-zero VIOLATION checks Violation.
    Viol_Check().SetValue(d.VIOLATION != 0 ? 1 : 0);
}

// ---------------------------------------------------------------- tanks

void DiveFrm::EnableTanks(const std::array<bool, 3>& on)
{
    for (Tank t : kTanks) {
        const TankControls& c = TankOf(t);
        for (QWidget* box : {static_cast<QWidget*>(&TIDTxt(t)), static_cast<QWidget*>(&Combo1(c.gas)),
                             static_cast<QWidget*>(&Text3(c.cylinder)), static_cast<QWidget*>(&Text3(c.start)),
                             static_cast<QWidget*>(&Text3(c.end))})
            box->setEnabled(on[Slot(t)]);
    }
}

void DiveFrm::EnDis_ableTankInfo()
{
    DiveDataRec& d = gv.CurrentDive;
    // Tank flags are read from the ON checks and then chained. For example, tank 1 OFF with tanks
    // 2 and 3 ON turns all three off. Tanks 2 and 3 then get their checks reset to OFF, while tank
    // 1's check stays as the user left it.
    d.TANK1ON = Check1(OnOff::On).Value() == 1;
    d.TANK2ON = Check2(OnOff::On).Value() == 1;
    d.TANK3ON = Check3(OnOff::On).Value() == 1;
    if (!d.TANK1ON)
        d.TANK2ON = false;
    if (!d.TANK2ON)
        d.TANK3ON = false;
    const std::array<bool, 3> on{d.TANK1ON, d.TANK2ON, d.TANK3ON};
    for (Tank t : {Tank::Two, Tank::Three}) {
        if (!on[Slot(t)]) {
            TankCheck(t, OnOff::On).SetValue(0);
            TankCheck(t, OnOff::Off).SetValue(1);
        }
    }
    // Uses the chained flags, so a tank that was just forced off no longer counts toward the
    // pressure used.
    ShowPressureUsedOfBoxes(on, true);
    EnableTanks(on);
}

// ---------------------------------------------------------------- gas and ascent rate

void DiveFrm::DIVE_InitBreathingGas()
{
    for (DiveList i : kGasLists) {
        Combo1(i).clear();
        Combo1(i).addItems(GasList());
        // An index of -1 leaves the list with no selection until ShowFields picks the dive's gas.
        Combo1(i).SetListIndex(-1);
    }
}

void DiveFrm::DIVE_InitVARI()
{
    Combo1(DiveList::AscentRate).clear();
    // The band entries depend on gv.UnitDepth, so the list is rebuilt when units change.
    // Rebuilding drops the selection, which ShowFields sets again afterwards.
    Combo1(DiveList::AscentRate).addItems(VariList(gv.UnitDepth));
    Combo1(DiveList::AscentRate).SetListIndex(-1);
}

} // namespace kvl
