#pragma once

#include "model/ListStyle.h"
#include "panel/SheetDrag.h"
#include "panel/SheetGeometry.h"
#include "views/NoteCard.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <optional>
#include <utility>

namespace varnel {

class FadingClipView;
class SheetCanvas;
class NoteList;
class PanelChrome;

// The notes as cards in the sheet's scroll area. Its cost follows what is on screen: cards
// are placed by the sheet's geometry, and only the notes in and near the visible part have
// a card at all; cards far from it go again. Knows which card has the focus, and moves a
// card the user drags (scrolling the sheet when the pointer rests near an edge).
//
// It shows the note list it is given; whoever owns both gives each card made what it shows
// beyond its text and rule (`cardMade`) and connects to what the card asks for.
class SheetView : public QObject {
    Q_OBJECT
public:
    // The list must outlive the view; the cards go into the chrome's sheet view.
    SheetView(NoteList &notes, PanelChrome *chrome, QObject *parent = nullptr);
    ~SheetView() override;

    // The list style the cards are made in.
    ListStyle style() const { return m_style; }
    void setStyle(ListStyle style) { m_style = style; }
    void setAttachmentsBase(const std::optional<QString> &base) { m_attachmentsBase = base; }

    // The card of a note on the sheet, made (without its editor) when it does not exist;
    // none for a note not on the sheet.
    NoteCard *card(const QString &id);
    NoteCard *existingCard(const QString &id) const { return m_cards.value(id); }
    // The cards that exist now, in sheet order.
    QList<NoteCard *> cards() const;
    const QHash<QString, NoteCard *> &cardsByID() const { return m_cards; }
    // The card goes; what it holds (typing included) is its note's text from now on.
    void dropCard(NoteCard *card);

    // The note whose card has the focus, as far as the sheet knows.
    const std::optional<QString> &focusedID() const { return m_focusedID; }
    void setFocusedID(const std::optional<QString> &id) { m_focusedID = id; }

    // Where the top of the note at a position is in the sheet, and how tall its card is (or
    // would be, estimated, while it has none).
    int noteTop(qsizetype at);
    int noteHeight(qsizetype at) const;
    // A note's text is taller than a collapsed card shows, whether or not it has a card.
    bool hasHiddenText(qsizetype at);
    CardMetrics::Estimator estimator() const;
    // The heights changed (and the order, with `orderChanged`).
    void invalidate(bool orderChanged = false) { m_geometry.invalidate(orderChanged); }
    // Every note without a card is estimated again.
    void forgetHeights();

    // Places the cards by their heights now, makes and builds those in and near the visible
    // part, and lets go of cards far from it. The note at the top of the viewport stays where
    // it is on screen when heights above it change.
    void layOut();
    // The same, on the next turn.
    void scheduleLayOut();
    void scrollTo(NoteCard *card);
    // Scrolls the sheet as little as brings the caret of the focused editor into view, with
    // a line or two of context above and below it. Every caret move and edit of the focused
    // editor asks for it on the next turn, after the cards are placed, so a keystroke costs
    // one scroll however many signals it sends.
    void keepCaretInView();
    // The same rule for a place in a card's text that need not hold the caret or the
    // keyboard (a search match): the sheet scrolls as little as shows it with its context.
    void bringIntoView(NoteCard *card, qsizetype position);
    // The caret's rectangle in the sheet, while a card's editor has the focus.
    std::optional<QRect> caretRect();
    bool isCaretOnScreen();
    // How far the sheet is scrolled: a card's place in the view is its top less this.
    int scrolled() const;
    // The sheet is in a scroll area (a chrome without one places nothing).
    bool scrolls() const;
    void setScrolled(int value);
    // Where the card's top is in the sheet.
    double documentTop(const NoteCard *card);

    // Every card shows a rule below it but the last.
    void refreshRules();
    void swapNotes(qsizetype i, qsizetype j);
    void swapCards(NoteCard *a, NoteCard *b);
    bool isDragging() const { return m_drag.isActive(); }
    bool isDragging(const NoteCard *card) const { return m_drag.isDragging(card); }
    // Ends a drag without a drop: the card goes back to where it was taken from.
    void cancelDrag();
    // Cards move under a pointer at rest (a bookmark, a drop, a scroll) without enter and
    // leave events; the pointer's position says which card it has left.
    void refreshHover();

    // Read-outs for automation's state report and tests. A card on screen reports what it
    // paints; a note without one, the height it is placed by.
    QList<int> cardHeights() const;
    QStringList collapsedNoteIDs() const;
    // Notes whose text is taller than their card shows, collapsed ones aside.
    QStringList clippedNoteIDs() const;

signals:
    // A card was made: it still needs what the sheet shows of its note beyond its text.
    void cardMade(NoteCard *card);
    // A card went; nothing more comes from it.
    void cardDropped(NoteCard *card);
    // The caret moved in a card's editor.
    void cardFocused(NoteCard *card);
    // The cards' heights changed and they were placed again.
    void contentHeightChanged();
    void dragBegan();
    // A drag ended with a drop: the notes' order on the sheet is the new one.
    void dragDropped();
    void dragCancelled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    NoteCard *makeCard(qsizetype at);
    // A cursor's rectangle at `position` in a card's text, in the sheet.
    std::optional<QRect> textRect(NoteCard *card, const QRect &inViewport);
    // Scrolls as little as shows `rect` (in the sheet) with `lines` lines of context.
    void scrollToShow(const QRect &rect, int lines);
    void ensureGeometry();
    int cardWidth() const;
    int viewportHeight() const;
    void placeCards();
    void pruneCards(qsizetype from, qsizetype to);
    void rememberAnchor();
    void cardHeightChanged();
    void heightsSettled();
    void scheduleCaretInView();
    void sheetScrolled();
    void onDragBegan(NoteCard *card);
    void onDragMoved(NoteCard *card, double dy);
    void onDragEnded(NoteCard *card);
    // Moves the dragged card to the place of the pointer in the sheet.
    void followDrag();

    NoteList &m_notes;
    QPointer<PanelChrome> m_chrome;
    QPointer<FadingClipView> m_scroll;
    QPointer<SheetCanvas> m_sheet;
    ListStyle m_style;
    std::optional<QString> m_attachmentsBase;
    // The cards that exist, by note ID.
    QHash<QString, NoteCard *> m_cards;
    SheetGeometry m_geometry;
    std::optional<QString> m_focusedID;
    // The first note beginning in the viewport as the cards were last placed or scrolled, and
    // how far above it the viewport begins: when heights above it change, it stays put on
    // screen.
    std::optional<std::pair<QString, int>> m_anchor;
    bool m_placing = false;
    SheetDrag m_drag;
    QTimer m_layOutTimer;
    QTimer m_heightChangeTimer;
    QTimer m_caretTimer;
    // The window the sheet is painted in, watched so the caret is brought into view before
    // the frame that shows the key is painted, not in a second frame after it.
    QPointer<QWidget> m_window;
    // Where the caret was in the viewport when the sheet's width changed: the cards wrapped
    // anew put it back there.
    std::optional<int> m_caretOnScreen;
    bool m_caretByPointer = false;
};

} // namespace varnel
