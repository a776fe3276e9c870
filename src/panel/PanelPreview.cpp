#include "panel/PanelPreview.h"

#include "model/Markdown.h"
#include "model/Settings.h"
#include "panel/NoteSheet.h"
#include "views/FadingClipView.h"
#include "views/NoteCard.h"
#include "views/PanelChrome.h"
#include "views/PreviewView.h"
#include "views/SearchField.h"

#include <QLineEdit>

namespace varnel {

PanelPreview::PanelPreview(PanelChrome *chrome, NoteSheet *sheet, QObject *parent)
    : QObject(parent), m_chrome(chrome), m_sheet(sheet)
{}

void PanelPreview::leave()
{
    if (!isShown())
        return;
    // Typing a query keeps the keyboard in the field.
    if (m_chrome->searchField()->editor()->hasFocus()) {
        m_chrome->previewView()->hide();
        m_chrome->notesScroll()->show();
        emit heightChanged();
    } else {
        toggle();
    }
}

bool PanelPreview::isShown() const
{
    return !m_chrome->previewView()->isHidden();
}

void PanelPreview::toggle()
{
    PreviewView *preview = m_chrome->previewView();
    if (!isShown()) {
        // A snapshot: later typing does not reach it.
        const Settings &s = settings();
        const NoteCard *card = m_sheet->focusedCard();
        preview->showText(Markdown::render(card ? card->text() : QString(), s.fontSize + 1,
                                           Settings::font(s.fontName, s.fontSize)));
        m_chrome->notesScroll()->hide();
        preview->show();
    } else {
        preview->hide();
        m_chrome->notesScroll()->show();
        if (NoteCard *card = m_sheet->focusedCard())
            card->textView()->setFocus(Qt::OtherFocusReason);
    }
    emit heightChanged();
}

} // namespace varnel
