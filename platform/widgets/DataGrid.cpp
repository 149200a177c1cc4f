/*
 * Shows a table of text rows under an optional caption, keeping one current row for code to move
 * and read. DataGridModel keeps rows in one of two modes: added rows live split into cells in
 * rows_, while rows set by ShowRows are fetched through reader_ and kept in the read_ cache.
 * Setting reader_ selects the second mode, and AddRows leaves it again. DataGrid puts a QTableView
 * over the model and tracks the current row in row_. Clicks from the view and, when enabled,
 * click-like keys both go through ClickRow, which makes the row current before emitting RowClick.
 */
#include "platform/widgets/DataGrid.h"

#include "platform/widgets/FieldBoxes.h"
#include "platform/widgets/TickListAccessible.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace kvl {

void DataGridModel::SetColumns(std::vector<DataGridColumn> columns)
{
    // The columns and the row clearing share one reset, so the view sees a single change.
    beginResetModel();
    columns_ = std::move(columns);
    ClearRows();
    endResetModel();
}

void DataGridModel::ClearRows()
{
    rows_ = std::vector<QStringList>();   // the memory goes too ({} would keep it)
    readCount_ = 0;
    // With no reader, rowCount counts rows_ again, which returns the model to added-row mode.
    reader_ = {};
    writer_ = {};
    read_.clear();
}

void DataGridModel::RemoveAll()
{
    // An empty grid that still has a reader is reset anyway, so that the reader is dropped.
    if (rowCount() == 0 && !reader_)
        return;
    beginResetModel();
    ClearRows();
    endResetModel();
}

void DataGridModel::ShowRows(int count, GridRowReader read, GridCellWriter write)
{
    beginResetModel();
    ClearRows();
    // A negative count shows no rows but keeps the reader: ShowRows(-5, r, w) gives rowCount 0.
    readCount_ = std::max(0, count);
    reader_ = std::move(read);
    writer_ = std::move(write);
    endResetModel();
}

void DataGridModel::RowsChanged()
{
    // Emptying the cache first makes the view's refetch go through reader_ again. The whole table
    // is reported because any row may have changed.
    read_.clear();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

const QStringList& DataGridModel::Cells(int row) const
{
    // The row must be in range; Cell checks this. A cache miss reads the row once and stores it.
    // QCache holds up to 2000 rows at cost 1 each and drops the least recently used, so the
    // returned reference is only good until the cache next changes.
    if (!reader_)
        return rows_[static_cast<size_t>(row)];
    if (!read_.contains(row))
        read_.insert(row, new QStringList(reader_(row)));
    return *read_.object(row);
}

void DataGridModel::AddRows(const QStringList& tabSeparatedRows)
{
    if (tabSeparatedRows.isEmpty())
        return;
    if (reader_)
        RemoveAll();   // rows read as shown and rows added are never mixed
    const int first = rowCount();
    // The last index is inclusive: adding 3 rows to 5 inserts rows 5 to 7.
    beginInsertRows({}, first, first + static_cast<int>(tabSeparatedRows.size()) - 1);
    rows_.reserve(rows_.size() + static_cast<size_t>(tabSeparatedRows.size()));
    for (const QString& row : tabSeparatedRows)
        rows_.push_back(row.split(QLatin1Char('\t')));
    endInsertRows();
}

QString DataGridModel::Cell(int row, int column) const
{
    // A column past a short row's end reads as "" through QStringList::value.
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    return Cells(row).value(column);
}

void DataGridModel::SetCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    // In reader mode the text goes to writer_, and the cached copy is dropped so the next display
    // reads the written value back. Without a writer the change is ignored.
    if (reader_) {
        if (!writer_)
            return;
        writer_(row, column, text);
        read_.remove(row);
        emit dataChanged(index(row, column), index(row, column));
        return;
    }
    QStringList& cells = rows_[static_cast<size_t>(row)];
    // A short row is padded first: setting column 4 of a 2-cell row adds empty cells 2 and 3.
    while (cells.size() <= column)
        cells << QString();
    cells[column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

bool DataGridModel::IsCheckBox(int column) const
{
    return column >= 0 && column < columnCount() && columns_[static_cast<size_t>(column)].checkBox;
}

int DataGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : reader_ ? readCount_ : static_cast<int>(rows_.size());
}

int DataGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (IsCheckBox(index.column())) {
        if (role == Qt::AccessibleTextRole)   // a tick has no text: the reader names it by its column
            return columns_[static_cast<size_t>(index.column())].caption;
        if (role != Qt::CheckStateRole)
            return {};
        const QString cell = Cell(index.row(), index.column()).trimmed();
        return cell.isEmpty() || cell.toDouble() == 0 ? Qt::Unchecked : Qt::Checked;
    }
    if (role != Qt::DisplayRole)
        return {};
    return Cell(index.row(), index.column());
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && IsCheckBox(index.column()))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || !IsCheckBox(index.column()))
        return false;
    const bool ticked = value.value<Qt::CheckState>() == Qt::Checked;
    // A tick is stored in the same "-1"/"0" form that data reads back.
    SetCell(index.row(), index.column(), ticked ? QStringLiteral("-1") : QStringLiteral("0"));
    return true;
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections get the base class's answer.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)   // long captions wrap onto a second line
        return QVariant::fromValue(int(Qt::AlignCenter) | int(Qt::TextWordWrap));
    if (role != Qt::DisplayRole)
        return {};
    return columns_[static_cast<size_t>(section)].caption;
}

DataGrid::DataGrid(QWidget* parent) : QFrame(parent)
{
    caption_ = new QLabel(this);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->hide();
    view_ = new QTableView(this);
    ReadTicksAsCheckBoxes(*view_);
    view_->setModel(&model_);
    // Cells are never edited in place. Check-box cells still toggle through setData because flags
    // makes them user-checkable.
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setTabKeyNavigation(false);   // one Tab stop: the arrow keys move inside the table
    view_->verticalHeader()->hide();
    // Fixed row heights mean rows are not sized to their contents.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setStretchLastSection(true);
    // Room for captions that wrap onto a second line.
    view_->horizontalHeader()->setMinimumHeight(2 * view_->fontMetrics().height() + 8);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(caption_);
    layout->addWidget(view_);
    // A click goes through ClickRow, so it moves row_ before RowClick is emitted.
    connect(view_, &QTableView::clicked, this, [this](const QModelIndex& index) { ClickRow(index.row()); });
    // eventFilter sees the view's key presses before the view acts on them.
    view_->installEventFilter(this);
    // The user's own moves in the table (keys, scrolling selection) move the current row too.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { row_ = current.isValid() ? current.row() : row_; });
}

void DataGrid::SetCaption(const QString& caption)
{
    caption_->setText(caption);
    // An empty caption hides the label; the view's accessible name follows the caption either way.
    caption_->setVisible(!caption.isEmpty());
    view_->setAccessibleName(caption);
}

QString DataGrid::Caption() const { return caption_->text(); }

void DataGrid::SetColumns(std::vector<DataGridColumn> columns)
{
    model_.SetColumns(std::move(columns));
    // Hidden states are applied again because the reset brought in new columns.
    for (int i = 0; i < Columns(); ++i)
        view_->setColumnHidden(i, !model_.Columns()[static_cast<size_t>(i)].visible);
    // The model dropped every row, so there is no current row.
    row_ = -1;
}

int DataGrid::ColumnIndex(const QString& keyOrCaption) const
{
    const auto& columns = model_.Columns();
    // Keys are searched before captions: for "NAME", a column keyed "name" wins over another
    // column captioned "Name".
    const auto find = [&](QString DataGridColumn::*field) {
        const auto at = std::find_if(columns.begin(), columns.end(), [&](const DataGridColumn& column) {
            return (column.*field).compare(keyOrCaption, Qt::CaseInsensitive) == 0;
        });
        return at == columns.end() ? -1 : static_cast<int>(at - columns.begin());
    };
    const int byKey = find(&DataGridColumn::key);
    return byKey >= 0 ? byKey : find(&DataGridColumn::caption);
}

void DataGrid::SetColumnVisible(const QString& keyOrCaption, bool visible)
{
    const int column = ColumnIndex(keyOrCaption);
    if (column >= 0)
        view_->setColumnHidden(column, !visible);
}

bool DataGrid::ColumnVisible(const QString& keyOrCaption) const
{
    const int column = ColumnIndex(keyOrCaption);
    // A column that cannot be found reads as hidden.
    return column >= 0 && !view_->isColumnHidden(column);
}

void DataGrid::RemoveAll()
{
    model_.RemoveAll();
    row_ = -1;
}

void DataGrid::AddItem(const QString& tabSeparatedRow) { AddItems({tabSeparatedRow}); }

void DataGrid::AddItems(const QStringList& tabSeparatedRows)
{
    model_.AddRows(tabSeparatedRows);
    // Only the first rows added become current; later additions leave the current row where it is.
    if (row_ < 0 && Rows() > 0)
        SetRow(0);
}

void DataGrid::ShowRows(int count, GridRowReader read, GridCellWriter write)
{
    // Clearing row_ first keeps SetRow(0) from being skipped as equal to an old current row 0.
    row_ = -1;
    model_.ShowRows(count, std::move(read), std::move(write));
    if (Rows() > 0)
        SetRow(0);
}

void DataGrid::SetRow(int row)
{
    // With 10 rows, SetRow(12) gives 9 and SetRow(-1) gives 0, so MovePrevious stops at the first
    // row. With no rows the result is -1. An unchanged row is neither selected nor scrolled again.
    const int clamped = Rows() == 0 ? -1 : std::clamp(row, 0, Rows() - 1);
    if (clamped == row_)
        return;
    row_ = clamped;
    ShowCurrentRow();
}

void DataGrid::ShowCurrentRow()
{
    if (row_ < 0)
        return;
    // Uses the column whose header section is at the left edge. logicalIndexAt gives -1 when no
    // section is there, which becomes 0.
    const QModelIndex at = model_.index(row_, std::max(0, view_->horizontalHeader()->logicalIndexAt(0)));
    // The whole row is selected. The currentRowChanged handler then writes the same value back to
    // row_.
    view_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(at);
}

QString DataGrid::Cell(const QString& keyOrCaption) const { return Cell(row_, keyOrCaption); }

QString DataGrid::Cell(int row, const QString& keyOrCaption) const
{
    // An unknown column gives -1, which the model answers with "".
    return model_.Cell(row, ColumnIndex(keyOrCaption));
}

void DataGrid::SetCell(int row, const QString& keyOrCaption, const QString& text)
{
    // An unknown column gives -1, which the model's SetCell ignores.
    model_.SetCell(row, ColumnIndex(keyOrCaption), text);
}

void DataGrid::ClickRow(int row)
{
    if (row < 0 || row >= Rows())
        return;
    SetRow(row);
    emit RowClick(row);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The filter acts only when enabled, on the view, and with a current row. Consuming the key
    // keeps the view from also acting on it, for example Space toggling a check box.
    if (keysClickRows_ && watched == view_ && event->type() == QEvent::KeyPress && row_ >= 0) {
        if (PressesLikeAClick(*static_cast<QKeyEvent*>(event))) {
            ClickRow(row_);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

namespace {

// The narrowest width that holds caption on two lines broken at a blank.
int TwoLineWidth(const QString& caption, const QFontMetrics& metrics)
{
    // Starts from the whole caption on one line, then tries each blank as the break and keeps the
    // wider half. For "Dive site name" it compares the width of "Dive site name", max("Dive",
    // "site name") and max("Dive site", "name"), and keeps the smallest.
    int best = metrics.horizontalAdvance(caption);
    for (qsizetype at = caption.indexOf(QLatin1Char(' ')); at >= 0; at = caption.indexOf(QLatin1Char(' '), at + 1))
        best = std::min(best, std::max(metrics.horizontalAdvance(caption.left(at)),
                                       metrics.horizontalAdvance(caption.mid(at + 1))));
    return best;
}

} // namespace

void DataGrid::FitColumnsToCaptions()
{
    QHeaderView& header = *view_->horizontalHeader();
    QFont font = header.font();
    font.setBold(true);   // the header bolds the captions over the selected row
    const QFontMetrics metrics(font);
    // The header's own padding around the text, and a little air.
    const int padding = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header) + 12;
    for (int i = 0; i < Columns(); ++i) {
        const int needed = TwoLineWidth(model_.Columns()[static_cast<size_t>(i)].caption, metrics) + padding;
        // Columns are only widened, never narrowed, so wider data columns keep their width.
        if (header.sectionSize(i) < needed)
            header.resizeSection(i, needed);
    }
}

} // namespace kvl
