#include "views/CardMetrics.h"

#include "model/AttachmentImages.h"
#include "model/InlineImage.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>

namespace varnel {

CardMetrics CardMetrics::forStyle(ListStyle style)
{
    switch (style) {
    case ListStyle::rail:
        return {56, false, 14, 20, 12, 12, 14, 1.25, false};
    case ListStyle::railRight:
        return {52, true, 14, 20, 12, 12, 14, 1.25, false};
    case ListStyle::airy:
        break;
    }
    return {0, false, 0, 24, 14, 28, 16, 1.35, true};
}

qreal CardMetrics::leadingInset() const
{
    return gutter > 0 && !gutterOnRight ? gutter + contentPad : edgePad;
}

qreal CardMetrics::trailingInset() const
{
    return gutter > 0 && gutterOnRight ? gutter + contentPad : edgePad;
}

qreal CardMetrics::lineHeightOf(const QFont &font)
{
    static QHash<QString, qreal> cache;
    const QString key = font.key();
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QTextLayout layout(QStringLiteral("M"), font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const qreal height = line.height();
    if (cache.size() > 64)
        cache.clear();
    cache.insert(key, height);
    return height;
}

namespace {

int textHeightFrom(qreal rows)
{
    return int(std::ceil(rows)) + 8;
}

// The editor's rows of one line of text `characters` long, or of an image line, in points.
struct RowEstimator {
    qreal column = 1;
    qsizetype perRow = 1;
    qreal row = 1;

    RowEstimator(const QFont &font, qreal rowHeight, qreal width)
        // The editor's text is inset 4 on every side.
        : column(std::max<qreal>(1, width - 8)), row(rowHeight)
    {
        const qreal average = std::max<qreal>(1, QFontMetricsF(font).averageCharWidth());
        perRow = std::max<qsizetype>(1, qsizetype(column / average));
    }

    qreal textLine(qsizetype characters) const
    {
        return row * qreal(std::max<qsizetype>(1, (characters + perRow - 1) / perRow));
    }

    // Nothing when the line holds no image.
    std::optional<qreal> imageLine(QStringView line) const
    {
        const QStringView trimmed = line.trimmed();
        if (!trimmed.startsWith(u"![") || !trimmed.endsWith(u')'))
            return std::nullopt;
        const auto spans = InlineImage::spans(line);
        if (spans.isEmpty())
            return std::nullopt;
        const auto image = AttachmentImages::shared().cached(spans.first().path);
        return image
                   ? AttachmentImages::displaySize(image, column - 2).height() + AttachmentImages::linePadding
                   : 3 * row;
    }
};

} // namespace

int CardMetrics::textHeight(qreal rowHeight, int rows)
{
    return textHeightFrom(rowHeight * rows);
}

int CardMetrics::estimatedTextHeight(QStringView text, const QFont &font, qreal rowHeight, qreal width)
{
    const RowEstimator rows(font, rowHeight, width);
    qreal height = 0;
    qsizetype start = 0;
    while (true) {
        qsizetype end = text.indexOf(u'\n', start);
        const bool last = end < 0;
        if (last)
            end = text.size();
        const QStringView line = text.mid(start, end - start);
        height += rows.imageLine(line).value_or(rows.textLine(line.size()));
        if (last)
            break;
        start = end + 1;
    }
    return textHeightFrom(height);
}

CardMetrics::TextFit CardMetrics::fit(int measured, int collapsed, int defaultHeight, bool wantsCollapsed)
{
    const bool hidden = measured > collapsed + 1;
    return {wantsCollapsed && hidden ? collapsed : std::max(measured, defaultHeight), hidden};
}

QList<quint16> CardMetrics::lineLengths(QByteArrayView utf8)
{
    QList<quint16> lines;
    qsizetype start = 0;
    while (true) {
        qsizetype end = utf8.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = utf8.size();
        const QByteArrayView line = utf8.sliced(start, end - start);
        // Characters, not bytes: the bytes that continue a character do not count.
        qsizetype characters = line.size();
        for (const char c : line)
            characters -= (c & 0xc0) == 0x80;
        const QByteArrayView trimmed = line.trimmed();
        const bool image = trimmed.startsWith("![") && trimmed.endsWith(')');
        lines.append(image ? imageLine : quint16(std::min<qsizetype>(characters, imageLine - 1)));
        if (last)
            break;
        start = end + 1;
    }
    return lines;
}

CardMetrics::Estimator CardMetrics::estimator(ListStyle style, const QFont &font, int defaultRows,
                                              qreal cardWidth)
{
    const CardMetrics metrics = forStyle(style);
    Estimator estimator;
    estimator.row = metrics.rowHeight(font);
    const qreal width = std::max<qreal>(1, cardWidth - metrics.leadingInset() - metrics.trailingInset());
    estimator.perRow = RowEstimator(font, estimator.row, width).perRow;
    estimator.collapsedText = textHeight(estimator.row, collapsedRows);
    estimator.defaultText = textHeight(estimator.row, defaultRows);
    estimator.pads = int(metrics.topPad) + int(metrics.bottomPad);
    return estimator;
}

CardMetrics::Estimate CardMetrics::Estimator::operator()(const QList<quint16> &lines, bool collapsed) const
{
    qsizetype rows = 0;
    for (const quint16 length : lines) {
        // An image not decoded yet is taken as three rows, as its card takes it.
        rows += length == imageLine ? 3 : std::max<qsizetype>(1, (length + perRow - 1) / perRow);
    }
    const int estimated = textHeightFrom(row * qreal(std::max<qsizetype>(rows, 1)));
    const bool hidden = estimated > collapsedText + 1;
    const int text = collapsed && hidden ? collapsedText : std::max(estimated, defaultText);
    return {pads + text, hidden};
}

} // namespace varnel
