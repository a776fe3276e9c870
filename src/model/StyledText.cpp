/*
 * Collects text as formatted runs and replays them, in order, into a new document.
 */
#include "model/StyledText.h"

#include <QTextCursor>
#include <QTextDocument>

namespace varnel {

void StyledText::append(const QString &piece, const QTextCharFormat &format)
{
    if (piece.isEmpty())
        return;
    // The run is recorded before the text grows, because text.size() is still the offset where the
    // piece will start.
    runs.append({{text.size(), piece.size()}, format});
    text.append(piece);
}

std::unique_ptr<QTextDocument> StyledText::toDocument() const
{
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document.get());
    for (const Run &run : runs)
        cursor.insertText(text.mid(run.range.location, run.range.length), run.format);
    return document;
}

} // namespace varnel
