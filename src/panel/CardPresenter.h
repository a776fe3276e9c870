#pragma once

#include "panel/AgeLabels.h"
#include "panel/SearchPresentation.h"

#include <QDateTime>
#include <QPointer>

class QTimeZone;

namespace varnel {

class FolderReconciler;
class NoteCard;
class NoteList;
class NoteSaver;
class SheetNotices;
class SheetView;

// What the sheet shows of a note beyond its text, given to every card when it is made and
// kept by note ID, so a card made late shows the same as one made early: the bookmark, the
// notice about its file, the age label, how the search marks it.
class CardPresenter {
public:
    // Everything given must outlive the part, but the saver, which may go first.
    CardPresenter(const NoteList &notes, const SheetNotices &notices, FolderReconciler *folder,
                  const SheetView *view, NoteSaver *saver);

    void present(NoteCard *card, const QDateTime &now);
    // The age labels of the cards that exist.
    void refreshAgeLabels(const QDateTime &now);
    // The presentation stays in force for cards made later, until the next one replaces it.
    void setSearchPresentation(const SearchPresentation &presentation);
    const SearchPresentation &searchPresentation() const { return m_searchPresentation; }

private:
    void refreshAgeLabel(NoteCard *card, const QDateTime &now, const QTimeZone &zone,
                         bool dateAsRead = false);

    const NoteList &m_notes;
    const SheetNotices &m_notices;
    FolderReconciler *m_folder;
    const SheetView *m_view;
    QPointer<NoteSaver> m_saver;
    AgeLabels m_ageLabels;
    SearchPresentation m_searchPresentation;
};

} // namespace varnel
