/*
 * Builds the SQL for the location and dive-site catalogs from one CatalogSide, so each function
 * below serves both tables. Table and column names are spliced into the text with arg(), while
 * names and ids from the caller go in as bound parameters. Every call goes straight to gv.DB and
 * nothing is kept between calls.
 */
#include "dive/core/DiveCatalogs.h"

namespace kvl {

const CatalogSide& LocationSide()
{
    // A function-local static, built on the first call and shared after it, so callers may keep
    // the returned reference for as long as they like.
    static const CatalogSide side{
        "LOCATIONS", "LOCID", "LOCATIONNAME", "LOCATION", &DiveDataRec::LOCID,
        "Enter location:", "Add new location", "Location name should not be more then 50 characters.",
        "Location is already existed.", "Are you sure to want to delete location '", "Delete location",
        "Error deleting location.", "Could not update Location."};
    return side;
}

const CatalogSide& DiveSiteSide()
{
    static const CatalogSide side{
        "DIVESITES", "SITEID", "DIVESITE", "DIVE SITE", &DiveDataRec::SITEID,
        "Enter dive site:", "Add new dive site", "Site name should not be more then 50 characters.",
        "Dive site is already existed.", "Are you sure to want to delete dive site '", "Delete dive site",
        "Error deleting Dive Site.", "Could not update Dive Site."};
    return side;
}

std::vector<CatalogEntry> CatalogEntries(const CatalogSide& side)
{
    std::vector<CatalogEntry> entries;
    // The name column appears twice, once as a listed column and once as the sort key, so entries
    // come back in ascending name order.
    auto rs = gv.DB->OpenSnapshot(
        QStringLiteral("Select %1, %2 from %3 order by %2 ASC ;").arg(side.idColumn, side.nameColumn, side.table));
    for (; !rs->EOF(); rs->MoveNext())
        entries.push_back({rs->Field(side.idColumn).ToLong(), rs->Field(side.nameColumn).ToString()});
    return entries;
}

QStringList LongestCatalogNames(const CatalogSide& side, int count)
{
    QStringList names;
    // The limit is bound as a parameter. With count 3 and names of lengths 10, 7, 12 and 5, the
    // names of lengths 12, 10 and 7 come back, longest first; the query gives no order among names
    // of equal length.
    auto rs = gv.DB->OpenSnapshot(
        QStringLiteral("Select %1 from %2 order by length(%1) DESC limit ? ;").arg(side.nameColumn, side.table), {count});
    for (; !rs->EOF(); rs->MoveNext())
        names << rs->Field(side.nameColumn).ToString();
    return names;
}

QString CatalogName(const CatalogSide& side, RowId id)
{
    return gv.DB
        ->Scalar(QStringLiteral("Select %1 from %2 where %3 = ? ;").arg(side.nameColumn, side.table, side.idColumn),
                 {db::Value(static_cast<long long>(id))})
        .ToString();
}

RowId FindCatalogName(const CatalogSide& side, const QString& name)
{
    // COLLATE NOCASE lets a typed "reef" find a stored "REEF".
    const db::Value id = gv.DB->Scalar(
        QStringLiteral("Select %1 from %2 where %3 = ? COLLATE NOCASE ;").arg(side.idColumn, side.table, side.nameColumn),
        {name});
    // No matching row gives a Null scalar, which maps to 0, the id callers read as "not found".
    return id.IsNull() ? 0 : id.ToLong();
}

RowId AddCatalogName(const CatalogSide& side, const QString& name)
{
    // "where 0" matches no row: the recordset is opened only for its columns, so that AddNew can
    // append a row to it; the result of Update is returned as the new row's id.
    auto rs = gv.DB->OpenRecordset(QStringLiteral("Select * from %1 where 0 ;").arg(side.table));
    rs->AddNew();
    rs->SetField(side.nameColumn, name);
    return rs->Update();
}

void LinkDiveToCatalogEntry(const CatalogSide& side, RowId diveId, RowId id)
{
    gv.DB->Execute(QStringLiteral("UPDATE DIVEDATA SET %1 = ? Where DIVEID = ? ;").arg(side.idColumn),
                   {db::Value(id), db::Value(diveId)});
}

void DeleteCatalogEntry(const CatalogSide& side, RowId id)
{
    // Commit is reached only when both statements have run without throwing, so the removal of the
    // row and the clearing of the dives' links go together.
    db::Transaction tx(*gv.DB);
    gv.DB->Execute(QStringLiteral("Delete from %1 where %2 = ? ;").arg(side.table, side.idColumn), {db::Value(id)});
    // Each dive that named the deleted id is set to 0, the same value FindCatalogName uses for
    // "none".
    gv.DB->Execute(QStringLiteral("Update DIVEDATA Set %1 = 0 where %1 = ? ;").arg(side.idColumn), {db::Value(id)});
    tx.Commit();
}

} // namespace kvl
