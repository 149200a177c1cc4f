/*
 * Looks up a name by id in the open log: each lookup runs a one-row parameterised query, records
 * its text in gv.SQLText and reads one column, with a fallback text when no row matches.
 */
#include "shell/core/Lookups.h"

#include "shell/core/NameLookup.h"
#include "shell/core/Units.h"

namespace kvl {

// Opens into the caller's rs, replacing what it held; a matching row with a Null name throws
// NullValueError rather than returning the fallback.
QString LookupName(std::unique_ptr<db::Recordset>& rs, const QString& sql, const db::Value& id, const char* column,
                   const QString& notFound)
{
    gv.SQLText = sql;
    rs = LogDB().OpenRecordset(sql, {id});
    if (rs->EOF())
        return notFound;
    const db::Value name = rs->Field(column);
    if (name.IsNull())
        throw NullValueError();
    return name.ToString();
}

namespace {

QString ScaleName(const char* table, const char* column, const db::Value& id)
{
    return LookupName(gv.rsTemp, QString("Select * from %1 where ID = ? ;").arg(table), id, column, QString());
}

const char* const modelSql = "Select * from DC_PROPERTIES where MODELID = ? ;";

} // namespace

QString GetModelName(const db::Value& modelId)
{
    return LookupName(gv.rsTemp, modelSql, modelId, "MODELNAME", "N/A");
}

QString GetModelNameLocal(const db::Value& modelId)
{
    // A recordset of its own leaves gv.rsTemp as other callers opened it.
    std::unique_ptr<db::Recordset> own;
    return LookupName(own, modelSql, modelId, "MODELNAME", "N/A");
}

QString ModelNameCache::Name(const db::Value& modelId)
{
    // A Null id is looked up each time and never stored.
    if (modelId.IsNull())
        return GetModelNameLocal(modelId);
    const qint64 id = modelId.ToLong();
    auto known = names_.constFind(id);
    if (known != names_.constEnd())
        return *known;
    QString name;
    try {
        name = GetModelNameLocal(modelId);
    } catch (const NullValueError&) {
        // a model row without a name
    }
    // Misses ("N/A") and nameless rows ("") are stored too, so each model id is queried once.
    names_.insert(id, name);
    return name;
}

QString GetCurrentName(const db::Value& id) { return ScaleName("CURRENTS", "CURRENT", id); }
QString GetSurgeName(const db::Value& id) { return ScaleName("SURGES", "SURGE", id); }
QString GetSurfName(const db::Value& id) { return ScaleName("SURFS", "SURF", id); }
QString GetSwellName(const db::Value& id) { return ScaleName("SWELLS", "SWELL", id); }
QString GetTideName(const db::Value& id) { return ScaleName("TIDES", "TIDE", id); }

} // namespace kvl
