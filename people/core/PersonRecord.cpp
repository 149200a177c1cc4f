/*
 * Maps the person grid to USERINFO. kTextFields pairs each of the 17 text rows with its column and
 * says whether the value is trimmed and length-limited. PersonGridRows lays those rows out with
 * headers and spacers. RecordOfRow reads a row into a PersonRecord with blank values emptied.
 * FieldsAndValues turns a record into stored values in kTextFields order. WritePerson compares
 * first with PersonHolds and skips the update when the row already holds the record.
 */
#include "people/core/PersonRecord.h"

#include <QStringList>

namespace kvl::people {

namespace {

// This order is the column order of every Update and Insert. Only PHONE has a field name that
// differs from its key. Four fields are trimmed: ZIPCODE, PHONE, CONTACTPHONE and MEDPHONE.
const std::array<TextField, 17> kTextFields{{
    {"NAME", "NAME", false},
    {"ADDRESS1", "ADDRESS1", false},
    {"ADDRESS2", "ADDRESS2", false},
    {"CITY", "CITY", false},
    {"STATE", "STATE", false},
    {"ZIPCODE", "ZIPCODE", true},
    {"COUNTRY", "COUNTRY", false},
    {"PHONE", "HOME", true},
    {"EMAIL", "EMAIL", false},
    {"CONTACTNAME", "CONTACTNAME", false},
    {"CONTACTPHONE", "CONTACTPHONE", true},
    {"PHYSICIAN", "PHYSICIAN", false},
    {"MEDPHONE", "MEDPHONE", true},
    {"INSURANCE", "INSURANCE", false},
    {"POLICY", "POLICY", false},
    {"BLOODTYPE", "BLOODTYPE", false},
    {"ALLERGIES", "ALLERGIES", false},
}};

// "Name:" + Tab for a text row.
GridRow Text(const char* key, const char* label)
{
    return {QString::fromLatin1(key), QString::fromLatin1(label) + QLatin1Char('\t'), TextRow};
}

GridRow Header(const char* key, const char* caption)
{
    return {QString::fromLatin1(key), QString::fromLatin1(caption), HeaderRow};
}

GridRow Spacer()
{
    return {QString(), QString(), SpacerRow};
}

QString TrimBlanks(const QString& text)
{
    // Removes only space characters, not tabs, unlike QString::trimmed; for example "  555 1234 "
    // gives "555 1234".
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace

std::vector<GridRow> PersonGridRows(OwnPhoneCaption phone)
{
    // 22 rows: 3 headers, 17 text rows and 2 spacers. Only the PHONE caption depends on the
    // argument.
    return {
        Header("PERSONAL GROUP", "PERSONAL INFORMATION"),
        Text("NAME", "Name:"),
        Text("ADDRESS1", "Address1:"),
        Text("ADDRESS2", "Address2:"),
        Text("CITY", "City:"),
        Text("STATE", "State/Province:"),
        Text("ZIPCODE", "Zip/Postal Code:"),
        Text("COUNTRY", "Country:"),
        Text("PHONE", phone == OwnPhoneCaption::Home ? "Home:" : "Phone:"),
        Text("EMAIL", "Email:"),
        Spacer(),
        Header("EMERGENCY GROUP", "EMERGENCY CONTACT"),
        Text("CONTACTNAME", "Name:"),
        Text("CONTACTPHONE", "Phone:"),
        Spacer(),
        Header("MEDICAL GROUP", "MEDICAL INFORMATION"),
        Text("PHYSICIAN", "Physician:"),
        Text("MEDPHONE", "Phone:"),
        Text("INSURANCE", "Insurance:"),
        Text("POLICY", "Policy:"),
        Text("BLOODTYPE", "Blood Type:"),
        Text("ALLERGIES", "Allergies:"),
    };
}

const std::array<TextField, 17>& PersonTextFields()
{
    return kTextFields;
}

QString StoredValue(const TextField& field, const QString& typed)
{
    return field.trimmedAndLimited ? TrimBlanks(typed) : typed;
}

bool FieldTakes(const TextField& field, const QString& typed)
{
    // Length is measured after trimming. A 22-character entry with one blank at each end trims to
    // 20 and is taken; 21 after trimming is refused.
    return !field.trimmedAndLimited || StoredValue(field, typed).size() <= kTrimmedFieldLength;
}

PersonRecord RecordOfRow(const db::Recordset& row)
{
    PersonRecord record;
    for (const TextField& f : kTextFields) {
        const QString field = QString::fromLatin1(f.field);
        // A missing column reads as empty instead of failing. A value of only whitespace becomes a
        // null QString, so PersonHolds can match it against an empty box. Other values keep their
        // blanks.
        const QString value = row.HasField(field) ? row.Field(field).ToString() : QString();
        record.insert(QString::fromLatin1(f.key), value.trimmed().isEmpty() ? QString() : value);
    }
    return record;
}

namespace {

std::optional<StoredPerson> FirstPerson(db::Database& db, const QString& sql, const db::Params& params)
{
    auto row = db.OpenSnapshot(sql, params);
    if (row->EOF())
        return std::nullopt;
    return StoredPerson{row->Field(QStringLiteral("USERID")).ToLong(), RecordOfRow(*row)};
}

// The fields and their stored values, in the table's order.
void FieldsAndValues(const PersonRecord& record, QStringList& fields, db::Params& values)
{
    // fields and values stay paired by index, which both the Update's "field = ?" list and the
    // Insert's placeholders rely on.
    for (const TextField& f : kTextFields) {
        fields << QString::fromLatin1(f.field);
        values.emplace_back(StoredValue(f, record.value(QString::fromLatin1(f.key))));
    }
}

} // namespace

std::optional<StoredPerson> ReadPerson(db::Database& db, RowId userId)
{
    return FirstPerson(db, QStringLiteral("Select * from USERINFO where USERID = ? ;"), {userId});
}

std::optional<StoredPerson> ReadDiver(db::Database& db)
{
    return FirstPerson(db, QStringLiteral("Select * from USERINFO where USERTYPE = 1 ;"), {});
}

bool PersonHolds(const PersonRecord& stored, const PersonRecord& record)
{
    for (const TextField& f : kTextFields) {
        const QString key = QString::fromLatin1(f.key);
        // The typed value is first made what would be stored, then blanked the way RecordOfRow
        // blanks. For example, " 555 " typed in PHONE becomes "555" and matches a stored "555".
        const QString value = StoredValue(f, record.value(key));
        // A field of blanks only shows empty, and is what an empty box leaves.
        if ((value.trimmed().isEmpty() ? QString() : value) != stored.value(key))
            return false;
    }
    return true;
}

bool WritePerson(db::Database& db, RowId userId, const PersonRecord& record)
{
    // Reading first both detects a missing row (false) and lets an unchanged row be skipped (true,
    // with no write).
    const std::optional<StoredPerson> stored = ReadPerson(db, userId);
    if (!stored)
        return false;
    if (PersonHolds(stored->record, record))
        return true;
    QStringList fields;
    db::Params values;
    FieldsAndValues(record, fields, values);
    // userId goes last, to bind the WHERE placeholder after the 17 SET values.
    values.emplace_back(userId);
    db::Transaction transaction(db);
    const int changed =
        db.Execute(QStringLiteral("Update USERINFO set %1 = ? where USERID = ? ;").arg(fields.join(" = ?, ")), values);
    transaction.Commit();
    // The affected-row count; 0 returns false even though the transaction was committed.
    return changed > 0;
}

RowId InsertPerson(db::Database& db, PersonType type, const PersonRecord& record)
{
    QStringList fields;
    db::Params values;
    FieldsAndValues(record, fields, values);
    // USERTYPE comes after the 17 text fields, so its value is appended in the same position,
    // giving 18 placeholders.
    fields << QStringLiteral("USERTYPE");
    values.emplace_back(int(type));
    db::Transaction transaction(db);
    db.Execute(QStringLiteral("Insert into USERINFO (%1) values (%2) ;")
                   .arg(fields.join(", "), QStringList(fields.size(), QStringLiteral("?")).join(", ")),
               values);
    // The new id is read inside the transaction, right after the insert and before Commit.
    const RowId id = db.LastInsertId();
    transaction.Commit();
    return id;
}

} // namespace kvl::people
