#pragma once
// The id of a row of the log (DIVEID, USERID, LOCID, SITEID, a list's ID): SQLite
// numbers rows with 64 bits, and a log edited by hand or written by another tool
// may hold any of them.

#include <QtGlobal>

namespace kvl {

using RowId = qint64;

} // namespace kvl
