#include "shell/core/Units.h"

#include "shell/core/LogCheck.h"

#include <array>
#include <vector>

namespace kvl {

namespace {

struct FlagColumn {
    const char* column;
    quint8 Global_Vars::*flag;
};

// Each unit flag and the column of the units row that stores it.
constexpr std::array<FlagColumn, 7> flagColumns{{
    {"DEPTH", &Global_Vars::UnitDepth},
    {"PRESSURE", &Global_Vars::UnitPressure},
    {"WEIGHT", &Global_Vars::UnitWeight},
    {"TEMP", &Global_Vars::UnitTemp},
    {"TIME", &Global_Vars::UnitTime},
    {"DATE", &Global_Vars::UnitDate},
    {"CYLINDER", &Global_Vars::UnitCylinder},
}};

void OpenUnits()
{
    gv.SQLText = "Select * from UNITS_OF_MEASUREMENT ;";
    gv.rsUnits = LogDB().OpenRecordset(gv.SQLText);
}

} // namespace

// Starting up reads the flags the same way: a missing row or a Null column
// stands for the stored (imperial) form instead of stopping the start.
void InitUnitFlags()
{
    LoadUnits();
}

void LoadUnits()
{
    OpenUnits();
    for (const FlagColumn& f : flagColumns)
        gv.*f.flag = 1;
    if (gv.rsUnits->EOF())
        return;
    for (const FlagColumn& f : flagColumns) {
        const db::Value v = gv.rsUnits->Field(f.column);
        if (!v.IsNull() && !v.ToBool())
            gv.*f.flag = 0;
    }
}

void UpdateUnitFlags()
{
    for (quint8 Global_Vars::*flag : {&Global_Vars::UnitDepth, &Global_Vars::UnitPressure, &Global_Vars::UnitWeight,
                                      &Global_Vars::UnitTemp, &Global_Vars::UnitDate, &Global_Vars::UnitCylinder})
        gv.*flag = gv.UnitSystem;
    WriteUnitFlags();
}

namespace {

// The columns of the units row that hold another value than their flag: Null, or a
// Yes where the flag is 0, or a No where it is 1.
std::vector<const FlagColumn*> ColumnsOffTheirFlags()
{
    std::vector<const FlagColumn*> differing;
    if (!gv.rsUnits || gv.rsUnits->EOF())
        return differing;
    for (const FlagColumn& f : flagColumns) {
        const db::Value stored = gv.rsUnits->Field(f.column);
        if (stored.IsNull() || stored.ToBool() != (gv.*f.flag == 1))
            differing.push_back(&f);
    }
    return differing;
}

} // namespace

bool UnitFlagsDifferFromLog()
{
    return !ColumnsOffTheirFlags().empty();
}

void WriteUnitFlags()
{
    // Flags the row already holds are not written again: showing a dive or leaving the
    // diver's form then makes no write, and waits for nothing. The flags stay taken in
    // memory where the log takes no writes.
    const std::vector<const FlagColumn*> differing = ColumnsOffTheirFlags();
    if (differing.empty() || SkipUnaskedWrite())
        return;
    gv.rsUnits->Edit();
    for (const FlagColumn* f : differing)
        gv.rsUnits->SetField(f->column, db::Value(gv.*f->flag == 1));
    gv.rsUnits->Update();
}

} // namespace kvl
