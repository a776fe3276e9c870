#pragma once

#include "model/CheckboxMarker.h"
#include "model/ImageSpan.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTimer>
#include <functional>
#include <optional>

class QPainter;
class QTextEdit;

namespace varnel {

// The highlighter of a note's editor. It runs its owner's Markdown styling block by block
// (`styleBlock`), and lays out the note's task and image lines without changing its text.
// The marker characters of a task line ("- [ ] ") take no space and are not drawn; the
// first takes a slot as wide as the box and its gap, where the box is drawn. An image reference takes exactly
// the image's width on a line as tall as the image plus its padding, where the image is drawn. Done with
// layout formats (letter spacing, a transparent pen, a line-height font), which never enter the document:
// what is saved, copied and undone is what was typed.
//
// Keeps the task and image lines of the text current through every edit.
class NoteHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    static constexpr qreal boxSize = 13;
    static constexpr qreal boxGap = 8;
    static constexpr qreal imageColumnSlack = 2;

    explicit NoteHighlighter(QTextDocument *document, QTextEdit *view = nullptr);

    // The note's text as typed (line feeds between lines).
    const QString &text() const { return m_text; }

    std::optional<QString> attachmentsBase() const { return m_attachmentsBase; }
    void setAttachmentsBase(const std::optional<QString> &base);

    const QList<CheckboxMarker> &markers() const { return m_markers; }
    const QList<ImageSpan> &images() const { return m_images; }

    // The range and length change of the last edit that changed characters; the owner reads
    // and resets them.
    std::optional<TextRange> lastEditedRange;
    qsizetype lastEditDelta = 0;

    // Recomputes both lists over the whole text and lays every line out again.
    void refreshMarkers();
    // Lays image lines out again, as after a change of where their images come from.
    void refreshImageLines();
    // The available width may have changed: images follow it, except in the case below.
    void widthChanged();

    std::optional<CheckboxMarker> marker(qsizetype at) const;
    std::optional<ImageSpan> imageSpan(qsizetype at) const;

    qreal availableImageWidth() const;
    // The width images are scaled to: the available width when they were last laid out.
    qreal imageWidth() const { return m_imageWidth.value_or(availableImageWidth()); }
    QSizeF imageSize(const ImageSpan &image) const;
    // Whether an image line of the note shows the image at `path`.
    bool showsImage(const QString &path) const;
    // In document coordinates; empty while the line is not laid out.
    QRectF imageRect(const ImageSpan &image) const;
    QRectF checkboxRect(const CheckboxMarker &marker) const;
    // The first marker whose box, widened by 4 left and right and 3 above and below, holds
    // the point (document coordinates).
    std::optional<CheckboxMarker> checkbox(QPointF point) const;

    // Draws boxes and images over the text already drawn; `exposed` in document coordinates.
    void draw(QPainter *painter, const QRectF &exposed) const;

    // The system font of the missing image's placeholder label.
    static QFont missingImageFont();
    // The label of a missing image's placeholder, "Missing " and the file name, shortened in
    // the middle of the name to fit `width` in `font`.
    static QString missingImageLabel(const QString &path, const QFont &font, qreal width);
    // Inside the placeholder's box, left and right of its label.
    static constexpr qreal missingLabelInset = 8;

    // The font, for a character drawn invisibly, that makes its line `lineHeight` tall.
    static QFont lineHeightFont(const QFont &base, qreal lineHeight);
    // How much taller than its text a line of `block` is laid out (its proportional
    // line height), 1 when it has none.
    static qreal lineHeightMultiple(const QTextBlock &block);

    // The owner's styling of a block (its Markdown), run before the task and image lines
    // of the block are laid out over it. `position` is the block's start in the text; it
    // sets formats with setLayoutFormat.
    std::function<void(const QString &blockText, qsizetype position)> styleBlock;
    void setLayoutFormat(int start, int count, const QTextCharFormat &format)
    {
        setFormat(start, count, format);
    }
    QTextCharFormat layoutFormat(int position) const { return format(position); }

signals:
    // The task or image lines changed (after an edit or a full refresh).
    void markersChanged();

protected:
    void highlightBlock(const QString &blockText) override;

private:
    void documentChanged(int position, int removed, int added);
    // `count` characters of the document from `position`, line feeds between lines.
    QString documentText(int position, int count) const;
    void readText();
    QRectF lineFragment(qsizetype position, qreal *x) const;
    void drawMissingImage(QPainter *painter, const QRectF &rect, const QString &path) const;

    QPointer<QTextEdit> m_view;
    QString m_text;
    std::optional<QString> m_attachmentsBase;
    QList<CheckboxMarker> m_markers;
    QList<ImageSpan> m_images;
    std::optional<qreal> m_imageWidth;
    std::optional<qreal> m_imageWidthBefore;
    // Runs out when control returns to the event loop after the images got narrower.
    QTimer m_narrowedThisPass;
};

} // namespace varnel
