#pragma once

#include "views/CardMetrics.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace varnel {

class NoteList;

// Where each note's card is on the sheet, by arithmetic: the tops are the prefix sums of the
// heights, each a card's own while it has one, else known from before or estimated from the
// text. No widgets: the sheet's view hands it the cards' heights and asks where things are.
class SheetGeometry {
public:
    struct Measured {
        int height = 0;
        bool hasHiddenText = false;
    };
    // The height of a note's card while it has one.
    using Measure = std::function<std::optional<Measured>(const QString &id)>;

    // The heights changed; `orderChanged`: so did the order, and no note keeps its place on
    // screen the next time the cards are placed.
    void invalidate(bool orderChanged = false);
    // Whether the order changed since the last time this was asked.
    bool takeOrderChanged() { return std::exchange(m_orderChanged, false); }
    // The tops are current for these notes at this card width: heights known at another
    // width are estimated again at this one.
    void ensure(NoteList &notes, int width, const Measure &measure, const CardMetrics::Estimator &estimate);
    bool isCurrent(qsizetype count) const { return m_valid && spans(count); }
    // The tops were last worked out for this many notes, even if a height changed since.
    bool spans(qsizetype count) const { return m_tops.size() == size_t(count) + 1; }
    // The card width the heights of notes without a card were estimated at.
    int estimatedWidth() const { return m_estimatedWidth; }

    // Where the top of the note at a position is, counted from the sheet's top; the sheet's
    // height past the last.
    int top(qsizetype at) const;
    int contentHeight() const { return m_tops.empty() ? 0 : m_tops.back(); }
    // The position of the note whose card covers `y` (the first or last beyond the ends).
    qsizetype noteAt(double y) const;
    // The first note that begins at or below `y`.
    qsizetype firstFrom(int y) const;

private:
    // The top of each note's card in the sheet, and the sheet's height at the end.
    std::vector<int> m_tops{0};
    bool m_valid = false;
    bool m_orderChanged = true;
    int m_estimatedWidth = -1;
};

} // namespace varnel
