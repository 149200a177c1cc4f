// While the export writes behind its progress window, the export dialog under it takes
// no command by any road a screen reader has (its Select menu, its grid's ticks and rows,
// its delimiter, its Export button): every ticked dive is written once, and a press held
// meanwhile does not export again. The progress window's Cancel stays live.

#include "platform/runtime/WorkBusy.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/WorkGate.h"
#include "reports/DelimiterOption.h"
#include "tests/reports/core/ExportFixture.h"
#include "tests/support/WaitUntil.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>

#include <functional>

namespace kvl::test {
namespace {

constexpr int kExportedDives = 60; // enough that the export shows its progress
constexpr int kPressClicksWithinMs = 250; // Qt's reader clicks a pressed button a moment later

QAccessibleInterface* ExportFace(QObject& object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&object);
    EXPECT_TRUE(face);
    return face;
}

void ExportReaderAction(QAccessibleInterface* face, const QString& action)
{
    ASSERT_TRUE(face && face->actionInterface());
    face->actionInterface()->doAction(action);
}

class ExportWhileWritingTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        WorkGate::Install();
        WorkGate::SetTeller([this](const QString&) { ++refusals_; });
        for (int ltd = 1; ltd <= kExportedDives; ++ltd)
            AddDive(DownloadedDive({{"LIFETIMEDIVENO", ltd}, {"DATATYPE", 0}}));
        dialog_ = std::make_unique<DelimiterOption>();
        dialog_->Menu("All Dives");
        dialog_->show();
    }
    void TearDown() override
    {
        dialog_.reset();
        WorkGate::SetTeller({});
        ExportTest::TearDown();
    }

    // Exports every ticked dive to the file the test's save dialog names, running inWait
    // inside the export's wait.
    void ExportWith(const std::function<void(QProgressDialog&)>& inWait)
    {
        QTimer::singleShot(0, dialog_.get(), [this, inWait] {
            auto* progress = dialog_->findChild<QProgressDialog*>();
            ASSERT_TRUE(progress && Busy::Now());
            inWait(*progress);
            firedInside_ = Busy::Now();
        });
        dialog_->OKCmd->click();
        WaitUntil([] { return false; }, kPressClicksWithinMs); // a press held meanwhile comes now
        EXPECT_TRUE(firedInside_) << "the export ended before the roads came";
    }

    static int BlocksIn(const QString& path)
    {
        int blocks = 0;
        for (auto block
             = QRegularExpression("Life Time Dive No\\.: \\d+\\r\\n").globalMatch(QString::fromLatin1(FileBytes(path)));
             block.hasNext(); block.next())
            ++blocks;
        return blocks;
    }

    QAccessibleInterface* SelectMenuEntry(const QString& caption)
    {
        QAccessibleInterface* menu = ExportFace(*dialog_->Cmd->menu());
        for (int i = 0; menu && i < menu->childCount(); ++i)
            if (menu->child(i)->text(QAccessible::Name) == caption)
                return menu->child(i);
        ADD_FAILURE() << "no entry " << qPrintable(caption);
        return nullptr;
    }

    std::unique_ptr<DelimiterOption> dialog_;
    int refusals_ = 0;
    bool firedInside_ = false;
};

TEST_F(ExportWhileWritingTest, NoReadersRoadIntoTheDialogChangesWhatIsWritten)
{
    QTableView& grid = dialog_->Grid->View();
    const struct {
        const char* name;
        std::function<void()> fire;
    } roads[] = {
        {"the Select menu's None",
            [this] { ExportReaderAction(SelectMenuEntry("None"), QAccessibleActionInterface::pressAction()); }},
        {"a tick of the grid",
            [&grid] {
                ExportReaderAction(
                    ExportFace(grid)->tableInterface()->cellAt(40, 5), QAccessibleActionInterface::toggleAction());
            }},
        {"a row of the grid", [&grid] { ExportFace(grid)->tableInterface()->selectRow(50); }},
        {"the Tab delimiter",
            [this] {
                ExportReaderAction(ExportFace(*dialog_->Option1[0]), QAccessibleActionInterface::toggleAction());
            }},
        {"the Export button",
            [this] { ExportReaderAction(ExportFace(*dialog_->OKCmd), QAccessibleActionInterface::pressAction()); }},
    };
    const QString ticked = dialog_->Grid->Cell(40, "Select");
    dialogs.ExpectSaveFile(Out("all.txt")).ExpectMsg("Dive Details Exporting completed.");
    ExportWith([&](QProgressDialog&) {
        for (const auto& road : roads) {
            SCOPED_TRACE(road.name);
            const int told = refusals_;
            road.fire();
            // Refused at once, or (the Export button's press) when its click comes, held.
            EXPECT_TRUE(WaitUntil([&] { return refusals_ > told; })) << "not refused";
        }
    });
    EXPECT_EQ(BlocksIn(Out("all.txt")), kExportedDives);
    EXPECT_EQ(dialogs.Prompts().size(), size_t(2)) << "a second export was asked for";
    EXPECT_EQ(dialog_->Grid->Cell(40, "Select"), ticked);
    EXPECT_FALSE(grid.selectionModel()->isRowSelected(50, QModelIndex()));
    EXPECT_FALSE(dialog_->Option1[0]->isChecked());
    EXPECT_EQ(ExportDelimiter, ",");
}

// The progress window's own Cancel, pressed by a screen reader, stops the export.
TEST_F(ExportWhileWritingTest, AReadersPressOfTheProgressCancelStopsTheExport)
{
    dialogs.ExpectSaveFile(Out("stopped.txt"));
    ExportWith([](QProgressDialog& progress) {
        auto* cancel = progress.findChild<QPushButton*>();
        ASSERT_TRUE(cancel);
        ExportReaderAction(ExportFace(*cancel), QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(WaitUntil([&progress] { return progress.wasCanceled(); }));
    });
    EXPECT_FALSE(QFile::exists(Out("stopped.txt")));
    EXPECT_LT(dialog_->RowCount, kExportedDives);
}

} // namespace
} // namespace kvl::test
