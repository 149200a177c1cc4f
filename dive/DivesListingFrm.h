#pragma once
// The dives listing that drops down under the tool bar's "LTD" item: one row per dive
// of the browsed dive set (gv.DiveListSQL), and a pick makes that dive current.

#include "dive/PopupForm.h"

class QTableView;

namespace kvl {

class DivesListingModel;

class DivesListingFrm : public PopupFormOf<DivesListingFrm> {
    Q_OBJECT
public:
    DivesListingFrm();

    // Lists the browsed dive set afresh, on the dive shown.
    void Form_Load();
    // The user picked a row: that dive becomes the current dive.
    void Grid_Click(int row);

    QTableView* Grid;

private:
    DivesListingModel* rows_;

protected:
    // Enter on the grid picks its current row, as a click does.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Hidden, the listing lets go of the log: the next drop-down lists it afresh anyway,
    // and the window may meanwhile leave the log for another.
    void hideEvent(QHideEvent* event) override;
};

} // namespace kvl
