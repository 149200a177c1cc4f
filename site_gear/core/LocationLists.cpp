/*
 * Loads and writes the location form's lists: condition scales, whose row id is stored in a
 * DIVEDATA field, and name catalogs, whose name is stored there instead. Table and column names
 * come from the LocationList and are spliced into the SQL text with arg, while user names and ids
 * are always bound values. The selection helpers map a dive's stored value to a position in a
 * loaded list and return -1 when nothing is selected. On the catalog side, "NONE" in any case
 * means no choice.
 */
#include "site_gear/core/LocationLists.h"

namespace kvl::site {

namespace {
// The no-choice name: DeleteCatalogName writes it into a dive's field, and IsNoChoice and
// NameSelection recognise it.
const QString kNoChoice = QStringLiteral("NONE");

// TableExists takes a QString, so the table's Latin-1 name is converted here.
QString Table(const LocationList& list) { return QString::fromLatin1(list.table); }
} // namespace

std::vector<ScaleEntry> LoadScale(db::Database& db, const LocationList& scale)
{
    std::vector<ScaleEntry> entries;
    if (!db.TableExists(Table(scale)))
        return entries;
    // Rows come in ID order, and that order gives the positions that ScaleSelection returns and
    // the form's list shows.
    auto rs = db.OpenSnapshot(QStringLiteral("SELECT ID, %1 FROM %2 ORDER BY ID ;").arg(scale.nameField, scale.table));
    for (; !rs->EOF(); rs->MoveNext())
        entries.push_back({rs->Field(QStringLiteral("ID")).ToLong(), rs->Field(QString::fromLatin1(scale.nameField)).ToString()});
    return entries;
}

// Linear search by id. For entries with ids {3, 5, 8}, a stored 5 gives 1, a stored 4 gives -1,
// and a Null field gives -1 before any conversion.
int ScaleSelection(const std::vector<ScaleEntry>& entries, const db::Value& diveValue)
{
    if (diveValue.IsNull())
        return -1;
    const RowId id = diveValue.ToLong();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id == id)
            return static_cast<int>(i);
    return -1;
}

std::optional<RowId> ScaleId(db::Database& db, const LocationList& scale, const QString& name)
{
    // An empty name returns before any query, which is why WriteCondition returns false for it.
    if (name.isEmpty() || !db.TableExists(Table(scale)))
        return std::nullopt;
    // The scale's names compare without regard to case in the log; the pick is exact.
    auto rs = db.OpenSnapshot(QStringLiteral("SELECT ID, %1 FROM %2 WHERE %1 = ? ORDER BY ID ;").arg(scale.nameField, scale.table),
                              {name});
    // The query can return several rows that differ only in case. For rows 2 "Calm" and 4 "calm"
    // and the name "calm", row 2 is skipped and 4 is returned.
    for (; !rs->EOF(); rs->MoveNext())
        if (rs->Field(QString::fromLatin1(scale.nameField)).ToString() == name)
            return rs->Field(QStringLiteral("ID")).ToLong();
    return std::nullopt;
}

bool WriteCondition(db::Database& db, const LocationList& scale, RowId diveId, const QString& name)
{
    const std::optional<RowId> id = ScaleId(db, scale, name);
    if (!id)
        return false;
    // Reached only with a found id, so a name that is not on the scale leaves the dive's field
    // unchanged.
    db.Execute(QStringLiteral("UPDATE DIVEDATA SET %1 = ? WHERE DIVEID = ? ;").arg(scale.diveField), {*id, diveId});
    return true;
}

QStringList LoadNames(db::Database& db, const LocationList& catalog)
{
    QStringList names;
    if (!db.TableExists(Table(catalog)))
        return names;
    // DISTINCT shows a name added twice only once, and NULL names never reach the list.
    auto rs = db.OpenSnapshot(QStringLiteral("SELECT DISTINCT NAME FROM %1 WHERE NAME IS NOT NULL ORDER BY NAME ;").arg(catalog.table));
    for (; !rs->EOF(); rs->MoveNext())
        names << rs->Field(QStringLiteral("NAME")).ToString();
    return names;
}

int NameSelection(const QStringList& names, const QString& diveValue)
{
    if (diveValue.isEmpty() || IsNoChoice(diveValue))
        return -1;
    // First case-insensitive match wins. For names {"Alpha", "Bravo"} and a stored "bravo", the
    // result is 1.
    for (int i = 0; i < names.size(); ++i)
        if (QString::compare(names[i], diveValue, Qt::CaseInsensitive) == 0)
            return names[i] == kNoChoice ? -1 : i;
    return -1;
}

bool IsNoChoice(const QString& name) { return QString::compare(name, kNoChoice, Qt::CaseInsensitive) == 0; }

void AddCatalogName(db::Database& db, const LocationList& catalog, const QString& name)
{
    db::Transaction tx(db);
    // No duplicate check: adding an existing name adds a second row, which LoadNames then merges.
    db.Execute(QStringLiteral("INSERT INTO %1 (NAME) VALUES (?) ;").arg(catalog.table), {name});
    tx.Commit();
}

void DeleteCatalogName(db::Database& db, const LocationList& catalog, RowId diveId, const QString& name)
{
    db::Transaction tx(db);
    // The field is set to the no-choice name, not NULL, so on reload NameSelection gives -1
    // through IsNoChoice. Only this dive's field is reset.
    db.Execute(QStringLiteral("UPDATE DIVEDATA SET %1 = ? WHERE DIVEID = ? ;").arg(catalog.diveField), {kNoChoice, diveId});
    db.Execute(QStringLiteral("DELETE FROM %1 WHERE NAME = ? ;").arg(catalog.table), {name});
    tx.Commit();
}

} // namespace kvl::site
