#include "views/NoteStyler.h"

#include "model/Markdown.h"
#include "views/NoteHighlighter.h"
#include "views/NoteTextView.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

// An editor styled by a styler alone, with no card around it.
struct Styled {
    NoteTextView view;
    NoteStyler styler{view.highlighter(), &view, QFont(QStringLiteral("Sans"), 13), 1.25};

    explicit Styled(const QString &text)
    {
        styler.populating = true;
        styler.textReplaced(text);
        styler.applyLineHeight();
        QTextCursor(view.document()).insertText(text);
        styler.populating = false;
        styler.forgetEdit();
    }

    // The font the layout gives the character at `position`.
    QFont fontAt(int position) const
    {
        const QTextBlock block = view.document()->findBlock(position);
        const int at = position - block.position();
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (at >= range.start && at < range.start + range.length)
                return range.format.font();
        }
        return view.document()->defaultFont();
    }

    void type(int position, const QString &text)
    {
        QTextCursor cursor(view.document());
        cursor.setPosition(position);
        cursor.insertText(text);
        if (const std::optional<NoteStyler::Edit> edit = styler.takeEdit())
            styler.restyle(edit->edited, edit->delta);
    }
};

TEST(NoteStyler, HeadingsAndBoldAreStyledAsTheTextGoesIn)
{
    Styled styled(QStringLiteral("# Title\nsome **bold** words"));
    EXPECT_TRUE(styled.fontAt(2).bold());
    EXPECT_GT(styled.fontAt(2).pointSizeF(), 13);
    const int bold = int(styled.view.toPlainText().indexOf(QStringLiteral("bold")));
    EXPECT_TRUE(styled.fontAt(bold).bold());
    EXPECT_FALSE(styled.fontAt(bold - 2 - 2).bold());
    EXPECT_EQ(styled.view.toPlainText(), QStringLiteral("# Title\nsome **bold** words"))
        << "the text is untouched";
}

TEST(NoteStyler, FencesFollowEditsAsAWholeRescanFindsThem)
{
    Styled styled(QStringLiteral("a\n```\ncode\n```\nafter"));
    EXPECT_EQ(styled.styler.lastFences(), Markdown::fencedCodeRanges(styled.view.toPlainText()));
    ASSERT_EQ(styled.styler.lastFences().size(), 1);
    styled.type(0, QStringLiteral("more lines\n\n"));
    EXPECT_EQ(styled.styler.lastFences(), Markdown::fencedCodeRanges(styled.view.toPlainText()));
    // A second fence opening above the first turns the code into text and back.
    styled.type(0, QStringLiteral("```\n"));
    EXPECT_EQ(styled.styler.lastFences(), Markdown::fencedCodeRanges(styled.view.toPlainText()));
    // Every character looks as it does in the same text styled from scratch.
    const QString text = styled.view.toPlainText();
    Styled fresh(text);
    for (int at = 0; at < text.size(); ++at)
        EXPECT_EQ(styled.fontAt(at), fresh.fontAt(at)) << at;
}

TEST(NoteStyler, SearchMatchesAreExtraSelectionsThatGoAgain)
{
    Styled styled(QStringLiteral("one two one"));
    styled.styler.showSearchMatches({TextRange{0, 3}, TextRange{8, 3}}, TextRange{8, 3});
    EXPECT_EQ(styled.view.extraSelections().size(), 3);
    styled.styler.showSearchMatches({TextRange{0, 3}, TextRange{20, 3}}, std::nullopt);
    EXPECT_EQ(styled.view.extraSelections().size(), 1) << "a match beyond the text is not shown";
    styled.styler.showSearchMatches({}, std::nullopt);
    EXPECT_TRUE(styled.view.extraSelections().isEmpty());
}

} // namespace
