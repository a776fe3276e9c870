#pragma once

#include "model/SearchHit.h"
#include "panel/SearchPresentation.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace varnel {

// The search across all notes that the search field drives: the query, its matches over
// the notes' texts as the sheet holds them, the current match and the pause after typing.
// It decides nothing about views: the owner shows `presentation()` on the sheet and
// `statusText()` in the field, and moves the focus when the current match moves.
class PanelSearch : public QObject {
    Q_OBJECT

public:
    // The notes' IDs in sheet order and the query's matches in them, the hits' `tab` being
    // positions in `ids`; asked for at each search. The owner searches the texts where they
    // are held, so a search does not need every text decoded at once.
    struct Notes {
        QStringList ids;
        QList<SearchHit> hits;
    };
    using NoteSource = std::function<Notes(const QString &query)>;
    // The query's matches in one note's text as the sheet holds it now.
    using OneNote = std::function<QList<SearchHit>(const QString &query, const QString &id)>;

    static constexpr std::chrono::milliseconds debounce{150};

    explicit PanelSearch(NoteSource notes, OneNote oneNote = {}, QObject *parent = nullptr);

    // Typing: a query that trims to nothing searches at once (the sheet comes back without
    // delay); any other waits for a pause in the typing.
    void queryEdited(const QString &query);
    // Searches for the query now, dropping a search still waiting.
    void searchNow(const QString &query);
    // Searches again for the query in effect, the first match current but not moved to (the
    // field was opened again).
    void rerun();
    // No query, no matches, nothing waiting.
    void clear();
    bool isPending() const { return m_debounce.isActive(); }

    // A note's text changed: only that note is searched again, and the current match stays
    // the same match, moved along by the edit (the next one when the edit took it away). A
    // note the search has not seen (made since) searches everything again.
    void noteEdited(const QString &id, std::optional<TextEdit> edit = std::nullopt);
    // Notes came, went or moved on the sheet: everything is searched again, the current
    // match kept (the same note, the same match in it) where it still exists. Nothing moves.
    void notesRearranged();
    // A note made while the search is open is not dimmed while the user writes in it.
    void noteCreated(const QString &id);

    const QString &query() const { return m_query; }
    // The query trimmed of white space and line breaks: what decides whether a search shows.
    QString trimmedQuery() const;
    const QList<SearchHit> &hits() const { return m_hits; }
    int currentIndex() const { return m_index; }
    std::optional<SearchHit> currentHit() const;
    const QStringList &noteIDs() const { return m_ids; }
    // Different notes holding matches.
    qsizetype notesWithHits() const;

    // Makes the match at `index` current; nothing when there is no such match.
    void focusResult(int index);
    // With no matches, nothing.
    void nextResult();
    void previousResult();

    // "" without a query, "No results", or "2 of 7".
    QString statusText() const;
    SearchPresentation presentation() const;

signals:
    // A search ran: the matches, the current match and the status may all differ.
    void searched();
    // The current match moved to the note at `position` on the sheet; the presentation changed.
    void currentMoved(int position);
    // What the sheet shows changed without the current match moving.
    void presentationChanged();

private:
    void run();
    // A search the user asked for: the first match becomes current and is shown.
    void runAndFocus();
    // The hits of the note at `position`: [first, last) in `m_hits`.
    std::pair<qsizetype, qsizetype> hitsOf(int position) const;

    NoteSource m_notes;
    OneNote m_oneNote;
    QSet<QString> m_madeDuringSearch;
    QString m_query;
    QList<SearchHit> m_hits;
    QStringList m_ids;
    int m_index = 0;
    QTimer m_debounce;
};

} // namespace varnel
