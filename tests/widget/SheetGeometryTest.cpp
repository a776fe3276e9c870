#include "panel/SheetGeometry.h"

#include "model/Settings.h"
#include "panel/NoteList.h"

#include <gtest/gtest.h>
#include <limits>

using namespace varnel;

namespace {

NoteList notesOfLines(std::initializer_list<int> lineCounts)
{
    QList<NoteRef> refs;
    for (int i = 0; i < int(lineCounts.size()); ++i)
        refs.append(NoteRef(QStringLiteral("n%1").arg(i)));
    NoteList notes;
    notes.arrange(refs);
    int i = 0;
    for (const int lines : lineCounts)
        notes[i++].setBytes(QByteArray("line\n").repeated(lines));
    return notes;
}

// An estimator whose rows are 10 points, one per line, at least two rows a card.
CardMetrics::Estimator tenPointRows()
{
    CardMetrics::Estimator estimate;
    estimate.row = 10;
    estimate.perRow = 1000;
    estimate.collapsedText = 38;
    estimate.defaultText = 0;
    estimate.pads = 0;
    return estimate;
}

const SheetGeometry::Measure noCards = [](const QString &) { return std::nullopt; };

TEST(SheetGeometry, TopsAreThePrefixSumsOfMeasuredAndEstimatedHeights)
{
    NoteList notes = notesOfLines({1, 3, 2});
    SheetGeometry geometry;
    // The middle note has a card 100 points tall; the others are estimated from their lines
    // (a text of n lines ending in a line feed has n + 1 lines).
    const SheetGeometry::Measure measure = [](const QString &id) -> std::optional<SheetGeometry::Measured> {
        if (id == QStringLiteral("n1"))
            return SheetGeometry::Measured{100, true};
        return std::nullopt;
    };
    geometry.ensure(notes, 300, measure, tenPointRows());
    EXPECT_EQ(geometry.top(0), 0);
    EXPECT_EQ(geometry.top(1), 28);
    EXPECT_EQ(geometry.top(2), 128);
    EXPECT_EQ(geometry.contentHeight(), 128 + 38);
    EXPECT_EQ(geometry.top(-5), 0) << "positions are clamped to the sheet";
    EXPECT_EQ(geometry.top(99), geometry.contentHeight());
    EXPECT_TRUE(notes[1].hasHiddenText) << "the card's own answer is kept for when it goes";
    EXPECT_EQ(notes[1].height, 100);
}

TEST(SheetGeometry, FindsTheNoteUnderAPointAndTheFirstBeginningBelowIt)
{
    NoteList notes = notesOfLines({1, 1, 1});
    SheetGeometry geometry;
    geometry.ensure(notes, 300, noCards, tenPointRows());
    struct Case {
        double y;
        qsizetype under;
    };
    for (const Case c : {Case{-50, 0}, Case{0, 0}, Case{27.5, 0}, Case{28, 1}, Case{83, 2}, Case{1e9, 2}})
        EXPECT_EQ(geometry.noteAt(c.y), c.under) << c.y;
    EXPECT_EQ(geometry.firstFrom(1), 1);
    EXPECT_EQ(geometry.firstFrom(28), 1);
    EXPECT_EQ(geometry.firstFrom(60), 2);
}

TEST(SheetGeometry, AnotherWidthOrAnInvalidationWorksTheHeightsOutAgain)
{
    NoteList notes = notesOfLines({1});
    SheetGeometry geometry;
    geometry.ensure(notes, 300, noCards, tenPointRows());
    EXPECT_TRUE(geometry.isCurrent(1));
    notes[0].setBytes(QByteArray("line\n").repeated(9));
    geometry.ensure(notes, 300, noCards, tenPointRows());
    EXPECT_EQ(geometry.contentHeight(), 28) << "current tops are not worked out again";
    geometry.ensure(notes, 200, noCards, tenPointRows());
    EXPECT_EQ(geometry.contentHeight(), 108) << "a new width estimates again";
    EXPECT_EQ(geometry.estimatedWidth(), 200);
    geometry.invalidate(true);
    EXPECT_FALSE(geometry.isCurrent(1));
    EXPECT_TRUE(geometry.takeOrderChanged());
    EXPECT_FALSE(geometry.takeOrderChanged());
}

TEST(SheetGeometry, ASheetTallerThanAnIntEndsAtTheLargestInt)
{
    NoteList notes = notesOfLines({1, 1, 1});
    SheetGeometry geometry;
    const SheetGeometry::Measure huge = [](const QString &) {
        return std::optional(SheetGeometry::Measured{std::numeric_limits<int>::max() / 2, false});
    };
    geometry.ensure(notes, 300, huge, tenPointRows());
    EXPECT_EQ(geometry.contentHeight(), std::numeric_limits<int>::max());
}

} // namespace
