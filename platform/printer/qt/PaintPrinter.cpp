/*
 * Draws report pages on a Qt paged device. It takes positions and sizes in inches and turns them
 * into device units with the device's logical DPI. DrawText joins a piece of text to the current
 * run when it continues it on the same line with the same font and color. Flush paints the run,
 * and DrawLine, StartPage and FinishDocument each flush first to keep the drawing order. One
 * device font, with its metrics and per-character widths, is kept for the last font asked for, and
 * the painter's font is set only when it changes. BeginDocument comes before any drawing, and a
 * failed begin, new page or end throws.
 */
#include "platform/printer/qt/PaintPrinter.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPen>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace kvl {

namespace {

// The reports' scale is mapped inside this margin on every side, so a printer at actual
// size clips nothing; a printer that needs more keeps its own.
constexpr double kPageMargin = 0.25;  // inches

QColor ToQColor(quint32 color)
{
    // The low byte is red, the next byte green and the next blue; any higher bits are ignored.
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

bool SameFont(const PrintFont& a, const PrintFont& b)
{
    // Every font uses FaceName, so only size and styles can differ.
    return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline;
}

QPageLayout::Orientation ToQt(PrintOrientation orientation)
{
    return orientation == PrintOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace

PaintPrinter::PaintPrinter(QPagedPaintDevice& device, Use use) : device_(device), use_(use)
{
    // Letter paper, with each margin the larger of the device's minimum and kPageMargin.
    device_.setPageSize(QPageSize(QPageSize::Letter));
    QPageLayout layout = device_.pageLayout();
    layout.setUnits(QPageLayout::Inch);
    const QMarginsF minimum = layout.minimumMargins();
    const auto side = [](double least) { return std::max(least, kPageMargin); };
    device_.setPageMargins(QMarginsF(side(minimum.left()), side(minimum.top()), side(minimum.right()),
                                     side(minimum.bottom())),
                           QPageLayout::Inch);
}

PaintPrinter::~PaintPrinter()
{
    if (painter_.isActive())
        painter_.end();
}

QString PaintPrinter::FaceName()
{
    return QStringLiteral("DejaVu Sans");
}

double PaintPrinter::Dpi() const
{
    return device_.logicalDpiX();
}

QFont PaintPrinter::ToQFont(const PrintFont& font) const
{
    QFont f(FaceName());
    f.setPointSizeF(font.size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setKerning(false);
    return f;
}

const PaintPrinter::DeviceFont& PaintPrinter::Cached(const PrintFont& font) const
{
    // Only one font is cached, so alternating between two fonts rebuilds the metrics and drops the
    // width cache at each switch.
    if (!font_ || !SameFont(font_->key, font)) {
        const QFont f = ToQFont(font);
        font_.emplace(DeviceFont{font, f, QFontMetricsF(f, &device_), {}});
    }
    return *font_;
}

QSizeF PaintPrinter::PrintableArea(PrintOrientation orientation) const
{
    QPageLayout layout = device_.pageLayout();
    layout.setOrientation(ToQt(orientation));
    return layout.paintRect(QPageLayout::Inch).size();
}

double PaintPrinter::MeasureText(const QString& text, const PrintFont& font) const
{
    const DeviceFont& f = Cached(font);
    // Single characters are remembered for the cached font; longer texts are measured every time.
    if (text.size() != 1)
        return f.metrics.horizontalAdvance(text) / Dpi();
    auto known = f.charWidths.constFind(text[0]);
    if (known == f.charWidths.constEnd())
        known = font_->charWidths.insert(text[0], f.metrics.horizontalAdvance(text));
    return *known / Dpi();
}

double PaintPrinter::LineHeight(const PrintFont& font) const
{
    return Cached(font).metrics.height() / Dpi();
}

void PaintPrinter::SetUpPage(PrintOrientation orientation) const
{
    device_.setPageOrientation(ToQt(orientation));
}

void PaintPrinter::BeginDocument(PrintOrientation orientation)
{
    SetUpPage(orientation);
    if (!painter_.begin(&device_))
        throw std::runtime_error("The printer could not start the document.");
    // A newly begun painter has its own font, so the remembered one no longer holds.
    painterFont_.reset();
}

void PaintPrinter::DrawText(QPointF at, const QString& text, const PrintFont& font, quint32 color)
{
    const double width = MeasureText(text, font);
    // The x test allows 1e-9 inch of rounding, since endX is a sum of measured widths. Example:
    // "A" at x 1.0 with width 0.1 ends at 1.1, so "B" drawn at 1.1 joins it as "AB".
    if (run_ && run_->at.y() == at.y() && SameFont(run_->font, font) && run_->color == color
        && std::abs(run_->endX - at.x()) < 1e-9) {
        run_->text += text;
        run_->endX += width;
        return;
    }
    Flush();
    run_ = Run{at, text, font, color, at.x() + width};
}

void PaintPrinter::Flush()
{
    if (!run_)
        return;
    // The run is taken out first, so the next DrawText starts a new one.
    const Run run = *std::exchange(run_, std::nullopt);
    const PrintFont& font = run.font;
    const QPointF at = run.at;
    const QString& text = run.text;
    const quint32 color = run.color;
    const DeviceFont& f = Cached(font);
    if (!painterFont_ || !SameFont(*painterFont_, font)) {
        painter_.setFont(f.font);
        painterFont_ = font;
    }
    const QColor pen = ToQColor(color);
    if (painter_.pen().color() != pen || painter_.pen().style() != Qt::SolidLine)
        painter_.setPen(pen);
    // Positions give the top of the line, so the ascent is added to reach the baseline that Qt
    // draws on.
    painter_.drawText(QPointF(at.x() * Dpi(), at.y() * Dpi() + f.metrics.ascent()), text);
}

void PaintPrinter::DrawLine(QPointF from, QPointF to, int width, PenStyle style, quint32 color)
{
    Flush();
    // The pen width scales with the DPI, so a line keeps one physical width on any device.
    QPen pen(ToQColor(color), width * Dpi() / 600.0);
    pen.setStyle(style == PenStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
    painter_.setPen(pen);
    painter_.drawLine(from * Dpi(), to * Dpi());
}

void PaintPrinter::StartPage()
{
    Flush();
    if (!device_.newPage())
        throw std::runtime_error("The printer could not start a new page.");
}

void PaintPrinter::FinishDocument()
{
    Flush();
    if (!painter_.end())
        throw std::runtime_error("The printer could not finish the document.");
}

void PaintPrinter::CancelDocument()
{
    // A pending run is dropped, not drawn.
    run_.reset();
    // The job is aborted only when the device is a QPrinter and the use is Output; otherwise the
    // painter is just ended.
    if (auto* printer = dynamic_cast<QPrinter*>(&device_); printer && use_ == Use::Output)
        printer->abort();
    if (painter_.isActive())
        painter_.end();
}

} // namespace kvl
