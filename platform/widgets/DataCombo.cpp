/*
 * Keeps each row split into its columns in rows_, beside the QComboBox's own entries, which hold
 * only the shown column in the same order. row_ is a cursor for code, separate from the combo's
 * current index. A row source waits in source_ until ReadRows turns it into rows on first need;
 * until then SetCurrent stores the wanted row in unreadCurrent_, and Column answers from it.
 * Changes made by code run under a QSignalBlocker, so only a user's pick through PickRow emits
 * RowChange or Select.
 */
#include "platform/widgets/DataCombo.h"

#include "platform/widgets/FieldBoxes.h"
#include "platform/widgets/ListAccessible.h"
#include "platform/widgets/ListTextBox.h"

#include <QLineEdit>
#include <QtMath>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <utility>

namespace kvl {

DataCombo::DataCombo(QStringList columns, int shownColumn, QWidget* parent)
    : QComboBox(parent), columns_(std::move(columns)), shown_(shownColumn)
{
    UseListNames();
    TakeFocusByClickOnly(*this);
    setEditable(true);
    LockTextBox(*this);
    setInsertPolicy(QComboBox::NoInsert);
    // activated comes only from the user's choice, so setCurrentIndex calls made by code never
    // reach PickRow.
    connect(this, &QComboBox::activated, this, &DataCombo::PickRow);
}

void DataCombo::SetColumns(const QStringList& columns, int shownColumn)
{
    columns_ = columns;
    shown_ = shownColumn;
}

void DataCombo::RemoveAll()
{
    // Blocked so that clear() emits no index or text change.
    const QSignalBlocker quiet(this);
    rows_.clear();
    row_ = -1;
    source_ = {};
    widest_.clear();
    unreadCurrent_.reset();
    clear();
}

void DataCombo::AddItem(const QString& tabSeparatedRow)
{
    // A source's unread rows are taken first, so the new row lands after them and rows_ stays in
    // step with the combo's entries.
    ReadRows();
    const QSignalBlocker quiet(this);
    const QString shown = Text();   // adding a row leaves the box text alone
    const int current = currentIndex();
    rows_.push_back(tabSeparatedRow.split(QLatin1Char('\t')));
    const QString text = rows_.back().value(shown_);
    // addItem on an empty list makes the new entry current. The call below restores the earlier
    // index, or, when none was current and the box shows "Reef", makes a new "Reef" row the
    // current one.
    addItem(text);
    // The list's first row would become its current one; the current row stays the
    // first that shows the box text.
    ShowRow(current < 0 && text == shown ? count() - 1 : current, shown);
}

void DataCombo::SetRowSource(std::function<QStringList()> source, const QStringList& widest)
{
    // Drops the old rows and any stored current row before the source replaces them.
    RemoveAll();
    source_ = std::move(source);
    widest_ = widest;
}

QSize DataCombo::sizeHint() const
{
    return WidenedForUnreadRows(QComboBox::sizeHint());
}

QSize DataCombo::minimumSizeHint() const
{
    return WidenedForUnreadRows(QComboBox::minimumSizeHint());
}

// As wide as the combo box makes itself for its entries, the rows not read yet counted in
// (a source's rows may be read only after the box has taken its width).
QSize DataCombo::WidenedForUnreadRows(QSize hint) const
{
    int widest = 0;
    for (const QString& text : widest_)
        widest = std::max(widest, fontMetrics().boundingRect(text).width());
    // With no widest texts given, Qt's own hint stands.
    if (widest > 0) {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The text area is the widest row's width by the font's line height (at least 14 pixels)
        // plus 2; the style adds the frame and arrow, and only the hint's width is replaced.
        const QSize text(widest, std::max(qCeil(QFontMetricsF(fontMetrics()).height()), 14) + 2);
        hint.setWidth(style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).width());
    }
    return hint;
}

void DataCombo::ReadRows()
{
    if (!source_)
        return;
    // std::exchange empties source_ before the source runs, so each source is called at most once.
    const QStringList given = std::exchange(source_, {})();
    const QSignalBlocker quiet(this);
    // Adding entries to an empty list makes the first one current and rewrites the edit text, so
    // the text is saved first.
    const QString text = Text();   // adding the rows leaves the box text alone
    QStringList shown;
    for (const QString& row : given) {
        rows_.push_back(row.split(QLatin1Char('\t')));
        shown << rows_.back().value(shown_);
    }
    addItems(shown);
    // With source_ now empty, SetCurrent searches the rows just read for the stored value.
    if (unreadCurrent_)
        SetCurrent(columns_.value(unreadCurrent_->column), unreadCurrent_->value, text);
    else
        SetText(text);
}

int DataCombo::Rows()
{
    ReadRows();
    return static_cast<int>(rows_.size());
}

int DataCombo::Row()
{
    ReadRows();
    return row_;
}

void DataCombo::MoveFirst()
{
    ReadRows();
    row_ = rows_.empty() ? -1 : 0;
}

void DataCombo::MoveNext()
{
    if (row_ + 1 < Rows())
        ++row_;
}

int DataCombo::ColumnIndex(const QString& name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString DataCombo::Column(const QString& name)
{
    const int column = ColumnIndex(name);
    // While the rows are unread, the stored column and the shown column are answered without
    // reading them; any other column forces the read.
    if (unreadCurrent_ && source_) {
        if (column == unreadCurrent_->column)
            return unreadCurrent_->value;
        if (column == shown_)
            return Text();
    }
    ReadRows();
    // An unknown column name gives -1 here and an empty result; QStringList::value also gives an
    // empty string for a row with too few fields.
    if (row_ < 0 || row_ >= Rows() || column < 0)
        return {};
    return rows_[static_cast<size_t>(row_)].value(column);
}

void DataCombo::SetCurrent(const QString& column, const QString& value, const QString& text)
{
    const int index = ColumnIndex(column);
    unreadCurrent_.reset();
    if (source_) {
        unreadCurrent_ = CurrentByValue{index, value};
        ShowRow(-1, text);
        return;
    }
    const auto found = std::find_if(rows_.begin(), rows_.end(),
                                    [&](const QStringList& row) { return row.value(index) == value; });
    // A value no row holds leaves row_ at -1, while the box still shows text.
    row_ = found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
    SetText(text);
}

QString DataCombo::Text() const { return lineEdit()->text(); }

void DataCombo::SetText(const QString& text)
{
    if (source_) {   // the list's entry is found once the rows are read
        unreadCurrent_.reset();
        return ShowRow(-1, text);
    }
    // findText gives -1 when no entry shows the text, so the list has no current entry.
    ShowRow(findText(text), text);
}

void DataCombo::ShowRow(int index, const QString& text)
{
    const QSignalBlocker quiet(this);
    // setCurrentIndex rewrites the edit text with the entry's text, so the wanted text is set
    // after it.
    setCurrentIndex(index);
    setEditText(text);
}

void DataCombo::PickRow(int row)
{
    // Rows() reads a pending source first, so the index is checked against the full row count.
    if (row < 0 || row >= Rows())
        return;
    ShowRow(row, rows_[static_cast<size_t>(row)].value(shown_));
    // RowChange fires only when the pick changes the current row; Select fires on every pick.
    if (row != row_) {
        row_ = row;
        emit RowChange();
    }
    emit Select();
}

void DataCombo::wheelEvent(QWheelEvent* event) { LeaveWheelAlone(event); }

void DataCombo::showPopup()
{
    // The rows are read before Qt builds the popup, so the open list shows all of them.
    ReadRows();
    QComboBox::showPopup();
}

void DataCombo::focusInEvent(QFocusEvent* event)
{
    ReadRows();   // the arrow keys step through the rows
    QComboBox::focusInEvent(event);
    emit Enter();
}

} // namespace kvl
