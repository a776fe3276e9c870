#pragma once

#include "model/TextRange.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

class QTextEdit;

namespace varnel {

class NoteHighlighter;

// How an editor gives a note's Markdown its look as it is typed: headings, bold, italic,
// inline code and fenced code blocks, completed tasks struck through, and the search
// matches. The document holds the note's plain text and nothing else: the look is made of
// layout formats that the editor's highlighter sets block by block (they never enter the
// document, the clipboard or the undo history) and of extra selections for the matches.
//
// After an edit only the lines it can have changed are styled again; the fenced code
// blocks are followed through the edit rather than found again in the whole text.
class NoteStyler {
public:
    // The highlighter and the editor must outlive the styler or tell it (both are Qt
    // objects it watches); it installs itself as the highlighter's block styler.
    NoteStyler(NoteHighlighter *highlighter, QTextEdit *view, const QFont &baseFont,
               qreal lineHeightMultiple);
    ~NoteStyler();
    NoteStyler(const NoteStyler &) = delete;
    NoteStyler &operator=(const NoteStyler &) = delete;

    // The editor is being filled: what goes in is no edit.
    bool populating = false;

    void setBaseFont(const QFont &font);
    // The whole text is about to be replaced by `text`.
    void textReplaced(const QString &text);
    // Set on the empty document before the text goes in.
    void applyLineHeight();

    using Edit = TextEdit;
    // The edit the text just went through, as the highlighter saw it go in; nothing while
    // populating or when no edit was seen.
    std::optional<Edit> takeEdit();
    void forgetEdit();
    // Styles again what an edit can have changed; everything without one.
    void restyle(std::optional<TextRange> edited, qsizetype delta);
    // `again`: shows them even when nothing is shown now and nothing was.
    void showSearchMatches(const QList<TextRange> &ranges, std::optional<TextRange> current,
                           bool again = false);

    // Fenced code blocks found by the last styling pass.
    const QList<TextRange> &lastFences() const { return m_lastFences; }

private:
    struct Fonts {
        QFont code;
        QFont bold;
        QFont heading[6];
    };
    const Fonts &fonts();
    void styleBlock(const QString &blockText, qsizetype position);
    void trackFences();
    TextRange widenedForMovedFences(TextRange scope, TextRange edited, qsizetype delta) const;

    QPointer<NoteHighlighter> m_highlighter;
    QPointer<QTextEdit> m_view;
    QFont m_baseFont;
    qreal m_lineHeightMultiple;
    std::optional<Fonts> m_fonts;
    bool m_hasOverlayAttributes = false;
    QList<TextRange> m_lastFences;
    // The edit the fences were last brought up to, the fences before it, and whether the
    // blocks it touched were styled with them as it went in.
    struct FenceEdit {
        TextRange edited;
        qsizetype delta = 0;
        qsizetype length = 0;
        bool operator==(const FenceEdit &) const = default;
    };
    std::optional<FenceEdit> m_fenceEdit;
    QList<TextRange> m_fencesBeforeEdit;
    bool m_editStyledAsTyped = false;
    bool m_fencesRescanned = false;
};

} // namespace varnel
