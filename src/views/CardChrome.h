#pragma once

#include "views/CardMetrics.h"
#include "views/CardNotice.h"

#include <QObject>
#include <QRect>
#include <QSize>
#include <optional>

class QLabel;
class QTextEdit;
class QWidget;

namespace varnel {

class CardActionRow;
class CardNoticeRow;
class DeleteConfirmRow;
class DragHandle;
class PointerButton;
class RuleView;

// The parts of a note card around its text: the rail (the age label above the drag handle),
// the bookmark button at the card's foot, the hover actions, the delete confirmation row
// and the rules. Made with the card's editor, as children of the card; the card says what
// state it is in, and the chrome shows it and places its parts.
class CardChrome : public QObject {
    Q_OBJECT
public:
    // What the chrome shows of the card.
    struct State {
        // Under the pointer, and not asking to delete.
        bool active = false;
        bool bookmarked = false;
        bool confirming = false;
        // The text is taller than a collapsed card shows.
        bool canCollapse = false;
        bool collapsed = false;
    };

    CardChrome(QWidget *card, const CardMetrics &metrics, const QString &ageText, bool showsRule);

    // After the card's editor is made: the rules go to the back, the rail and the buttons
    // over the text.
    void stackOverText();
    void setAge(const QString &text);
    void setShowsRule(bool shows);
    void refreshColors();

    // Which of the buttons and the handle show, and how they are filled.
    void refreshActions(const State &state);
    // A bookmarked card shows its bookmark even without the pointer, unless it asks to delete.
    void refreshBookmark(const State &state);
    void refreshFills(bool active);
    void showBookmarked(bool bookmarked);
    void showCollapsed(bool collapsed);
    void setHandleShown(bool shown);

    bool isConfirming() const;
    void setConfirming(bool on);
    // The keyboard goes to the confirmation's Cancel, so a stray Return deletes nothing.
    void focusCancel();
    // The notice about the note's file shown above the text; none hides it.
    void setNotice(const CardNotice &notice);
    // How much of the top of a card that wide the confirmation and the notice take (none
    // while both are hidden): a narrow card wraps their words.
    int confirmRowHeight(qreal cardWidth) const;
    // Where the editor goes on a card of `size`, `textHeight` tall: below the confirmation
    // and the notice.
    QRect textFrame(QSize size, int textHeight) const;
    // Places the parts on a card of `size`.
    void place(QSize size);

    // Where the pointer took hold of the handle, in the card; nothing outside a drag.
    std::optional<qreal> grabY() const;
    // Ends a drag of the handle: it ignores the rest of the gesture.
    void cancelDrag();
    // The note menu opens below this.
    QWidget *menuButton() const;

    // The card's background: tinted while it flashes, highlighted under the pointer or
    // while dragged, outlined in red while it asks to delete.
    static void paintBackground(QWidget *card, bool flashing, bool highlighted, bool confirming);
    // A card lifted by a drag is drawn raised (unless motion is reduced); one dimmed by a
    // search at `opacity`.
    static void applyEffect(QWidget *card, bool lifted, qreal opacity);
    // A collapsed card's text fades out over its last row; `slack` is how far below the
    // last row's text the editor ends.
    static void fadeText(QTextEdit *view, bool faded, qreal slack);

signals:
    void bookmarkClicked();
    void hideClicked();
    void menuClicked();
    void collapseClicked();
    void deleteConfirmed();
    void deleteCancelled();
    void noticeAnswered(int choice);
    void dragBegan();
    // Distance the pointer moved since the drag began; positive down the screen.
    void dragMoved(qreal distance);
    void dragEnded();

private:
    int railWidth() const;
    // Where the rail's column starts on a card that wide.
    int railLeft(qreal cardWidth) const;
    int confirmRowWidth(qreal cardWidth) const;

    QWidget *m_card;
    CardMetrics m_metrics;
    bool m_showsRule;
    QLabel *m_ageLabel;
    PointerButton *m_bookmarkButton;
    CardActionRow *m_actions;
    DeleteConfirmRow *m_confirmRow;
    CardNoticeRow *m_noticeRow;
    DragHandle *m_dragHandle;
    RuleView *m_gutterRule;
    RuleView *m_bottomRule;
};

} // namespace varnel
