#pragma once
// The rows of the dives listing: the browsed dive set (gv.DiveListSQL) in its order.
// Opening it reads only the dives' keys; a row's texts are read from the log when a
// view first asks for them, so the listing shows at once however long the log is.

#include "platform/db/Db.h"
#include "shell/core/Lookups.h"
#include "shell/core/RowId.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QStringList>

#include <exception>
#include <memory>

namespace kvl {

// The texts of a listing row, in the listing's column order, from a DIVEDATA row and the
// name of its model.
QStringList DivesListingRow(const db::Recordset& row, const QString& modelName);

class DivesListingModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Runs the browsed query afresh on gv.DB (no rows without a log).
    void Reload();
    // No rows, and nothing held of the log.
    void Clear();
    // The DIVEID listed on row, or -1 when the row is gone from the log.
    RowId DiveId(int row) const;
    // Throws why the last row found damaged could not be read (its read's error), for a
    // road that needed the row; nothing when no row was found so since the last reload.
    void ThrowRowDamage() const;
    // The row that lists the dive, or -1.
    int RowOf(RowId diveId) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        RowId diveId = -1;
        QStringList texts;
    };
    // The row as read from the log, kept for the rows most lately shown: a row that
    // could not be read has no texts and the DIVEID -1. nullptr without a log.
    const Row* Read(int row) const;
    // Reads the rows from first on, a block of them at once.
    void ReadBlock(int first) const;
    static constexpr int kBlockRows = 64;

    std::unique_ptr<db::Recordset> dives_;
    mutable QCache<int, Row> read_{2000};
    mutable ModelNameCache modelNames_;
    mutable std::exception_ptr rowDamage_;
};

} // namespace kvl
