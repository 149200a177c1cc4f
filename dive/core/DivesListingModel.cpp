/*
 * A Qt table model over the browsed dive query. Reload opens the query once; a row's texts are
 * read on first request, in blocks of kBlockRows, and kept in a bounded QCache, so rows that drop
 * out of the cache are simply read again. A row that fails to read shows empty, and the last
 * failure that WriteFoundDamage accepted is kept for ThrowRowDamage. Clear drops the cache, the
 * model names, the kept error and the recordset together.
 */
#include "dive/core/DivesListingModel.h"

#include "platform/runtime/Logging.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"
#include "shell/core/Lookups.h"
#include "shell/core/Units.h"

#include <algorithm>

namespace kvl {

namespace {

// The header texts and the column count both come from this list, and DivesListingRow returns its
// seven texts in the same order.
const QStringList kListingColumns{"LTD #", "Date", "Time", "Dive #", "PDC Model", "Location", "Dive Site"};

} // namespace

QStringList DivesListingRow(const db::Recordset& row, const QString& modelName)
{
    // Location and Dive Site are left empty in the row texts.
    return {row.Field("LIFETIMEDIVENO").ToString(),
            FormatDBDate(row.Field("DIVEDATE").ToString()),
            FormatTimeByMode(row.Field("DIVETIME").ToString(), gv.UnitTime),
            row.Field("DIVENO").ToString(),
            modelName,
            QString(),
            QString()};
}

void DivesListingModel::Reload()
{
    // Clear runs first, so the old recordset and cache are gone even when there is no log to
    // reopen.
    Clear();
    if (!gv.DB)
        return;
    beginResetModel();
    dives_ = gv.DB->OpenRecordset(gv.DiveListSQL, gv.DiveListParams);
    endResetModel();
}

void DivesListingModel::Clear()
{
    beginResetModel();
    read_.clear();
    rowDamage_ = nullptr;
    modelNames_ = {};
    dives_.reset();
    endResetModel();
}

const DivesListingModel::Row* DivesListingModel::Read(int row) const
{
    if (!read_.contains(row))
        ReadBlock(row - row % kBlockRows);
    return read_.object(row);
}

void DivesListingModel::ReadBlock(int first) const
{
    // The last block stops at rowCount. With 100 rows, the block from 64 reads rows 64 to 99.
    const int end = std::min(first + kBlockRows, rowCount());
    RunLogged(kvlDb(), "reading rows of the dives listing", [&] {
        db::Transaction reading(*gv.DB);   // one read for the block: no locking per row
        for (int row = first; row < end; ++row) {
            auto read = std::make_unique<Row>();
            // Each row gets its own RunLogged, so one failed row does not stop the rest of the
            // block.
            const bool ok = RunLogged(kvlDb(), "reading a row of the dives listing", [&] {
                try {
                    dives_->SetAbsolutePosition(row);
                    read->diveId = dives_->Field("DIVEID").ToLong();
                    read->texts = DivesListingRow(*dives_, modelNames_.Name(dives_->Field("MODELID")));
                } catch (const std::exception& error) {
                    // Only an error that WriteFoundDamage accepts is kept. The error is then
                    // rethrown, so this row's read counts as failed and ok is false.
                    if (WriteFoundDamage(error))
                        rowDamage_ = std::current_exception();
                    throw;
                }
            });
            if (!ok)
                *read = Row{};   // a row gone from the log shows empty and picks nothing
            // The cache takes ownership of the row; release() hands the pointer over so the
            // unique_ptr does not also delete it.
            read_.insert(row, read.release());
        }
    });
}

void DivesListingModel::ThrowRowDamage() const
{
    if (rowDamage_)
        std::rethrow_exception(rowDamage_);
}

RowId DivesListingModel::DiveId(int row) const
{
    // An out-of-range row returns -1 without any read from the log.
    if (row < 0 || row >= rowCount())
        return -1;
    const Row* read = Read(row);
    return read ? read->diveId : -1;
}

int DivesListingModel::RowOf(RowId diveId) const
{
    // FindFirst moves the recordset's position. Row reads set their own position with
    // SetAbsolutePosition, so moving it here does not disturb them.
    if (!dives_ || !dives_->FindFirst("DIVEID", db::Value(static_cast<long long>(diveId))))
        return -1;
    return dives_->AbsolutePosition();
}

int DivesListingModel::rowCount(const QModelIndex& parent) const
{
    // The model is a flat table: a valid parent has no rows.
    return parent.isValid() || !dives_ ? 0 : dives_->RecordCount();
}

int DivesListingModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(kListingColumns.size());
}

QVariant DivesListingModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const Row* read = Read(index.row());
    // value() gives an empty string for a column the texts lack, such as any column of a row that
    // could not be read.
    return read ? QVariant(read->texts.value(index.column())) : QVariant();
}

QVariant DivesListingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return kListingColumns.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace kvl
