/*
 * Turns the query form's criteria into one SQL statement over the dives, together with its bound
 * values. BuildQuery passes each criterion to a helper that appends a clause to a shared Filter;
 * the Filter joins the clauses with Where and And and collects the bound values in the order of
 * their placeholders. Ranges and dates are written into the statement's text after conversion to
 * the stored units and date form. Names and extreme values are bound, and person and dive-type
 * names are first looked up to their ids. The statement is marked to run only when "All" is ticked
 * or at least one clause was added.
 */
#include "analysis/core/QueryBuilder.h"

#include "platform/runtime/Runtime.h"
#include "shell/core/Lookups.h"
#include "shell/core/RowId.h"
#include "shell/core/Units.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace kvl {

namespace {

// The filter being built: its clauses and the values they bind.
class Filter {
public:
    void Add(const QString& clause, db::Params values = {})
    {
        // The first clause opens the Where and each later one is joined by And, so a dive must
        // meet every criterion.
        text_ += text_.isEmpty() ? QStringLiteral(" Where ") : QStringLiteral(" And ");
        text_ += clause;
        // Values are appended in the order their clauses are added, which must match the order of
        // the ? placeholders in the text.
        for (db::Value& value : values)
            params_.push_back(std::move(value));
    }
    const QString& Text() const { return text_; }
    db::Params& Params() { return params_; }

private:
    QString text_;
    db::Params params_;
};

// Minutes are used as entered and never converted; only depth and temperature have a metric form.
enum class Quantity { Depth, Minutes, Temperature };

// A number written into the statement: plain decimal notation, "." as the point.
QString SqlNumberText(double value)
{
    return db::Value(value).ToString();
}

void AddRange(Filter& filter, const char* column, const RangeCriterion& range, Quantity quantity,
              const QueryUnits& units)
{
    if (!range.ticked)
        return;
    QString fromText = range.from;
    QString toText = range.to;
    const double from = ParseDecimal(fromText);   // "12,5" is 12.5
    const double to = ParseDecimal(toText);
    // Taking the min and the max lets a range typed backwards, such as 20 to 10, work the same as
    // 10 to 20.
    const double lo = std::min(from, to);
    const double hi = std::max(from, to);
    // Both ends zero adds no clause, but a range with only one end zero still applies, from 0 up
    // to the other end.
    if (lo == 0 && hi == 0)
        return;
    QString loValue = SqlNumberText(lo);
    QString hiValue = SqlNumberText(hi);
    // A units.depth or units.temp other than 1 means the entries are metric; they are converted to
    // the stored feet or Fahrenheit before comparing, so a metric depth range of 10 to 20 is
    // compared as its feet equivalents.
    if (quantity == Quantity::Depth && units.depth != 1) {
        loValue = SingleToText(MToFt(lo));
        hiValue = SingleToText(MToFt(hi));
    } else if (quantity == Quantity::Temperature && units.temp != 1) {
        loValue = SingleToText(CToF(lo));
        hiValue = SingleToText(CToF(hi));
    }
    const QString name = QString::fromLatin1(column);
    // The numbers are written into the text, not bound, and both ends are inclusive.
    filter.Add(name + " <= " + hiValue + " and " + name + " >= " + loValue);
}

void AddDiveDate(Filter& filter, const RangeCriterion& range, int unitDate)
{
    if (!range.ticked)
        return;
    QString lo = QueryDate(range.from, unitDate);
    QString hi = QueryDate(range.to, unitDate);
    // The yyyy/MM/dd form sorts as text in date order, so a string comparison orders the two ends.
    // An end that QueryDate cannot read comes back empty and sorts first, so with only one
    // readable end the clause keeps that end as its upper bound.
    if (hi < lo)
        std::swap(lo, hi);
    if (lo.isEmpty() && hi.isEmpty())
        return;
    // Equal ends select a single day with =.
    if (lo == hi)
        filter.Add("DIVEDATE = '" + lo + "'");
    else
        filter.Add("DIVEDATE >= '" + lo + "' and DIVEDATE <= '" + hi + "'");
}

// The id of the first row the lookup finds for the name, or none.
std::optional<RowId> LookUpId(db::Database& db, const QString& sql, const QString& name)
{
    const db::Value id = db.Scalar(sql, {name});
    // A name with no row gives none, and callers then add no clause.
    if (id.IsNull())
        return std::nullopt;
    return id.ToLong();
}

// Holds the USERTYPE value for the kind of person, the table that links dives to such people, and
// that table's column holding the person's id.
struct PersonKindInfo {
    int userType;
    const char* table;
    const char* idColumn;
};

void AddPerson(Filter& filter, db::Database& db, const NameCriterion& person, const PersonKindInfo& kind)
{
    if (!person.ticked || person.name.isEmpty())
        return;
    const auto id = LookUpId(
        db, "Select USERID from USERINFO where NAME = ? and USERTYPE = " + QString::number(kind.userType) + " ;",
        person.name);
    // An unknown name drops the criterion instead of filtering every dive out, so the query then
    // ignores that person.
    if (id)
        filter.Add(QStringLiteral("DIVEID IN (Select DIVEID from ") + kind.table + " Where (" + kind.idColumn + " = " +
                   QString::number(*id) + "))");
}

void AddName(Filter& filter, const NameCriterion& criterion, const QString& clause)
{
    // The name is bound as a value and must match the whole stored text exactly.
    if (criterion.ticked && !criterion.name.isEmpty())
        filter.Add(clause, {criterion.name});
}

void AddModeAndStatus(Filter& filter, const QueryCriteria& c)
{
    if (c.model) {
        QString code = c.modelText;
        // The model code is mapped to its MODELID and written into the text as a number.
        filter.Add("MODELID = " + QString::number(ModelCodeToId(code)));
    }
    if (c.diveMode) {
        // Only the first ticked option of each group is used, in the order these branches test
        // them.
        if (c.modeNormal)
            filter.Add(QStringLiteral("FO2 <= 21"));
        else if (c.modeNavigation)
            filter.Add(QStringLiteral("FO2 > 21"));
    }
    if (c.diveStatus) {
        // Normal requires the decompression, violation and gauge flags all to be zero, so a dive
        // with any of them set is left out.
        if (c.statusNormal)
            filter.Add(QStringLiteral("DECOMDIVE = 0 And VIOLATION = 0 and GAUGEDIVE = 0"));
        else if (c.statusDeco)
            filter.Add(QStringLiteral("DECOMDIVE = 1"));
        else if (c.statusViolation)
            filter.Add(QStringLiteral("VIOLATION = 1"));
        else if (c.statusGauge)
            filter.Add(QStringLiteral("GAUGEDIVE <> 0"));   // a yes is -1 in the log
    }
}

} // namespace

QString QueryDate(const QString& text, int unitDate)
{
    // After trimming, the text must be exactly two digits, two digits and four digits separated by
    // slashes; anything else, single-digit parts included, gives an empty result.
    static const QRegularExpression shape(QStringLiteral(R"(^(\d\d)/(\d\d)/(\d\d\d\d)$)"));
    const auto m = shape.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const int first = m.captured(1).toInt();
    const int second = m.captured(2).toInt();
    const int year = m.captured(3).toInt();
    // unitDate 1 reads the first pair as month then day, and any other value reads it as day then
    // month; a pair that makes no real date, such as 13 as a month, gives an invalid QDate and so
    // an empty result.
    const QDate date = unitDate == 1 ? QDate(year, first, second) : QDate(year, second, first);
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

BuiltQuery BuildQuery(db::Database& db, const QueryCriteria& c, const QueryUnits& units, const ExtremeValues& extremes)
{
    Filter filter;
    AddModeAndStatus(filter, c);
    AddDiveDate(filter, c.diveDate, units.date);
    AddRange(filter, "MDEPTH", c.maxDepth, Quantity::Depth, units);
    AddRange(filter, "BTIME", c.bottomTime, Quantity::Minutes, units);
    AddRange(filter, "TEMP", c.temperature, Quantity::Temperature, units);
    // Each ticked extreme compares its column with the log-wide value from extremes, taken by
    // index in Extreme order. A Null value, as in an empty log, matches no dive, because = with
    // Null is never true.
    for (int i = 0; i < kExtremeCount; ++i)
        if (c.extremes[static_cast<size_t>(i)])
            filter.Add(QString::fromLatin1(InfoOf(ExtremeAt(i)).column) + " = ?", {extremes[static_cast<size_t>(i)]});
    AddPerson(filter, db, c.buddy, {4, "BUDDIES", "BUDDYID"});
    AddPerson(filter, db, c.crew, {3, "CREWS", "CREWID"});
    AddPerson(filter, db, c.captain, {2, "CAPTAIN", "CAPID"});
    AddName(filter, c.operatorName, QStringLiteral("OPERATOR = ?"));
    AddName(filter, c.location,
            QStringLiteral("LOCID IN (Select LOCID from LOCATIONS Where (LOCATIONNAME = ?))"));
    AddName(filter, c.site, QStringLiteral("SITEID IN (Select SITEID from DIVESITES Where (DIVESITE = ?))"));
    // A dive type not found in DIVETYPEDATA adds no clause, just as an unknown person adds none.
    if (c.diveType.ticked && !c.diveType.name.isEmpty()) {
        if (const auto id = LookUpId(db, QStringLiteral("Select ID from DIVETYPEDATA where TYPEDATA = ? ;"), c.diveType.name))
            filter.Add("DIVEID IN (Select DIVEID from DIVETYPES Where (TYPEID = " + QString::number(*id) + "))");
    }
    AddName(filter, c.gear, QStringLiteral("GEAR = ?"));

    BuiltQuery query;
    query.sql = QString::fromLatin1(kQueryBase);
    // "All" takes every dive; the lists keep the other criteria unticked meanwhile.
    if (c.all || !filter.Text().isEmpty()) {
        query.sql += filter.Text() + QString::fromLatin1(kQueryOrder);
        query.params = std::move(filter.Params());
        query.runs = true;
    }
    return query;
}

} // namespace kvl
