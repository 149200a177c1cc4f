/*
 * Picks the export delimiter and, in ExportDives mode, the dives to export. The constructor builds
 * the delimiter options, the grid, the "Select" menu and the buttons, then Form_Load fills the
 * grid lazily from a DIVEDATA recordset through DiveTexts. Ticks live in ticked_ by grid row:
 * DiveTexts reads them into the Select cells, and the grid's edit callback writes an edited Select
 * cell back. Export reads the checked option into ExportDelimiter and, with the grid, asks for a
 * file and writes the ticked rows through OpenExportFile, ExportDiveDetails and CloseExportFile.
 * Cancel, like any reject, leaves ExportDelimiter empty.
 */
#include "reports/DelimiterOption.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/folders/Folders.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/ProgressWindow.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/Lookups.h"
#include "shell/core/Units.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QHeaderView>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <optional>

namespace kvl {

namespace {

constexpr char LtdColumn[] = "LTD #";
constexpr char SelectColumn[] = "Select";
constexpr char DiveIdColumn[] = "DIVEID";
// The "Select" cell of a ticked and of a clear row.
constexpr char kTickedText[] = "-1";
constexpr char kClearText[] = "0";
// Menu keys handed to Cmd_ItemClick by the "Select" menu's actions.
constexpr char SelectAllKey[] = "SelectAll";
constexpr char SelectNoneKey[] = "SelectNone";
// Exports of more dives than this show their progress.
constexpr int ProgressFrom = 50;

// Indexed by DelimiterIndex, as the option captions are: tab, semicolon, comma.
const std::array<QString, kDelimiterOptions> Delimiters{"\t", ";", ","};

} // namespace

DelimiterOption::DelimiterOption(QWidget* parent, Mode mode) : QDialog(parent), mode_(mode)
{
    setWindowTitle("Export VURO Dive Details");
    auto* layout = new QVBoxLayout(this);
    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel("Delimiter Options", this));
    const std::array<QString, kDelimiterOptions> captions{"Tab", "Semi Colon", "Comma"};
    auto* group = new QButtonGroup(this);
    // Each button's group id is its DelimiterIndex.
    for (int i = 0; i < kDelimiterOptions; ++i) {
        Option1[size_t(i)] = new QRadioButton(captions[size_t(i)], this);
        group->addButton(Option1[size_t(i)], i);
        options->addWidget(Option1[size_t(i)]);
    }
    // Comma is checked at the start, matching the delimiter Form_Load sets.
    Option1[CommaOption]->setChecked(true);
    Option1[CommaOption]->setFocus();   // the arrows then move the choice with the focus
    options->addStretch();
    layout->addLayout(options);

    Grid = new DataGrid(this);
    Grid->SetColumns({{LtdColumn, {}, true, false},
                      {"Date", {}, true, false},
                      {"Time", {}, true, false},
                      {"Dive #", {}, true, false},
                      {"Radarar Edeze Model", {}, true, false},
                      {SelectColumn, {}, true, true},
                      {DiveIdColumn, DiveIdColumn, false, false}});
    Grid->View().setAccessibleName(QStringLiteral("Dives to export"));   // the grid shows no caption
    layout->addWidget(Grid, 1);

    auto* buttons = new QHBoxLayout;
    Cmd = new QToolButton(this);
    Cmd->setText("Select");
    Cmd->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(Cmd);
    const auto addItem = [&](const QString& caption, const QString& key) {
        connect(menu->addAction(caption), &QAction::triggered, this, [this, key] { Cmd_ItemClick(key); });
    };
    addItem("All Dives", SelectAllKey);
    addItem("None", SelectNoneKey);
    Cmd->setMenu(menu);
    OKCmd = new QPushButton("&Export   ", this);
    SmartUI1 = new QPushButton("&Cancel", this);
    OKCmd->setDefault(true);
    NameByCaption(*OKCmd);
    connect(OKCmd, &QPushButton::clicked, this, &DelimiterOption::OKCmd_ItemClick);
    connect(SmartUI1, &QPushButton::clicked, this, &DelimiterOption::SmartUI1_ItemClick);
    buttons->addWidget(Cmd);
    buttons->addStretch();
    buttons->addWidget(OKCmd);
    buttons->addWidget(SmartUI1);
    layout->addLayout(buttons);

    // Hidden here, and Form_Load returns before any query, so this mode reads no dives.
    if (mode_ == DelimiterOnly) {
        Grid->hide();
        Cmd->hide();
    } else {
        // Wide enough for every column and the scroll bar, so the ticks never scroll sideways.
        const QTableView& view = Grid->View();
        // For example, a header of 500, a scroll bar of 17 and a frame of 1 give 519; with margins
        // of 9 each the total is 537, so the width is max(560, 537) = 560. The height is always
        // 420.
        const int gridWidth =
            view.horizontalHeader()->length() + view.verticalScrollBar()->sizeHint().width() + 2 * view.frameWidth();
        const QMargins margins = layout->contentsMargins();
        resize(std::max(560, gridWidth + margins.left() + margins.right()), 420);
    }
    Form_Load();
}

void DelimiterOption::Form_Load()
{
    LastRowLTD = 0;
    ExportDelimiter = Delimiters[CommaOption];
    // Centred by the primary screen's size; with no screen the position stays as it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    if (mode_ == DelimiterOnly)
        return;
    // Every dive of the log in its sort order, whatever the browsed list's filter. The
    // grid reads the rows it shows as they come into view: the list shows at once.
    dives_ = std::make_unique<db::RowTexts>(
        LogDB().OpenRecordset("Select DIVEID, LIFETIMEDIVENO, DIVEDATE, DIVETIME, DIVENO, MODELID from DIVEDATA "
                              "order by " + gv.SortOrder + " ;"),
        [this](int row, const db::Recordset& dive) { return DiveTexts(row, dive); });
    const int count = dives_->Count();
    // One clear tick per dive, so every Select cell first shows "0".
    ticked_.assign(size_t(count), false);
    Grid->ShowRows(
        count, [this](int row) { return dives_->Row(row); },
        [this](int row, int column, const QString& text) {
            // Only an edit of the Select column changes a tick; any nonzero number, such as "-1",
            // ticks the row.
            if (column == Grid->ColumnIndex(SelectColumn))
                ticked_[size_t(row)] = text.toDouble() != 0;
        });
    // The last dive in sort order; an empty log leaves LastRowLTD at 0.
    if (count > 0)
        LastRowLTD = static_cast<qint32>(dives_->Field(count - 1, "LIFETIMEDIVENO").ToLong());
}

QStringList DelimiterOption::DiveTexts(int row, const db::Recordset& dive)
{
    // Each model id's name is looked up once and kept in models_ for later rows.
    const db::Value model = dive.Field("MODELID");
    auto name = models_.find(model.ToLong());
    if (name == models_.end())
        name = models_.emplace(model.ToLong(), GetModelNameLocal(model)).first;
    // In the order of the columns set in the constructor; the Select cell comes from ticked_, not
    // from the recordset.
    return {dive.Field("LIFETIMEDIVENO").ToString(),
            FormatDBDate(dive.Field("DIVEDATE").ToString()),
            FormatTimeByMode(dive.Field("DIVETIME").ToString(), gv.UnitTime),
            dive.Field("DIVENO").ToString(),
            name->second,
            ticked_[size_t(row)] ? kTickedText : kClearText,
            dive.Field("DIVEID").ToString()};
}

void DelimiterOption::Cmd_ItemClick(const QString& key)
{
    // An empty grid or an unknown key changes nothing.
    if (Grid->Rows() == 0)
        return;
    if (key != SelectAllKey && key != SelectNoneKey)
        return;
    // Every row, whatever the numbers and the sort.
    ticked_.assign(ticked_.size(), key == SelectAllKey);
    RowCount = Grid->Rows();
    // The grid re-reads its rows so the Select cells show the new ticks.
    Grid->RowsChanged();
    Grid->MoveFirst();
}

void DelimiterOption::Menu(const QString& caption)
{
    // Every action with this caption is triggered, each running Cmd_ItemClick through its
    // connection.
    for (QAction* action : Cmd->menu()->actions())
        if (action->text() == caption)
            action->trigger();
}

ExportDive DelimiterOption::RowDive(int row) const
{
    return {dives_->Field(row, "DIVEID").ToLong(), dives_->Field(row, "LIFETIMEDIVENO").ToLong()};
}

bool DelimiterOption::RowTicked(int row) const
{
    // A row outside ticked_ reads as not ticked.
    return row >= 0 && size_t(row) < ticked_.size() && ticked_[size_t(row)];
}

std::vector<ExportDive> DelimiterOption::TickedDives() const
{
    std::vector<ExportDive> dives;
    for (int row = 0; row < Grid->Rows(); ++row)
        if (RowTicked(row))
            dives.push_back(RowDive(row));
    return dives;
}

void DelimiterOption::OKCmd_ItemClick()
{
    // The first checked option wins; with none checked, ExportDelimiter keeps its previous value.
    for (int i = 0; i < kDelimiterOptions; ++i) {
        if (Option1[size_t(i)]->isChecked()) {
            ExportDelimiter = Delimiters[size_t(i)];
            break;
        }
    }
    // In DelimiterOnly mode Export only accepts, with the delimiter set.
    if (mode_ == ExportDives)
        ExportTickedDives();
    accept();
}

void DelimiterOption::OpenExportFile()
{
    exportFile_ = std::make_unique<DiveDetailsExport>(ExportFileName, ExportDelimiter);
}

ExportOutcome DelimiterOption::CloseExportFile()
{
    // With no file open, a default outcome is returned.
    if (!exportFile_)
        return {};
    const ExportOutcome outcome = exportFile_->Finish();
    exportFile_.reset();
    return outcome;
}

void DelimiterOption::ExportDiveDetails(const ExportDive& dive)
{
    if (exportFile_)
        exportFile_->Append(dive);
}

void DelimiterOption::ExportTickedDives()
{
    ExportFileName = CurrentDialogs().SaveFile({QString(), ProgramFolder(), QString(), "Text files|*.txt"});
    // An empty name means the save was cancelled; OKCmd_ItemClick still accepts the dialog
    // afterwards.
    if (ExportFileName.isEmpty())
        return;
    const int ticked = static_cast<int>(std::count(ticked_.begin(), ticked_.end(), true));
    std::optional<ProgressWindow> progress;
    // The tick count is the progress total; only more than 50 ticked dives show the window.
    if (ticked > ProgressFrom)
        progress.emplace(this, ExportTitle, "Exporting the dive details...");
    OpenExportFile();
    // Every row once, in grid order, whatever the numbers and the sort.
    int done = 0;
    // The Stopped check runs before every row, so a Cancel from the progress window ends the walk.
    // RowCount is left at the rows visited.
    for (RowCount = 0; RowCount < Grid->Rows() && !exportFile_->Stopped(); ++RowCount) {
        if (!RowTicked(RowCount))
            continue;
        ExportDiveDetails(RowDive(RowCount));
        if (progress && !progress->Report(++done, ticked))
            exportFile_->Cancel();
    }
    // The file is closed before the progress window goes and before the outcome is shown.
    const ExportOutcome outcome = CloseExportFile();
    progress.reset();
    ShowExportOutcome(outcome);
}

void DelimiterOption::SmartUI1_ItemClick()
{
    reject();
}

void DelimiterOption::reject()
{
    // Esc and a close by the frame also end here, so a cancelled dialog always leaves an empty
    // delimiter.
    ExportDelimiter.clear();
    QDialog::reject();
}

} // namespace kvl
