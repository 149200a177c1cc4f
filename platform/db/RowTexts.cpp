/*
 * Row and Field each move the one shared set to the asked position before reading, so reads must
 * not overlap. The result is filled by the lambda under RunLogged, and stays default when the read
 * does not finish.
 */
#include "platform/db/RowTexts.h"

#include "platform/runtime/Logging.h"

namespace kvl::db {

RowTexts::RowTexts(std::unique_ptr<Recordset> set, Cells cells) : set_(std::move(set)), cells_(std::move(cells)) {}

QStringList RowTexts::Row(int row) const
{
    QStringList texts;
    RunLogged(kvlDb(), "reading a row of a list", [&] {
        set_->SetAbsolutePosition(row);
        texts = cells_(row, *set_);
    });
    return texts;
}

Value RowTexts::Field(int row, const QString& column) const
{
    Value value;
    RunLogged(kvlDb(), "reading a row of a list", [&] {
        set_->SetAbsolutePosition(row);
        value = set_->Field(column);
    });
    return value;
}

} // namespace kvl::db
