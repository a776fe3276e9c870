#pragma once

#include "model/ListStyle.h"

#include <QByteArrayView>
#include <QFont>
#include <QList>
#include <QStringView>

namespace varnel {

// The measures of a note card in one list style, and its height worked out from its text
// alone: what a card shows before its editor is built, and what the sheet places the
// notes without a card by. No widgets.
struct CardMetrics {
    qreal gutter = 0;
    bool gutterOnRight = false;
    qreal contentPad = 0;
    qreal edgePad = 0;
    qreal topPad = 0;
    qreal bottomPad = 0;
    qreal titleSize = 0;
    qreal lineHeightMultiple = 1;
    bool ageInline = false;

    static constexpr int collapsedRows = 3;

    static CardMetrics forStyle(ListStyle style);
    // Left and right inset of the text column.
    qreal leadingInset() const;
    qreal trailingInset() const;

    // The height of one laid-out line of `font`, before any line height multiple: what the
    // editor's layout gives a line of body text.
    static qreal lineHeightOf(const QFont &font);
    // One row of the editor in `font`, in points.
    qreal rowHeight(const QFont &font) const { return lineHeightOf(font) * lineHeightMultiple; }
    // The editor's height for so many rows.
    static int textHeight(qreal rowHeight, int rows);
    // The editor's height for a text, estimated: its lines wrapped at `width` at the font's
    // average character width, an image line as tall as the image (when it is decoded).
    static int estimatedTextHeight(QStringView text, const QFont &font, qreal rowHeight, qreal width);

    // The editor's height for a text that lays out `measured` tall, and whether the text is
    // taller than a collapsed card shows; collapsed to `collapsed` when `wantsCollapsed`
    // and there is text to hide, else at least `defaultHeight`.
    struct TextFit {
        int height = 0;
        bool hasHiddenText = false;
    };
    static TextFit fit(int measured, int collapsed, int defaultHeight, bool wantsCollapsed);

    // What a card would be before its editor is built.
    struct Estimate {
        int height = 0;
        // The text is taller than a collapsed card shows.
        bool hasHiddenText = false;
    };
    // The shape of a text that its estimate needs: each line's length in characters, an
    // image line as `imageLine`. Worked out once per text; estimates at any width use it.
    static constexpr quint16 imageLine = 0xffff;
    static QList<quint16> lineLengths(QByteArrayView utf8);
    // The card heights of one style, font, number of rows and card width.
    struct Estimator {
        qreal row = 1;
        qsizetype perRow = 1;
        int collapsedText = 0;
        int defaultText = 0;
        int pads = 0;

        Estimate operator()(const QList<quint16> &lines, bool collapsed) const;
    };
    static Estimator estimator(ListStyle style, const QFont &font, int defaultRows, qreal cardWidth);
};

} // namespace varnel
