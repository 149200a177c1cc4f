#pragma once
// Dive types: the catalog DIVETYPEDATA (ID, TYPEDATA; names need not be unique) and
// the links DIVETYPES (DIVEID, TYPEID) that say which types a dive has.

#include "platform/db/Db.h"
#include "shell/core/RowId.h"

#include <QSet>
#include <QString>

#include <vector>

namespace kvl::site {

struct DiveType {
    RowId id = 0;
    QString name;
};
// The catalog in name order (duplicates included, each with its own id); empty when
// the log lacks the table.
std::vector<DiveType> LoadDiveTypes(db::Database& db);
// The type ids linked to the dive; empty when the log lacks the table.
QSet<RowId> LoadDiveTypeTicks(db::Database& db, RowId diveId);
// Replaces the dive's links by one row per id, in one transaction (links to types no
// longer in the catalog go too). Throws db::DbError, and the links stay, on a refusal.
void StoreDiveTypeTicks(db::Database& db, RowId diveId, const std::vector<RowId>& ids);
// Adds a type named as typed; returns its id. Throws db::DbError.
RowId AddDiveType(db::Database& db, const QString& name);
// Deletes the type and its links in every dive, in one transaction. Throws
// db::DbError, and nothing is deleted, on a refusal.
void DeleteDiveType(db::Database& db, RowId id);

} // namespace kvl::site
