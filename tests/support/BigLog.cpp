/*
 * Fills a log made from the template with many synthetic dives using SQL alone, mostly through
 * recursive counter queries. AddDives first reads lastId, the largest DIVEID before the call. It
 * then inserts the dives, their DC settings and samples, and, depending on the shape, companions,
 * catalog names, site catalogs and gear. Every helper limits its updates to DIVEID > lastId, so a
 * second call touches only the dives it added. Catalog names come from kNameSql, and dives pick a
 * name by DIVEID modulo the catalog's count, using an SQL expression that builds the same text.
 * MakeBigLog copies the template and fills it; BigLogMadeOnce keeps one such file per dive count
 * in a process-wide temporary folder.
 */
#include "tests/support/BigLog.h"

#include "tests/support/LogFixture.h"

#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

namespace kvl::test {

namespace {

// "<kind> nnnn" for n from 0 below count, "O'<kind> nnnn" for every seventh.
const char kNameSql[] =
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
    "SELECT CASE WHEN i % 7 = 0 THEN 'O''' ELSE '' END || ? || ' ' || printf('%04d', i) AS NAME FROM n";

// Appends kNameSql as the row source of an INSERT ... SELECT. The counter's seed row always
// exists, so a count of 0 or less still inserts one name, "O'<kind> 0000".
void AddCatalog(db::Database& db, const QString& insert, int count, const char* kind)
{
    // The first ? is the count and the second the kind; count 3 with "Site" gives "O'Site 0000",
    // "Site 0001" and "Site 0002".
    db.Execute(insert + " SELECT NAME FROM (" + kNameSql + ")", {count, kind});
}

// Catalog names, and what was on the dives added after lastId: dive k gets name
// k % count of each kind.
void AddNames(db::Database& db, int count, qint64 lastId)
{
    // The id each catalog's first new row is expected to take, read before the inserts so that
    // dives can point at first + n for name n.
    const qint64 firstLoc = db.Scalar("Select IFNULL(MAX(LOCID), 0) + 1 from LOCATIONS ;").ToLong();
    const qint64 firstSite = db.Scalar("Select IFNULL(MAX(SITEID), 0) + 1 from DIVESITES ;").ToLong();
    const qint64 firstType = db.Scalar("Select IFNULL(MAX(ID), 0) + 1 from DIVETYPEDATA ;").ToLong();
    AddCatalog(db, "INSERT INTO LOCATIONS (LOCATIONNAME)", count, "Location");
    AddCatalog(db, "INSERT INTO DIVESITES (DIVESITE)", count, "Site");
    AddCatalog(db, "INSERT INTO DIVETYPEDATA (TYPEDATA)", count, "Type");
    AddCatalog(db, "INSERT INTO GEARS (NAME)", count, "Gear");
    // Rebuilds kNameSql's text for number DIVEID % count (?1). For example, count 10 and DIVEID 27
    // give 7, and 7 % 7 = 0 gives "O'Operator 0007".
    const QString name = "(CASE WHEN DIVEID % ?1 % 7 = 0 THEN 'O''' ELSE '' END) || '%1 ' || printf('%04d', DIVEID % ?1)";
    // LOCID and SITEID take the same number as the operator and gear names, offset from the first
    // new catalog id; ?4 keeps the update to this call's dives.
    db.Execute("UPDATE DIVEDATA SET OPERATOR = " + name.arg("Operator") + ", GEAR = " + name.arg("Gear") +
                   ", LOCID = ?2 + DIVEID % ?1, SITEID = ?3 + DIVEID % ?1 WHERE DIVEID > ?4",
               {count, firstLoc, firstSite, lastId});
    // One dive type per new dive, chosen the same way as the other names.
    db.Execute("INSERT INTO DIVETYPES (DIVEID, TYPEID) SELECT DIVEID, ? + DIVEID % ? FROM DIVEDATA WHERE DIVEID > ?",
               {firstType, count, lastId});
}

// The location form's catalogs and what the dives after lastId hold of them.
void AddSiteCatalogs(db::Database& db, const BigLogShape& shape, qint64 lastId)
{
    // Each of the four catalogs uses its own table name as the kind, so the names look like
    // "RESORTS 0003".
    if (shape.siteNames > 0) {
        for (const char* table : {"RESORTS", "OPERATORS", "DIVEBOATS", "GPSS"})
            AddCatalog(db, QString("INSERT INTO %1 (NAME)").arg(table), shape.siteNames, table);
        // Builds the same text as AddCatalog, so each dive's RESORT and the other three fields
        // name an existing catalog entry of number DIVEID % siteNames.
        const QString name = "(CASE WHEN DIVEID % ?1 % 7 = 0 THEN 'O''' ELSE '' END) || '%1 ' || printf('%04d', DIVEID % ?1)";
        db.Execute("UPDATE DIVEDATA SET RESORT = " + name.arg("RESORTS") + ", OPERATOR = " + name.arg("OPERATORS") +
                       ", DIVEBOAT = " + name.arg("DIVEBOATS") + ", GPS = " + name.arg("GPSS") + " WHERE DIVEID > ?2",
                   {shape.siteNames, lastId});
    }
    // Runs whenever this function is called, even with siteNames 0. Each value cycles with DIVEID:
    // for DIVEID 7, CURRENT = 3, VISIBILITY = 27 and ALTITUDE = 500.
    db.Execute("UPDATE DIVEDATA SET CURRENT = 1 + DIVEID % 5, SURGE = 1 + DIVEID % 4, SWELL = 1 + DIVEID % 4, "
               "SURF = 1 + DIVEID % 4, TIDE = 1 + DIVEID % 5, VISIBILITY = 20 + DIVEID % 80, "
               "ALTITUDE = DIVEID % 3 * 500, AIR = 75 + DIVEID % 12, SURFACE = 72 + DIVEID % 10, "
               "CURRENT_FT = (DIVEID % 6) * 0.5, SURGE_FT = DIVEID % 4, SWELL_FT = DIVEID % 5, SURF_FT = DIVEID % 3, "
               "TIDE_FT = DIVEID % 7, HIGHLIGHTS = 'Highlights of dive ' || DIVEID, "
               "DIRECTIONS = 'Directions to dive ' || DIVEID WHERE DIVEID > ?",
               {lastId});
    if (shape.siteTypes > 0) {
        // Read again here because AddNames may already have added types in this call.
        const qint64 firstType = db.Scalar("Select IFNULL(MAX(ID), 0) + 1 from DIVETYPEDATA ;").ToLong();
        AddCatalog(db, "INSERT INTO DIVETYPEDATA (TYPEDATA)", shape.siteTypes, "Dive Type");
        // Two consecutive types per dive, (DIVEID * 2 + k) % siteTypes: with 5 types, DIVEID 4
        // gets 3 and 4. With a single type, both rows name the same one.
        for (int k = 0; k < 2; ++k)
            db.Execute("INSERT INTO DIVETYPES (DIVEID, TYPEID) SELECT DIVEID, ? + (DIVEID * 2 + ?) % ? FROM DIVEDATA "
                       "WHERE DIVEID > ?",
                       {firstType, k, shape.siteTypes, lastId});
    }
}

// The gear catalogs, sets and accessories of the shape, and a set on each dive after lastId.
void AddGear(db::Database& db, const BigLogShape& shape, qint64 lastId)
{
    // Each pair holds an item catalog table and the column (and name kind) that GEARS and DIVEDATA
    // use for that item.
    const char* const items[][2] = {{"REGULATORS", "REGULATOR"}, {"ALTAIRSOURCE", "AIRSOURCE"}, {"BCS", "BC"},
                                    {"GAUGES", "GAUGES"},       {"SUITS", "SUIT"},               {"BOOTS", "BOOTS"},
                                    {"GLOVES", "GLOVES"},       {"HOODS", "HOOD"},               {"MASKS", "MASK"},
                                    {"SNORKELS", "SNORKEL"},    {"FINS", "FINS"},                {"CYLINDERS", "CYLINDER"}};
    const int count = shape.gearNames;
    // fields and values are parallel lists: the columns of the GEARS insert and the expressions
    // that fill them from each set's NAME.
    QStringList fields{"NAME"};
    QStringList values{"NAME"};
    for (const auto& item : items) {
        AddCatalog(db, QString("INSERT INTO %1 (NAME)").arg(item[0]), count, item[1]);
        fields << item[1];
        // A set's item shares its number: "O'Set 0007" becomes "O'REGULATOR 0007", which is the
        // catalog name AddCatalog made for that number.
        values << QString("replace(NAME, 'Set', '%1')").arg(item[1]);
    }
    fields << "BELTWEIGHT" << "INTWEIGHT" << "OTHERWEIGHT";
    // The belt weight varies with the name's length, so apostrophe names differ by one.
    values << "10 + length(NAME) % 7" << "4" << "0";
    // The sets come from kNameSql with kind "Set", which also makes their names match the "Set"
    // that the replace calls above substitute.
    db.Execute("INSERT INTO GEARS (" + fields.join(", ") + ") SELECT " + values.join(", ") + " FROM (" + kNameSql + ")",
               {count, "Set"});
    // Accessory names are upper-cased, such as "ACCESSORY 0003" and "O'ACCESSORY 0000".
    db.Execute(QString("INSERT INTO ACCESSORYDATA (ACCESSORY) SELECT upper(NAME) FROM (") + kNameSql + ")",
               {shape.accessories, "Accessory"});
    // Set r links the accessories r * 13 + j (j below accessoriesPerSet), in turn.
    db.Execute("WITH RECURSIVE k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j + 1 < ?) "
               "INSERT INTO ACCESSORY (ACCESSORYID, GEAR) SELECT a.ID, g.NAME FROM "
               "(SELECT rowid AS r, NAME FROM GEARS WHERE NAME LIKE '%Set %') g, k, "
               "(SELECT ID, ROW_NUMBER() OVER (ORDER BY ID) - 1 AS n FROM ACCESSORYDATA) a "
               "WHERE a.n = (g.r * 13 + k.j) % ?",
               {shape.accessoriesPerSet, std::max(shape.accessories, 1)});
    // Gives each new dive the set of number DIVEID % gearNames. This overwrites any GEAR that
    // AddNames wrote earlier in the same AddDives call.
    db.Execute("UPDATE DIVEDATA SET GEAR = (CASE WHEN DIVEID % ?1 % 7 = 0 THEN 'O''' ELSE '' END) || 'Set ' || "
               "printf('%04d', DIVEID % ?1) WHERE DIVEID > ?2",
               {count, lastId});
    // NAME is dropped so that only the item and weight columns are copied onto the dives.
    fields.removeFirst();
    QStringList copies;
    for (const QString& field : fields)
        copies << QString("%1 = (SELECT %1 FROM GEARS WHERE NAME = DIVEDATA.GEAR)").arg(field);
    // A correlated subquery copies each column from the set whose NAME equals the dive's GEAR; a
    // dive whose set is not found gets NULLs.
    db.Execute("UPDATE DIVEDATA SET " + copies.join(", ") + " WHERE DIVEID > ?", {lastId});
}

// peoplePerKind people of each companion kind, and their links to the dives after lastId.
void AddCompanions(db::Database& db, int peoplePerKind, qint64 lastId)
{
    // type is the USERTYPE value, name the name prefix, table and idField the link table and its
    // column, and perDive the number of links each dive gets.
    struct Kind {
        int type;
        const char* name;
        const char* table;
        const char* idField;
        int perDive;
    };
    const Kind kinds[] = {{2, "Captain", "CAPTAIN", "CAPID", 1}, {3, "Crew", "CREWS", "CREWID", 1},
                          {4, "Buddy", "BUDDIES", "BUDDYID", 2}};
    for (const Kind& kind : kinds) {
        // Read per kind, because each kind appends its people to the same USERINFO table.
        const qint64 firstId = db.Scalar("Select IFNULL(MAX(USERID), 0) + 1 from USERINFO ;").ToLong();
        // Ids follow i in order, while the name number is (i * 7919) % peoplePerKind; with 10
        // people, i = 1 gets "Captain 0009".
        db.Execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                   "INSERT INTO USERINFO (USERID, NAME, USERTYPE, CITY, HOME) "
                   "SELECT ? + i, ? || ' ' || printf('%04d', (i * 7919) % ?), ?, 'City', '555-0100' FROM n",
                   {peoplePerKind, firstId, kind.name, peoplePerKind, kind.type});
        // Link k of a dive names person (DIVEID * perDive + k) % peoplePerKind. With 10 buddies,
        // DIVEID 3 gets firstId + 6 and firstId + 7.
        for (int k = 0; k < kind.perDive; ++k)
            db.Execute(QString("INSERT INTO %1 (DIVEID, %2) SELECT DIVEID, ? + (DIVEID * ? + ?) % ? FROM DIVEDATA "
                               "WHERE DIVEID > ?")
                           .arg(kind.table, kind.idField),
                       {firstId, kind.perDive, k, peoplePerKind, lastId});
    }
}

// Samples every 2 seconds: a descent over the first tenth to the dive's MDEPTH, a
// wavy bottom to 60 %, then an ascent to the surface. Every 97th sample starts a
// fast ascent of three samples (band 5, ascent-rate alarm); samples within 2 ft of
// MDEPTH raise the max-depth alarm, and the first ones the EDT alarm.
void AddDiveShapedSamples(db::Database& db, int samplesPerDive, qint64 afterId)
{
    // f is the sample's fraction of the dive. Descent runs md * f * 10 up to f 0.1. The bottom
    // runs from md - 4 to md in half steps of k % 9. Ascent runs md * (1 - f) * 2.5 from f 0.6.
    // Samples with k % 97 below 3 after the descent are fast: they lose (k % 97) * 6, get VARI 5
    // and alarm bit 16. Bit 32 marks k < 3. For example, with 100 samples and MDEPTH 60, k = 20
    // gives depth 57 and BTIME 40.
    db.Execute(
        "WITH RECURSIVE s(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM s WHERE k + 1 < ?1), "
        "p(id, k, f, md) AS (SELECT d.DIVEID, s.k, s.k * 1.0 / ?1, d.MDEPTH FROM DIVEDATA d, s WHERE d.DIVEID > ?2), "
        "q(id, k, depth, fast) AS (SELECT id, k, "
        "  CASE WHEN f < 0.1 THEN md * f * 10 "
        "       WHEN f < 0.6 THEN md - 4 + (k % 9) * 0.5 "
        "       ELSE md * (1 - f) * 2.5 END, "
        "  f >= 0.1 AND k % 97 < 3 FROM p) "
        "INSERT INTO DIVEDETAILS (DIVEID, ORDNO, RECORDTYPE, DEPTH, TDEPTH, BTIME, VARI, TEMP, PO2, ALARM) "
        "SELECT q.id, q.k, 0, CAST(CASE WHEN fast THEN depth - (k % 97) * 6 ELSE depth END AS INTEGER), 0, "
        "  q.k * 2, CASE WHEN fast THEN 5 ELSE k % 3 END, 72, 30 + depth / 3, "
        "  (CASE WHEN fast THEN 16 ELSE 0 END) | (CASE WHEN k < 3 THEN 32 ELSE 0 END) "
        "FROM q",
        {samplesPerDive, afterId});
}

} // namespace

// lastId is read once, so everything below works only on the dives added here.
void AddDives(db::Database& db, const BigLogShape& shape)
{
    // All inserts and updates of this call are committed together at the end.
    db::Transaction tx(db);
    // In the insert that follows, the positional parameters bind in order. BTIME rounds the
    // 2-second samples up to minutes: 100 samples give (200 + 59) / 60 = 4. LIFETIMEDIVENO is
    // firstLTD + i only when numbered.
    const qint64 lastId = db.Scalar("Select IFNULL(MAX(DIVEID), 0) from DIVEDATA ;").ToLong();
    // A downloaded dive lasts as long as its samples.
    const int shapedSamples = shape.downloaded ? shape.samplesPerDive : 0;
    // Dive i: day i / 2 from 2000/01/01, at 08:xx or 14:xx.
    db.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
        "INSERT INTO DIVEDATA (LIFETIMEDIVENO, DIVENO, DIVEDATE, DIVETIME, STIME, BTIME, MDEPTH, AVGDEPTH, "
        "FO2, CYLINDERSIZE, SPSI, EPSI, TEMP, MINIMUM, MODELID, MODELSERNO, DATATYPE, SNAPSHOT, MEMO) "
        "SELECT CASE WHEN ? THEN ? + i ELSE 0 END, i % 50 + 1, "
        "strftime('%Y/%m/%d', '2000-01-01', '+' || (i / 2) || ' days'), "
        "printf('%02d:%02d', 8 + 6 * (i % 2), i % 60), '01:30', "
        "CASE WHEN ? > 0 THEN (? * 2 + 59) / 60 ELSE 30 + i % 30 END, 40 + i % 90, 25 + i % 40, "
        "21 + i % 12, 80, 3000, 700 + i % 500, 70 + i % 15, 70 + i % 15, "
        "CASE WHEN ? THEN 6774 ELSE 0 END, CASE WHEN ? THEN 20511 ELSE 0 END, CASE WHEN ? THEN 1 ELSE 0 END, "
        "CASE WHEN ? THEN 0 ELSE i % 7 END, 'Dive ' || i "
        "FROM n",
        {shape.dives, shape.numbered, shape.firstLTD, shapedSamples, shapedSamples, shape.downloaded, shape.downloaded,
         shape.downloaded, shape.downloaded});
    // One settings row per new dive; MAXDEPTH is MDEPTH - 5 only for downloaded dives.
    db.Execute("INSERT INTO DIVE_DC_SETTINGS (DIVEID, UNITS, HOUR, ALTTIME, MAXDEPTH) "
               "SELECT DIVEID, 0, 0, 0, CASE WHEN ? THEN MDEPTH - 5 ELSE 0 END FROM DIVEDATA WHERE DIVEID > ?",
               {shape.downloaded, lastId});
    // Hand-entered dives get saw-tooth samples every 20 seconds, with DEPTH (k * 7) % 100: k = 15
    // gives 5.
    if (shape.samplesPerDive > 0 && shape.downloaded)
        AddDiveShapedSamples(db, shape.samplesPerDive, lastId);
    else if (shape.samplesPerDive > 0)
        db.Execute("WITH RECURSIVE s(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM s WHERE k + 1 < ?) "
                   "INSERT INTO DIVEDETAILS (DIVEID, ORDNO, DEPTH, BTIME, TEMP) "
                   "SELECT d.DIVEID, s.k, (s.k * 7) % 100, s.k * 20, 70 FROM DIVEDATA d, s WHERE d.DIVEID > ?",
                   {shape.samplesPerDive, lastId});
    // The order matters: AddSiteCatalogs overwrites AddNames's OPERATOR and AddGear overwrites its
    // GEAR, while their DIVETYPES rows add up.
    if (shape.peoplePerKind > 0)
        AddCompanions(db, shape.peoplePerKind, lastId);
    if (shape.names > 0)
        AddNames(db, shape.names, lastId);
    if (shape.siteNames > 0 || shape.siteTypes > 0)
        AddSiteCatalogs(db, shape, lastId);
    if (shape.gearNames > 0)
        AddGear(db, shape, lastId);
    tx.Commit();
}

// Throws DbError when no fresh copy of the template can be made at path.
std::unique_ptr<db::Database> MakeBigLog(const QString& path, const BigLogShape& shape)
{
    if (!MakeFreshLog(path))
        throw db::DbError(1, "no log template at " + LogTemplatePath());
    auto db = db::Database::Open(path);
    AddDives(*db, shape);
    return db;
}

QString ScratchFile(const QString& name)
{
    // Created on the first call and shared by every scratch file; it is removed when static
    // objects are destroyed at process end.
    static QTemporaryDir folder;
    return folder.filePath(name);
}

const QString& BigLogMadeOnce(const BigLogShape& shape)
{
    // Keyed by dive count alone, so a later shape with the same number of dives but other fields
    // gets the first file. References into a std::map stay valid as entries are added.
    static std::map<int, QString> paths;
    QString& path = paths[shape.dives];
    if (path.isEmpty()) {
        path = ScratchFile(QStringLiteral("dives%1.dlg").arg(shape.dives));
        // The opened database is dropped at once. path is set before the build, so after a throw a
        // later call returns the same path without building again.
        MakeBigLog(path, shape);
    }
    return path;
}

} // namespace kvl::test
