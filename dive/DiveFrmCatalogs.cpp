// The dive record's location and dive-site lists and the settings stored with the dive.
#include "dive/DiveFrm.h"

#include "dive/DiveFrmShared.h"
#include "dive/core/DiveSettings.h"
#include "dive/core/DiveValidators.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Logging.h"
#include "platform/runtime/Runtime.h"
#include "platform/widgets/Captions.h"
#include "shell/core/LogCheck.h"
#include "shell/core/Lookups.h"
#include "shell/core/StateCodes.h"
#include "shell/core/Units.h"

namespace kvl {

using namespace divefrm;

namespace {

// Names in a proportional font: the widest is among the longest few.
constexpr int kNamesSizingTheList = 20;

} // namespace

// ---------------------------------------------------------------- location and dive site

void DiveFrm::DIVE_InitLocation() { InitCatalog(LocationSide()); }
// The dive-site list and its current name go through the same catalog routines as the location
// list; only the side passed differs.
void DiveFrm::DIVE_InitDiveSite() { InitCatalog(DiveSiteSide()); }
void DiveFrm::Init_LocationInfo() { InitCatalogInfo(LocationSide()); }
void DiveFrm::Init_SiteInfo() { InitCatalogInfo(DiveSiteSide()); }

// Each rebuild starts from an empty box. Without an open log it stays that way, with no rows and
// no current name.
void DiveFrm::InitCatalog(const CatalogSide& side)
{
    DataCombo& combo = ComboOf(side);
    combo.RemoveAll();
    combo.SetText(QString());
    if (!gv.DB)
        return;
    // A catalog of thousands of names is read when the diver goes to its list; the
    // longest names size the box meanwhile.
    QStringList longest;
    RunLogged(kvlUi(), "sizing the catalog", [&] { longest = LongestCatalogNames(side, kNamesSizingTheList); });
    // The row source runs only when the list is needed. Each row is the entry's id, a tab, then
    // its name. A failed read is logged and leaves the list empty.
    combo.SetRowSource(
        [&side] {
            QStringList rows;
            RunLogged(kvlUi(), "listing the catalog", [&] {
                for (const CatalogEntry& entry : CatalogEntries(side))
                    rows << QString::number(entry.id) + QLatin1Char('\t') + entry.name;
            });
            return rows;
        },
        longest);
    // The dive's own entry is put back once the list has been reset.
    InitCatalogInfo(side);
}

void DiveFrm::InitCatalogInfo(const CatalogSide& side)
{
    // The side's member pointer picks the dive's location id or dive-site id.
    const db::Value& id = gv.CurrentDive.*side.member;
    // A null, zero or negative id means the dive has no entry, so the box keeps the empty text
    // InitCatalog left.
    if (id.IsNull() || id.ToLong() <= 0)
        return;
    QString name;
    RunLogged(kvlUi(), "reading the catalog name", [&] { name = CatalogName(side, id.ToLong()); });
    DataCombo& combo = ComboOf(side);
    if (name.isEmpty())
        combo.SetText(QString());   // the dive names an entry that is no longer listed
    else
        combo.SetCurrent(side.idColumn, QString::number(id.ToLong()), name);
}

RowId DiveFrm::ListedId(const CatalogSide& side) const
{
    // The text of the id column is converted to a number and rounded to a whole id.
    return RoundHalfEven(Val(ComboOf(side).Column(side.idColumn)));
}

void DiveFrm::Catalog_Enter(const CatalogSide& side)
{
    // The side is known by its address, so only the object LocationSide() returns counts as the
    // location list. Any other side is taken as the dive-site list.
    const bool location = &side == &LocationSide();
    // The popup's item handler reads this to know which list it serves.
    AddDelTarget = location ? QStringLiteral("1") : QStringLiteral("2");
    DataCombo& combo = ComboOf(side);
    // The popup sits at the combo's top-right corner, mapped into the form's coordinates.
    const QPoint at = combo.mapTo(this, QPoint(combo.width(), 0));
    addDel_->move(at);
    addDel_->Serve(combo, NameOfCaption(Label3(location ? DiveLabel::Location : DiveLabel::DiveSite).text()));
    addDel_->show();
    addDel_->raise();
}

void DiveFrm::Catalog_RowChange(const CatalogSide& side)
{
    // Moving through the rows only sets the dive's id in memory. The link in the log is written on
    // Select or on a save.
    gv.CurrentDive.*side.member = db::Value(ListedId(side));
    addDel_->hide();
}

void DiveFrm::Catalog_Select(const CatalogSide& side)
{
    const RowId id = ListedId(side);
    gv.CurrentDive.*side.member = db::Value(id);
    // An id of zero or less is kept in the record, but no link is written for it.
    if (id <= 0)
        return;
    try {
        LinkDiveToCatalogEntry(side, loadedDiveId_, id);
    } catch (const db::DbError&) {
        // When the write fails, the in-memory id stays as selected.
        ShowWriteFailure(side.updateError);
    }
}

void DiveFrm::Dive_AddDel_Popup_ItemClick(const QString& key)
{
    // Any other target, for instance a click before either list was entered, is ignored.
    if (AddDelTarget != QLatin1String("1") && AddDelTarget != QLatin1String("2"))
        return;
    const CatalogSide& side = AddDelTarget == QLatin1String("1") ? LocationSide() : DiveSiteSide();
    if (key == QLatin1String("Add"))
        AddCatalogName(side);
    else if (key == QLatin1String("Delete"))
        DeleteCatalogName(side);
}

void DiveFrm::AddCatalogName(const CatalogSide& side)
{
    const QString answer = InputBox(side.addPrompt, side.addTitle, QString());
    // The length check comes before the empty check. A 51-character name is warned about, while an
    // empty answer returns quietly.
    if (answer.size() > 50) {
        FieldWarning(side.tooLong);
        return;
    }
    if (answer.isEmpty())
        return;
    RowId id = 0;
    try {
        id = FindCatalogName(side, answer);
        // A found id of 0 means no such name exists yet. The name is then added and the list
        // rebuilt so it appears there.
        if (id == 0) {
            id = kvl::AddCatalogName(side, answer);
            InitCatalog(side);
        } else {
            MsgBox(side.exists, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Warning"));
        }
    } catch (const db::DbError&) {
        ShowWriteFailure(side.updateError);
        return;
    }
    // Whether the name was just added or already existed, its id becomes the dive's.
    gv.CurrentDive.*side.member = db::Value(id);
    InitCatalogInfo(side);   // the row found by id, also for a name typed in another letter case
    // A failed link here is only logged, unlike in Catalog_Select, where it is shown to the user.
    RunLogged(kvlDb(), "linking the dive to the catalog entry",
              [&] { LinkDiveToCatalogEntry(side, loadedDiveId_, id); });
}

void DiveFrm::DeleteCatalogName(const CatalogSide& side)
{
    DataCombo& combo = ComboOf(side);
    // The id is read before the delete, since InitCatalog afterwards empties the combo.
    const RowId id = ListedId(side);
    const QString name = combo.Text();
    if (name.isEmpty())
        return;
    if (MsgBox(side.deleteQuestion + name + QStringLiteral("'?"), MsgButtons::YesNo, MsgIcon::Critical,
               side.deleteTitle) != MsgAnswer::Yes)
        return;
    try {
        DeleteCatalogEntry(side, id);
    } catch (const db::DbError&) {
        ShowWriteFailure(side.deleteError);
        return;
    }
    db::Value& own = gv.CurrentDive.*side.member;
    // Only the dive's own reference to the deleted entry, or a null one, is reset to 0; any other
    // id is kept.
    if (own.IsNull() || own.ToLong() == id)
        own = db::Value(0);
    InitCatalog(side);
}

// ---------------------------------------------------------------- settings stored with the dive

void DiveFrm::LoadSettings(RowId id)
{
    PropertyGrid& grid = Properties();
    // The grid is emptied first, so a failure shows none of the previous dive's rows.
    grid.RemoveAll();
    // The message names the dive and the cause beneath it.
    const auto failed = [](const QString& cause) {
        MsgBox(QStringLiteral("Error loading settings.\nDive #%1 %2").arg(gv.CurrentDive.LIFETIMEDIVENO.ToString(), cause),
               MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Error"));
    };
    try {
        // The recordset is kept in gv, where Update_Settings later writes to the same row.
        gv.rsDiveDCSettings = gv.DB->OpenRecordset(
            QStringLiteral("Select * from DIVE_DC_SETTINGS where DIVEID = ? ;"), {db::Value(id)});
        const db::Recordset& rs = *gv.rsDiveDCSettings;
        // With no settings row, the grid is hidden and the units are left as they were, because
        // the return comes before ApplySettingsUnits.
        if (rs.EOF()) {
            grid.hide();
            // A damaged index can hide the row.
            const QString damaged = DamagedLogRefusal();
            failed(damaged.isEmpty() ? QStringLiteral("has no settings row; it is shown without its settings.")
                                     : QStringLiteral("is shown without its settings.\n") + damaged);
            return;
        }
        grid.show();
        // Group rows are expanded at once. Other rows get a tab after their caption.
        const auto addRow = [&grid](const QString& key, const QString& caption, int kind) {
            grid.Add(key, kind == PropertyGrid::Group ? caption : caption + QLatin1Char('\t'), kind);
            if (kind == PropertyGrid::Group)
                grid.Expand(key);
        };
        // A dive with a nonzero DATATYPE shows the downloaded settings as read-only text, and a
        // row with no column is a group heading. Otherwise only the two choices, Units and Time,
        // are offered.
        if (gv.CurrentDive.DATATYPE != 0) {
            for (const SettingsGridRow& gridRow : DownloadedSettingsRows()) {
                addRow(gridRow.key, gridRow.caption, gridRow.column.isEmpty() ? PropertyGrid::Group : PropertyGrid::Value);
                if (!gridRow.column.isEmpty())
                    grid.SetValueText(gridRow.key, SettingsValueText(gridRow, rs));
            }
        } else {
            const db::Value units = EffectiveUnits(rs.Field(QStringLiteral("UNITS")));
            addRow(QStringLiteral("Group1"), QStringLiteral("Utilities Settings"), PropertyGrid::Group);
            addRow(QStringLiteral("Units"), QStringLiteral("Units of Measure"), PropertyGrid::Choice);
            for (const QString& choice : {QStringLiteral("Imperial"), QStringLiteral("Metric")})
                grid.AddChoice(QStringLiteral("Units"), 0, choice, choice);
            grid.SetValueText(QStringLiteral("Units"), DCSettingsText(QStringLiteral("UNITS"), units, units));
            addRow(QStringLiteral("Time"), QStringLiteral("Time Format"), PropertyGrid::Choice);
            for (const QString& choice : {QStringLiteral("12"), QStringLiteral("24")})
                grid.AddChoice(QStringLiteral("Time"), 0, choice, choice);
            grid.SetValueText(QStringLiteral("Time"),
                              DCSettingsText(QStringLiteral("HOUR"), EffectiveHour(rs.Field(QStringLiteral("HOUR"))), units));
        }
        // The stored units and hour are applied in both branches.
        ApplySettingsUnits(rs.Field(QStringLiteral("UNITS")), rs.Field(QStringLiteral("HOUR")));
    } catch (const std::exception& e) {
        grid.hide();
        failed(QStringLiteral("is shown without its settings.\n") + ReadFailureText(e));
    }
}

void DiveFrm::Update_Settings()
{
    // With no recordset, or no settings row, nothing is written.
    if (!gv.rsDiveDCSettings || gv.rsDiveDCSettings->EOF())
        return;
    db::Recordset& rs = *gv.rsDiveDCSettings;
    rs.Edit();
    // The columns take InvertBit of the gv flags rather than the flags themselves.
    rs.SetField(QStringLiteral("UNITS"), static_cast<int>(InvertBit(gv.UnitSystem)));
    rs.SetField(QStringLiteral("HOUR"), static_cast<int>(InvertBit(gv.UnitTime)));
    rs.Update();
}

void DiveFrm::Properties_ItemValueChange(const QString& key)
{
    const QString value = Properties().ValueText(key);
    // Only the Units and Time keys point at a flag; for any other key flag stays null and the
    // change is ignored.
    quint8* flag = nullptr;
    quint8 wanted = 0;
    if (key == QLatin1String("Units")) {
        flag = &gv.UnitSystem;
        // "Imperial" gives 1 and anything else 0; in the same way "12" gives 1 for the time flag.
        wanted = value == QLatin1String("Imperial") ? 1 : 0;
    } else if (key == QLatin1String("Time")) {
        flag = &gv.UnitTime;
        wanted = value == QLatin1String("12") ? 1 : 0;
    }
    // Choosing the value already in force changes nothing.
    if (!flag || *flag == wanted)
        return;
    // The dive is shown again in the new units: edits typed in the old ones are saved
    // first. A new dive stays new, so leaving it still asks whether to keep it.
    if (MayHoldEdits()) {
        // Runs for its reading of the boxes into the record, so the save below writes what is
        // typed.
        Dive_IsAnyChange();
        const bool isNew = gv.IsNewDive;
        const bool written = DIVE_Update_DiveData();   // false for a refused value too
        gv.IsNewDive = isNew;
        if (!written) {
            // The save failed, so the flag is left unchanged and the grid is reloaded to show the
            // old value again.
            LoadSettings(loadedDiveId_);
            return;
        }
    }
    *flag = wanted;
    // Order matters: the flag is set, the derived unit flags are updated, the row is stored, and
    // then the dive is shown again in the new units.
    UpdateUnitFlags();
    Update_Settings();
    DIVE_InitDiveInfo();
}

} // namespace kvl
