/*
 * Links each DIVEDATA column to a DiveDataRec member through a variant of member pointers, and
 * says whether and how that member is written back. Loading visits the member's type to convert
 * the stored value. Saving decides which columns to write and turns members back into db::Value.
 * Comparison builds the saved value for both records, or for a stored value against a record, and
 * judges them with rules that depend on the column's type. BTIME is listed twice, so one stored
 * value loads two members, but only the first entry is saved.
 */
#include "shell/core/DiveColumns.h"

#include "platform/runtime/Runtime.h"

#include <cmath>
#include <type_traits>

namespace kvl {

namespace {

using D = DiveDataRec;
using S = DiveColumnSave;

// Save kinds: Yes is always written; WhenHandEntered is written only when DATATYPE is 0; AsTemp is
// written with TEMP's value; No is only loaded. Loaders walk the columns in this order.
const DiveColumn kDiveColumns[] = {
    {"LIFETIMEDIVENO", &D::LIFETIMEDIVENO, S::Yes},
    {"DIVEDATE", &D::DIVEDATE, S::Yes},
    {"DIVENO", &D::DIVENO, S::Yes},
    {"DIVETIME", &D::DIVETIME, S::Yes},
    {"BTIME", &D::BTIME, S::Yes},
    {"STIME", &D::STIME, S::Yes},
    {"MDEPTH", &D::MDEPTH, S::Yes},
    {"AVGDEPTH", &D::AVGDEPTH, S::Yes},
    {"FO2", &D::FO2, S::Yes},
    {"CYLINDERSIZE", &D::CYLINDERSIZE, S::Yes},
    {"CYLINDERSIZE2", &D::CYLINDERSIZE2, S::Yes},
    {"CYLINDERSIZE3", &D::CYLINDERSIZE3, S::Yes},
    {"SPSI", &D::SPSI, S::Yes},
    {"FO2GAS2", &D::FO2GAS2, S::Yes},
    {"FO2GAS3", &D::FO2GAS3, S::Yes},
    {"EPSI", &D::EPSI, S::Yes},
    {"SPSI2", &D::SPSI2, S::Yes},
    {"EPSI2", &D::EPSI2, S::Yes},
    {"SPSI3", &D::SPSI3, S::Yes},
    {"EPSI3", &D::EPSI3, S::Yes},
    {"AIRCONSUMP", &D::AIRCONSUMP, S::Yes},
    {"VARI", &D::VARI, S::Yes},
    {"DATATYPE", &D::DATATYPE, S::Yes},
    {"VIOLATION", &D::VIOLATION, S::Yes},
    {"DECOMDIVE", &D::DECOMDIVE, S::Yes},
    {"MEMO", &D::MEMO, S::Yes},
    {"LOCID", &D::LOCID, S::Yes},
    {"SITEID", &D::SITEID, S::Yes},
    {"TID1", &D::TID1, S::Yes},
    {"TID2", &D::TID2, S::Yes},
    {"TID3", &D::TID3, S::Yes},
    {"TANK1ON", &D::TANK1ON, S::Yes},
    {"TANK2ON", &D::TANK2ON, S::Yes},
    {"TANK3ON", &D::TANK3ON, S::Yes},
    {"RECVON", &D::RECVON, S::Yes},
    {"MODELID", &D::MODELID, S::WhenHandEntered},
    {"MODELSERNO", &D::MODELSERNO, S::WhenHandEntered},
    {"TEMP", &D::TEMP, S::Yes},
    {"MINIMUM", &D::MINIMUM, S::AsTemp},
    {"GAUGEDIVE", &D::GAUGEDIVE, S::Yes},
    // Loaded only.
    {"BTIME", &D::BTimeNum, S::No},
    {"SNAPSHOT", &D::SNAPSHOT, S::No},
    {"VISIBILITY", &D::VISIBILITY, S::No},
    {"ALTITUDE", &D::ALTITUDE, S::No},
    {"AIR", &D::AIR, S::No},
    {"SURFACE", &D::SURFACE, S::No},
    {"SURGE_FT", &D::SURGE_FT, S::No},
    {"SURF_FT", &D::SURF_FT, S::No},
    {"TIDE_FT", &D::TIDE_FT, S::No},
    {"SWELL_FT", &D::SWELL_FT, S::No},
    {"CURRENT_FT", &D::CURRENT_FT, S::No},
    {"CURRENT", &D::CURRENT, S::No},
    {"SURF", &D::SURF, S::No},
    {"SURGE", &D::SURGE, S::No},
    {"TIDE", &D::TIDE, S::No},
    {"SWELL", &D::SWELL, S::No},
    {"GEAR", &D::GEAR, S::No},
    {"RESORT", &D::RESORT, S::No},
    {"GPS", &D::GPS, S::No},
    {"DIVEBOAT", &D::DIVEBOAT, S::No},
    {"OPERATOR", &D::OPERATOR, S::No},
    {"HIGHLIGHTS", &D::HIGHLIGHTS, S::No},
    {"DIRECTIONS", &D::DIRECTIONS, S::No},
};

// ReadLong rounds first, so 254.6 reads as 255; anything outside 0..255, such as 300 or -1, reads
// as 0.
quint8 ToByte(const db::Value& v)
{
    const qint32 n = ReadLong(v);
    return n >= 0 && n <= 255 ? quint8(n) : 0;
}

// A stored value read as a member of each kind.
struct ColumnReader {
    // A reference, so a reader must not outlive the value it wraps. The overload is chosen by the
    // type of the argument, whose value is ignored.
    const db::Value& stored;
    db::Value operator()(db::Value) const { return stored; }
    // A Null value becomes an empty QString.
    QString operator()(QString) const { return stored.IsNull() ? QString() : stored.ToString(); }
    qint32 operator()(qint32) const { return ReadLong(stored); }
    quint8 operator()(quint8) const { return ToByte(stored); }
    bool operator()(bool) const { return stored.ToBool(); }
    float operator()(float) const { return CSng(stored.ToDouble()); }
};

db::Value AsValue(const db::Value& v) { return v; }
db::Value AsValue(const QString& v) { return v; }
db::Value AsValue(qint32 v) { return v; }
// The byte is widened to int, so it is stored as a number.
db::Value AsValue(quint8 v) { return static_cast<int>(v); }
db::Value AsValue(bool v) { return v; }
db::Value AsValue(float v) { return v; }

// Only integers and reals count, so the text "3" is compared with 3 as text.
bool IsNumeric(const db::Value& v) { return v.IsInteger() || v.IsReal(); }

} // namespace

// Rounds half to even, so 2.5 reads as 2 and 3.5 as 4. A magnitude of 2147483647.5 or more, such
// as 3e9, gives 0 instead of overflowing qint32.
qint32 ReadLong(const db::Value& stored)
{
    const double d = stored.ToDouble();
    return std::fabs(d) < 2147483647.5 ? qint32(RoundHalfEven(d)) : 0;
}

std::span<const DiveColumn> DiveColumns()
{
    return kDiveColumns;
}

// T is the member's own type, and T{} selects the matching ColumnReader overload; a quint8 member,
// for example, goes through ToByte.
void LoadDiveColumn(DiveDataRec& dive, const DiveColumn& column, const db::Value& stored)
{
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(dive.*member)>;
            dive.*member = ColumnReader{stored}(T{});
        },
        column.member);
}

bool WritesDiveColumn(const DiveColumn& column, const DiveDataRec& dive)
{
    switch (column.save) {
    case DiveColumnSave::No: return false;
    case DiveColumnSave::WhenHandEntered: return dive.DATATYPE == 0;
    case DiveColumnSave::Yes:
    case DiveColumnSave::AsTemp: return true;
    }
    // Reached only for a value outside the four named kinds.
    return false;
}

db::Value SavedDiveValue(const DiveColumn& column, const DiveDataRec& dive)
{
    // So the MINIMUM column is written with the record's TEMP, not with MINIMUM.
    if (column.save == DiveColumnSave::AsTemp)
        return dive.TEMP;
    return std::visit([&](auto member) { return AsValue(dive.*member); }, column.member);
}

bool SameDiveValue(const DiveColumn& column, const db::Value& stored, const db::Value& record)
{
    // Bool columns are compared by ToBool before the Null check.
    if (std::holds_alternative<bool DiveDataRec::*>(column.member))
        return stored.ToBool() == record.ToBool();
    // A Null value equals only another Null.
    if (stored.IsNull() || record.IsNull())
        return stored.IsNull() && record.IsNull();
    // Example: a stored double 21.1 and a float member read back as 21.1f differ as doubles but
    // are equal once both are narrowed to float.
    if (IsNumeric(stored) && IsNumeric(record))   // single-precision members against the stored doubles
        return static_cast<float>(stored.ToDouble()) == static_cast<float>(record.ToDouble());
    return stored.ToString() == record.ToString();
}

bool SameDiveColumn(const DiveColumn& column, const DiveDataRec& a, const DiveDataRec& b)
{
    // Both sides pass through SavedDiveValue, so for MINIMUM the two TEMP values are compared.
    return SameDiveValue(column, SavedDiveValue(column, a), SavedDiveValue(column, b));
}

} // namespace kvl
