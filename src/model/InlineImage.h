#pragma once

#include "model/ImageSpan.h"

#include <QList>
#include <QRegularExpression>
#include <QStringView>

namespace varnel {

// Image lines: a Markdown image reference alone on its line, shown under the line.
class InlineImage {
public:
    InlineImage() = delete;

    static constexpr QStringView patternText = u"^[ \\t]*(!\\[[^\\]\\n]*\\]\\(([^)\\n]+)\\))[ \\t]*$";
    // `^` and `$` match at every line's start and end. Compiled once, on first use.
    static const QRegularExpression &pattern();

    static QList<ImageSpan> spans(QStringView text);
    // The image lines within `range` (taken as whole paragraphs).
    static QList<ImageSpan> spans(QStringView text, TextRange range);
    // As Checkbox::updated, for image lines.
    static QList<ImageSpan> updated(const QList<ImageSpan> &spans, TextRange editedRange, qsizetype delta,
                                    QStringView text);
};

} // namespace varnel
