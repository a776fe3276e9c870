#pragma once

#include "model/StyledText.h"
#include "model/TextRange.h"

#include <QFont>
#include <QList>
#include <QRegularExpression>
#include <QStringView>
#include <optional>

namespace varnel {

// The Markdown the editor styles as the user types: bold, italic and code runs within
// a line, fenced code blocks and headings; and the read-only preview of a note.
// A fence is a line whose content, trimmed, begins with three backticks.
class Markdown {
public:
    Markdown() = delete;

    static constexpr QStringView boldRunPatternText = u"\\*\\*(?:[^*\\n]|\\*(?!\\*))+?\\*\\*";
    static constexpr QStringView codeRunPatternText = u"`[^`\\n]+?`";
    static constexpr QStringView italicRunPatternText =
        u"(?<!\\*)\\*(?!\\*)[^*\\s\\n](?:[^*\\n]*[^*\\s\\n])?\\*(?!\\*)";

    // Compiled once, on first use.
    static const QRegularExpression &boldRunPattern();
    static const QRegularExpression &codeRunPattern();
    static const QRegularExpression &italicRunPattern();

    // Every match over the whole text, in text order, never overlapping.
    static QList<TextRange> inlineBoldRuns(QStringView text);
    static QList<TextRange> inlineCodeRuns(QStringView text);
    static QList<TextRange> inlineItalicRuns(QStringView text);
    // Matches of `pattern` within `within` only (as if that were the whole text),
    // located in `text`.
    static QList<TextRange> runs(const QRegularExpression &pattern, QStringView text, TextRange within);

    static qreal codeSize(qreal size);

    static bool isFenceLine(QStringView line);
    static bool isSelfClosedFence(QStringView line);
    // Closed fenced blocks, each from its opening line's start through its closing
    // line's terminator; an unclosed block is not listed.
    static QList<TextRange> fencedCodeRanges(QStringView text);
    // The fences of the text before an edit moved to the text after it (a block whose
    // content lines alone were edited grows or shrinks with them), or nothing when the
    // edit may have made, broken or touched a fence line. `scan` holds every
    // changed character of the new text, `delta` is the change of its length.
    static std::optional<QList<TextRange>> updatedFences(const QList<TextRange> &fences, TextRange scan,
                                                         qsizetype delta, QStringView text);
    // The part of the text whose styling the edit of `editedLine` can have changed.
    static TextRange restyleScope(TextRange editedLine, const QList<TextRange> &fences,
                                  const QList<TextRange> &previousFences, QStringView text);

    static std::optional<int> headingLevel(QStringView line);
    static QString headingText(QStringView line);
    // Points a heading of `level` (1...6) is larger than the body in the preview.
    static qreal headingSizeOffset(int level);

    // The preview of a whole note. `face` is the body font's family and style; the
    // system font when absent.
    static StyledText render(QStringView text, qreal baseSize, const std::optional<QFont> &face);
};

} // namespace varnel
