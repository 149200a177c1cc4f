/*
 * Writes the dive-details export. DiveDetailsExport opens an ExportSession and runs each part as a
 * step: the title line on opening, one step per appended dive, and the closing dashes in Finish.
 * Each dive step goes through DiveDetailsBlocks, which reads the dive's row by DIVEID with one
 * prepared statement and writes the head lines. Unless the dive was entered by hand, it then
 * writes the sample table from a second prepared statement. Model names and cell texts are
 * memoized in the blocks object across all dives of the export.
 */
#include "reports/core/ExportDiveDetails.h"

#include "analysis/core/Profile.h"
#include "platform/db/DbInternal.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/Lookups.h"
#include "shell/core/Units.h"

#include <QLoggingCategory>

namespace kvl {

namespace {

Q_LOGGING_CATEGORY(lcExport, "kvl.export")

QString ExportedDataType(const db::Value& dataType)
{
    // Null is tested first so that a missing type never counts as manual entry; a Null type falls
    // through to the later tests.
    if (!dataType.IsNull() && dataType.ToLong() == 0)
        return "Manual Entry";
    if (dataType.ToLong() == 1)
        return "Radarar Edeze";
    return "Radarar Edeze Modified";
}

QString FO2Text(const db::Value& fo2)
{
    if (fo2.IsNull())
        return {};
    // Values under 21 print as "AIR". For example, 20.9 gives "AIR" and 32 gives "32%", with a
    // real value using the regional separator through PlainText.
    return fo2.ToDouble() < 21 ? QString("AIR") : PlainText(fo2) + "%";
}

// The columns a block reads of its dive.
const QStringList kExportedColumns{"MODELID", "MODELSERNO", "DIVENO", "DIVEDATE", "DIVETIME", "STIME",
                              "MDEPTH",  "BTIME",      "TEMP",   "FO2",      "SNAPSHOT", "DATATYPE"};

// The columns of the samples statement, in its order.
enum SampleColumn { SampleTimeColumn, SampleDepthColumn, VariColumn, SampleTempColumn, AlarmColumn, RecordTypeColumn };

} // namespace

// db_ is a reference, so the database must outlive these blocks and the statements prepared on its
// handle.
DiveDetailsBlocks::DiveDetailsBlocks(db::Database& db, QString delimiter) : db_(db), delimiter_(std::move(delimiter))
{
}

DiveDetailsBlocks::~DiveDetailsBlocks() = default;

QString DiveDetailsBlocks::ModelName(const db::Value& modelId)
{
    const qint64 id = modelId.ToLong();
    // Each model id is looked up through GetModelNameLocal once, then served from models_ for
    // later dives of the same model.
    auto at = models_.find(id);
    if (at == models_.end())
        at = models_.emplace(id, GetModelNameLocal(modelId)).first;
    return at->second;
}

// Only std::exception is caught here. NeedsUtf8, WriteFailed and ExportCancelled are plain
// structs, so they pass through to ExportSession::Guard and restart, fail or cancel the whole
// export instead of marking one block.
bool DiveDetailsBlocks::Write(ExportFile& file, const ExportDive& dive)
{
    try {
        WriteBlock(file, dive);
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcExport) << "dive" << dive.ltd << "cut short:" << e.what();
        return false;
    }
}

void DiveDetailsBlocks::WriteBlock(ExportFile& file, const ExportDive& dive)
{
    // The statement is prepared on the first dive and reused; Reset clears the previous dive's
    // step before the new DIVEID is bound.
    if (!dives_)
        dives_ = std::make_unique<db::Statement>(db_.Handle(), "Select " + kExportedColumns.join(", ")
                                                                   + " from DIVEDATA Where DIVEID = ? ;");
    db::Statement& row = *dives_;
    row.Reset();
    row.BindAt(1, dive.diveId);
    // A dive with no DIVEDATA row writes nothing and still counts as written.
    if (!row.Step())
        return;
    // Looks up a column by its name's index in kExportedColumns, which matches the select's column
    // order because the select is built from that same list.
    const auto f = [&](const char* name) { return row.Column(static_cast<int>(kExportedColumns.indexOf(name))); };
    const bool feet = gv.UnitDepth == 1;
    const bool fahrenheit = gv.UnitTemp == 1;
    const db::Value date = f("DIVEDATE");
    const db::Value minutes = f("BTIME");
    file.Line(ExportDashes);
    file.Line("Life Time Dive No.: " + QString::number(dive.ltd));
    file.Line("Radarar Edeze Model: " + ModelName(f("MODELID")));
    file.Line("Serial No.: " + PlainText(f("MODELSERNO")));
    file.Line("Radarar Edeze Dive No.: " + PlainText(f("DIVENO")));
    file.Line("Dive Date: " + (date.IsNull() ? QString() : FormatDBDate(date.ToString())));
    file.Line("Dive Time: " + PlainText(f("DIVETIME")));
    file.Line("Surface Interval: " + PlainText(f("STIME")));
    file.Line("Max. Depth: " + MaxDepthText(f("MDEPTH"), feet));
    file.Line("Elapsed Dive Time: " + (minutes.IsNull() ? QString() : PlainText(minutes) + " Minutes"));
    file.Line("Min Temp: " + MinTempText(f("TEMP"), fahrenheit));
    file.Line("FO2: " + FO2Text(f("FO2")));
    const db::Value dataType = f("DATATYPE");
    // Uses the same rule as ExportedDataType, so a hand-entered dive both prints "Manual Entry"
    // and skips its samples.
    const bool enteredByHand = !dataType.IsNull() && dataType.ToLong() == 0;
    file.Line("Dive Sampling Rate: " + DiveSampleRateText(f("SNAPSHOT"), f("MODELID"), enteredByHand));
    file.Line("Dive Data Type: " + ExportedDataType(dataType));
    file.Line(" ");
    if (enteredByHand) {
        file.Line("*** Dive details are not available for this dive. ***");
        return;
    }
    // The dive's ascent scale selects which rates_ memo WriteSamples uses.
    WriteSamples(file, dive.diveId, DiveAscentScale(db_, dive.diveId));
}

void DiveDetailsBlocks::WriteSamples(ExportFile& file, RowId diveId, AscentScale scale)
{
    const bool feet = gv.UnitDepth == 1;
    const bool fahrenheit = gv.UnitTemp == 1;
    file.Line(QStringList{DiveDetailsHeader, "Depth", "Ascent Rate", "Temperature", "Alarms Events", "Alarms Details"}
                  .join(delimiter_));
    if (!samples_)
        samples_ = std::make_unique<db::Statement>(
            db_.Handle(), "Select BTIME, DEPTH, VARI, TEMP, ALARM, RECORDTYPE from DIVEDETAILS Where DIVEID = ? "
                          "order by ORDNO ASC ;");
    db::Statement& rows = *samples_;
    rows.Reset();
    rows.BindAt(1, diveId);
    const db::Value depthUnit(feet ? 1 : 0);
    // Rates are memoized per scale, keyed on the (VARI, DEPTH) pair, because one pair gives a
    // different text under each scale.
    ExportTextMemo& rates = rates_[static_cast<size_t>(scale)];
    static const QString On = QStringLiteral("ON");
    bool any = false;
    while (rows.Step()) {
        const db::Value depth = rows.Column(SampleDepthColumn);
        // Rows that profile::IsSample rejects write no line and do not count toward any.
        if (!profile::IsSample(rows.Column(SampleTimeColumn), depth, rows.Column(RecordTypeColumn)))
            continue;
        any = true;
        const db::Value vari = rows.Column(VariColumn);
        const db::Value temp = rows.Column(SampleTempColumn);
        const db::Value alarm = rows.Column(AlarmColumn);
        file.Cells({ElapsedText(rows.Column(SampleTimeColumn)),
                    depths_.Get(depth, [&] { return SampleDepthText(depth, feet); }),
                    rates.Get(vari, depth, [&] { return AscentRateText(vari, depthUnit, depth, scale); }),
                    temps_.Get(temp, [&] { return SampleTempText(temp, fahrenheit); }),
                    alarm.ToLong() != 0 ? On : QString(), alarms_.Get(alarm, [&] { return AlarmListText(alarm); })},
                   delimiter_);
    }
    // The trailing blank line follows only a table that has at least one sample row.
    if (any)
        file.Line(" ");
}

QString DiveDetailsTitle()
{
    return gv.DiverName + " - Dives Details";
}

DiveDetailsExport::DiveDetailsExport(const QString& path, QString delimiter)
    : blocks_(LogDB(), std::move(delimiter)), session_(path)
{
    // The title is a step so that it is written again when the session restarts in UTF-8.
    session_.Run([](ExportFile& file, ExportOutcome&) { file.Line(DiveDetailsTitle()); });
}

void DiveDetailsExport::Append(const ExportDive& dive)
{
    // The dive is captured by value because the session keeps this step and may replay it after
    // Append has returned.
    session_.Run([this, dive](ExportFile& file, ExportOutcome& outcome) {
        // A replay clears outcome.incomplete first, so a dive cut short is listed once.
        if (!blocks_.Write(file, dive))
            outcome.incomplete.push_back(dive.ltd);
    });
}

ExportOutcome DiveDetailsExport::Finish()
{
    session_.Run([](ExportFile& file, ExportOutcome&) { file.Line(ExportDashes); });
    return session_.Finish();
}

ExportOutcome ExportDiveDetailsFile(const QString& path, const std::vector<ExportDive>& dives,
                                    const QString& delimiter, const ExportProgress& progress)
{
    DiveDetailsExport file(path, delimiter);
    int done = 0;
    for (const ExportDive& dive : dives) {
        // After a failure or cancel, no more dives are read.
        if (file.Stopped())
            break;
        file.Append(dive);
        // done counts dives appended; a false answer from progress cancels, and the loop then
        // stops at the next Stopped check.
        if (progress && !progress(++done, static_cast<int>(dives.size())))
            file.Cancel();
    }
    return file.Finish();
}

} // namespace kvl
