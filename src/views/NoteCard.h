#pragma once

#include "model/ListStyle.h"
#include "model/TextRange.h"
#include "views/CardChrome.h"
#include "views/CardMetrics.h"
#include "views/CardNotice.h"
#include "views/NoteTextView.h"

#include <QByteArrayView>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QMenu;

namespace varnel {

class NoteHighlighter;
class NoteStyler;

// The view of one note on the sheet: its text in an editor styled as it is typed, a rail
// with the age label and the drag handle, the hover actions (hide, note menu, collapse),
// the bookmark button, the delete confirmation row and the rules.
//
// A card is cheap until it is first seen: it keeps its text and flags and estimates its
// height from the text, and builds its view tree and editor only when `materialize` is
// called (the sheet does so for the cards near the visible area). Everything below works
// on either kind of card; `textView` materializes the card.
class NoteCard : public QWidget {
    Q_OBJECT
public:
    NoteCard(const QString &id, ListStyle style, const QFont &font, int defaultRows,
             QWidget *parent = nullptr);
    ~NoteCard() override;

    const QString &id() const { return m_id; }
    ListStyle style() const { return m_style; }
    const CardMetrics &metrics() const { return m_metrics; }

    // The note's text as typed.
    QString text() const;
    // Replaces the text (no `edited`), sets whether it may be edited, forgets the
    // undo history and styles the whole text.
    void setText(const QString &text, bool editable);
    bool isEditable() const { return m_editable; }
    void apply(const QFont &font, int defaultRows);
    const QFont &baseFont() const { return m_baseFont; }
    int defaultRows() const { return m_defaultRows; }

    void setAge(const QString &text);
    QString ageText() const { return m_ageText; }

    void setBookmarked(bool pinned);
    bool isBookmarked() const { return m_isBookmarked; }

    // Restores the stored flag; fires nothing.
    void setCollapsed(bool collapsed);
    // As the collapse button: flips and emits collapseToggled.
    void toggleCollapsed();
    bool isCollapsed() const { return m_isCollapsed; }
    bool canCollapse() const { return m_hasHiddenText; }
    bool isShowingCollapsed() const;
    void setSearchRevealed(bool revealed);
    bool isSearchRevealed() const { return m_isSearchRevealed; }

    void setSearchHighlights(const QList<TextRange> &ranges, std::optional<TextRange> current);
    // The edit behind the last `edited`: where it landed and how far it moved what followed.
    const TextEdit &lastEdit() const { return m_lastEdit; }

    void setLifted(bool lifted);
    bool isLifted() const { return m_isLifted; }
    // The whole card drawn at this opacity (a search dims the notes it did not find); a
    // lifted card is drawn in full.
    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }
    // How far below the card's top the pointer took hold of it, during a drag by the handle;
    // the middle of the card otherwise.
    qreal dragGrabY() const;
    // Ends a drag without a drop: the card comes down, and the handle ignores the rest of the
    // gesture (no dragMoved or dragEnded follows).
    void cancelDrag();

    void beginDeleteConfirmation();
    void setConfirming(bool on);
    bool isConfirmingDelete() const;

    // What the card says about its note's file above the text; none takes it away.
    void setNotice(const CardNotice &notice);
    const CardNotice &notice() const { return m_notice; }

    void flash();
    void updateHeight();
    void refreshAccessibilityAppearance();

    bool showsRule() const { return m_showsRule; }
    void setShowsRule(bool shows);

    std::optional<QString> attachmentsBase() const { return m_attachmentsBase; }
    void setAttachmentsBase(const std::optional<QString> &base);

    // The editor's height as last measured (or, before the card is materialized, estimated).
    int textHeight() const { return m_textHeight; }

    bool isMaterialized() const { return m_textView != nullptr; }
    // Builds the view tree and the editor, filled with the card's text and state.
    void materialize();
    NoteTextView *textView();

    // Handed on to the editor when it is built. It stays a function, not a signal: the
    // editor asks whether anyone stores images before it accepts one, and the owner answers
    // through the completion.
    NoteTextView::StoreImage storeImage;

    // The pointer is over the card (as its enter and leave events report).
    void setHovered(bool hovered);
    bool isHovered() const { return m_isHovered; }
    bool isFlashing() const { return m_isFlashing; }
    // The name the editor is announced by: the note's title, and whether it is bookmarked.
    QString accessibilityLabel() const;
    // The note menu as the menu button opens it; the caller owns it.
    QMenu *makeNoteMenu();
    // Fenced code blocks found by the last styling pass.
    const QList<TextRange> &lastFences() const;
    // The height the text rows would take laid out at `width`, estimated from the text
    // alone (what an unmaterialized card shows).
    int estimatedTextHeight(qreal width) const;

signals:
    // The text changed through the editor (never through setText).
    void edited(NoteCard *card);
    void hideRequested(NoteCard *card);
    // The delete confirmation was answered.
    void deleteRequested(NoteCard *card);
    void deleteCancelled(NoteCard *card);
    // One of the notice's answers was chosen (its position among the choices).
    void noticeAnswered(NoteCard *card, int choice);
    // The caret moved in the focused editor.
    void focused(NoteCard *card);
    void bookmarkToggleRequested(NoteCard *card);
    // The collapsed flag flipped by the user (never by setCollapsed).
    void collapseToggled(NoteCard *card);
    void dragBegan(NoteCard *card);
    // Distance the pointer moved since the drag began; positive down the screen.
    void dragMoved(NoteCard *card, qreal distance);
    void dragEnded(NoteCard *card);
    // The card's height may have changed (also its estimate, before it is materialized).
    void heightChanged();
    // The editor's drag session: a drag entered (true) or left or finished (false).
    void dropSessionChanged(bool active);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    CardChrome::State chromeState() const;
    void refreshActionRow();
    void refreshButtonFills();
    void refreshChrome();
    void refreshColors();
    void refreshFade();
    void refreshCardEffect();
    void refreshAccessibilityLabel();
    void collapseRefresh();
    void expandOnInteraction();
    void layoutChildren();
    void applyFixedHeight();
    int confirmRowHeight() const;
    void estimateHeight();
    void fillEditor();
    void textDidChange();
    void selectionDidChange();
    void menuTapped();
    void collapseTapped();
    void confirmDeleteTapped();
    void cancelDeleteTapped();
    bool isActive() const;
    // Font metrics of the base font: one row and three rows (collapsed) in points.
    qreal rowHeight() const;
    int collapsedTextHeight() const;
    int defaultTextHeight() const;
    qreal textWidth() const;

    QString m_id;
    ListStyle m_style;
    CardMetrics m_metrics;
    QFont m_baseFont;
    int m_defaultRows = 10;
    QString m_text;
    bool m_editable = true;
    QString m_ageText;
    bool m_isBookmarked = false;
    bool m_isCollapsed = false;
    bool m_isSearchRevealed = false;
    bool m_hasHiddenText = false;
    bool m_isLifted = false;
    qreal m_opacity = 1;
    bool m_isHovered = false;
    bool m_isFlashing = false;
    bool m_isMeasuring = false;
    bool m_showsRule = true;
    bool m_textHeightDirty = true;
    qreal m_lastMeasuredWidth = -1;
    int m_textHeight = 0;
    std::optional<QString> m_attachmentsBase;
    CardNotice m_notice;
    QList<TextRange> m_searchRanges;
    std::optional<TextRange> m_currentSearchRange;
    TextEdit m_lastEdit;
    // Built by materialize().
    QPointer<NoteTextView> m_textView;
    NoteHighlighter *m_highlighter = nullptr;
    std::unique_ptr<NoteStyler> m_styler;
    CardChrome *m_chrome = nullptr;
};

} // namespace varnel
