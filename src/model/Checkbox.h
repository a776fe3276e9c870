#pragma once

#include "model/CheckboxMarker.h"

#include <QList>
#include <QRegularExpression>
#include <QStringView>
#include <optional>

namespace varnel {

// Task lines: finding them, keeping the list current while the user types, toggling.
class Checkbox {
public:
    Checkbox() = delete;

    static constexpr QStringView patternText = u"^[ \\t]*([-*] \\[( |x|X)\\])( |$)";
    // `^` and `$` match at every line's start and end. Compiled once, on first use.
    static const QRegularExpression &pattern();

    static QList<CheckboxMarker> markers(QStringView text);
    // The task lines whose match lies within `range` (taken as whole paragraphs).
    static QList<CheckboxMarker> markers(QStringView text, TextRange range);
    // The marker of the line holding `location` (clamped to the text), if that line has one.
    static std::optional<CheckboxMarker>
    markerOnLineContaining(qsizetype location, const QList<CheckboxMarker> &markers, QStringView text);
    // The paragraphs an edit touched: those of `editedRange` and the one starting at its
    // end, so typing a line break also rescans the line that follows.
    static TextRange editScan(TextRange editedRange, QStringView text);
    // `markers` of the text before an edit, brought up to date with the text after it;
    // `editedRange` is in the new text and `delta` the change of its length.
    static QList<CheckboxMarker> updated(const QList<CheckboxMarker> &markers, TextRange editedRange,
                                         qsizetype delta, QStringView text);
    // The box character that toggles `marker`; it replaces the `box` range.
    static QString toggleReplacement(const CheckboxMarker &marker);
};

} // namespace varnel
