#pragma once
// A one-line text as a screen reader reads it: by character, word, sentence or as
// the whole line, and in one run of attributes. Every answer lies inside the text
// (0 to its length), whatever offset is asked for, so no question can lead a reader
// or the program astray.

#include <QAccessible>
#include <QString>

namespace kvl {

enum class TextSide { Before, At, After };

// The piece of `text` of the `boundary`'s kind at, before or after `offset`, with
// where it starts and ends. A line (and a paragraph, or no boundary) is the whole text;
// a word runs to the start of the next one; the character at the end is none.
QString TextPiece(const QString& text, int offset, QAccessible::TextBoundaryType boundary, TextSide side,
                  int* start, int* end);

// The text's attributes at any offset: one run over the whole text, so a reader takes
// the text as one piece and says it whole.
QString WholeTextRun(const QString& text, int* start, int* end);

} // namespace kvl
