#include "platform/widgets/AccessibleText.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace kvl {

namespace {

// Where the text's pieces of the kind start, and its length last: a piece is the text
// between two neighbours.
QList<int> PieceBounds(const QString& text, QAccessible::TextBoundaryType boundary)
{
    const int size = static_cast<int>(text.size());
    QList<int> bounds{0};
    const auto add = [&](QTextBoundaryFinder::BoundaryType type, bool startsOnly) {
        QTextBoundaryFinder finder(type, text);
        for (qsizetype at = finder.toNextBoundary(); at > 0 && at < size; at = finder.toNextBoundary())
            if (!startsOnly || finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem))
                bounds.append(static_cast<int>(at));
    };
    if (boundary == QAccessible::CharBoundary)
        add(QTextBoundaryFinder::Grapheme, false);
    else if (boundary == QAccessible::WordBoundary)
        add(QTextBoundaryFinder::Word, true);
    else if (boundary == QAccessible::SentenceBoundary)
        add(QTextBoundaryFinder::Sentence, false);
    if (size > 0)
        bounds.append(size);
    return bounds;
}

QString Piece(const QString& text, int from, int to, int* start, int* end)
{
    *start = from;
    *end = to;
    return text.mid(from, to - from);
}

} // namespace

QString TextPiece(const QString& text, int offset, QAccessible::TextBoundaryType boundary, TextSide side,
                  int* start, int* end)
{
    const int size = static_cast<int>(text.size());
    offset = std::clamp(offset, 0, size);
    const QList<int> bounds = PieceBounds(text, boundary);
    if (bounds.size() < 2)
        return Piece(text, 0, 0, start, end);
    // The piece holding the offset; the end of the text belongs to the last piece, but
    // for a character, where it is the place after the last one.
    int at = static_cast<int>(std::upper_bound(bounds.begin(), bounds.end(), offset) - bounds.begin()) - 1;
    const bool pastLast = at == bounds.size() - 1;
    if (pastLast && boundary != QAccessible::CharBoundary)
        --at;
    const int index = at + (side == TextSide::After ? 1 : side == TextSide::Before ? -1 : 0);
    if (index < 0)
        return Piece(text, 0, 0, start, end);
    if (index >= bounds.size() - 1)
        return Piece(text, size, size, start, end);
    return Piece(text, bounds[index], bounds[index + 1], start, end);
}

QString WholeTextRun(const QString& text, int* start, int* end)
{
    *start = 0;
    *end = static_cast<int>(text.size());
    return {};
}

} // namespace kvl
