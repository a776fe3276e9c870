#include "panel/CardPresenter.h"

#include "panel/FolderReconciler.h"
#include "panel/NoteList.h"
#include "panel/NoteSaver.h"
#include "panel/NoteState.h"
#include "panel/SheetNotices.h"
#include "panel/SheetView.h"
#include "views/NoteCard.h"

#include <QTimeZone>
#include <utility>

namespace varnel {

CardPresenter::CardPresenter(const NoteList &notes, const SheetNotices &notices, FolderReconciler *folder,
                             const SheetView *view, NoteSaver *saver)
    : m_notes(notes), m_notices(notices), m_folder(folder), m_view(view), m_saver(saver)
{}

void CardPresenter::present(NoteCard *card, const QDateTime &now)
{
    card->setNotice(m_notices.notice(card->id()));

    if (const std::optional<qsizetype> at = m_notes.positionOf(card->id())) {
        card->setBookmarked(m_notes[*at].bookmarked);
        refreshAgeLabel(card, now, QTimeZone::systemTimeZone(), true);
    }
    m_searchPresentation.applyTo(card);
}

void CardPresenter::refreshAgeLabel(NoteCard *card, const QDateTime &now, const QTimeZone &zone,
                                    bool dateAsRead)
{
    if (const std::optional<qsizetype> at = m_notes.positionOf(card->id())) {
        // A card made while scrolling (to a search match, say) takes its file's date as last
        // read or written: a listing of the folder for it would look at every note's file.
        const std::optional<NoteState> state = dateAsRead ? m_saver->state(card->id()) : std::nullopt;
        const std::optional<QDateTime> file =
            state && state->lastModified ? state->lastModified : m_folder->fileDate(card->id());
        const QDateTime date = file.value_or(m_notes[*at].created);
        card->setAge(m_ageLabels.label(date, now, zone));
    }
}

void CardPresenter::refreshAgeLabels(const QDateTime &now)
{
    // Only cards show an age; a card made later works its label out then.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (NoteCard *card : m_view->cardsByID())
        refreshAgeLabel(card, now, zone);
}

void CardPresenter::setSearchPresentation(const SearchPresentation &presentation)
{
    const SearchPresentation old = std::exchange(m_searchPresentation, presentation);
    for (NoteCard *c : m_view->cardsByID()) {
        if (presentation.changesLook(old, c->id()))
            presentation.applyTo(c);
    }
}

} // namespace varnel
