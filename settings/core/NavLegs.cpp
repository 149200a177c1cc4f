/*
 * Turns the leg bar's entries into a checked LegRequest, writes that request to the DC_NAV rows of
 * a model's edited set (DCSERIALNO -1), and reads those rows back as tab-separated grid rows.
 * CheckLegButton only decides what to do; WriteLegRequest carries it out and records which step is
 * running, so a failure can be reported for that step. After a write, a caller can reload the legs
 * with EditedLegs and pass the request's navAction and focusLeg to LegGridRowToShow to pick the
 * row to select. A refused request writes Nothing and carries its message in refusal.
 */
#include "settings/core/NavLegs.h"

#include "platform/runtime/Runtime.h"
#include "shell/core/LogCheck.h"
#include "shell/core/Units.h"

#include <QLoggingCategory>

#include <array>
#include <cmath>

namespace kvl::settings {

namespace {

Q_LOGGING_CATEGORY(lcLegs, "kvl.settings")

const std::array<LegGridColumnInfo, LegColumnCount> GridColumns = {{
    {"LEG #", "Leg #"},
    {"HEADING", "Heading"},
    {"Count Down Time", "Count Down Time (CDT)"},
    {"Audible Alarm", "Audible Alarm"},
    {"Light Alarm", "Light Alarm"},
}};

// Indexed by LegBarEntry. LegButtonOfKey never matches these keys because it only searches
// Buttons.
const std::array<LegBarItem, LegBarEntryCount> Entries = {{
    {"Leg", "Leg #:", "Enter navigation leg number"},
    {"Heading", "Heading:", "Enter the navigation heading"},
    {"CDT", "CDT:", "Enter the navigation count down timer (h:mm:ss)"},
}};

// Indexed by LegButton, so the order must stay Update, Insert, Add, Delete. Buttons have no
// caption.
const std::array<LegBarItem, size_t(LegButton::Count)> Buttons = {{
    {"Update", "", "Update navigation leg"},
    {"Insert", "", "Insert a navigation leg"},
    {"Add", "", "Add new navigation leg"},
    {"Delete", "", "Delete navigation leg"},
}};

const QString LegSettingTitle = QStringLiteral("Navigation Leg Setting");

// Builds a message with no exception attached, so ShowMessage shows it in a plain message box
// rather than as a write failure. The text is read as Latin-1.
FormMessage Refused(const char* text, const QString& title = LegSettingTitle, MsgIcon icon = MsgIcon::Critical)
{
    return {QString::fromLatin1(text), title, icon, {}};
}

const FormMessage LegRefused =
    Refused("Invalid leg number. Please enter leg number from 1 to 99.");
const FormMessage HeadingRefused = Refused("Invalid heading. Please enter heading from 0 to 360.");
const FormMessage CdtRefused =
    Refused("Invalid count down time (CDT). Please enter CDT in 'h:mm:ss' format (9:59:59 max).");

LegRequest Refusal(const FormMessage& message)
{
    LegRequest request;
    request.refusal = message;
    return request;
}

bool LegInRange(double leg) { return leg >= 1 && leg <= 99; }
bool HeadingInRange(double heading) { return heading >= 0 && heading <= 360; }

QString TwoDigits(qint64 n) { return Format(double(n), "00"); }

// Shared tail of every edited-set statement. Its one placeholder takes the model id, so each call
// binds the model id after the parameters of the text before it and ahead of those after it, as in
// the update's heading, seconds, model, leg.
const QString EditedWhere = QStringLiteral(" where DCID = ? and DCSERIALNO = -1");

// The insert sets no alarm columns. The leg number must already be free: AddAtEnd passes legCount
// + 1, and InsertAt shifts the later legs first.
void AddLeg(db::Database& db, qint32 modelId, int leg, int heading, qint32 seconds)
{
    db.Execute("INSERT INTO DC_NAV (DCID, DCSERIALNO, LEGNO, HEADING, CDT) Values (?, -1, ?, ?, ?) ;",
               {modelId, leg, heading, seconds});
}

} // namespace

const LegGridColumnInfo& LegGridColumnOf(LegGridColumn column) { return GridColumns[size_t(column)]; }
const LegBarItem& LegBarEntryOf(LegBarEntry entry) { return Entries[size_t(entry)]; }
const LegBarItem& LegButtonOf(LegButton button) { return Buttons[size_t(button)]; }

// A linear, case-sensitive search. The loop index converts straight to LegButton because Buttons
// follows that enum's order.
LegButton LegButtonOfKey(const QString& key)
{
    for (size_t i = 0; i < Buttons.size(); ++i) {
        if (key == QLatin1String(Buttons[i].key))
            return LegButton(i);
    }
    return LegButton::Count;
}

// A message that carries a failure goes to ShowWriteFailure with its exception. Any other message
// goes to a plain OK box with its icon.
void ShowMessage(const FormMessage& message)
{
    if (message.failure)
        ShowWriteFailure(message.text, message.failure, message.title);
    else
        MsgBox(message.text, MsgButtons::OK, message.icon, message.title);
}

double EntryNumber(const QString& text) { return std::nearbyint(Val(text)); }

// The checks run in a fixed order and the first failure wins: all-blank entries, the leg range
// (skipped for Add), an empty list for Update, Delete's bounds, then heading and CDT for the three
// writing buttons. Example: Insert with leg "3", heading "90", CDT "0:05:00" and five legs gives
// InsertAt at leg 3, with renumber set and focus on leg 3.
LegRequest CheckLegButton(LegButton button, const LegEntries& entries, int legCount)
{
    const double leg = EntryNumber(entries.leg);
    const double heading = EntryNumber(entries.heading);
    // Blank entries do nothing, except for Delete, which asks for a leg. A leg or heading that
    // reads as 0 counts as blank here.
    if (leg == 0 && heading == 0 && entries.cdt.isEmpty()) {
        if (button == LegButton::Delete)
            return Refusal(Refused("Please enter the leg number to delete.", QStringLiteral("Delete Navigation Leg"),
                                   MsgIcon::Exclamation));
        return {};
    }
    // Add always appends, so a typed leg number is ignored.
    const bool legChecked = button != LegButton::Add;
    if (legChecked && !LegInRange(leg))
        return Refusal(LegRefused);
    // An Update against an empty list is dropped without a message.
    if (button == LegButton::Update && legCount == 0)
        return {};
    if (button == LegButton::Delete) {
        if (leg > legCount)
            return Refusal(Refused("Leg number does not exist.", QStringLiteral("Delete Navigation Leg"),
                                   MsgIcon::Exclamation));
        LegRequest request;
        request.write = LegWrite::DeleteAt;
        request.leg = int(leg);
        request.navAction = NavShowFirst;
        return request;
    }
    // An empty heading is no heading: north is typed as 0.
    if (entries.heading.trimmed().isEmpty() || !HeadingInRange(heading))
        return Refusal(HeadingRefused);
    if (!IsValidCDTText(entries.cdt))
        return Refusal(CdtRefused);

    LegRequest request;
    request.heading = int(heading);
    request.seconds = CDTTextToSeconds(entries.cdt);
    switch (button) {
    case LegButton::Add:
        // An Add with a zero countdown is dropped without a message.
        if (request.seconds == 0)
            return {};
        request.write = LegWrite::AddAtEnd;
        break;
    case LegButton::Insert:
        // Inserting past the last leg appends instead: leg 8 with five legs becomes leg 6.
        // Renumber is still set.
        request.write = leg > legCount ? LegWrite::AddAtEnd : LegWrite::InsertAt;
        request.renumber = true;
        break;
    case LegButton::Update:
        if (leg > legCount)
            return Refusal(Refused("Leg number does not exist.", QStringLiteral("Update Navigation Leg"),
                                   MsgIcon::Exclamation));
        request.write = LegWrite::UpdateAt;
        break;
    default: return {};
    }
    if (request.write == LegWrite::AddAtEnd) {
        request.leg = legCount + 1;
        request.navAction = NavShowLast;
    } else {
        request.leg = int(leg);
        request.focusLeg = int(leg);
        request.navAction = NavShowFocusLeg;
    }
    return request;
}

std::vector<NavLegRow> EditedLegs(db::Database& db, qint32 modelId)
{
    std::vector<NavLegRow> legs;
    // Rows numbered 0 or below stay in the table but never reach the grid.
    auto rs = db.OpenSnapshot("Select * from DC_NAV where LEGNO > 0 and DCID = ? and DCSERIALNO = -1 ORDER BY LEGNO ;",
                              {modelId});
    for (; !rs->EOF(); rs->MoveNext()) {
        legs.push_back({rs->Field("LEGNO"), rs->Field("HEADING"), rs->Field("CDT"), rs->Field("AUDIBLEALARM"),
                        rs->Field("LIGHTALARM")});
    }
    return legs;
}

QString LegGridRow(const NavLegRow& leg)
{
    const qint64 cdt = leg.CDT.ToLong();
    // CDT is held in seconds, so 3725 shows as 01:02:05. Hours do not wrap at 24.
    const QString time = TwoDigits(cdt / 3600) + ":" + TwoDigits(cdt % 3600 / 60) + ":" + TwoDigits(cdt % 60);
    return QStringList{leg.LEGNO.ToString(), leg.HEADING.ToString() + QChar(0x00B0), time,
                       QString::number(leg.AUDIBLEALARM.ToLong()), QString::number(leg.LIGHTALARM.ToLong())}
        .join(QLatin1Char('\t'));
}

// Example: focus leg 4 among legs 1 to 6 selects row 3. Any code other than NavShowLast and
// NavShowFocusLeg selects row 0.
int LegGridRowToShow(const std::vector<NavLegRow>& legs, quint8 navAction, int focusLeg)
{
    const int rows = static_cast<int>(legs.size());
    if (rows == 0)
        return -1;
    if (navAction == NavShowLast)
        return rows - 1;
    if (navAction != NavShowFocusLeg)
        return 0;
    for (int row = 0; row < rows; ++row) {
        if (legs[size_t(row)].LEGNO.ToLong() == focusLeg)
            return row;
    }
    return rows - 1;
}

// The copied rows get DCSERIALNO -1 and keep the unit's leg numbers, headings, times and alarms.
// Edited rows numbered 0 or below are not deleted.
void CopyUnitLegs(db::Database& db, qint32 modelId, qint32 serial)
{
    db::Transaction tx(db);
    db.Execute("Delete * from DC_NAV" + EditedWhere + " and LEGNO > 0;", {modelId});
    db.Execute("INSERT INTO DC_NAV (DCID, DCSERIALNO, LEGNO, HEADING, CDT, AUDIBLEALARM, LIGHTALARM) "
               "SELECT DCID, -1, LEGNO, HEADING, CDT, AUDIBLEALARM, LIGHTALARM from DC_NAV "
               "where LEGNO > 0 and DCID = ? and DCSERIALNO = ? ORDER BY LEGNO ;",
               {modelId, serial});
    tx.Commit();
}

void ReshuffleLegs(db::Database& db, qint32 modelId)
{
    db::Transaction tx(db);
    auto rs = db.OpenRecordset("Select * from DC_NAV" + EditedWhere + " ORDER BY LEGNO ;", {modelId});
    // Rewrites each row's number with its position in LEGNO order, closing gaps: legs 1, 3, 4
    // become 1, 2, 3. Every row of the edited set is counted, with no LEGNO > 0 filter.
    for (int legNo = 1; !rs->EOF(); rs->MoveNext(), ++legNo) {
        rs->Edit();
        rs->SetField("LEGNO", legNo);
        rs->Update();
    }
    tx.Commit();
}

FormMessage WriteLegRequest(db::Database& db, qint32 modelId, const LegRequest& r)
{
    // Set to each step's message just before that step runs, so the catch reports the step that
    // threw.
    const char* failure = "";
    try {
        db::Transaction tx(db);
        switch (r.write) {
        // Returns before Commit, writing nothing.
        case LegWrite::Nothing: return {};
        case LegWrite::AddAtEnd:
            failure = "Could not add Navigation Leg.";
            AddLeg(db, modelId, r.leg, r.heading, r.seconds);
            break;
        case LegWrite::InsertAt:
            failure = "Could not insert Navigation Leg.";
            // Frees the insert point by moving every edited leg at or after it up one: inserting
            // at 3 among legs 1 to 5 moves 3 to 5 up to 4 to 6 before the new leg 3 is added.
            db.Execute("Update DC_NAV set LEGNO = LEGNO + 1" + EditedWhere + " and LEGNO >= ? ;", {modelId, r.leg});
            AddLeg(db, modelId, r.leg, r.heading, r.seconds);
            break;
        case LegWrite::UpdateAt:
            failure = "Could not update Navigation Leg.";
            db.Execute("UPDATE DC_NAV SET HEADING = ?, CDT = ?" + EditedWhere + " and LEGNO = ? ;",
                       {r.heading, r.seconds, modelId, r.leg});
            break;
        case LegWrite::DeleteAt:
            failure = "Could not delete Navigation Leg.";
            db.Execute("DELETE * FROM DC_NAV" + EditedWhere + " and LEGNO = ? ;", {modelId, r.leg});
            ReshuffleLegs(db, modelId);
            break;
        }
        // Runs after the switch and before Commit, inside the same transaction as the insert.
        if (r.renumber) {
            failure = "Could not insert Navigation Leg.";
            ReshuffleLegs(db, modelId);
        }
        tx.Commit();
        return {};
    } catch (const db::DbError& error) {
        qCWarning(lcLegs) << "writing a navigation leg failed:" << error.Message();
        // Only db::DbError is caught. The exception is passed along so ShowMessage can show its
        // cause beneath the text.
        return {QString::fromLatin1(failure), QStringLiteral("Error"), MsgIcon::Critical, std::current_exception()};
    }
}

} // namespace kvl::settings
