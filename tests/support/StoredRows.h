#pragma once
// The open log's rows as text, for comparing what two transfers stored: a query's
// rows without the columns that differ between equal stores (the row id, the
// firmware revision, counted apart as one not confirmed is left out, and the
// lifetime number, which counts the dives stored before), and each stored dive's
// rows by its number.

#include "shell/core/Global_Vars.h"

#include <QString>
#include <QStringList>

#include <map>

namespace kvl::test {

inline QString StoredRows(const QString& sql, const db::Params& params = {},
                          const QStringList& skip = {"DIVEID", "FIRMWAREREV", "LIFETIMEDIVENO"})
{
    QString out;
    for (auto rs = gv.DB->OpenSnapshot(sql, params); !rs->EOF(); rs->MoveNext()) {
        for (const QString& f : rs->FieldNames())
            if (!skip.contains(f))
                out += rs->Field(f).ToString() + '|';
        out += '\n';
    }
    return out;
}

// A dive's DIVEDATA, DIVEDETAILS and DIVE_DC_SETTINGS rows by its DIVENO.
inline std::map<qint64, QString> StoredDiveRows()
{
    std::map<qint64, QString> dives;
    for (auto rs = gv.DB->OpenSnapshot("Select DIVEID, DIVENO from DIVEDATA"); !rs->EOF(); rs->MoveNext()) {
        const qint64 id = rs->Field("DIVEID").ToLong();
        dives[rs->Field("DIVENO").ToLong()] = StoredRows("Select * from DIVEDATA where DIVEID = ?", {id}) +
                                              StoredRows("Select * from DIVEDETAILS where DIVEID = ? order by ORDNO", {id}) +
                                              StoredRows("Select * from DIVE_DC_SETTINGS where DIVEID = ?", {id});
    }
    return dives;
}

} // namespace kvl::test
