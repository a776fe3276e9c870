#pragma once

#include "model/TextRange.h"

#include <QStringView>

namespace varnel {

// Line and paragraph ranges as the editor's text system counts them. A line ends at
// LF, CR, CR LF, NEL, LINE SEPARATOR or PARAGRAPH SEPARATOR; a paragraph only at LF,
// CR, CR LF or PARAGRAPH SEPARATOR. A range includes its terminator; the last one
// may have none. CR LF is one terminator: an index between the two belongs to the
// line the pair ends.
class TextLines {
public:
    TextLines() = delete;

    static bool isLineTerminator(QChar c);
    static bool isParagraphTerminator(QChar c);

    // The whole lines (paragraphs) touched by `range`; an empty range gives the line
    // around its location. The range is clamped to the text first.
    static TextRange lineRange(QStringView text, TextRange range);
    static TextRange paragraphRange(QStringView text, TextRange range);

    // Where the content of the line holding `index` ends (before its terminator).
    static qsizetype lineContentsEnd(QStringView text, qsizetype index);
};

} // namespace varnel
