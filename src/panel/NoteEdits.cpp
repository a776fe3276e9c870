#include "panel/NoteEdits.h"

#include "model/Settings.h"
#include "model/Timestamp.h"
#include "panel/NoteSaver.h"
#include "panel/NoteSheet.h"
#include "views/NoteCard.h"
#include "views/NoteTextView.h"

#include <QTextCursor>
#include <algorithm>
#include <utility>

namespace varnel {

NoteEdits::NoteEdits(NoteSheet *sheet, const NoteSaver *saver, Clock now, QObject *parent)
    : QObject(parent), m_sheet(sheet), m_saver(saver), m_now(std::move(now))
{}

void NoteEdits::insertTimestamp()
{
    NoteCard *card = m_sheet->focusedCard();
    if (!card || !card->isEditable())
        return;
    if (const std::optional<NoteState> state = m_saver->state(card->id()); state && !state->canWrite)
        return;
    const QString text = formatTimestamp(m_now(), settings().timestampFormat);
    // Through the editor's cursor, as typing: one step to undo, saved like any edit.
    NoteTextView *view = card->textView();
    QTextCursor cursor = view->textCursor();
    cursor.insertText(text);
    view->setTextCursor(cursor);
}

void NoteEdits::setFontSize(double size)
{
    const double clamped = std::clamp(size, 8.0, 48.0);
    // A malformed config.json takes nothing; the size then holds for this run only. Either
    // way the new settings reach the cards through settingsChanged.
    if (!updateSettings([size](Settings &s) { s.fontSize = size; })) {
        Settings inMemory = settings();
        inMemory.fontSize = clamped;
        setSettings(inMemory);
    }
}

void NoteEdits::toggleCheckbox()
{
    NoteCard *card = m_sheet->focusedCard();
    if (card && !card->textView()->toggleCheckboxOnCaretLine())
        emit announcementRequested(QStringLiteral("No checkbox on this line"));
}

} // namespace varnel
