#include "platform/widgets/TickListAccessible.h"

#include "platform/widgets/AccessiblePart.h"
#include "platform/widgets/GatedWidgetReader.h"
#include "platform/widgets/WorkGate.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <deque>
#include <utility>

namespace kvl {

namespace {

constexpr char kReadTicks[] = "kvlReadTicksAsCheckBoxes";
constexpr char kProgramReader[] = "kvlReadByProgramReader";

// Where the view's items stand among the children as Qt numbers them: a header row
// first (and in a table a header column first in each row), then the rows one after
// another; a tree's rows are its shown lines, a table's and a list's rows are the
// model's, and a list has no headers. All count from the view's root (a file list shows
// one folder of its model). The columns are the shown ones (a list shows one): a reader
// is told neither of nor about a hidden column.
class ItemLayout {
public:
    explicit ItemLayout(const QAbstractItemView& view)
        : view_(view), tree_(qobject_cast<const QTreeView*>(&view)), list_(qobject_cast<const QListView*>(&view)),
          root_(view.rootIndex())
    {
    }

    int HeaderRows() const { return list_ ? 0 : 1; }
    int HeaderColumns() const { return tree_ || list_ ? 0 : 1; }
    int Columns() const { return static_cast<int>(ShownColumns().size()); }
    // The model's column of a shown one (-1 for none), and the other way round.
    int ModelColumn(int shown) const
    {
        const QList<int> columns = ShownColumns();
        return shown >= 0 && shown < columns.size() ? columns[shown] : -1;
    }
    int ShownColumn(int modelColumn) const { return static_cast<int>(ShownColumns().indexOf(modelColumn)); }
    int Width() const { return Columns() + HeaderColumns(); }
    int Rows() const
    {
        if (!tree_)
            return view_.model() ? view_.model()->rowCount(root_) : 0;
        int rows = 0;
        for (QModelIndex at = FirstLine(); at.isValid(); at = tree_->indexBelow(at))
            ++rows;
        return rows;
    }
    int RowOf(const QModelIndex& index) const
    {
        if (!tree_)
            return index.isValid() && index.parent() == root_ ? index.row() : -1;
        const QModelIndex line = index.siblingAtColumn(0);
        int row = 0;
        for (QModelIndex at = FirstLine(); at.isValid(); at = tree_->indexBelow(at), ++row)
            if (at == line)
                return row;
        return -1;
    }
    QModelIndex IndexAt(int row, int column) const
    {
        column = ModelColumn(column);
        if (!view_.model() || row < 0 || column < 0)
            return {};
        if (!tree_)
            return view_.model()->index(row, column, root_);
        QModelIndex at = FirstLine();
        for (; at.isValid() && row > 0; --row)
            at = tree_->indexBelow(at);
        return at.siblingAtColumn(column);
    }
    QHeaderView* Header(Qt::Orientation orientation) const
    {
        if (list_)
            return nullptr;
        if (tree_)
            return orientation == Qt::Horizontal ? tree_->header() : nullptr;
        const auto* table = qobject_cast<const QTableView*>(&view_);
        return !table ? nullptr : orientation == Qt::Horizontal ? table->horizontalHeader() : table->verticalHeader();
    }

private:
    QList<int> ShownColumns() const
    {
        if (list_)
            return {list_->modelColumn()};
        QList<int> columns;
        const QHeaderView* header = Header(Qt::Horizontal);
        for (int column = 0; view_.model() && column < view_.model()->columnCount(root_); ++column)
            if (!header || !header->isSectionHidden(column))
                columns << column;
        return columns;
    }
    QModelIndex FirstLine() const
    {
        const QAbstractItemModel* model = view_.model();
        for (int row = 0; model && row < model->rowCount(root_); ++row)
            if (!tree_->isRowHidden(row, root_))
                return model->index(row, 0, root_);
        return {};
    }

    const QAbstractItemView& view_;
    const QTreeView* tree_;
    const QListView* list_;
    const QModelIndex root_;
};

// The parts made for a view's cells as a reader asks for them. The parts asked for longest
// ago go as new ones come: a reader that walks every cell of a long grid leaves a few
// screens' worth of them, not one for each cell.
template <typename Key>
class KeptParts {
public:
    KeptParts() = default;
    KeptParts(const KeptParts&) = delete;
    KeptParts& operator=(const KeptParts&) = delete;
    ~KeptParts() { Forget(); }

    template <typename Make>
    QAccessibleInterface* Part(const Key& key, const Make& make)
    {
        constexpr qsizetype kPartsKept = 1024;
        if (const auto found = ids_.constFind(key); found != ids_.cend())
            return QAccessible::accessibleInterface(found.value());
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(make());
        ids_.insert(key, id);
        made_.push_back(key);
        while (qsizetype(made_.size()) > kPartsKept) {
            if (const auto gone = ids_.constFind(made_.front()); gone != ids_.cend()) {
                QAccessible::deleteAccessibleInterface(gone.value());
                ids_.erase(gone);
            }
            made_.pop_front();
        }
        return QAccessible::accessibleInterface(id);
    }
    Key KeyOf(QAccessible::Id id, const Key& none) const { return ids_.key(id, none); }
    // Lets go of every part but the one of `spare`: the keys may have moved with the rows,
    // so each is compared as it stands now.
    void Forget(const Key& spare = Key())
    {
        QAccessible::Id spared = 0;
        for (auto it = ids_.cbegin(); it != ids_.cend(); ++it) {
            if (spare != Key() && it.key() == spare)
                spared = it.value();
            else
                QAccessible::deleteAccessibleInterface(it.value());
        }
        ids_.clear();
        made_.clear();
        if (spared) {
            ids_.insert(spare, spared);
            made_.push_back(spare);
        }
    }

private:
    QHash<Key, QAccessible::Id> ids_;
    std::deque<Key> made_;   // the keys, oldest first
};

// What the cells and headers share: they belong to a view.
class ViewPart : public AccessiblePart {
public:
    explicit ViewPart(QAbstractItemView* view) : view_(view) {}

    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_.data()); }

protected:
    // An area of the viewport on the screen, as a reader takes a rectangle.
    static QRect OnScreen(const QAbstractScrollArea& area, const QRect& inViewport)
    {
        return QRect(area.viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
    }

    QPointer<QAbstractItemView> view_;
};

// A column or row header, or (section -1) the table's corner.
class HeaderCell : public ViewPart {
public:
    HeaderCell(QAbstractItemView* view, Qt::Orientation orientation, int section)
        : ViewPart(view), orientation_(orientation), section_(section)
    {
    }

    bool isValid() const override { return view_ && view_->model(); }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name || section_ < 0)
            return {};
        return view_->model()->headerData(section_, orientation_).toString();
    }
    QRect rect() const override
    {
        const QHeaderView* header = Header();
        if (!header || section_ < 0)
            return {};
        const int at = header->sectionViewportPosition(section_);
        const QRect area = orientation_ == Qt::Horizontal ? QRect(at, 0, header->sectionSize(section_), header->height())
                                                          : QRect(0, at, header->width(), header->sectionSize(section_));
        return OnScreen(*header, area);
    }
    QAccessible::Role role() const override
    {
        return orientation_ == Qt::Horizontal ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QHeaderView* header = Header();
        state.invisible = !header || header->isHidden() || section_ < 0 || header->isSectionHidden(section_);
        return state;
    }

private:
    QHeaderView* Header() const { return view_ ? ItemLayout(*view_).Header(orientation_) : nullptr; }

    Qt::Orientation orientation_;
    int section_;
};

// A line or a cell of the view; one that holds a tick box reads as a check box.
class ItemCell : public ViewPart, public QAccessibleTableCellInterface, public QAccessibleActionInterface {
public:
    ItemCell(QAbstractItemView* view, const QModelIndex& index) : ViewPart(view), index_(index) {}

    bool isValid() const override { return view_ && index_.isValid(); }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        if (kind == QAccessible::Description)
            return index_.data(Qt::AccessibleDescriptionRole).toString();
        if (kind != QAccessible::Name)
            return {};
        const QString name = index_.data(Qt::AccessibleTextRole).toString();
        return name.isEmpty() ? index_.data(Qt::DisplayRole).toString() : name;
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect area = view_->visualRect(index_);
        return OnScreen(*view_, area);
    }
    QAccessible::Role role() const override
    {
        if (Tickable())
            return QAccessible::CheckBox;
        if (qobject_cast<const QListView*>(view_.data()))
            return QAccessible::ListItem;
        return qobject_cast<const QTreeView*>(view_.data()) ? QAccessible::TreeItem : QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const QRect area = view_->visualRect(index_);
        state.invisible = area.isEmpty();
        state.offscreen = !view_->viewport()->rect().intersects(area);
        const Qt::ItemFlags flags = index_.flags();
        state.disabled = !(flags & Qt::ItemIsEnabled);
        state.focusable = true;
        state.focused = view_->hasFocus() && view_->currentIndex() == index_;
        state.selectable = bool(flags & Qt::ItemIsSelectable);
        state.selected = isSelected();
        if (Tickable()) {
            const int tick = index_.data(Qt::CheckStateRole).toInt();
            state.checkable = true;
            state.checked = tick == Qt::Checked;
            state.checkStateMixed = tick == Qt::PartiallyChecked;
        }
        if (Expandable()) {
            state.expandable = true;
            state.expanded = Tree()->isExpanded(index_);
            state.collapsed = !state.expanded;
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        return isValid() && view_->selectionModel() && view_->selectionModel()->isSelected(index_);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        QAccessibleInterface* view = parent();
        const bool headed = isValid() && ItemLayout(*view_).HeaderRows() > 0;
        QAccessibleInterface* header = view && headed ? view->child(ItemLayout(*view_).HeaderColumns() + columnIndex())
                                                      : nullptr;
        return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return isValid() ? ItemLayout(*view_).ShownColumn(index_.column()) : -1; }
    int rowIndex() const override { return isValid() ? ItemLayout(*view_).RowOf(index_) : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // Named "toggle" in lower case: a screen reader reads a cell's tick only when the cell
    // offers an action of that name (Qt's own name is "Toggle").
    static QString ReaderToggle() { return QStringLiteral("toggle"); }
    static QString ReaderExpand() { return QStringLiteral("expand"); }
    static QString ReaderCollapse() { return QStringLiteral("collapse"); }
    QStringList actionNames() const override
    {
        QStringList names;
        if (Tickable())
            names << ReaderToggle();
        if (Expandable())
            names << (Tree()->isExpanded(index_) ? ReaderCollapse() : ReaderExpand());
        return names;
    }
    // The reader's toggle ticks as the user's click on the tick box does; its expand and
    // collapse open and close a line of a tree as the arrow keys do.
    void doAction(const QString& action) override
    {
        if (Expandable() && (action == ReaderExpand() || action == ReaderCollapse())) {
            Tree()->setExpanded(index_, action == ReaderExpand());
            return;
        }
        const bool toggle = action == ReaderToggle() || action == toggleAction();
        if (!toggle || !Tickable() || !(index_.flags() & Qt::ItemIsEnabled) || WorkGate::RefusesAccessibleAction(view_))
            return;
        const bool ticked = index_.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        view_->model()->setData(index_, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    const QPersistentModelIndex& Index() const { return index_; }

private:
    // A tree's lines may all be tickable by their flags; only those with a tick show a box.
    bool Tickable() const
    {
        return isValid() && (index_.flags() & Qt::ItemIsUserCheckable) && index_.data(Qt::CheckStateRole).isValid();
    }
    QTreeView* Tree() const { return qobject_cast<QTreeView*>(view_.data()); }
    // A tree's line with lines under it opens and closes; the first cell of the line tells it.
    bool Expandable() const
    {
        return isValid() && Tree() && index_.column() == 0 && Tree()->itemsExpandable()
               && view_->model()->hasChildren(index_);
    }

    QPersistentModelIndex index_;
};

class TickListAccessible : public GatedWidgetReader, public QAccessibleTableInterface {
public:
    explicit TickListAccessible(QAbstractItemView* view)
        : GatedWidgetReader(view, qobject_cast<QTreeView*>(view)   ? QAccessible::Tree
                                  : qobject_cast<QListView*>(view) ? QAccessible::List
                                                                   : QAccessible::Table)
    {
        // The cells are made anew once the rows or columns change, as Qt's own are.
        if (const QAbstractItemModel* model = view->model()) {
            const auto forget = [this] { Forget(); };
            const auto forgetAndLook = [this] {
                Forget();
                LookForNewRoot();
            };
            QObject::connect(model, &QAbstractItemModel::modelReset, &guard_, forget);
            QObject::connect(model, &QAbstractItemModel::layoutChanged, &guard_, forgetAndLook);
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, &guard_, forget);
            QObject::connect(model, &QAbstractItemModel::rowsInserted, &guard_, forgetAndLook);
            QObject::connect(model, &QAbstractItemModel::columnsRemoved, &guard_, forget);
            QObject::connect(model, &QAbstractItemModel::columnsInserted, &guard_, forget);
            QObject::connect(model, &QAbstractItemModel::dataChanged, &guard_,
                             [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                                 if (from == to && (roles.isEmpty() || roles.contains(Qt::CheckStateRole)))
                                     TellTick(from);
                             });
        }
        if (const QItemSelectionModel* selection = view->selectionModel())
            QObject::connect(selection, &QItemSelectionModel::currentChanged, &guard_,
                             [this](const QModelIndex& current) {
                                 NoteTick(current);
                                 LookForNewRoot();
                             });
        if (const auto* tree = qobject_cast<QTreeView*>(view)) {
            const auto tell = [this](const QModelIndex& line) { TellExpansion(line); };
            QObject::connect(tree, &QTreeView::expanded, &guard_, tell);
            QObject::connect(tree, &QTreeView::collapsed, &guard_, tell);
        }
        NoteTick(view->currentIndex());
        shownRoot_ = view->rootIndex();
    }
    ~TickListAccessible() override
    {
        cells_.Forget();
        headers_.Forget();
    }

    int childCount() const override { return (Layout().Rows() + Layout().HeaderRows()) * Layout().Width(); }
    QAccessibleInterface* child(int index) const override
    {
        const ItemLayout layout = Layout();
        if (index < 0 || layout.Width() == 0 || index >= childCount())
            return nullptr;
        const int row = index / layout.Width() - layout.HeaderRows();
        const int column = index % layout.Width() - layout.HeaderColumns();
        if (row < 0)
            return Header(index, Qt::Horizontal, layout.ModelColumn(column));
        if (column < 0)
            return Header(index, Qt::Vertical, row);
        return Cell(layout.IndexAt(row, column));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const ItemLayout layout = Layout();
        if (const auto* cell = dynamic_cast<const ItemCell*>(child)) {
            const int row = layout.RowOf(cell->Index());
            const int column = layout.ShownColumn(cell->Index().column());
            return row < 0 || column < 0 ? -1
                                         : (row + layout.HeaderRows()) * layout.Width() + layout.HeaderColumns() + column;
        }
        return headers_.KeyOf(QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)), -1);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return Cell(View()->indexAt(View()->viewport()->mapFromGlobal(QPoint(x, y))));
    }
    QAccessibleInterface* focusChild() const override
    {
        return View()->hasFocus() ? Cell(View()->currentIndex()) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override { return Cell(Layout().IndexAt(row, column)); }
    int selectedCellCount() const override { return static_cast<int>(Selected().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : Selected())
            if (QAccessibleInterface* cell = Cell(index))
                cells << cell;
        return cells;
    }
    QString columnDescription(int column) const override
    {
        return HeaderText(Qt::Horizontal, Layout().ModelColumn(column));
    }
    QString rowDescription(int row) const override { return Layout().HeaderColumns() ? HeaderText(Qt::Vertical, row) : QString(); }
    int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    int columnCount() const override { return Layout().Columns(); }
    int rowCount() const override { return Layout().Rows(); }
    QList<int> selectedColumns() const override
    {
        QList<int> columns;
        if (View()->selectionModel())
            for (const QModelIndex& index : View()->selectionModel()->selectedColumns())
                columns << Layout().ShownColumn(index.column());
        return columns;
    }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        if (View()->selectionModel())
            for (const QModelIndex& index : View()->selectionModel()->selectedRows())
                if (const int row = Layout().RowOf(index); row >= 0)
                    rows << row;
        return rows;
    }
    bool isColumnSelected(int column) const override { return selectedColumns().contains(column); }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    bool selectRow(int row) override { return SelectRow(row, true); }
    bool unselectRow(int row) override { return SelectRow(row, false); }
    bool selectColumn(int) override { return false; }     // the views select whole rows
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override { Forget(); }

    // The view has taken the keys: a reader moves on from the view to its current line
    // or cell, so the entry (and its tick) is read as the view is entered.
    void TellCurrent()
    {
        QAccessibleInterface* cell = View()->hasFocus() ? Cell(View()->currentIndex()) : nullptr;
        if (!cell)
            return;
        NoteTick(View()->currentIndex());
        QAccessibleEvent event(View(), QAccessible::Focus);
        event.setChild(indexOfChild(cell));
        const bool wasTelling = std::exchange(tellingOwn, true);
        QAccessible::updateAccessibility(&event);
        tellingOwn = wasTelling;
    }

    // The child number of a cell or header as a reader counts, of Qt's number of it.
    int ChildOfQtNumber(int number) const
    {
        const ItemLayout layout = Layout();
        const int qtWidth = View()->model()->columnCount() + 1;   // a table counts its row header
        const int row = number / qtWidth - 1;
        const int modelColumn = number % qtWidth - 1;
        if (modelColumn < 0)
            return row < 0 ? 0 : (row + 1) * layout.Width();
        // A hidden column's cell stands for its row: the row's first shown cell.
        const int column = std::max(0, layout.ShownColumn(modelColumn));
        return (row + 1) * layout.Width() + layout.HeaderColumns() + column;
    }

    // Set while the view tells an event of its own, numbered as a reader counts.
    static inline bool tellingOwn = false;

private:
    // The tick of the current cell, so a change of its other data is told as no tick.
    void NoteTick(const QModelIndex& index)
    {
        tickAt_ = index;
        tick_ = index.data(Qt::CheckStateRole);
    }
    // A tick or untick of the cell that has the keys is told as the change of its box.
    // Qt may have made a reader for the view while it was being built, kept beside this
    // one; only the one Qt now gives for the view tells, so a tick is heard once.
    void TellTick(const QModelIndex& index)
    {
        if (!View()->hasFocus() || index != tickAt_ || index.data(Qt::CheckStateRole) == tick_
            || QAccessible::queryAccessibleInterface(View()) != this)
            return;
        NoteTick(index);
        QAccessibleInterface* cell = Cell(index);
        if (!cell || cell->role() != QAccessible::CheckBox)
            return;
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(cell, changed);
        QAccessible::updateAccessibility(&event);
    }

    // The view shows another part of its model (a file dialog has entered a folder): once
    // the change is done, its current entry is told anew, as of the folder now shown, or
    // the view itself (its entries counted) while none is marked.
    void LookForNewRoot()
    {
        QMetaObject::invokeMethod(&guard_, [this] {
            if (View()->rootIndex() == shownRoot_)
                return;
            shownRoot_ = View()->rootIndex();
            if (QAccessible::queryAccessibleInterface(View()) != this || !View()->hasFocus())
                return;
            if (Layout().RowOf(View()->currentIndex()) >= 0)
                return TellCurrent();
            QAccessibleEvent event(View(), QAccessible::Focus);
            const bool wasTelling = std::exchange(tellingOwn, true);
            QAccessible::updateAccessibility(&event);
            tellingOwn = wasTelling;
        }, Qt::QueuedConnection);
    }

    // A line opened or closed is told as the change of its state.
    void TellExpansion(const QModelIndex& line)
    {
        if (QAccessible::queryAccessibleInterface(View()) != this)
            return;
        QAccessibleInterface* cell = Cell(line);
        if (!cell)
            return;
        QAccessible::State changed;
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent event(cell, changed);
        QAccessible::updateAccessibility(&event);
    }

    QAbstractItemView* View() const { return static_cast<QAbstractItemView*>(widget()); }
    ItemLayout Layout() const { return ItemLayout(*View()); }
    QModelIndexList Selected() const
    {
        return View()->selectionModel() ? View()->selectionModel()->selectedIndexes() : QModelIndexList{};
    }
    QString HeaderText(Qt::Orientation orientation, int section) const
    {
        return View()->model() ? View()->model()->headerData(section, orientation).toString() : QString();
    }
    bool SelectRow(int row, bool select)
    {
        if (WorkGate::RefusesAccessibleAction(View()))
            return false;
        const QModelIndex index = Layout().IndexAt(row, 0);
        if (!index.isValid() || !View()->selectionModel() ||
            View()->selectionMode() == QAbstractItemView::NoSelection)
            return false;
        if (select && View()->selectionMode() == QAbstractItemView::SingleSelection)
            View()->selectionModel()->clearSelection();
        View()->selectionModel()->select(index, (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                    QItemSelectionModel::Rows);
        return true;
    }
    QAccessibleInterface* Cell(const QModelIndex& index) const
    {
        if (!index.isValid())
            return nullptr;
        return cells_.Part(QPersistentModelIndex(index), [&] { return new ItemCell(View(), index); });
    }
    QAccessibleInterface* Header(int child, Qt::Orientation orientation, int section) const
    {
        return headers_.Part(child, [&] { return new HeaderCell(View(), orientation, section); });
    }
    // The current cell's part outlives a change of the rows: it may just have been told as
    // the focus (a file dialog entering a folder marks an entry, then fills the folder), and
    // a reader asks for its name after the event.
    void Forget()
    {
        cells_.Forget(QPersistentModelIndex(View()->currentIndex()));
        headers_.Forget();
    }

    QObject guard_;   // ends the model's connections with the interface
    QPersistentModelIndex shownRoot_;
    QPersistentModelIndex tickAt_;
    QVariant tick_;
    mutable KeptParts<QPersistentModelIndex> cells_;
    mutable KeptParts<int> headers_;   // by child number
};

// Tells a reader the current line once the view has taken the keys: Qt tells the view
// itself last, after any line it makes current on the way.
class CurrentTeller : public QObject {
public:
    // Watches the view once, however often its reader is made.
    static void Watch(QAbstractItemView& view)
    {
        constexpr char kTellsCurrent[] = "kvlTellsCurrentLine";
        if (view.property(kTellsCurrent).toBool())
            return;
        view.setProperty(kTellsCurrent, true);
        view.installEventFilter(new CurrentTeller(&view));
    }

    explicit CurrentTeller(QAbstractItemView* view) : QObject(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(this, [view = static_cast<QAbstractItemView*>(parent())] {
                if (auto* face = dynamic_cast<TickListAccessible*>(QAccessible::queryAccessibleInterface(view)))
                    face->TellCurrent();
            }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
};

// The views called for, every tree and every list but a list's drop-down: Qt's own reader
// of a tree keeps the parts it makes for the cells for good, each tree built again (a file
// dialog shown again) leaving more behind; its reader of a list names the entries of a
// list that shows one column or one folder of its model (a file dialog's list) by the
// model's other columns and rows. Tables not called for and the drop-downs, whose reader
// the lists' own reader works with, are read by Qt's reader.
QAccessibleInterface* TickListFactory(const QString&, QObject* object)
{
    auto* view = qobject_cast<QAbstractItemView*>(object);
    if (!view || !ReadByTickListReader(*view))
        return nullptr;
    CurrentTeller::Watch(*view);
    return new TickListAccessible(view);
}

} // namespace

bool ReadByTickListReader(const QAbstractItemView& view)
{
    const bool dropDown = view.inherits("QComboBoxListView");
    const bool list = qobject_cast<const QListView*>(&view) && !dropDown;
    return view.property(kProgramReader).toBool() || qobject_cast<const QTreeView*>(&view) || list;
}

bool ReadTableEvent(QAccessibleEvent& event)
{
    auto* table = qobject_cast<QTableView*>(event.object());
    if (TickListAccessible::tellingOwn || !table || event.child() < 0 || !table->model()
        || !table->property(kReadTicks).toBool())
        return true;
    if (event.type() == QAccessible::Focus && !table->hasFocus())
        return false;
    if (auto* face = dynamic_cast<TickListAccessible*>(QAccessible::queryAccessibleInterface(table)))
        event.setChild(face->ChildOfQtNumber(event.child()));
    return true;
}

void UseTickListReaders()
{
    static const bool installed = (QAccessible::installFactory(TickListFactory), true);
    Q_UNUSED(installed);
}

void ReadByProgramReader(QAbstractItemView& view)
{
    UseTickListReaders();
    view.setProperty(kProgramReader, true);
}

void ReadTicksAsCheckBoxes(QAbstractItemView& view)
{
    ReadByProgramReader(view);
    view.setProperty(kReadTicks, true);
    CurrentTeller::Watch(view);
}

} // namespace kvl
