/*
 * Builds the SQL that reads and writes a dive's gear, the named sets in GEARS, the kind catalogs
 * and the accessory links, taking table and column names from the kind and weight tables. ReadGear
 * serves both the dive row and a set row through one column list, so StoredGear has the same shape
 * either way. SaveGear runs WriteDive and then WriteSet inside one transaction. Both gather their
 * SET clauses through Assignments, so only the columns marked in EditedControls are written, and
 * each skips its UPDATE when nothing is left. Weights pass through Pounds, which prefers typed
 * text over the stored pounds behind it.
 */
#include "site_gear/core/GearData.h"

#include "platform/runtime/Runtime.h"
#include "shell/core/Units.h"
#include "site_gear/core/Location.h"

namespace kvl::gear {

namespace {

// Indexed by GearKind. Entry 0 is the set itself, whose field GEAR is the dive's set column.
// Entries from kFirstItem on are the twelve items, each with its catalog table and the column that
// DIVEDATA and GEARS share.
const std::array<GearKindInfo, kGearKindCount> kKinds{{
    {"Gear", "Name:", "GEARS", "GEAR"},
    {"Regulator", "Regulator:", "REGULATORS", "REGULATOR"},
    {"Alt. Air Source", "Alt. Air Source:", "ALTAIRSOURCE", "AIRSOURCE"},
    {"BC", "BC:", "BCS", "BC"},
    {"Gauges", "Gauges:", "GAUGES", "GAUGES"},
    {"Suit", "Suit:", "SUITS", "SUIT"},
    {"Boots", "Boots:", "BOOTS", "BOOTS"},
    {"Gloves", "Gloves:", "GLOVES", "GLOVES"},
    {"Hood", "Hood:", "HOODS", "HOOD"},
    {"Mask", "Mask:", "MASKS", "MASK"},
    {"Snorkel", "Snorkel:", "SNORKELS", "SNORKEL"},
    {"Fins", "Fins:", "FINS", "FINS"},
    {"Cylinder", "Cylinder:", "CYLINDERS", "CYLINDER"},
}};

// Indexed by WeightBox. Each field names that weight's column in both DIVEDATA and GEARS.
const std::array<WeightInfo, kWeightCount> kWeights{{
    {"Weight Belt:", "BELTWEIGHT"},
    {"Intergrated Weight:", "INTWEIGHT"},
    {"Other Weight:", "OTHERWEIGHT"},
}};

// at() throws std::out_of_range for an index outside the table, so a bad kind or box never reads
// past the array.
QString Table(int kind) { return QString::fromLatin1(kKinds.at(kind).table); }
QString Field(int kind) { return QString::fromLatin1(kKinds.at(kind).field); }
QString WeightField(int box) { return QString::fromLatin1(kWeights.at(box).field); }

// "GEAR, REGULATOR, ..., BELTWEIGHT, INTWEIGHT, OTHERWEIGHT".
QString GearColumns(const QString& setColumn)
{
    // setColumn comes first, then the twelve item columns, then the three weights: sixteen columns
    // in all. Kind 0 is skipped because setColumn stands in for it.
    QStringList columns{setColumn};
    for (int kind = kFirstItem; kind < kGearKindCount; ++kind)
        columns << Field(kind);
    for (int box = 0; box < kWeightCount; ++box)
        columns << WeightField(box);
    return columns.join(QStringLiteral(", "));
}

// The gear columns of one row of DIVEDATA (setColumn GEAR) or GEARS (NAME).
std::optional<StoredGear> ReadGear(db::Database& db, const QString& setColumn, const QString& from,
                                   const db::Params& params)
{
    // `from` carries the table and its WHERE clause, and params binds that clause, so one query
    // shape reads either table.
    auto rows = db.OpenSnapshot("Select " + GearColumns(setColumn) + " from " + from, params);
    // When no row matches, the caller gets nullopt rather than a StoredGear full of Nulls.
    if (rows->EOF())
        return std::nullopt;
    StoredGear gear;
    gear.set = rows->Field(setColumn);
    for (int kind = kFirstItem; kind < kGearKindCount; ++kind)
        gear.items[kind] = rows->Field(Field(kind));
    for (int box = 0; box < kWeightCount; ++box)
        gear.weights[box] = rows->Field(WeightField(box));
    // Mirrors the set name into items[0], so a caller indexing by kind finds the set under kGear
    // as well.
    gear.items[kGear] = gear.set;
    return gear;
}

bool IsNone(const QString& choice)
{
    // An empty choice counts as no choice, just like NONE written in any case.
    return choice.isEmpty() || choice.compare(kNone, Qt::CaseInsensitive) == 0;
}

// SET clauses and their values, one per column.
struct Assignments {
    // Kept in step with values: the n-th clause's ? binds the n-th value, and the caller appends
    // the WHERE key last.
    QStringList clauses;
    db::Params values;
    void Add(const QString& column, const db::Value& value)
    {
        clauses << column + QStringLiteral(" = ?");
        values.push_back(value);
    }
};

// The pounds a weight box stands for: what the user typed, else the stored value it shows.
db::Value Pounds(const GearScreen& screen, const EditedControls& edited, int box)
{
    // A typed box is converted from its text in the user's unit. Otherwise the exact pounds loaded
    // with the box are reused, so rounding in the shown text never changes the stored weight.
    if (edited.Has(GearControl::Text1, box))
        return WeightFromText(screen.weights[box]);
    return screen.pounds[box];
}

void WriteDive(db::Database& db, RowId diveId, const GearScreen& screen, const EditedControls& edited)
{
    Assignments dive;
    // Kinds start at 0 here, so a changed set list also writes the dive's GEAR column. A list left
    // empty is written as NONE.
    for (int kind = 0; kind < kGearKindCount; ++kind)
        if (edited.Has(GearControl::Combo1, kind))
            dive.Add(Field(kind), screen.choices[kind].isEmpty() ? kNone : screen.choices[kind]);
    for (int box = 0; box < kWeightCount; ++box)
        if (edited.Has(GearControl::Text1, box) || edited.Has(GearControl::SetWeight, box))
            dive.Add(WeightField(box), Pounds(screen, edited, box));
    // Nothing was changed, so no UPDATE is issued.
    if (dive.clauses.isEmpty())
        return;
    dive.values.push_back(diveId);
    db.Execute("UPDATE DIVEDATA SET " + dive.clauses.join(QStringLiteral(", ")) + " where DIVEID = ? ;", dive.values);
}

void WriteSet(db::Database& db, const GearScreen& screen, const EditedControls& edited, bool newSet)
{
    const QString& set = screen.choices[kGear];
    // Only an existing GEARS row is updated. An empty set, a set named exactly NONE, or a name
    // with no row returns without writing.
    if (set.isEmpty() || set == kNone)
        return;
    // The first matching rowid pins the UPDATE to a single row.
    const db::Value row = db.Scalar(QStringLiteral("Select rowid from GEARS where NAME = ? LIMIT 1 ;"), {set});
    if (row.IsNull())
        return;
    Assignments gear;
    for (int kind = kFirstItem; kind < kGearKindCount; ++kind)
        if ((newSet || edited.Has(GearControl::Combo1, kind)) && !IsNone(screen.choices[kind]))
            gear.Add(Field(kind), screen.choices[kind]);
    for (int box = 0; box < kWeightCount; ++box) {
        const db::Value pounds = Pounds(screen, edited, box);
        // Weights of 0 or less are left out. Example: a new set in pounds with belt text 12 typed
        // and the other two boxes typed empty (each reads as 0) writes only BELTWEIGHT = 12.
        if ((newSet || edited.Has(GearControl::Text1, box)) && pounds.ToDouble() > 0)
            gear.Add(WeightField(box), pounds);
    }
    if (gear.clauses.isEmpty())
        return;
    gear.values.push_back(row);
    db.Execute("UPDATE GEARS SET " + gear.clauses.join(QStringLiteral(", ")) + " where rowid = ? ;", gear.values);
}

} // namespace

const std::array<GearKindInfo, kGearKindCount>& GearKinds() { return kKinds; }
const std::array<WeightInfo, kWeightCount>& GearWeights() { return kWeights; }

QStringList CatalogEntries(db::Database& db, int kind)
{
    // Names that differ only in case are listed apart, as they are stored.
    auto rows = db.OpenSnapshot("Select NAME from (Select DISTINCT NAME COLLATE BINARY as NAME from " + Table(kind) +
                                ") ORDER BY NAME COLLATE NOCASE ASC, NAME ASC ;");
    QStringList entries;
    // An empty catalog gives an empty list, without even the NONE entry.
    if (rows->EOF())
        return entries;
    // NONE leads a non-empty list. A stored row named exactly NONE is not repeated, but a
    // differently cased row such as None is kept.
    entries << kNone;
    for (; !rows->EOF(); rows->MoveNext()) {
        const db::Value name = rows->Field(QStringLiteral("NAME"));
        if (!name.IsNull() && !name.ToString().isEmpty() && name.ToString() != kNone)
            entries << name.ToString();
    }
    return entries;
}

bool HasSet(const db::Value& gear)
{
    return !gear.IsNull() && !IsNone(gear.ToString());
}

bool SetExists(db::Database& db, const QString& name)
{
    return !db.Scalar(QStringLiteral("Select 1 from GEARS where NAME = ? LIMIT 1 ;"), {name}).IsNull();
}

std::optional<StoredGear> ReadDiveGear(db::Database& db, RowId diveId)
{
    return ReadGear(db, QStringLiteral("GEAR"), QStringLiteral("DIVEDATA where DIVEID = ? ;"), {diveId});
}

std::optional<StoredGear> ReadSet(db::Database& db, const QString& name)
{
    return ReadGear(db, QStringLiteral("NAME"), QStringLiteral("GEARS where NAME = ? LIMIT 1 ;"), {name});
}

db::Value StoredSetName(db::Database& db, RowId diveId)
{
    return db.Scalar(QStringLiteral("Select GEAR from DIVEDATA where DIVEID = ? ;"), {diveId});
}

bool SetNeedsLoading(const db::Value& storedGear, const QString& chosen)
{
    // Only the chosen name is upper-cased. Stored REEF with choice reef needs no load, but stored
    // Reef with choice Reef does, because Reef differs from REEF.
    return !storedGear.IsNull() && !chosen.isEmpty() && storedGear.ToString() != chosen.toUpper();
}

QString DiveWeightText(const db::Value& pounds)
{
    return pounds.IsNull() ? QString() : Format(WeightToDisplay(pounds), "###0.0");
}

QString SetWeightText(const db::Value& pounds)
{
    return pounds.IsNull() ? QString() : SingleToText(WeightToDisplay(pounds));
}

double WeightFromText(const QString& text)
{
    const double shown = Val(text);
    // Only unit flag 1 takes the text as pounds. Any other flag treats it as kilograms and passes
    // the converted value through SingleValue to drop the float's trailing digits.
    return gv.UnitWeight == 1 ? shown : site::SingleValue(KgToLb(shown)).ToDouble();
}

void WriteDiveItem(db::Database& db, RowId diveId, int kind, const QString& choice)
{
    db.Execute("UPDATE DIVEDATA SET " + Field(kind) + " = ? where DIVEID = ? ;",
               {choice.isEmpty() ? kNone : choice, diveId});
}

void SaveGear(db::Database& db, RowId diveId, const GearScreen& screen, const EditedControls& edited, bool newSet)
{
    // Commit is reached only when both writes return, so a throw from either skips it.
    db::Transaction transaction(db);
    WriteDive(db, diveId, screen, edited);
    WriteSet(db, screen, edited, newSet);
    transaction.Commit();
}

void AddCatalogName(db::Database& db, int kind, const QString& name)
{
    db.Execute("INSERT INTO " + Table(kind) + " (NAME) VALUES (?) ;", {name});
}

void DeleteCatalogName(db::Database& db, int kind, const QString& name, RowId diveId)
{
    // Clearing the dive's field and deleting the catalog rows share one transaction, so a throw
    // from either skips Commit.
    db::Transaction transaction(db);
    WriteDiveItem(db, diveId, kind, kNone);
    db.Execute("DELETE FROM " + Table(kind) + " Where NAME = ? ;", {name});
    transaction.Commit();
}

std::unique_ptr<db::Recordset> OpenAccessoryData(db::Database& db)
{
    return db.OpenSnapshot(QStringLiteral("Select ID, ACCESSORY from ACCESSORYDATA ORDER BY ID ;"));
}

std::vector<Accessory> ReadAccessories(db::Recordset& accessoryData)
{
    std::vector<Accessory> accessories;
    // RecordCount only sizes the reservation. MoveFirst rewinds first, so a recordset that the
    // form keeps open and has already walked is read from its start.
    accessories.reserve(accessoryData.RecordCount());
    for (accessoryData.MoveFirst(); !accessoryData.EOF(); accessoryData.MoveNext())
        accessories.push_back({accessoryData.Field(QStringLiteral("ID")).ToLong(),
                               accessoryData.Field(QStringLiteral("ACCESSORY")).ToString()});
    return accessories;
}

std::vector<Accessory> ListAccessories(db::Database& db)
{
    return ReadAccessories(*OpenAccessoryData(db));
}

QString AccessoryKey(RowId id)
{
    return QStringLiteral(" ") + QString::number(id);
}

RowId AccessoryIdOfKey(const QString& key)
{
    // trimmed() drops the blank that AccessoryKey puts in front. A key that is no number gives 0
    // from toLongLong.
    return key.trimmed().toLongLong();
}

QSet<RowId> SetAccessories(db::Database& db, const QString& set)
{
    QSet<RowId> ids;
    auto rows = db.OpenSnapshot(QStringLiteral("Select ACCESSORYID from ACCESSORY where GEAR = ? ;"), {set});
    for (; !rows->EOF(); rows->MoveNext())
        ids.insert(rows->Field(QStringLiteral("ACCESSORYID")).ToLong());
    return ids;
}

bool AddAccessory(db::Database& db, const QString& name)
{
    // The check and the insert both use the upper-cased name, so wreck reel and Wreck Reel count
    // as the same accessory.
    const QString upper = name.toUpper();
    if (!db.Scalar(QStringLiteral("Select 1 from ACCESSORYDATA where ACCESSORY = ? LIMIT 1 ;"), {upper}).IsNull())
        return false;
    db.Execute(QStringLiteral("INSERT INTO ACCESSORYDATA (ACCESSORY) VALUES (?) ;"), {upper});
    return true;
}

void DeleteAccessory(db::Database& db, const QString& name)
{
    db::Transaction transaction(db);
    // The links go first because the subquery finds their ids through ACCESSORYDATA rows that
    // still exist at that point.
    db.Execute(QStringLiteral("DELETE FROM ACCESSORY where ACCESSORYID IN "
                              "(Select ID from ACCESSORYDATA where ACCESSORY = ?) ;"),
               {name});
    db.Execute(QStringLiteral("DELETE FROM ACCESSORYDATA where ACCESSORY = ? ;"), {name});
    transaction.Commit();
}

void StoreSetAccessories(db::Database& db, const QString& set, const std::vector<RowId>& ids)
{
    db::Transaction transaction(db);
    // Deleting all of the set's links and then inserting the given ids replaces the list outright.
    // An empty vector leaves the set with no links.
    db.Execute(QStringLiteral("Delete from ACCESSORY where GEAR = ? ;"), {set});
    for (RowId id : ids)
        db.Execute(QStringLiteral("INSERT INTO ACCESSORY (GEAR, ACCESSORYID) VALUES (?, ?) ;"), {set, id});
    transaction.Commit();
}

} // namespace kvl::gear
