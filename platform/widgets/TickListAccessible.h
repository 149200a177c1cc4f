#pragma once
// How a screen reader reads the tick lists: the check lists, and the grids (some with
// a check-box column). Qt reads a line or a cell that holds a tick box as a plain list
// item or cell, and its Linux bridge does not say that such an item can be ticked:
// a reader says the name alone. A view made to read ticks as check boxes reads each
// tickable line or cell as a check box, checked or not, ticked by the reader's
// "toggle"; the other lines and cells, the column headers, the rows and columns and
// the selection read as Qt reads them, under the child numbers Qt gives them (its
// focus events name a cell by that number). A tick or untick of the line that has the
// keys is told as a change of its box, and a view that takes the keys tells its current
// line, so a reader says the entry and its tick as the list is entered.

class QAbstractItemView;
class QAccessibleEvent;

namespace kvl {

// The reader reads the lines and cells of the view's root (a file dialog's folder), a
// tree's lines as they open and close (a reader's expand and collapse open and close
// them), and makes the part of a cell as a reader asks for it, letting go of the parts
// asked for longest ago: a reader walking a long grid leaves no part for every cell. A
// view read so tells its current line as it takes the keys (Qt tells the view itself
// last, and a reader then says the view alone, not its entry).

// Call as the view is made, before a reader first asks for it (more calls change
// nothing): the view is read so, and a table's events as ReadTableEvent puts them.
void ReadTicksAsCheckBoxes(QAbstractItemView& view);
// The view is read so. Every tree view is read so, called or not (Qt's own reader of a
// tree keeps the parts it makes for its cells for good), and so is every list view but
// a list's drop-down (Qt's own names the entries of a file dialog's list by other columns
// and rows); tables not called for and the drop-downs are read by Qt.
void ReadByProgramReader(QAbstractItemView& view);
// Whether the program's reader reads the view (the other views are read by Qt's).
bool ReadByTickListReader(const QAbstractItemView& view);
// Reads every tree view so from now on (ReadTicksAsCheckBoxes and the reader's event
// order call it).
void UseTickListReaders();

// Puts an event of Qt's tables as a reader should take it, for a table that reads ticks
// as check boxes; false for one a reader must not be told. Qt tells a table's current
// cell as the focus whenever it changes, even while another widget has the keys (a
// graph whose cursor moves the table's row), and a reader would leave that widget for
// the cell. And Qt names a cell in its events by a number that counts every column of
// the model, hidden ones too, where a reader counts the shown ones: with a column
// hidden, a reader would take the event for a cell of another row.
bool ReadTableEvent(QAccessibleEvent& event);

} // namespace kvl
