/*
 * Carries out listing, ticking, adding and deleting for captains, crew and buddies. Each operation
 * is driven by one row of kKinds, so the three kinds share every function and differ only in type
 * code, link table, id field and queries. ListPeople and LoadTicks read through snapshots.
 * StoreTicks and DeletePerson wrap their several statements in one transaction.
 */
#include "people/core/Companions.h"

#include <QStringList>

namespace kvl::people {

namespace {

// Each listSql selects the USERTYPE equal to its row's type, and each ticksSql binds the dive id
// as its only parameter. CompanionKindOf searches by type, so the types must stay distinct.
const std::array<CompanionKind, 3> kKinds{{
    {CaptainType, "CAPTAIN", "Captain:", "CAPTAIN", "CAPID",
     "Select * from USERINFO where USERTYPE = 2 order by NAME ;", "Select CAPID from CAPTAIN where DIVEID = ?; "},
    {CrewType, "CREW", "Crew:", "CREWS", "CREWID", "Select * from USERINFO where USERTYPE = 3 order by NAME ;",
     "Select CREWID from CREWS where DIVEID = ? ;"},
    {BuddyType, "BUDDY", "Buddy:", "BUDDIES", "BUDDYID", "Select * from USERINFO where USERTYPE = 4 order by NAME ;",
     "Select BUDDYID from BUDDIES where DIVEID = ? ;"},
}};

} // namespace

const std::array<CompanionKind, 3>& CompanionKinds()
{
    return kKinds;
}

const CompanionKind* CompanionKindOf(int personKind)
{
    // A linear search over the three rows. A code with no kind, such as 1 for the diver, returns
    // nullptr.
    for (const CompanionKind& kind : kKinds)
        if (kind.type == personKind)
            return &kind;
    return nullptr;
}

std::vector<ListedPerson> ListPeople(db::Database& db, const CompanionKind& kind)
{
    std::vector<ListedPerson> people;
    auto rows = db.OpenSnapshot(QString::fromLatin1(kind.listSql));
    // RecordCount only sizes the vector ahead; the loop decides how many people are added.
    people.reserve(rows->RecordCount());
    for (; !rows->EOF(); rows->MoveNext())
        people.push_back({rows->Field(QStringLiteral("USERID")).ToLong(), rows->Field(QStringLiteral("NAME")).ToString()});
    return people;
}

QSet<RowId> LoadTicks(db::Database& db, const CompanionKind& kind, RowId diveId)
{
    QSet<RowId> ids;
    // A dive id of 0 or below means no current dive, and the empty set is returned without a
    // query.
    if (diveId < 1)
        return ids;
    auto rows = db.OpenSnapshot(QString::fromLatin1(kind.ticksSql), {diveId});
    const QString idField = QString::fromLatin1(kind.idField);
    for (; !rows->EOF(); rows->MoveNext())
        ids.insert(rows->Field(idField).ToLong());
    return ids;
}

bool StoreTicks(db::Database& db, const CompanionKind& kind, RowId diveId, const std::vector<RowId>& ids)
{
    if (diveId < 1)
        return false;
    const QString table = QString::fromLatin1(kind.linkTable);
    db::Transaction transaction(db);
    // The old links are removed first, so an id dropped from the list loses its row. Each id in
    // ids then gets its own row.
    db.Execute(QStringLiteral("Delete * from %1 where DIVEID = ? ;").arg(table), {diveId});
    const QString insert =
        QStringLiteral("Insert into %1 (DIVEID, %2) values (?, ?) ;").arg(table, QString::fromLatin1(kind.idField));
    for (RowId id : ids)
        db.Execute(insert, {diveId, id});
    transaction.Commit();
    return true;
}

RowId AddPerson(db::Database& db, const CompanionKind& kind, const QString& name)
{
    // Only NAME is given. InsertPerson stores every other text field as empty text.
    return InsertPerson(db, kind.type, {{QStringLiteral("NAME"), name}});
}

void DeletePerson(db::Database& db, const CompanionKind& kind, RowId userId)
{
    db::Transaction transaction(db);
    // The person row and his links of this kind in every dive are deleted in the same transaction.
    db.Execute(QStringLiteral("Delete * from USERINFO where USERID = ? ;"), {userId});
    db.Execute(QStringLiteral("Delete * from %1 where %2 = ? ;").arg(QString::fromLatin1(kind.linkTable),
                                                                   QString::fromLatin1(kind.idField)),
               {userId});
    transaction.Commit();
}

} // namespace kvl::people
