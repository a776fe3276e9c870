#pragma once

#include "model/Search.h"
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

// The search across all notes that the search field drives: the query, how many matches
// each note holds, the current match and the pause after typing. It keeps counts, not the
// matches themselves: the ranges of a note are found again when it is shown or stepped
// into, so a query with millions of matches costs no more memory than one with a few. A
// search over many notes runs a slice at a time between the event loop's other work, and a
// newer query drops an older one still running.
// It decides nothing about views: the owner shows `presentation()` on the sheet and
// `statusText()` in the field, and moves the focus when the current match moves.
class PanelSearch : public QObject {
    Q_OBJECT

public:
    // What the search asks of the notes' owner, who holds the texts.
    struct Notes {
        // The notes' IDs in sheet order; positions below are positions in this list.
        std::function<QStringList()> ids;
        // How many matches the note at a position holds now.
        std::function<qsizetype(const Search::Pattern &, qsizetype position)> count;
        // The matches in one note's text as it is now.
        std::function<QList<TextRange>(const Search::Pattern &, const QString &id)> ranges;
        // Every note's text is there to be searched; a search waits until it is.
        std::function<bool()> ready;
    };

    static constexpr std::chrono::milliseconds debounce{150};
    // How long one slice of a search may keep the event loop waiting, unless set otherwise.
    static constexpr std::chrono::milliseconds defaultSlice{8};

    explicit PanelSearch(Notes notes, QObject *parent = nullptr);

    // Typing: a query that trims to nothing searches at once (the sheet comes back without
    // delay); any other waits for a pause in the typing.
    void queryEdited(const QString &query);
    // Searches for the query now, dropping a search still waiting or running.
    void searchNow(const QString &query);
    // Searches again for the query in effect, the first match current but not moved to (the
    // field was opened again).
    void rerun();
    // No query, no matches, nothing waiting.
    void clear();
    // A search waits for the pause in typing, or is still running.
    bool isPending() const { return m_debounce.isActive() || m_pass.has_value(); }
    void setSlice(std::chrono::milliseconds slice) { m_slice = slice; }

    // A note's text changed: only that note is searched again, and the current match stays
    // the same match, moved along by the edit (the next one when the edit took it away). A
    // note the search has not seen (made since) searches everything again.
    void noteEdited(const QString &id, std::optional<TextEdit> edit = std::nullopt);
    // Notes came, went or moved on the sheet: everything is searched again, the current
    // match kept (the same note, the same match in it) where it still exists. Nothing moves.
    void notesRearranged();
    // A note made while the search is open is not dimmed while the user writes in it.
    void noteCreated(const QString &id);
    // The notes' texts are all there now: a search waiting for them runs.
    void notesReady();

    const QString &query() const { return m_query; }
    // The query trimmed of white space and line breaks: what decides whether a search shows.
    QString trimmedQuery() const;
    qsizetype hitCount() const { return m_total; }
    int currentIndex() const { return m_index; }
    // The current match: `tab` is its note's position, `range` where it is in the text.
    std::optional<SearchHit> currentHit() const { return m_current; }
    const QStringList &noteIDs() const { return m_ids; }
    // Different notes holding matches.
    qsizetype notesWithHits() const { return m_counts.size(); }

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
    struct NoteCount {
        int position = 0;
        qsizetype count = 0;
        // Matches in the notes above it.
        qsizetype before = 0;
    };
    // What becomes of the current match once a search has run.
    enum class Then { focusFirst, firstUnmoved, keepCurrent };
    struct Pass {
        Search::Pattern pattern;
        QStringList ids;
        QList<NoteCount> counts;
        qsizetype next = 0;
        Then then = Then::firstUnmoved;
        // The note and the match in it that were current, for `keepCurrent`.
        QString keptNote;
        qsizetype keptOrdinal = 0;
    };

    void start(Then then);
    void runSlice();
    void finish();
    // The entry of the note at `position` in `m_counts`, or where it would go.
    qsizetype entryAt(int position) const;
    void recount();
    // Finds the current match's range again (the texts are not kept).
    void locateCurrent();

    Notes m_notes;
    QString m_query;
    Search::Pattern m_pattern;
    QStringList m_ids;
    QList<NoteCount> m_counts;
    qsizetype m_total = 0;
    int m_index = 0;
    std::optional<SearchHit> m_current;
    QSet<QString> m_madeDuringSearch;
    std::optional<Pass> m_pass;
    QTimer m_debounce;
    QTimer m_sliceTimer;
    std::chrono::milliseconds m_slice = defaultSlice;
};

} // namespace varnel
