/*
 * Tests that the dives list report, drawn through a PdfDrawing callback, reaches a PDF file, the
 * print preview dialog and a screen reader as expected. The fixture seeds one diver and seventy
 * identical dives with non-ASCII and apostrophe names, so the report spans pages and needs glyphs
 * beyond ASCII. Written PDFs are checked by running poppler's pdfinfo and pdftotext as child
 * processes. A file subclass whose writes fail past 2000 bytes acts as a full disk. Preview tests
 * click its buttons and press keys, then read the prompts and messages the dialogs member
 * recorded.
 */
#include "platform/folders/VerifiedFile.h"
#include "platform/printer/qt/PaintPrinter.h"
#include "platform/printer/qt/PdfOutput.h"
#include "platform/printer/qt/PrintPreview.h"
#include "reports/core/DivesList.h"
#include "reports/core/ReportFrame.h"
#include "reports/core/ReportRun.h"
#include "tests/shell/core/ShellLogTest.h"
#include "tests/support/KeyPresses.h"
#include "tests/support/ScopedEnv.h"

#include <QAccessible>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

namespace kvl::test {

// The output of a poppler tool run on a file.
QString Poppler(const QString& tool, const QStringList& args)
{
    QProcess process;
    process.start(tool, args);
    // Waits up to 60 seconds; a timeout and a nonzero exit both give an empty string, which
    // callers read as the tool being absent.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    // Decoded as UTF-8 so the diver's and site's accented names survive the contains checks.
    return QString::fromUtf8(process.readAllStandardOutput());
}

namespace {

// A file whose writes fail once some bytes went through, as a full disk would.
class BreakingSaveFile : public VerifiedFile {
public:
    using VerifiedFile::VerifiedFile;

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        // Writes of 1500 then 600 bytes: the first passes, the second would reach 2100, so Fail
        // records the reason and -1 reports the failed write.
        if (written_ + length > 2000) {
            Fail("No space left on device");
            return -1;
        }
        // Only writes that are let through are counted, so a refused write leaves the total
        // unchanged.
        written_ += length;
        return VerifiedFile::writeData(data, length);
    }

private:
    qint64 written_ = 0;
};

class PdfTest : public ShellLogTest {
protected:
    void SetUp() override
    {
        ShellLogTest::SetUp();
        gv.DiverName = QString::fromUtf8("Zoë Ødegård");
        InsertRow(*gv.DB, "USERINFO", {{"USERTYPE", 1}, {"NAME", gv.DiverName}});
        const qint64 reef = InsertRow(*gv.DB, "LOCATIONS", {{"LOCATIONNAME", "O'Neil's Reef"}});
        const qint64 site = InsertRow(*gv.DB, "DIVESITES", {{"DIVESITE", QString::fromUtf8("Łukasz Wall")}});
        // Seventy dives are enough to push the list onto a second page, which the page checks
        // below rely on.
        for (int i = 1; i <= 70; ++i)
            AddDive({{"LIFETIMEDIVENO", i}, {"DIVEDATE", "2021/03/04"}, {"DIVETIME", "10:00"}, {"LOCID", reef},
                     {"SITEID", site}, {"MDEPTH", 60}, {"BTIME", 40}, {"TEMP", 70}});
    }
    PdfDrawing DivesList() const
    {
        // Captures nothing and builds a fresh DivesListJob on each call, so one drawing serves
        // SavePdf, SavePdfOrSay and PrintPreview alike.
        return [](Printer& printer) { return DrawReport(printer, DivesListJob()); };
    }
    // Several tests check that this file does or does not exist afterwards.
    QString Pdf() const { return Home() + "/list.pdf"; }
};

TEST_F(PdfTest, DivesListPdfIsLetterLandscapeWithItsTextAndGlyphs)
{
    QString error;
    ASSERT_EQ(SavePdf(Pdf(), DivesListTitle(), DivesList(), &error), PdfResult::Written) << error.toStdString();
    const QString info = Poppler("pdfinfo", {Pdf()});
    ASSERT_FALSE(info.isEmpty()) << "pdfinfo (poppler-utils) is needed";
    // The trailing newline makes the pattern match exactly 2 pages, so 20 would fail.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
    // Letter is 8.5 by 11 inches at 72 points each, 612 by 792, here turned landscape.
    EXPECT_TRUE(info.contains("792 x 612 pts")) << info.toStdString();
    const QString text = Poppler("pdftotext", {"-layout", Pdf(), "-"});
    EXPECT_TRUE(text.contains(QString::fromUtf8("Zoë Ødegård - Dive Listing"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Page 2"));
    EXPECT_TRUE(text.contains("O'Neil's Reef"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Łukasz Wall")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Tarvik® Computer Vavedaver")));
}

TEST_F(PdfTest, InTheRealFontTheColumnsFitTheTable)
{
    // Measuring happens against a PDF writer in memory, so widths come from the font the PDF
    // really uses and nothing reaches the disk.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    PaintPrinter printer(writer);
    qint16 page = 0;
    PrintListSetup(printer, page);
    ListFrame frame;
    PrintListHeader(printer, frame);
    EXPECT_LT(frame.ListColX[12] - 0.075, 10.125);  // the last column rule
    // The last column's header text, padded with spaces, must also end before the same right limit
    // as its rule.
    EXPECT_LT(frame.ListColX[12] + printer.TextWidth("Data Type         "), 10.125);
    // Column positions must rise strictly, so no two columns overlap or swap.
    for (int i = 1; i < kListColumns; ++i)
        EXPECT_GT(frame.ListColX[size_t(i)], frame.ListColX[size_t(i - 1)]);
    // Kerning is off: a text is as wide as its characters one by one.
    EXPECT_NEAR(printer.TextWidth("AVAV"), 2 * printer.TextWidth("A") + 2 * printer.TextWidth("V"), 1e-9);
    printer.EndDoc();
}

TEST_F(PdfTest, FailedWriteLeavesTheOldFileAndSaysSo)
{
    {
        // Opened in its own scope so the old file is closed and complete before the failing save
        // starts.
        QFile old(Pdf());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    dialogs.ExpectMsg("Could not save the PDF file.\n" + Pdf() + ": No space left on device");
    BreakingSaveFile file(Pdf());
    // The list's PDF is larger than 2000 bytes, so the write breaks partway through.
    EXPECT_FALSE(SavePdfOrSay(file, DivesListTitle(), DivesList()));
    QFile check(Pdf());
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "old contents");
    // The pattern matches any name starting with list.pdf, so a leftover partial file beside the
    // old one would fail here.
    EXPECT_EQ(QDir(Home()).entryList({"list.pdf*"}, QDir::Files), QStringList{"list.pdf"});
    EXPECT_EQ(dialogs.Messages()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(dialogs.Messages()[0].title, "Print");
}

TEST_F(PdfTest, FailingReportAbortsAndWritesNothing)
{
    gv.SortOrder = "NO_SUCH_COLUMN";  // the query fails after the head was drawn
    dialogs.SetFailureHook([](const QString&) {});  // the reason's wording is the database's
    QString error;
    // Nothing is created at all, not even an empty file.
    EXPECT_EQ(SavePdf(Pdf(), DivesListTitle(), DivesList(), &error), PdfResult::DrawingFailed);
    EXPECT_FALSE(QFile::exists(Pdf()));
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_TRUE(dialogs.Messages()[0].text.startsWith("Could not print the report.\n"));
    // The fixed opening is 28 characters with its newline, so more than 30 requires a reason after
    // it.
    EXPECT_GT(dialogs.Messages()[0].text.size(), 30);
    EXPECT_EQ(dialogs.Messages()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(dialogs.Messages()[0].title, "Print");
}

TEST_F(PdfTest, PreviewOpensOnTheReportsPagesAndCloseDoesNothing)
{
    PrintPreview preview(DivesListTitle(), DivesList());
    EXPECT_EQ(preview.PageCount(), 2);
    EXPECT_EQ(preview.windowTitle(), QString::fromUtf8("Zoë Ødegård - Dive Listing"));
    // The slash becomes a hyphen and .pdf is appended.
    EXPECT_EQ(PrintPreview::ProposedPdfName("A/B - Dive Listing"), "A-B - Dive Listing.pdf");
    preview.cmdClose->click();
    // Close rejects the dialog without saving.
    EXPECT_EQ(preview.result(), QDialog::Rejected);
    EXPECT_FALSE(QFile::exists(Pdf()));
}

// A screen reader names every stop the Tab key reaches in the preview, its pages too.
TEST_F(PdfTest, EveryTabStopOfThePreviewHasAName)
{
    PrintPreview preview(DivesListTitle(), DivesList());
    preview.show();
    int stops = 0;
    for (QWidget* widget : preview.findChildren<QWidget*>()) {
        // Hidden widgets, widgets Tab cannot reach and widgets that pass focus to a proxy are
        // skipped; a proxy is counted as a widget of its own.
        if (!widget->isVisible() || !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
            continue;
        ++stops;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(face, nullptr);
        EXPECT_FALSE(face->text(QAccessible::Name).trimmed().isEmpty()) << widget->metaObject()->className();
    }
    // At least the three buttons must be counted.
    EXPECT_GE(stops, 3);
}

// A screen reader hears the report's title and its page count as the preview opens on
// its pages and when it asks where it is; Tab reaches every button, and "Print..."
// with no printer to print on is heard as unavailable.
TEST_F(PdfTest, AReaderHearsTheReportAndItsPagesAndEveryButton)
{
    PrintPreview preview(DivesListTitle(), DivesList());
    ASSERT_TRUE(ShowActive(preview));
    const QString shown = QString::fromUtf8("Zoë Ødegård - Dive Listing, 2 pages");
    // The dialog's description joins the report title and its page count.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&preview)->text(QAccessible::Description), shown);
    auto* pages = preview.preview->findChild<QGraphicsView*>();
    ASSERT_NE(pages, nullptr);
    pages->setFocus();
    ASSERT_EQ(Focused(), pages);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(pages)->text(QAccessible::Name), shown);

    // Whether any printer is installed decides if Print... is expected to be enabled.
    const bool printer = !QPrinterInfo::availablePrinters().isEmpty();
    QStringList heard;
    // Three Tab presses from the page view must reach the three buttons in order.
    for (int stop = 0; stop < 3; ++stop) {
        PressKey(Qt::Key_Tab);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Focused());
        ASSERT_NE(face, nullptr);
        heard << face->text(QAccessible::Name) + (face->state().disabled ? " unavailable" : "");
    }
    EXPECT_EQ(heard, QStringList({printer ? "Print..." : "Print... unavailable", "Save as PDF...", "Close"}));
}

TEST_F(PdfTest, PreviewSavesThePdfWhereTheSaveAsDialogSays)
{
    dialogs.ExpectSaveFile(Pdf());
    PrintPreview preview(DivesListTitle(), DivesList());
    preview.cmdSavePdf->click();
    EXPECT_EQ(preview.result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(Pdf()));
    ASSERT_EQ(dialogs.Prompts().size(), 1u);
    // The filter takes the form description, bar, pattern.
    EXPECT_EQ(dialogs.Prompts()[0].file.filter, "PDF files|*.pdf");
    EXPECT_EQ(dialogs.Prompts()[0].file.fileName, QString::fromUtf8("Zoë Ødegård - Dive Listing.pdf"));
}

TEST_F(PdfTest, SaveAsPdfStartsInTheDocumentsThenInTheFolderLastUsed)
{
    const QString home = Home() + "/user";
    // Standard folders and settings are resolved inside the test's own folder.
    const ScopedEnv userHome("HOME", home.toUtf8());
    const ScopedEnv userDirs("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    ASSERT_TRUE(QDir().mkpath(home));
    // Before a Documents folder exists, the home folder itself is used.
    EXPECT_EQ(PrintPreview::PdfFolder(), home) << "without a documents folder, the home";
    ASSERT_TRUE(QDir().mkpath(home + "/Documents"));

    // The second prompt is answered with an empty name; only the folder it opened in is checked.
    dialogs.ExpectSaveFile(Pdf()).ExpectSaveFile("");
    PrintPreview first(DivesListTitle(), DivesList());
    first.cmdSavePdf->click();
    PrintPreview second(DivesListTitle(), DivesList());
    second.cmdSavePdf->click();
    ASSERT_EQ(dialogs.Prompts().size(), 2u);
    EXPECT_EQ(dialogs.Prompts()[0].file.folder, home + "/Documents");
    // The second dialog opens in the folder where the first save went.
    EXPECT_EQ(dialogs.Prompts()[1].file.folder, QFileInfo(Pdf()).absolutePath());
}

TEST_F(PdfTest, PreviewFitsASmallScreenWithItsButtons)
{
    EXPECT_EQ(PrintPreview::FittedSize(QSize(1920, 1040)), QSize(900, 760));
    const QSize small = PrintPreview::FittedSize(QSize(1366, 728));   // 1366 x 768 less a task bar
    EXPECT_EQ(small.width(), 900);
    // The width stays 900 and at least 80 pixels of the 728 remain spare.
    EXPECT_LE(small.height() + 80, 728);

    PrintPreview preview(DivesListTitle(), DivesList());
    const QSize available = preview.screen()->availableGeometry().size();
    // The constructor sizes the dialog to fit its screen's available area.
    EXPECT_EQ(preview.size(), PrintPreview::FittedSize(available));
    preview.show();
    for (const QPushButton* button : {preview.cmdPrint, preview.cmdSavePdf, preview.cmdClose})
        EXPECT_TRUE(preview.rect().contains(button->geometry())) << button->text().toStdString();
}

} // namespace
} // namespace kvl::test
