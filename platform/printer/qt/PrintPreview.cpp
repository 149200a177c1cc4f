#include "platform/printer/qt/PrintPreview.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/folders/VerifiedFile.h"
#include "platform/printer/qt/PaintPrinter.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace kvl {

namespace {

// The folder of the last PDF saved in this session; empty before the first.
QString& LastPdfFolder()
{
    static QString folder;
    return folder;
}

// A button that cannot act now ("Print..." with no printer installed): greyed, yet a Tab
// stop, so that a screen reader reaches it and says it is unavailable; a press does
// nothing. A disabled button would be skipped by Tab without a word.
constexpr char kUnavailable[] = "kvlUnavailable";

class UnavailableButtonAccessible : public QAccessibleWidget {
public:
    explicit UnavailableButtonAccessible(QPushButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<const QPushButton*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.disabled = true;
        return state;
    }
    QStringList actionNames() const override { return {}; }
};

QAccessibleInterface* UnavailableButtonFactory(const QString&, QObject* object)
{
    auto* button = qobject_cast<QPushButton*>(object);
    return button && button->property(kUnavailable).toBool() ? new UnavailableButtonAccessible(button) : nullptr;
}

void MakeUnavailable(QPushButton& button)
{
    static const bool installed = (QAccessible::installFactory(UnavailableButtonFactory), true);
    Q_UNUSED(installed);
    button.setProperty(kUnavailable, true);
    // Qt made the button's interface as the button took its text; the next question
    // gets the unavailable one (made at construction: no reader holds the old one yet).
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&button))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    QPalette greyed = button.palette();
    for (const QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Button, QPalette::Text})
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            greyed.setColor(group, role, greyed.color(QPalette::Disabled, role));
    button.setPalette(greyed);
}

bool Unavailable(const QPushButton& button)
{
    return button.property(kUnavailable).toBool();
}

// What the preview shows, as a screen reader says it on entry and when asked where it is.
QString PagesName(const QString& title, int pages)
{
    return QStringLiteral("%1, %2 %3").arg(title).arg(pages).arg(pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"));
}

} // namespace

PrintPreview::PrintPreview(const QString& title, PdfDrawing draw, QWidget* parent)
    : QDialog(parent), title_(title), draw_(std::move(draw)),
      previewPrinter_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(title);
    previewPrinter_->setPageSize(QPageSize(QPageSize::Letter));
    preview = new QPrintPreviewWidget(previewPrinter_.get(), this);
    connect(preview, &QPrintPreviewWidget::paintRequested, this, &PrintPreview::DrawPreview);
    // The pages, the preview's one Tab stop, are named by the report and its page count.
    connect(preview, &QPrintPreviewWidget::previewChanged, this, [this] {
        const QString shown = PagesName(title_, PageCount());
        setAccessibleDescription(shown);
        if (auto* pages = preview->findChild<QGraphicsView*>())
            pages->setAccessibleName(shown);
    });

    cmdPrint = new QPushButton("Print...", this);
    cmdSavePdf = new QPushButton("Save as PDF...", this);
    cmdClose = new QPushButton("Close", this);
    if (QPrinterInfo::availablePrinters().isEmpty())
        MakeUnavailable(*cmdPrint);
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        if (!Unavailable(*cmdPrint) && PrintOnPrinter())
            accept();
    });
    connect(cmdSavePdf, &QPushButton::clicked, this, [this] {
        if (SaveAsPdf())
            accept();
    });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdSavePdf);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(preview, 1);
    layout->addLayout(buttons);
    resize(FittedSize(screen() ? screen()->availableGeometry().size() : QSize()));
    preview->updatePreview();
}

PrintPreview::~PrintPreview() = default;

int PrintPreview::PageCount() const
{
    return preview->pageCount();
}

QString PrintPreview::ProposedPdfName(const QString& title)
{
    QString name = title.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return (name.isEmpty() ? QStringLiteral("Report") : name) + QStringLiteral(".pdf");
}

QSize PrintPreview::FittedSize(const QSize& available)
{
    const QSize designed(900, 760);
    if (!available.isValid())
        return designed;
    // Room for the window's frame and title bar, which the size does not count.
    return designed.boundedTo(available - QSize(40, 80));
}

QString PrintPreview::PdfFolder()
{
    if (!LastPdfFolder().isEmpty())
        return LastPdfFolder();
    // A home without a documents folder starts in the home itself, never the working folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

void PrintPreview::DrawPreview(QPrinter* printer)
{
    PaintPrinter surface(*printer, PaintPrinter::Use::Preview);
    draw_(surface);
}

bool PrintPreview::SaveAsPdf()
{
    FileDialogRequest request;
    request.fileName = ProposedPdfName(title_);
    request.filter = QStringLiteral("PDF files|*.pdf");
    request.folder = PdfFolder();
    const QString path = CurrentDialogs().SaveFile(request);
    if (path.isEmpty())
        return false;
    LastPdfFolder() = QFileInfo(path).absolutePath();
    VerifiedFile file(path);
    return SavePdfOrSay(file, title_, draw_);
}

bool PrintPreview::PrintOnPrinter()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setDocName(title_);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PaintPrinter surface(printer);
    return draw_(surface);
}

} // namespace kvl
