#include "views/NoteHighlighter.h"

#include "model/AttachmentImages.h"
#include "model/Checkbox.h"
#include "model/InlineImage.h"
#include "views/Access.h"
#include "views/UI.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace varnel {

namespace {

// The entry of `list` (sorted by position) whose range holds `at`.
template <typename T, typename RangeOf>
std::optional<T> entryAt(const QList<T> &list, qsizetype at, RangeOf rangeOf)
{
    // First entry starting after `at`; the one before it is the only candidate.
    auto it = std::upper_bound(list.begin(), list.end(), at, [&](qsizetype value, const T &entry) {
        return value < rangeOf(entry).location;
    });
    if (it == list.begin())
        return std::nullopt;
    --it;
    const TextRange range = rangeOf(*it);
    return at < range.end() ? std::optional<T>(*it) : std::nullopt;
}

// Index of the first entry of `list` starting at or after `position`.
template <typename T, typename RangeOf>
qsizetype firstFrom(const QList<T> &list, qsizetype position, RangeOf rangeOf)
{
    return std::lower_bound(
               list.begin(), list.end(), position,
               [&](const T &entry, qsizetype value) { return rangeOf(entry).location < value; }) -
           list.begin();
}

const auto markerRange = [](const CheckboxMarker &m) { return m.marker; };
const auto imageRange = [](const ImageSpan &s) { return s.span; };

QTextCharFormat hiddenFormat(const QFont &font, qreal spacing)
{
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    format.setFontLetterSpacing(spacing);
    format.setForeground(Qt::transparent);
    return format;
}

// Hides the characters of `range` (relative to the block) behind one slot
// `slotWidth` wide, its first character drawn in `slotFont`.
void hideBehindSlot(const QString &blockText, TextRange range, const QFont &font, const QFont &slotFont,
                    qreal slotWidth, const std::function<void(int, int, const QTextCharFormat &)> &setFormat)
{
    if (range.length <= 0)
        return;
    const QFontMetricsF slotMetrics(slotFont);
    const QChar first = blockText.at(range.location);
    setFormat(int(range.location), 1,
              hiddenFormat(slotFont, slotWidth - slotMetrics.horizontalAdvance(first)));
    const QFontMetricsF metrics(font);
    for (qsizetype i = range.location + 1; i < range.end(); ++i)
        setFormat(int(i), 1, hiddenFormat(font, -metrics.horizontalAdvance(blockText.at(i))));
}

} // namespace

NoteHighlighter::NoteHighlighter(QTextDocument *document, QTextEdit *view)
    : QSyntaxHighlighter(static_cast<QObject *>(document)), m_view(view)
{
    // Connected before the highlighter attaches, so the lists are current by the
    // time the edited lines are laid out again.
    connect(document, &QTextDocument::contentsChange, this, &NoteHighlighter::documentChanged);
    setDocument(document);
    readText();
    m_markers = Checkbox::markers(m_text);
    m_images = InlineImage::spans(m_text);
    m_narrowedThisPass.setSingleShot(true);
    m_narrowedThisPass.setInterval(0);
    // Images are decoded on the loader's thread: their lines take their size when they come.
    AttachmentImages &images = AttachmentImages::shared();
    connect(&images, &AttachmentImages::imageArrived, this, [this](const QString &path) {
        if (showsImage(path)) {
            refreshImageLines();
            if (m_view)
                m_view->viewport()->update();
        }
    });
    connect(&images, &AttachmentImages::scaledArrived, this, [this](const QString &path) {
        if (m_view && showsImage(path))
            m_view->viewport()->update();
    });
}

bool NoteHighlighter::showsImage(const QString &path) const
{
    return std::any_of(m_images.cbegin(), m_images.cend(),
                       [&path](const ImageSpan &image) { return image.path == path; });
}

void NoteHighlighter::readText()
{
    m_text = document()->toRawText();
    m_text.replace(QChar::ParagraphSeparator, u'\n');
}

void NoteHighlighter::setAttachmentsBase(const std::optional<QString> &base)
{
    if (m_attachmentsBase == base)
        return;
    m_attachmentsBase = base;
    AttachmentImages::shared().retryMissing();
    refreshImageLines();
}

void NoteHighlighter::refreshMarkers()
{
    readText();
    m_markers = Checkbox::markers(m_text);
    m_images = InlineImage::spans(m_text);
    rehighlight();
    emit markersChanged();
}

void NoteHighlighter::refreshImageLines()
{
    for (const ImageSpan &image : std::as_const(m_images)) {
        const QTextBlock block = document()->findBlock(int(image.span.location));
        if (block.isValid())
            rehighlightBlock(block);
    }
}

void NoteHighlighter::widthChanged()
{
    const qreal width = availableImageWidth();
    if (m_imageWidth && std::abs(width - *m_imageWidth) < 0.5)
        return;
    // Narrower images can make the sheet short enough to drop its scroll bar, which widens
    // the note, and wider images bring the bar back: the two would take turns for ever,
    // nested in one layout pass. Widening back in the same pass to the width just left
    // keeps the narrower images.
    if (m_imageWidth && width > *m_imageWidth && m_narrowedThisPass.isActive() && m_imageWidthBefore &&
        std::abs(width - *m_imageWidthBefore) < 0.5)
        return;
    if (m_imageWidth && width < *m_imageWidth)
        m_narrowedThisPass.start();
    m_imageWidthBefore = m_imageWidth;
    m_imageWidth = width;
    refreshImageLines();
}

QString NoteHighlighter::documentText(int position, int count) const
{
    const QTextDocument *doc = document();
    QString text;
    // A character costs a search of the document; a long stretch is cheaper read whole.
    if (count > 1024)
        text = doc->toRawText().mid(position, count);
    text.reserve(count);
    // The document's last paragraph end, and anything past it, as single characters.
    for (qsizetype i = position + text.size(); i < position + count; ++i)
        text.append(doc->characterAt(int(i)));
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void NoteHighlighter::documentChanged(int position, int removed, int added)
{
    const QTextDocument *doc = document();
    // Layout-only changes (ours included, one per re-laid-out line) report the same
    // characters removed and added; they are told apart by the characters alone, without
    // reading the whole text. A format given to the last line reaches the document's final
    // paragraph end, which is not part of the text: typing at a note's end does that at every
    // Return.
    if (removed == added && position >= 0 && position <= m_text.size() &&
        m_text.size() == doc->characterCount() - 1 && position + added <= doc->characterCount()) {
        const qsizetype inText = std::min<qsizetype>(added, m_text.size() - position);
        if (documentText(position, int(inText)) == QStringView(m_text).mid(position, inText))
            return;
    }
    const qsizetype before = m_text.size();
    m_text.replace(position, removed, documentText(position, added));
    // The document's final paragraph end is not part of the text; when a change reaches
    // it, read the text whole.
    if (m_text.size() != doc->characterCount() - 1 || (!m_text.isEmpty() && m_text.back() == QChar(u'\0')))
        readText();
    const qsizetype location = std::clamp<qsizetype>(position, 0, m_text.size());
    const TextRange edited{location, std::clamp<qsizetype>(added, 0, m_text.size() - location)};
    const qsizetype delta = m_text.size() - before;
    const bool hadLines = !m_markers.isEmpty() || !m_images.isEmpty();
    m_markers = Checkbox::updated(m_markers, edited, delta, m_text);
    m_images = InlineImage::updated(m_images, edited, delta, m_text);
    // An image line typed or changed looks for its file again, found missing before or not.
    for (const ImageSpan &image : std::as_const(m_images)) {
        if (image.span.location <= edited.end() && image.span.end() >= edited.location) {
            AttachmentImages::shared().retryMissing();
            break;
        }
    }
    lastEditedRange = edited;
    lastEditDelta = delta;
    if (hadLines || !m_markers.isEmpty() || !m_images.isEmpty())
        emit markersChanged();
}

std::optional<CheckboxMarker> NoteHighlighter::marker(qsizetype at) const
{
    return entryAt(m_markers, at, markerRange);
}

std::optional<ImageSpan> NoteHighlighter::imageSpan(qsizetype at) const
{
    return entryAt(m_images, at, imageRange);
}

void NoteHighlighter::highlightBlock(const QString &blockText)
{
    if (styleBlock)
        styleBlock(blockText, currentBlock().position());
    if (m_markers.isEmpty() && m_images.isEmpty())
        return;
    const qsizetype start = currentBlock().position();
    const qsizetype end = start + blockText.size();
    const QFont font = document()->defaultFont();
    const auto set = [this](int from, int count, const QTextCharFormat &format) {
        setFormat(from, count, format);
    };
    auto within = [&](TextRange range) {
        return TextRange{range.location - start, std::min(range.end(), end) - range.location};
    };
    for (qsizetype i = firstFrom(m_markers, start, markerRange);
         i < m_markers.size() && m_markers[i].marker.location < end; ++i)
        hideBehindSlot(blockText, within(m_markers[i].marker), font, font, boxSize + boxGap, set);
    for (qsizetype i = firstFrom(m_images, start, imageRange);
         i < m_images.size() && m_images[i].span.location < end; ++i) {
        const QSizeF size = imageSize(m_images[i]);
        // The block's proportional line height stretches the line; the image line is
        // as tall as the image and its padding after that.
        const QFont slotFont = lineHeightFont(font, (size.height() + AttachmentImages::linePadding) /
                                                        lineHeightMultiple(currentBlock()));
        hideBehindSlot(blockText, within(m_images[i].span), font, slotFont, size.width(), set);
    }
}

QFont NoteHighlighter::lineHeightFont(const QFont &base, qreal lineHeight)
{
    static QHash<QString, QFont> cache;
    const QString key = base.key() + u'/' + QString::number(qRound(lineHeight * 4));
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    // The smallest size whose laid-out line is at least that tall. Line heights come in
    // whole pixels and some are skipped, so the line may be up to a point taller.
    auto heightAt = [&](qreal pointSize) {
        QFont font = base;
        font.setPointSizeF(pointSize);
        QTextLayout layout(QStringLiteral("M"), font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        return line.height();
    };
    qreal low = 0.5;
    qreal high = 1000;
    for (int step = 0; step < 24; ++step) {
        const qreal middle = (low + high) / 2;
        (heightAt(middle) >= lineHeight ? high : low) = middle;
    }
    QFont font = base;
    font.setPointSizeF(high);
    if (cache.size() > 256)
        cache.clear();
    cache.insert(key, font);
    return font;
}

qreal NoteHighlighter::lineHeightMultiple(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    if (format.lineHeightType() != QTextBlockFormat::ProportionalHeight || format.lineHeight() <= 0)
        return 1;
    return format.lineHeight() / 100;
}

qreal NoteHighlighter::availableImageWidth() const
{
    const QTextDocument *doc = document();
    if (!doc)
        return -imageColumnSlack;
    qreal width = doc->textWidth();
    if (!std::isfinite(width) || width <= 1)
        width = m_view ? m_view->viewport()->width() : 0;
    return width - 2 * doc->documentMargin() - imageColumnSlack;
}

QSizeF NoteHighlighter::imageSize(const ImageSpan &image) const
{
    const auto picture = AttachmentImages::shared().image(image.path, m_attachmentsBase);
    return AttachmentImages::displaySize(picture, imageWidth());
}

QRectF NoteHighlighter::lineFragment(qsizetype position, qreal *x) const
{
    const QTextBlock block = document()->findBlock(int(position));
    if (!block.isValid())
        return {};
    // Asking for the block's rectangle lays it out and places it where it is now.
    document()->documentLayout()->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return {};
    const int inBlock = int(position - block.position());
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid())
        return {};
    const QPointF origin = layout->position();
    *x = origin.x() + line.cursorToX(inBlock);
    return QRectF(origin.x() + line.x(), origin.y() + line.y(), line.width(), line.height());
}

QRectF NoteHighlighter::checkboxRect(const CheckboxMarker &marker) const
{
    qreal x = 0;
    const QRectF line = lineFragment(marker.marker.location, &x);
    if (line.isNull())
        return {};
    return QRectF(x, line.top() + (line.height() - boxSize) / 2, boxSize, boxSize);
}

QRectF NoteHighlighter::imageRect(const ImageSpan &image) const
{
    qreal x = 0;
    const QRectF line = lineFragment(image.span.location, &x);
    if (line.isNull())
        return {};
    const QSizeF size = imageSize(image);
    const qreal padding = AttachmentImages::linePadding;
    const qreal lineHeight =
        line.height() * lineHeightMultiple(document()->findBlock(int(image.span.location)));
    return QRectF(x, line.top() + padding / 2, size.width(), std::min(lineHeight - padding, size.height()));
}

std::optional<CheckboxMarker> NoteHighlighter::checkbox(QPointF point) const
{
    if (m_markers.isEmpty())
        return std::nullopt;
    // Only the lines around the point can hold a box there.
    const QAbstractTextDocumentLayout *layout = document()->documentLayout();
    const int top = layout->hitTest(QPointF(0, point.y() - 3 - boxSize), Qt::FuzzyHit);
    const int bottom = layout->hitTest(QPointF(0, point.y() + 3 + boxSize), Qt::FuzzyHit);
    const QTextBlock first = document()->findBlock(std::max(top, 0));
    const QTextBlock last = document()->findBlock(std::max(bottom, 0));
    const qsizetype from = first.isValid() ? first.position() : 0;
    const qsizetype to = last.isValid() ? last.position() + last.length() : m_text.size();
    for (qsizetype i = firstFrom(m_markers, from, markerRange);
         i < m_markers.size() && m_markers[i].marker.location < to; ++i) {
        const QRectF box = checkboxRect(m_markers[i]);
        if (!box.isNull() && box.adjusted(-4, -3, 4, 3).contains(point))
            return m_markers[i];
    }
    return std::nullopt;
}

void NoteHighlighter::draw(QPainter *painter, const QRectF &exposed) const
{
    if (m_markers.isEmpty() && m_images.isEmpty())
        return;
    const QAbstractTextDocumentLayout *layout = document()->documentLayout();
    const QTextBlock first =
        document()->findBlock(std::max(layout->hitTest(exposed.topLeft(), Qt::FuzzyHit), 0));
    const QTextBlock last =
        document()->findBlock(std::max(layout->hitTest(exposed.bottomRight(), Qt::FuzzyHit), 0));
    const qsizetype from = first.isValid() ? first.position() : 0;
    const qsizetype to = last.isValid() ? last.position() + last.length() : m_text.size();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor accent = UI::accent();
    for (qsizetype i = firstFrom(m_markers, from, markerRange);
         i < m_markers.size() && m_markers[i].marker.location < to; ++i) {
        const QRectF box = checkboxRect(m_markers[i]);
        if (box.isNull())
            continue;
        if (m_markers[i].checked) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(accent);
            painter->drawRoundedRect(box, 3.5, 3.5);
            QPainterPath check;
            check.moveTo(box.x() + 3.1, box.y() + 6.8);
            check.lineTo(box.x() + 5.4, box.y() + 9.1);
            check.lineTo(box.x() + 9.9, box.y() + 4.1);
            painter->setBrush(Qt::NoBrush);
            painter->setPen(QPen(Access::onFill(accent), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->drawPath(check);
        } else {
            painter->setBrush(Qt::NoBrush);
            painter->setPen(QPen(UI::checkboxStroke().resolved(), 1.5));
            painter->drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 3.5, 3.5);
        }
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    for (qsizetype i = firstFrom(m_images, from, imageRange);
         i < m_images.size() && m_images[i].span.location < to; ++i) {
        const QRectF rect = imageRect(m_images[i]);
        if (rect.isNull() || rect.height() <= 1)
            continue;
        AttachmentImages &images = AttachmentImages::shared();
        if (const auto image = images.image(m_images[i].path, m_attachmentsBase)) {
            // The copy made for this size, once the loader has made it.
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
            const QSize pixels = (rect.size() * ratio).toSize();
            painter->drawImage(rect, images.scaled(m_images[i].path, pixels).value_or(*image));
        } else
            drawMissingImage(painter, rect, m_images[i].path);
    }
    painter->restore();
}

QFont NoteHighlighter::missingImageFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(10);
    return font;
}

QString NoteHighlighter::missingImageLabel(const QString &path, const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    const QString prefix = QStringLiteral("Missing ");
    const QString name = QFileInfo(path).fileName();
    // The name loses its middle first: its date and its extension tell images apart.
    const qreal nameWidth = width - metrics.horizontalAdvance(prefix);
    if (nameWidth >= metrics.horizontalAdvance(QStringLiteral("\u2026")))
        return prefix + metrics.elidedText(name, Qt::ElideMiddle, nameWidth);
    return metrics.elidedText(prefix + name, Qt::ElideRight, std::max<qreal>(width, 0));
}

void NoteHighlighter::drawMissingImage(QPainter *painter, const QRectF &rect, const QString &path) const
{
    const QColor color = UI::tertiaryText().resolved();
    QPen pen(color, 1);
    pen.setDashPattern({3, 3});
    pen.setDashOffset(0);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const QFont font = missingImageFont();
    painter->setFont(font);
    painter->setPen(color);
    const QString label = missingImageLabel(path, font, rect.width() - 2 * missingLabelInset);
    const QFontMetricsF metrics(font);
    const qreal baseline = rect.center().y() - metrics.height() / 2 + metrics.ascent();
    painter->drawText(QPointF(rect.left() + missingLabelInset, baseline), label);
}

} // namespace varnel
