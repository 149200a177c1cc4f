/*
 * Writes a dive record's edited columns back to its DIVEDATA row and tells whether there are edits
 * to write. Both functions walk the same DiveColumns() table with the same WritesDiveColumn and
 * SameDiveColumn tests, so they agree on which columns count.
 */
#include "dive/core/DiveSave.h"

#include "shell/core/DiveColumns.h"

namespace kvl {

bool WriteDiveRecord(RowId diveId, const DiveDataRec& dive, const DiveDataRec* loaded)
{
    auto row = gv.DB->OpenRecordset(QStringLiteral("Select * from DIVEDATA where DIVEID = ? ;"), {db::Value(diveId)});
    // With no row for the id, nothing is written and false is returned to the caller.
    if (row->EOF())
        return false;
    row->Edit();
    for (const DiveColumn& column : DiveColumns())
        if (WritesDiveColumn(column, dive) && (!loaded || !SameDiveColumn(column, dive, *loaded)))
            row->SetField(column.column, SavedDiveValue(column, dive));
    row->Update();
    return true;
}

bool DiveRecordDiffers(const DiveDataRec& dive, const DiveDataRec& loaded)
{
    for (const DiveColumn& column : DiveColumns())
        if (column.save != DiveColumnSave::AsTemp && WritesDiveColumn(column, dive) &&
            !SameDiveColumn(column, dive, loaded))
            return true;
    return false;
}

} // namespace kvl
