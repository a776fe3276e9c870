#include "panel/PanelSearch.h"

#include <QElapsedTimer>
#include <algorithm>

namespace varnel {

PanelSearch::PanelSearch(Notes notes, QObject *parent) : QObject(parent), m_notes(std::move(notes))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounce);
    connect(&m_debounce, &QTimer::timeout, this, [this] { start(Then::focusFirst); });
    m_sliceTimer.setSingleShot(true);
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, &PanelSearch::runSlice);
}

void PanelSearch::queryEdited(const QString &query)
{
    m_query = query;
    m_debounce.stop();
    // A search still running is for an older query.
    m_pass.reset();
    m_sliceTimer.stop();
    if (trimmedQuery().isEmpty())
        start(Then::focusFirst);
    else
        m_debounce.start();
}

void PanelSearch::searchNow(const QString &query)
{
    m_query = query;
    m_debounce.stop();
    start(Then::focusFirst);
}

void PanelSearch::rerun()
{
    m_debounce.stop();
    start(Then::firstUnmoved);
}

void PanelSearch::clear()
{
    m_debounce.stop();
    m_sliceTimer.stop();
    m_pass.reset();
    m_query.clear();
    m_pattern = {};
    m_ids.clear();
    m_counts.clear();
    m_counts.squeeze();
    m_total = 0;
    m_current.reset();
    m_madeDuringSearch.clear();
    m_index = 0;
    emit searched();
    emit presentationChanged();
}

QString PanelSearch::trimmedQuery() const
{
    return m_query.trimmed();
}

void PanelSearch::start(Then then)
{
    m_sliceTimer.stop();
    Pass pass;
    // The query as typed: the pattern trims it itself, and finds nothing in blank space.
    pass.pattern = Search::Pattern(m_query);
    pass.ids = m_notes.ids ? m_notes.ids() : QStringList();
    pass.then = then;
    if (m_current && then == Then::keepCurrent) {
        pass.keptNote = m_ids.value(m_current->tab);
        pass.keptOrdinal = m_index - m_counts.value(entryAt(m_current->tab)).before;
    }
    m_pass = std::move(pass);
    runSlice();
}

void PanelSearch::notesReady()
{
    if (m_pass)
        start(m_pass->then);
}

void PanelSearch::runSlice()
{
    if (!m_pass || (m_notes.ready && !m_notes.ready()))
        return;
    Pass &pass = *m_pass;
    QElapsedTimer clock;
    clock.start();
    const qsizetype count = pass.pattern.isEmpty() ? 0 : pass.ids.size();
    while (pass.next < count) {
        if (const qsizetype found = m_notes.count(pass.pattern, pass.next))
            pass.counts.append(NoteCount{int(pass.next), found, 0});
        ++pass.next;
        // The clock is read every few notes; a slice that ran out gives the event loop a turn.
        if (pass.next % 16 == 0 && pass.next < count && clock.elapsed() >= m_slice.count()) {
            m_sliceTimer.start();
            return;
        }
    }
    finish();
}

void PanelSearch::finish()
{
    Pass pass = *std::move(m_pass);
    m_pass.reset();
    m_pattern = pass.pattern;
    m_ids = std::move(pass.ids);
    m_counts = std::move(pass.counts);
    recount();
    m_index = 0;
    if (pass.then == Then::keepCurrent) {
        if (const qsizetype at = m_ids.indexOf(pass.keptNote); at >= 0) {
            const qsizetype entry = entryAt(int(at));
            if (entry < m_counts.size() && m_counts[entry].position == at)
                m_index = int(m_counts[entry].before + std::min(pass.keptOrdinal, m_counts[entry].count - 1));
        }
    }
    locateCurrent();
    emit searched();
    if (pass.then == Then::focusFirst && m_total > 0)
        focusResult(0);
    else
        emit presentationChanged();
}

qsizetype PanelSearch::entryAt(int position) const
{
    return std::lower_bound(m_counts.begin(), m_counts.end(), position,
                            [](const NoteCount &entry, int at) { return entry.position < at; }) -
           m_counts.begin();
}

void PanelSearch::recount()
{
    m_total = 0;
    for (NoteCount &entry : m_counts) {
        entry.before = m_total;
        m_total += entry.count;
    }
}

void PanelSearch::locateCurrent()
{
    m_current.reset();
    if (m_index < 0 || m_index >= m_total)
        return;
    const auto holder =
        std::upper_bound(m_counts.begin(), m_counts.end(), m_index,
                         [](qsizetype index, const NoteCount &entry) { return index < entry.before; }) -
        1;
    const QList<TextRange> ranges = m_notes.ranges(m_pattern, m_ids.value(holder->position));
    if (ranges.isEmpty())
        return;
    const qsizetype ordinal = std::min(m_index - holder->before, ranges.size() - 1);
    m_current = SearchHit{holder->position, ranges[ordinal], 0, QString()};
}

void PanelSearch::noteEdited(const QString &id, std::optional<TextEdit> edit)
{
    if (trimmedQuery().isEmpty() || m_debounce.isActive())
        return;
    // A search still running reads the texts as they are by the time it gets to them, but
    // may have passed this one already.
    if (m_pass) {
        start(m_pass->then);
        return;
    }
    const int position = int(m_ids.indexOf(id));
    if (position < 0) {
        notesRearranged();
        return;
    }
    const QList<TextRange> fresh = m_notes.ranges(m_pattern, id);
    qsizetype entry = entryAt(position);
    const bool had = entry < m_counts.size() && m_counts[entry].position == position;
    const qsizetype first =
        had ? m_counts[entry].before : (entry < m_counts.size() ? m_counts[entry].before : m_total);
    const qsizetype old = had ? m_counts[entry].count : 0;
    qsizetype index = m_index;
    if (m_current && m_current->tab > position) {
        index = m_index - old + fresh.size();
    } else if (m_current && m_current->tab == position) {
        // Where the current match is now: where it was before the edit, moved by it after it,
        // or the edit's start when the edit went through it.
        qsizetype at = m_current->range.location;
        if (edit && at >= edit->edited.end() - edit->delta)
            at += edit->delta;
        else if (edit && m_current->range.end() > edit->edited.location)
            at = edit->edited.location;
        const auto next =
            std::lower_bound(fresh.begin(), fresh.end(), at,
                             [](TextRange range, qsizetype value) { return range.location < value; });
        index = first + (next - fresh.begin());
    }
    if (had && fresh.isEmpty())
        m_counts.remove(entry);
    else if (had)
        m_counts[entry].count = fresh.size();
    else if (!fresh.isEmpty())
        m_counts.insert(entry, NoteCount{position, fresh.size(), 0});
    recount();
    m_index = m_total == 0 ? 0 : int(std::clamp<qsizetype>(index, 0, m_total - 1));
    locateCurrent();
    emit searched();
    emit presentationChanged();
}

void PanelSearch::notesRearranged()
{
    if (trimmedQuery().isEmpty() || m_debounce.isActive())
        return;
    if (m_pass)
        start(m_pass->then);
    else
        start(Then::keepCurrent);
}

void PanelSearch::noteCreated(const QString &id)
{
    if (trimmedQuery().isEmpty())
        return;
    m_madeDuringSearch.insert(id);
    emit presentationChanged();
}

void PanelSearch::focusResult(int index)
{
    if (index < 0 || index >= m_total)
        return;
    m_index = index;
    locateCurrent();
    if (m_current && m_current->tab >= 0 && m_current->tab < m_ids.size())
        emit currentMoved(m_current->tab);
    else
        emit searched();
}

void PanelSearch::nextResult()
{
    if (m_total > 0)
        focusResult(int((m_index + 1) % m_total));
}

void PanelSearch::previousResult()
{
    if (m_total > 0)
        focusResult(int((m_index - 1 + m_total) % m_total));
}

QString PanelSearch::statusText() const
{
    if (trimmedQuery().isEmpty())
        return {};
    if (m_total == 0)
        return QStringLiteral("No results");
    return QStringLiteral("%1 of %2").arg(m_index + 1).arg(m_total);
}

SearchPresentation PanelSearch::presentation() const
{
    SearchPresentation shown;
    if (trimmedQuery().isEmpty())
        return shown;
    shown.dimsNotesWithoutMatches = true;
    shown.pattern = m_pattern;
    shown.neverDimmed = m_madeDuringSearch;
    shown.notesWithMatches.reserve(m_counts.size());
    for (const NoteCount &entry : m_counts)
        shown.notesWithMatches.insert(m_ids.value(entry.position));
    if (m_current && m_current->tab < m_ids.size()) {
        shown.currentNote = m_ids[m_current->tab];
        shown.currentMatch = m_current->range;
    }
    return shown;
}

} // namespace varnel
