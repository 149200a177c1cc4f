#pragma once
// Writing the dive record back to its DIVEDATA row, found by its DIVEID, and
// telling whether the record was changed since it was loaded.

#include "shell/core/Global_Vars.h"

namespace kvl {

// Writes the columns the dive record edits (those DiveColumns() marks saved) from the
// record into the dive's row, the gases of the three tanks included: only those whose
// value differs from `loaded`, the record as it was loaded, so every other column keeps
// its stored value and type; every one when `loaded` is null (a dive just added, all it
// shows is kept). MODELID and MODELSERNO are written only for a dive entered by hand
// (DATATYPE 0); MINIMUM takes the value of TEMP when TEMP is written. Returns false when
// the dive has no row. Database failures throw db::DbError.
bool WriteDiveRecord(RowId diveId, const DiveDataRec& dive, const DiveDataRec* loaded);
// Whether any column WriteDiveRecord would write (MINIMUM aside) differs between the
// record and the record as loaded. Numbers compare as numbers, texts as texts, Null
// only equals Null.
bool DiveRecordDiffers(const DiveDataRec& dive, const DiveDataRec& loaded);

} // namespace kvl
