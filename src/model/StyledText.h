#pragma once

#include "model/TextRange.h"

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <memory>

class QTextDocument;

namespace varnel {

// Read-only styled text: the plain characters and, over them, runs of character
// formats in text order. Line feeds separate paragraphs.
struct StyledText {
    struct Run {
        TextRange range;
        QTextCharFormat format;
    };

    QString text;
    QList<Run> runs;

    // Appends `piece` with `format` as one run (nothing for an empty piece).
    void append(const QString &piece, const QTextCharFormat &format);

    // A document holding the text with every run's format; the caller owns it.
    std::unique_ptr<QTextDocument> toDocument() const;
};

} // namespace varnel
