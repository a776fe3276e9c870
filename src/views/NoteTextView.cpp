#include "views/NoteTextView.h"

#include "model/Checkbox.h"
#include "views/CaretRest.h"
#include "views/NoteDocumentLayout.h"
#include "views/NoteHighlighter.h"
#include "views/StrayChord.h"
#include "views/UI.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <cstdlib>

namespace varnel {

NoteTextView::NoteTextView(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setUndoRedoEnabled(true);
    viewport()->setMouseTracking(true);
    // Before the highlighter, which formats every line for the layout that is in place.
    document()->setDocumentLayout(new NoteDocumentLayout(document()));
    m_highlighter = new NoteHighlighter(document(), this);
    new CaretRest(this);
}

QString NoteTextView::noteText() const
{
    // A note has one kind of line break. Typing and pasting never put a line
    // separator into the document; one that came in with a file leaves as a line feed,
    // which is how the editor shows it.
    QString text = m_highlighter->text();
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

QString NoteTextView::noteTextToFirstLine() const
{
    const QString &text = m_highlighter->text();
    const auto isBreak = [](QChar c) { return c == u'\n' || c == QChar::LineSeparator; };
    qsizetype end = 0;
    while (end < text.size() && isBreak(text.at(end)))
        ++end;
    while (end < text.size() && !isBreak(text.at(end)))
        ++end;
    QString head = text.left(end);
    head.replace(QChar::LineSeparator, u'\n');
    return head;
}

void NoteTextView::keyPressEvent(QKeyEvent *event)
{
    if (StrayChord::insertsNothing(*event)) {
        event->ignore();
        return;
    }
    // Shift+Enter would insert a line separator (U+2028); in a plain-text note it is
    // the same line break as Enter.
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text(),
                        event->isAutoRepeat(), quint16(event->count()));
        QTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    const bool down =
        event->matches(QKeySequence::MoveToNextPage) || event->matches(QKeySequence::SelectNextPage);
    const bool up =
        event->matches(QKeySequence::MoveToPreviousPage) || event->matches(QKeySequence::SelectPreviousPage);
    if ((down || up) && movePage(down ? QTextCursor::Down : QTextCursor::Up,
                                 event->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor
                                                                        : QTextCursor::MoveAnchor)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

QAbstractScrollArea *NoteTextView::enclosingScrollArea() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w); area && area->viewport()->isAncestorOf(this))
            return area;
    }
    return nullptr;
}

bool NoteTextView::movePage(QTextCursor::MoveOperation direction, QTextCursor::MoveMode mode)
{
    // The view is as tall as its text: its own page is the whole note. Taller than the
    // scroll area it sits in, a page is what that area shows, and the area scrolls with the
    // caret, so the caret keeps its place on screen.
    QAbstractScrollArea *area = enclosingScrollArea();
    if (!area || height() <= area->viewport()->height())
        return false;
    const int page = area->viewport()->height();
    QTextCursor cursor = textCursor();
    const int startY = cursorRect(cursor).top();
    int lastY = startY;
    int distance = 0;
    bool moved = false;
    // Line by line, so the caret keeps its column as Up and Down keep it.
    do {
        const int y = cursorRect(cursor).top();
        distance += std::abs(y - lastY);
        lastY = y;
        moved = cursor.movePosition(direction, mode);
    } while (moved && distance < page);
    if (moved)
        cursor.movePosition(direction == QTextCursor::Down ? QTextCursor::Up : QTextCursor::Down, mode);
    setTextCursor(cursor);
    QScrollBar *bar = area->verticalScrollBar();
    bar->setValue(bar->value() + cursorRect(cursor).top() - startY);
    return true;
}

QPointF NoteTextView::documentPoint(QPointF viewportPoint) const
{
    return viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

bool NoteTextView::isOverCheckbox(QPointF viewportPoint) const
{
    return m_highlighter->checkbox(documentPoint(viewportPoint)).has_value();
}

bool NoteTextView::toggle(const CheckboxMarker &marker)
{
    // A read-only note refuses every change.
    if (isReadOnly())
        return false;
    const TextRange box = marker.box;
    if (box.end() > m_highlighter->text().size())
        return false;
    m_togglingCheckbox = true;
    QTextCursor cursor(document());
    cursor.setPosition(int(box.location));
    cursor.setPosition(int(box.end()), QTextCursor::KeepAnchor);
    cursor.insertText(Checkbox::toggleReplacement(marker));
    m_togglingCheckbox = false;
    return true;
}

bool NoteTextView::toggleCheckboxOnCaretLine()
{
    const auto marker = Checkbox::markerOnLineContaining(textCursor().position(), m_highlighter->markers(),
                                                         m_highlighter->text());
    if (!marker)
        return false;
    toggle(*marker);
    return true;
}

void NoteTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (const auto marker = m_highlighter->checkbox(documentPoint(event->position()))) {
            // The click is the box's alone: the caret and focus stay where they are.
            toggle(*marker);
            event->accept();
            return;
        }
        if (onTextClick && onTextClick()) {
            const QTextCursor at = cursorForPosition(event->position().toPoint());
            setFocus(Qt::MouseFocusReason);
            setTextCursor(at);
            event->accept();
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

void NoteTextView::mouseMoveEvent(QMouseEvent *event)
{
    QTextEdit::mouseMoveEvent(event);
    refreshCursor(event->position());
}

void NoteTextView::refreshCursor(QPointF viewportPoint)
{
    if (isOverCheckbox(viewportPoint))
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->setCursor(isReadOnly() ? Qt::ArrowCursor : Qt::IBeamCursor);
}

void NoteTextView::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-offset);
    m_highlighter->draw(&painter, QRectF(event->rect()).translated(offset));
    painter.resetTransform();
    if (m_dropTarget) {
        QColor accent = UI::accent();
        accent.setAlphaF(0.85);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(accent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(viewport()->rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
    }
}

void NoteTextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    // Images are scaled to the width available; their lines follow it.
    m_highlighter->widthChanged();
    emit resized();
}

bool NoteTextView::canInsertFromMimeData(const QMimeData *source) const
{
    if (storeImage && Attachments::hasImage(*source))
        return true;
    return QTextEdit::canInsertFromMimeData(source);
}

void NoteTextView::insertFromMimeData(const QMimeData *source)
{
    if (takeImage(source))
        return;
    // Inserted as typed text, so that new lines take the format of the line they start in.
    if (source && source->hasText() && !isReadOnly()) {
        textCursor().insertText(source->text().replace(QChar::LineSeparator, u'\n'));
        ensureCursorVisible();
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

bool NoteTextView::takeImage(const QMimeData *source)
{
    if (!storeImage || !source)
        return false;
    const auto image = Attachments::source(*source);
    if (!image)
        return false;
    // A large image takes a while to encode, and the note may be edited meanwhile. Cursors
    // kept in the document move with the text around them. Neither moves for text typed
    // right at it, so typing at the paste point comes after the image, as it would had
    // the image been stored at once.
    QTextCursor at(document());
    at.setPosition(textCursor().selectionStart());
    at.setKeepPositionOnInsert(true);
    QTextCursor caret = textCursor();
    caret.setKeepPositionOnInsert(true);
    QPointer<NoteTextView> self(this);
    storeImage(*image, [self, at, caret](std::optional<QString> name) {
        return self && name && self->insertStoredImage(at, caret, *name);
    });
    return true;
}

bool NoteTextView::insertStoredImage(const QTextCursor &at, const QTextCursor &caretAtPaste,
                                     const QString &name)
{
    if (isReadOnly())
        return false;
    const QString &text = m_highlighter->text();
    const qsizetype position = std::min<qsizetype>(text.size(), at.position());
    QString insertion = Attachments::markdown(name);
    // The reference always stands on a line of its own.
    if (position > 0 && text.at(position - 1) != u'\n')
        insertion.prepend(u'\n');
    if (position == text.size() || text.at(position) != u'\n')
        insertion.append(u'\n');
    // A caret the user has moved since the paste stays with its text.
    const QTextCursor caret = textCursor();
    const bool caretUntouched =
        caret.position() == caretAtPaste.position() && caret.anchor() == caretAtPaste.anchor();
    QTextCursor cursor(document());
    cursor.setPosition(int(position));
    // One step of its own to undo, not merged with the typing around it.
    cursor.beginEditBlock();
    cursor.insertText(insertion);
    cursor.endEditBlock();
    if (caretUntouched) {
        cursor.setPosition(int(position + insertion.size()));
        setTextCursor(cursor);
    }
    return true;
}

void NoteTextView::setDropTarget(bool on)
{
    if (m_dropTarget == on)
        return;
    m_dropTarget = on;
    viewport()->update();
    emit dropSessionChanged(on);
}

void NoteTextView::dragEnterEvent(QDragEnterEvent *event)
{
    QTextEdit::dragEnterEvent(event);
    if (event->isAccepted())
        setDropTarget(true);
}

void NoteTextView::dragLeaveEvent(QDragLeaveEvent *event)
{
    QTextEdit::dragLeaveEvent(event);
    setDropTarget(false);
}

void NoteTextView::dropEvent(QDropEvent *event)
{
    QTextEdit::dropEvent(event);
    setDropTarget(false);
    if (event->isAccepted()) {
        activateWindow();
        setFocus(Qt::OtherFocusReason);
    }
}

void NoteTextView::setUpForCard(const QFont &font)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setFont(font);
    document()->setDefaultFont(font);
    document()->setDocumentMargin(4);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setAcceptDrops(true);
}

} // namespace varnel
