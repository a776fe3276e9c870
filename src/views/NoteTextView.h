#pragma once

#include "model/Attachments.h"
#include "model/CheckboxMarker.h"

#include <QTextCursor>
#include <QTextEdit>
#include <functional>
#include <optional>

class QAbstractScrollArea;

namespace varnel {

class NoteHighlighter;

// The editor of one note: plain text in which task lines show clickable boxes and image
// lines show their images (laid out by its NoteHighlighter), taking pasted and dropped
// images as attachments.
class NoteTextView : public QTextEdit {
    Q_OBJECT
public:
    // Hands an image to the owner to store; the completion receives the stored file's
    // name, or nothing when storing failed, and answers whether the image's reference went
    // into the text. It may be called later, on the main thread.
    using StoreImage = std::function<void(const Attachments::Source &source,
                                          std::function<bool(std::optional<QString>)> done)>;

    explicit NoteTextView(QWidget *parent = nullptr);

    NoteHighlighter *highlighter() const { return m_highlighter; }
    // The look of the editor in a note card: no frame, scroll bars or background of its
    // own, the text inset 4 and wrapped at the width the card gives it, drops taken.
    void setUpForCard(const QFont &font);
    // The note's text as typed, its line breaks all line feeds.
    QString noteText() const;
    // The note's text as noteText gives it, up to the end of its first line with anything on
    // it: what a title is taken from, without reading the rest of a long note at each key.
    QString noteTextToFirstLine() const;

    // Asked on a click that hits no box; true consumes the click (the caret goes there).
    // A function rather than a signal because the view needs the answer.
    std::function<bool()> onTextClick;
    // When set, the view takes pasted and dropped images; the owner answers through the
    // completion.
    StoreImage storeImage;

    bool isTogglingCheckbox() const { return m_togglingCheckbox; }
    bool isDropTarget() const { return m_dropTarget; }

    // Toggles the box on the caret's line; false when that line has none.
    bool toggleCheckboxOnCaretLine();
    // Replaces the box character of `marker` as one undoable edit; false when refused.
    bool toggle(const CheckboxMarker &marker);

    // Whether a point of the viewport lies on a box's click target.
    bool isOverCheckbox(QPointF viewportPoint) const;

signals:
    // After every change of the view's size.
    void resized();
    // A drag entered (true) or left or finished (false).
    void dropSessionChanged(bool active);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QAbstractScrollArea *enclosingScrollArea() const;
    // Page Up and Page Down by a page of the scroll area around the view; false where the
    // view's own page serves.
    bool movePage(QTextCursor::MoveOperation direction, QTextCursor::MoveMode mode);
    QPointF documentPoint(QPointF viewportPoint) const;
    bool takeImage(const QMimeData *source);
    bool insertStoredImage(const QTextCursor &at, const QTextCursor &caretAtPaste, const QString &name);
    void setDropTarget(bool on);
    void refreshCursor(QPointF viewportPoint);

    NoteHighlighter *m_highlighter;
    bool m_togglingCheckbox = false;
    bool m_dropTarget = false;
};

} // namespace varnel
