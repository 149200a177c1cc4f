#pragma once
// The rows of a set as texts, for a grid that shows a few of them at a time: a set over
// one table reads only its row ids when it opens, and a row is read when it is asked for,
// so that a list of every dive shows at once and holds little however long the log is.

#include "platform/db/Db.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace kvl::db {

class RowTexts {
public:
    // The texts of a row, from the set standing on it (row is its position).
    using Cells = std::function<QStringList(int row, const Recordset& set)>;
    RowTexts(std::unique_ptr<Recordset> set, Cells cells);

    int Count() const { return set_->RecordCount(); }
    // The texts of row; none when it cannot be read (it is gone from the log).
    QStringList Row(int row) const;
    // A column of row; Null when it cannot be read.
    Value Field(int row, const QString& column) const;

private:
    std::unique_ptr<Recordset> set_;
    Cells cells_;
};

} // namespace kvl::db
