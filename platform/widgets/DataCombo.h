#pragma once
// A data combo: a drop-down list of rows given as Tab-separated texts, with named
// columns, a current row that code moves through (MoveFirst, MoveNext) and a box
// text that code may set apart from the row. The list shows one column.
// Enter fires when the box takes the focus, RowChange when the user's pick changes
// the current row, Select when the user picks a row (after RowChange). Moves made
// by code fire nothing. The box text is never typed, nor written by an input method.

#include <QComboBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kvl {

class DataCombo : public QComboBox {
    Q_OBJECT
public:
    // columns: the names rows are read by (matched without regard to letter case);
    // shownColumn: the column the list displays.
    explicit DataCombo(QStringList columns = {}, int shownColumn = 0, QWidget* parent = nullptr);

    void SetColumns(const QStringList& columns, int shownColumn);
    void RemoveAll();
    void AddItem(const QString& tabSeparatedRow);
    // Replaces the rows with those source gives (Tab-separated, as AddItem takes them),
    // read only when they are first needed: the list opened, the box focused, or code
    // asking for the rows. A long list then costs nothing until the user goes to it.
    // widest: the texts of the rows that show widest (a few longest names will do); the
    // box is as wide for them as it would be with every row in it.
    void SetRowSource(std::function<QStringList()> source, const QStringList& widest = {});
    int Rows();
    int Row();                                   // -1 when there is no row
    void MoveFirst();
    void MoveNext();                             // stays on the last row
    // The named column of the current row; "" when there is no row.
    QString Column(const QString& name);
    // Makes the first row whose named column holds value the current row and shows
    // text in the box, without reading rows a source has not given yet.
    void SetCurrent(const QString& column, const QString& value, const QString& text);
    QString Text() const;
    // Shows the text; the list's own current entry (where the arrow keys step from
    // and the open list starts) becomes the first row showing that text, or none.
    void SetText(const QString& text);

    // What a user's pick does: the row becomes current, the box shows it, then
    // RowChange and Select fire.
    void PickRow(int row);
    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void Enter();
    void RowChange();
    void Select();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ShowRow(int index, const QString& text);
    int ColumnIndex(const QString& name) const;
    QSize WidenedForUnreadRows(QSize hint) const;
    // Takes the rows of a source that has not given them yet.
    void ReadRows();

    // The current row SetCurrent named while the rows were not read yet.
    struct CurrentByValue {
        int column;
        QString value;
    };

    QStringList columns_;
    int shown_ = 0;
    std::vector<QStringList> rows_;
    int row_ = -1;
    std::function<QStringList()> source_;
    QStringList widest_;   // the widest texts of the rows, read or not
    std::optional<CurrentByValue> unreadCurrent_;
};

} // namespace kvl
