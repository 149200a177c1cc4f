/*
 * The add-dive dialog asks how the next dive arrives (typed in by hand, or downloaded with a model
 * picked from a list) and where its lifetime dive number goes (beginning, end or middle of the
 * list), each place with its own number box. The constructor builds the widgets and then calls
 * Form_Load, which resets gv.SelectedModel and gv.AddDiveMode and has InitInfo fill the boxes from
 * the first and last numbers. OK passes the choice to ResolveAddDive and either refuses it with a
 * message or writes the result into gv and accepts. Cancel sets the mode back to cancelled. The
 * event filter links focus and clicks on each box to its place option.
 */
#include "dive/AddDiveOption.h"

#include "forms/ModalForms.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/FieldBoxes.h"
#include "platform/widgets/LineBoxGuards.h"
#include "shell/core/LogStore.h"
#include "shell/core/DiveRows.h"
#include "shell/core/Global_Vars.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kvl {

namespace {

// The built-in model's id and name, used to find its DC_PROPERTIES row, to add that row when it is
// missing, and to list it.
constexpr qint32 kBuiltInModelId = 6774;
const char* const kBuiltInModelName = "QX07";

// The log must always know the model this program serves.
void EnsureBuiltInModel()
{
    db::Database& db = *gv.DB;
    // A row that matches the name or the id is enough. The insert runs only when the count is
    // zero, so running this on every load adds at most one row.
    if (!db.Scalar("SELECT COUNT(*) FROM DC_PROPERTIES WHERE MODELNAME = ? OR MODELID = ? ;",
                   {kBuiltInModelName, kBuiltInModelId}).ToLong()) {
        // Only the name, the id and the fixed property values listed are written. Other
        // DC_PROPERTIES columns are not set here.
        db.Execute("INSERT INTO DC_PROPERTIES (MODELNAME, MODELID, MANUFACTURING, MAXVARI, MAXTLBG, MAXO2BG, "
                   "MAXATRBG, MAXDEPTH) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ;",
                   {kBuiltInModelName, kBuiltInModelId, "TARVIK", 5, 0, 0, 0, 400});
    }
}


} // namespace

AddDiveOption::AddDiveOption(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Add VURO dive options"));
    setModal(true);

    auto* frame1 = new QGroupBox(QStringLiteral("Dive Options"), this);
    Option1[0] = new QRadioButton(QStringLiteral("Manual Entry Dive"), frame1);
    Option1[1] = new QRadioButton(QStringLiteral("Download from Radarar Edeze"), frame1);
    DCList = new ListBox(false, frame1);
    DCList->setAccessibleName(QStringLiteral("Radarar Edeze model"));
    Option1[0]->setChecked(true);
    auto* dives = new QGridLayout(frame1);
    dives->addWidget(Option1[0], 0, 0, 1, 2);
    dives->addWidget(Option1[1], 1, 0);
    dives->addWidget(DCList, 1, 1);

    // frame1's parent widget is this dialog, so both group boxes belong to the dialog.
    auto* frame2 = new QGroupBox(QStringLiteral("Life Time Dive Number (LTDN) Options"), frame1->parentWidget());
    auto* places = new QGridLayout(frame2);
    places->addWidget(new QLabel(QStringLiteral("Save new dive(s) at: "), frame2), 0, 0);
    auto* number = new QLabel(QStringLiteral("Life Time Dive No."), frame2);
    places->addWidget(number, 0, 1);
    // Some captions contain doubled spaces. The accessible names built in the loop go through
    // simplified(), which removes them, so only the visible captions keep them.
    const char* captions[3] = {"beginning  of the dives list", "end of the dives  list", "middle of the dives list"};
    UseLineBoxGuards();
    for (int i = 0; i < 3; ++i) {
        Option2[i] = new QRadioButton(QString::fromLatin1(captions[i]), frame2);
        Text1[i] = new QLineEdit(frame2);
        // The filter passes this box's focus-in and mouse-press events to eventFilter.
        Text1[i]->installEventFilter(this);
        // Typing into a box picks its place, but only if that place's option is enabled
        // (ChoosePlace).
        connect(Text1[i], &QLineEdit::textEdited, this, [this, i] { ChoosePlace(i); });
        // "Life Time Dive No. at end of the dives list": each box after its place.
        Text1[i]->setAccessibleName(NameOfCaption(number->text()) + QStringLiteral(" at ") +
                                    Option2[i]->text().simplified());
        places->addWidget(Option2[i], i + 1, 0);
        places->addWidget(Text1[i], i + 1, 1);
    }

    OKCmd = new QPushButton(QStringLiteral("OK"), this);
    CancelCmd = new QPushButton(QStringLiteral("Cancel"), this);
    OKCmd->setDefault(true);
    connect(OKCmd, &QPushButton::clicked, this, &AddDiveOption::OKCmd_ItemClick);
    connect(CancelCmd, &QPushButton::clicked, this, &AddDiveOption::SmartUI1_ItemClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKCmd);
    buttons->addWidget(CancelCmd);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame1);
    layout->addWidget(frame2);
    layout->addLayout(buttons);

    // Runs last because InitInfo reads and sets Text1, Option2 and DCList, so every widget must
    // already exist.
    Form_Load();
}

void AddDiveOption::Run(QWidget* parent)
{
    AddDiveOption dialog(parent);
    // Nothing is returned. The caller reads gv.AddDiveMode after the dialog closes.
    ShowModal(dialog);
}

void AddDiveOption::Form_Load()
{
    gv.SelectedModel.clear();
    gv.AddDiveMode = kAddCancelled;   // however the dialog closes, only OK sets a choice
    InitInfo();
}

void AddDiveOption::InitInfo()
{
    GetFirstLastDiveNo();
    // A last number of zero marks an empty log. The first number is then forced to 1, only the
    // beginning place can be chosen, its box stays editable, and the end and middle boxes are
    // hidden. Otherwise the beginning box is read-only. The end box always offers the next number:
    // with gv.LastLTD 57 it shows 58.
    const bool emptyLog = gv.LastLTD == 0;
    if (emptyLog) {
        gv.FirstLTD = 1;
        Option2[0]->setChecked(true);
    }
    Text1[0]->setReadOnly(!emptyLog);
    Text1[1]->setReadOnly(true);
    Option2[1]->setEnabled(!emptyLog);
    Option2[2]->setEnabled(!emptyLog);
    Text1[1]->setVisible(!emptyLog);
    Text1[2]->setVisible(!emptyLog);
    Text1[0]->setText(QString::number(gv.FirstLTD));
    Text1[1]->setText(QString::number(gv.LastLTD + 1));

    // Makes sure the built-in model's row exists before the query below lists it, so the list is
    // never empty on a fresh log.
    EnsureBuiltInModel();
    auto rs = gv.DB->OpenRecordset("Select DISTINCT(MODELNAME) from DC_PROPERTIES Where MODELID = ? ;",
                                   {kBuiltInModelId});
    DCList->clear();
    const QString last = gv.RegLastModelData.ToString();
    for (; !rs->EOF(); rs->MoveNext())
        DCList->addItem(rs->Field("MODELNAME").ToString());
    // Picks the model used last. findText returns -1 when that name is not listed, and std::max
    // turns -1 into the first entry.
    DCList->setCurrentIndex(std::max(0, DCList->findText(last)));
}

AddDiveChoice AddDiveOption::Choice() const
{
    AddDiveChoice choice;
    choice.download = Option1[1]->isChecked();
    // The place options share frame2 as their parent, so at most one of them is checked, and the
    // loop keeps that one.
    for (int i = 0; i < 3; ++i)
        if (Option2[i]->isChecked())
            choice.place = static_cast<LtdPlace>(i);
    // Only the beginning and middle texts are passed on. The end place uses gv.LastLTD, not the
    // text of its read-only box.
    choice.firstText = Text1[0]->text();
    choice.middleText = Text1[2]->text();
    choice.lastLtd = gv.LastLTD;
    return choice;
}

void AddDiveOption::OKCmd_ItemClick()
{
    const AddDiveChoice choice = Choice();
    const AddDiveResult result = ResolveAddDive(choice);
    // On refusal the dialog stays open. The box for the chosen place is cleared and takes the
    // focus so a new number can be typed.
    if (result.refused) {
        MsgBox(QString::fromLatin1(kLtdRefusedMessage), MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Warning"));
        QLineEdit* box = Text1[static_cast<int>(choice.place)];
        box->clear();
        box->setFocus();
        return;
    }
    // A cancelled mode from ResolveAddDive leaves the gv numbers and the model as they were, but
    // the dialog still accepts with that mode.
    if (result.mode != kAddCancelled) {
        gv.FirstLTD = result.firstLtd;
        gv.NewDiveLTD = result.newDiveLtd;
        // For a download, the picked model is stored in gv and saved as LastModelData, so the next
        // InitInfo selects it again.
        if (choice.download) {
            gv.SelectedModel = DCList->currentText();
            gv.ModelName = gv.SelectedModel;
            gv.RegLastModelData = gv.ModelName;
            SaveModelChoice(QStringLiteral("LastModelData"), gv.ModelName);
        }
    }
    gv.AddDiveMode = static_cast<quint8>(result.mode);
    accept();
}

void AddDiveOption::SmartUI1_ItemClick()
{
    gv.AddDiveMode = kAddCancelled;
    reject();
}

void AddDiveOption::ChoosePlace(int index)
{
    // A disabled place (end or middle on an empty log) cannot be picked through its box.
    if (Option2[index]->isEnabled())
        Option2[index]->setChecked(true);
}

void AddDiveOption::Text1_GotFocus(int index)
{
    if (Option2[index]->isEnabled())
        Text1[index]->selectAll();
}

// The diver chooses a place by its option, by a click on its box or by typing into the
// box; a box the focus only passes (Tab on the way to OK) leaves the choice as it was.
bool AddDiveOption::eventFilter(QObject* watched, QEvent* event)
{
    // Each watched object is compared with the three boxes. Events on any other object go straight
    // to the base class.
    for (int i = 0; i < 3; ++i) {
        if (watched != Text1[i])
            continue;
        if (event->type() == QEvent::FocusIn)
            Text1_GotFocus(i);
        else if (event->type() == QEvent::MouseButtonPress)
            ChoosePlace(i);
    }
    // Always forwarded, so the box still gets its focus and click as usual.
    return QDialog::eventFilter(watched, event);
}

} // namespace kvl
