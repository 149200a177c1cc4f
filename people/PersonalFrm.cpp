/*
 * Runs the diver's form. Form_Load marks the form active, builds the grid's rows, then loads the
 * diver's USERINFO row and the unit flags into the grid and the globals. shown_ and diverId_
 * record which row the grid came from, so StoreDiver and DiffersFromLog compare with and write
 * only that row, or add one when the log had none. SaveInfo writes the diver and the unit flags
 * separately and reports once.
 */
#include "people/PersonalFrm.h"

#include "forms/FormHost.h"
#include "people/PersonGrid.h"
#include "people/core/DiverUnits.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/PropertyGrid.h"
#include "shell/core/DiveRows.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "shell/core/Units.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kvl {

using namespace people;

// The vertical layout is created with the form as parent, so it becomes the form's layout, which
// makes the cast of layout() below hold. The grid gets stretch 1 and fills the height left under
// the header.
PersonalFrm::PersonalFrm()
    : ChildFormOf("Personal"), label1_(AddFormHeader(*new QVBoxLayout(this), "PERSONAL")), pinfo_(new PropertyGrid(this))
{
    pinfo_->setObjectName("PInfo");
    pinfo_->setAccessibleName("Personal record");
    static_cast<QVBoxLayout*>(layout())->addWidget(pinfo_, 1);
}

void PersonalFrm::Form_Load()
{
    gv.PersonKind = DiverType;
    gv.ActiveFormID = FormCode::Personal;
    gv.PrintFontName = font().family();
    SetToolBarItemVisible("Units", false);
    // The rows must exist before Personal_InitAll puts the diver's values into them.
    PInfo_Initial();
    Personal_InitAll();
}

void PersonalFrm::Form_Unload()
{
    gv.ActiveFormID = FormCode::None;
    DeselectSideBarItem("Personal");
}

void PersonalFrm::Personal_InitAll()
{
    gv.PersonKind = DiverType;
    Personal_InitInfo();
    // The diver is loaded before the units, so a units read failure cannot keep the diver's record
    // from showing.
    try {
        Personal_InitUnits();
    } catch (const db::DbError& e) {
        qCWarning(lcPeople) << "units not loaded:" << e.Message();   // the flags stay as they are
    }
}

void PersonalFrm::PInfo_Initial()
{
    PInfo_Build(*pinfo_, OwnPhoneCaption::Phone);
}

void PersonalFrm::Personal_InitInfo()
{
    // A log without a diver row names no one: the last log's name must not reach
    // this log's title and reports.
    gv.DiverName.clear();
    // A read failure leaves shown_ unchanged (Nothing on a first opening), so that grid is never
    // stored, and gv.DiverName stays cleared.
    try {
        gv.SQLText = "Select * from USERINFO where USERTYPE = 1 ;";
        const std::optional<StoredPerson> diver = ReadDiver(LogDB());
        if (diver) {
            PInfo_ShowRecord(*pinfo_, diver->record);
            gv.DiverName = diver->record.value("NAME");
            diverId_ = diver->id;
            shown_ = Shown::DiverRow;
        } else {
            shown_ = Shown::NoDiverRow;
        }
    } catch (const db::DbError& e) {
        qCWarning(lcPeople) << "diver not loaded:" << e.Message();
    }
    // Runs even after a failed read, so the title then shows the cleared name.
    FormHost().ShowDiverInTitle(gv.DiverName);
    gv.PersonChanged = false;
    gv.CurrentPersonID = 0;
}

bool PersonalFrm::SaveInfo()
{
    // With no log open there is nothing to write, and the save counts as done.
    if (!gv.DB)
        return true;
    bool saved = true;
    // Each write has its own try, so a refused diver write still lets the unit flags be written.
    // saved ends false if either write failed.
    try {
        StoreDiver();
    } catch (const db::DbError& e) {
        qCWarning(lcPeople) << "diver not saved:" << e.Message();
        saved = false;
    }
    try {
        WriteUnitFlags();
    } catch (const db::DbError& e) {
        qCWarning(lcPeople) << "units not saved:" << e.Message();
        saved = false;
    }
    // The flag is cleared only when both writes succeeded; after a failure it stays set.
    if (saved)
        gv.PersonChanged = false;
    else
        MsgBox(WithWriteRefusal("Could not save the diver's information."), MsgButtons::OK, MsgIcon::Critical,
               "Error");
    // The current dive is refreshed whether or not the save worked. A failure here is only logged
    // and does not change the result.
    try {
        ShowCurrentLTD();
    } catch (const db::DbError& e) {
        qCWarning(lcPeople) << "current dive not refreshed:" << e.Message();
    }
    return saved;
}

bool PersonalFrm::DiffersFromLog()
{
    if (!gv.DB)
        return false;
    try {
        if (UnitFlagsDifferFromLog())
            return true;
        switch (shown_) {
        case Shown::Nothing: return false;
        case Shown::NoDiverRow: return true;
        case Shown::DiverRow: {
            // A diver row that is gone since loading counts as differing, as does a grid whose
            // stored values the row does not hold.
            const std::optional<StoredPerson> stored = ReadPerson(LogDB(), diverId_);
            return !stored || !PersonHolds(stored->record, PInfo_StoreRecord(*pinfo_));
        }
        }
    } catch (const db::DbError& e) {
        qCWarning(lcPeople) << "diver not compared:" << e.Message();   // the save then tells what fails
    }
    return true;
}

// The grid goes into the row it was loaded from; a log that had no diver row gets one.
void PersonalFrm::StoreDiver()
{
    if (shown_ == Shown::Nothing)
        return;
    const PersonRecord record = PInfo_StoreRecord(*pinfo_);
    // WritePerson returns false when diverId_'s row no longer exists. The code then falls through
    // to insert a new diver row and remembers its id, so the next save updates that row.
    if (shown_ == Shown::DiverRow && WritePerson(LogDB(), diverId_, record))
        return;
    diverId_ = InsertPerson(LogDB(), DiverType, record);
    shown_ = Shown::DiverRow;
}

void PersonalFrm::Personal_InitUnits()
{
    gv.SQLText = "Select * from UNITS_OF_MEASUREMENT ;";
    // The recordset stays in gv.rsUnits after this returns.
    gv.rsUnits = LogDB().OpenRecordset(gv.SQLText);
    const std::optional<quint8> system = UnitSystemOfRow(*gv.rsUnits);
    // When no unit system can be read from the row, the flags and the tool bar keep their earlier
    // values.
    if (!system)
        return;
    gv.UnitSystem = *system;
    SetToolBarItemChecked(QStringLiteral("Imperial"), gv.UnitSystem == 1);
    for (quint8* flag : {&gv.UnitDepth, &gv.UnitPressure, &gv.UnitWeight, &gv.UnitTemp, &gv.UnitTime,
                         &gv.UnitDate, &gv.UnitCylinder})
        *flag = gv.UnitSystem;
}

} // namespace kvl
