#include "panel/SearchBar.h"

#include "panel/NoteSheet.h"
#include "panel/PanelPreview.h"
#include "panel/PanelSearch.h"
#include "views/NoteCard.h"
#include "views/PanelChrome.h"
#include "views/SearchField.h"

#include <QWidget>

namespace varnel {

SearchBar::SearchBar(PanelChrome *chrome, NoteSheet *sheet, PanelPreview *preview, QWidget *panel,
                     QObject *parent)
    : QObject(parent), m_chrome(chrome), m_sheet(sheet), m_preview(preview), m_panel(panel)
{
    m_search = new PanelSearch(PanelSearch::Notes{[sheet] { return sheet->visibleNoteIDs(); },
                                                  [sheet](const Search::Pattern &pattern, qsizetype at) {
                                                      return sheet->countMatches(pattern, at);
                                                  },
                                                  [sheet](const Search::Pattern &pattern, const QString &id) {
                                                      return sheet->matchesIn(pattern, id);
                                                  },
                                                  [sheet] { return !sheet->isReadingTexts(); }},
                               this);
    // The matches follow the notes' texts as they change, one note at a time.
    connect(sheet, &NoteSheet::noteTextChanged, m_search, &PanelSearch::noteEdited);
    connect(sheet, &NoteSheet::notesArranged, m_search, &PanelSearch::notesRearranged);
    connect(sheet, &NoteSheet::noteCreated, m_search, &PanelSearch::noteCreated);
    SearchField *field = m_chrome->searchField();
    connect(field, &SearchField::searchChanged, m_search, &PanelSearch::queryEdited);
    connect(field, &SearchField::stepRequested, this, [this, field](bool backwards) {
        // Enter before the pause after typing is over searches at once.
        if (m_search->isPending())
            m_search->searchNow(field->query());
        else if (backwards)
            previousResult();
        else
            nextResult();
    });
    connect(m_search, &PanelSearch::searched, this, [this] {
        updateStatus();
        emit statusChanged();
    });
    connect(m_search, &PanelSearch::currentMoved, this, &SearchBar::movedTo);
    connect(m_search, &PanelSearch::presentationChanged, this, &SearchBar::highlightMatches);
}

bool SearchBar::isOpen() const
{
    return m_chrome->searchField()->isEngaged();
}

QString SearchBar::statusText() const
{
    return m_chrome->searchField()->searchStatusText();
}

void SearchBar::open()
{
    // The search acts on the sheet: the preview makes way for it.
    m_preview->leave();
    SearchField *field = m_chrome->searchField();
    field->tintCaret();
    field->refreshState();
    m_search->rerun();
    emit heightChanged();
}

void SearchBar::close()
{
    SearchField *field = m_chrome->searchField();
    field->setQuery(QString());
    field->setSearchStatusText(QString());
    m_search->clear();
    if (NoteCard *card = m_sheet->focusedCard())
        card->textView()->setFocus(Qt::OtherFocusReason);
    else
        m_panel->setFocus(Qt::OtherFocusReason);
    field->refreshState();
    emit statusChanged();
    emit heightChanged();
}

void SearchBar::performSearch(const QString &query)
{
    SearchField *field = m_chrome->searchField();
    field->setQuery(query);
    field->refreshState();
    m_search->searchNow(query);
}

void SearchBar::nextResult()
{
    m_preview->leave();
    m_search->nextResult();
}

void SearchBar::previousResult()
{
    m_preview->leave();
    m_search->previousResult();
}

void SearchBar::updateStatus()
{
    m_chrome->searchField()->setSearchStatusText(m_search->statusText());
}

void SearchBar::highlightMatches()
{
    m_sheet->setSearchPresentation(m_search->presentation());
}

void SearchBar::movedTo(int position)
{
    m_preview->leave();
    updateStatus();
    highlightMatches();
    const std::optional<SearchHit> current = m_search->currentHit();
    m_sheet->showSearchResult(m_search->noteIDs().value(position),
                              current ? std::optional(current->range) : std::nullopt);
}

} // namespace varnel
