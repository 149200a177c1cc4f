/*
 * Reads and writes dive types: a catalog of type names, and link rows that tick types for one
 * dive. Each loader first checks that its table exists and returns an empty collection when it
 * does not, so an older log loads without error. Each writer opens a db::Transaction, runs its
 * statements and commits only after the last one, so the steps of one call land together.
 */
#include "site_gear/core/LocationDiveTypes.h"

namespace kvl::site {

std::vector<DiveType> LoadDiveTypes(db::Database& db)
{
    std::vector<DiveType> types;
    if (!db.TableExists(QStringLiteral("DIVETYPEDATA")))
        return types;
    // Sorting by name and then by ID keeps duplicate names in a stable order, for example two
    // "Wreck" rows with ids 7 and 3 list as 3 then 7.
    auto rs = db.OpenSnapshot(QStringLiteral("SELECT ID, TYPEDATA FROM DIVETYPEDATA ORDER BY TYPEDATA, ID ;"));
    for (; !rs->EOF(); rs->MoveNext())
        types.push_back({rs->Field(QStringLiteral("ID")).ToLong(), rs->Field(QStringLiteral("TYPEDATA")).ToString()});
    return types;
}

QSet<RowId> LoadDiveTypeTicks(db::Database& db, RowId diveId)
{
    // A set, so duplicate link rows for the same type collapse into one tick.
    QSet<RowId> ticks;
    if (!db.TableExists(QStringLiteral("DIVETYPES")))
        return ticks;
    auto rs = db.OpenSnapshot(QStringLiteral("SELECT TYPEID FROM DIVETYPES WHERE DIVEID = ? ;"), {diveId});
    for (; !rs->EOF(); rs->MoveNext())
        ticks.insert(rs->Field(QStringLiteral("TYPEID")).ToLong());
    return ticks;
}

void StoreDiveTypeTicks(db::Database& db, RowId diveId, const std::vector<RowId>& ids)
{
    db::Transaction tx(db);
    // Deleting first and then inserting makes the call a full replacement: an empty ids leaves the
    // dive with no links, and an id given twice is inserted twice.
    db.Execute(QStringLiteral("DELETE FROM DIVETYPES WHERE DIVEID = ? ;"), {diveId});
    for (RowId id : ids)
        db.Execute(QStringLiteral("INSERT INTO DIVETYPES (DIVEID, TYPEID) VALUES (?, ?) ;"), {diveId, id});
    tx.Commit();
}

RowId AddDiveType(db::Database& db, const QString& name)
{
    db::Transaction tx(db);
    db.Execute(QStringLiteral("INSERT INTO DIVETYPEDATA (TYPEDATA) VALUES (?) ;"), {name});
    // Read before Commit, inside the same transaction, so it is the id of the row inserted just
    // above.
    const RowId id = db.LastInsertId();
    tx.Commit();
    return id;
}

void DeleteDiveType(db::Database& db, RowId id)
{
    db::Transaction tx(db);
    db.Execute(QStringLiteral("DELETE FROM DIVETYPEDATA WHERE ID = ? ;"), {id});
    // Links go in the same transaction as the catalog row, so no dive keeps a tick for a type the
    // catalog lost.
    db.Execute(QStringLiteral("DELETE FROM DIVETYPES WHERE TYPEID = ? ;"), {id});
    tx.Commit();
}

} // namespace kvl::site
