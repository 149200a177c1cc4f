/*
 * Shows the browsed dive set in a read-only, single-row table over DivesListingModel. Form_Load
 * reloads the rows and selects the current dive. A click or Enter reaches Grid_Click, which reads
 * the row's dive id, hides the form and makes that dive current. Hiding clears the model, so each
 * showing starts from a fresh reload.
 */
#include "dive/DivesListingFrm.h"

#include "dive/core/DivesListingModel.h"
#include "shell/core/DiveCursor.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/LogCheck.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace kvl {

DivesListingFrm::DivesListingFrm()
{
    rows_ = new DivesListingModel(this);
    Grid = new QTableView(this);
    Grid->setModel(rows_);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setAccessibleName(QStringLiteral("Dives Listing"));   // the grid shows no caption
    Grid->verticalHeader()->hide();
    // Rows are the font height plus 6 pixels: a 14-pixel font gives 20-pixel rows.
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Grid->horizontalHeader()->setStretchLastSection(true);
    connect(Grid, &QTableView::clicked, this, [this](const QModelIndex& index) { Grid_Click(index.row()); });
    Grid->installEventFilter(this);
    // Focus given to the form goes to the grid, so its keys reach the event filter.
    setFocusProxy(Grid);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid);
    resize(640, 280);
}

void DivesListingFrm::Form_Load()
{
    rows_->Reload();
    const int shown = rows_->RowOf(gv.CurrentDiveID);
    // RowOf is negative when the current dive is not listed; then no row is selected.
    if (shown >= 0)
        Grid->setCurrentIndex(rows_->index(shown, 0));   // the list opens on the dive shown
}

bool DivesListingFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Grid->currentIndex().isValid()) {
            Grid_Click(Grid->currentIndex().row());
            // Taking the key here keeps the grid from handling Enter as well.
            return true;
        }
    }
    return PopupFormOf::eventFilter(watched, event);
}

void DivesListingFrm::hideEvent(QHideEvent* event)
{
    rows_->Clear();
    PopupFormOf::hideEvent(event);
}

void DivesListingFrm::Grid_Click(int row)
{
    // The dive picked is read from the log: a read that fails is said, and the dive shown stays.
    ReadOrSay([this, row] {
        const RowId diveId = rows_->DiveId(row);
        // The id is read before hide, because hideEvent clears the rows it comes from.
        hide();
        // A negative id means the row could not be resolved; throwing inside ReadOrSay lets that
        // failure be reported.
        if (diveId >= 0)
            PickDive(diveId);
        else
            rows_->ThrowRowDamage();
    });
}

} // namespace kvl
