#include "panel/PanelSearch.h"

#include <QSet>
#include <algorithm>

namespace varnel {

PanelSearch::PanelSearch(NoteSource notes, OneNote oneNote, QObject *parent)
    : QObject(parent), m_notes(std::move(notes)), m_oneNote(std::move(oneNote))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounce);
    connect(&m_debounce, &QTimer::timeout, this, &PanelSearch::runAndFocus);
}

void PanelSearch::queryEdited(const QString &query)
{
    m_query = query;
    m_debounce.stop();
    if (trimmedQuery().isEmpty())
        runAndFocus();
    else
        m_debounce.start();
}

void PanelSearch::searchNow(const QString &query)
{
    m_query = query;
    m_debounce.stop();
    runAndFocus();
}

void PanelSearch::rerun()
{
    m_debounce.stop();
    run();
    emit presentationChanged();
}

void PanelSearch::clear()
{
    m_debounce.stop();
    m_query.clear();
    m_hits.clear();
    m_ids.clear();
    m_madeDuringSearch.clear();
    m_index = 0;
    emit searched();
    emit presentationChanged();
}

QString PanelSearch::trimmedQuery() const
{
    return m_query.trimmed();
}

void PanelSearch::run()
{
    // The query as typed: the search trims it itself, and finds nothing in blank space.
    Notes notes = m_notes ? m_notes(m_query) : Notes{};
    m_ids = std::move(notes.ids);
    m_hits = std::move(notes.hits);
    m_index = 0;
    emit searched();
}

void PanelSearch::runAndFocus()
{
    run();
    if (m_hits.isEmpty())
        emit presentationChanged();
    else
        focusResult(0);
}

std::pair<qsizetype, qsizetype> PanelSearch::hitsOf(int position) const
{
    const auto byTab = [](const SearchHit &hit, int tab) { return hit.tab < tab; };
    const auto first = std::lower_bound(m_hits.begin(), m_hits.end(), position, byTab);
    const auto last = std::lower_bound(first, m_hits.end(), position + 1, byTab);
    return {first - m_hits.begin(), last - m_hits.begin()};
}

void PanelSearch::noteEdited(const QString &id, std::optional<TextEdit> edit)
{
    // A search still waiting will see the new text anyway.
    if (trimmedQuery().isEmpty() || isPending())
        return;
    const int position = int(m_ids.indexOf(id));
    if (position < 0 || !m_oneNote) {
        notesRearranged();
        return;
    }
    QList<SearchHit> fresh = m_oneNote(m_query, id);
    for (SearchHit &hit : fresh)
        hit.tab = position;
    const auto [first, last] = hitsOf(position);
    qsizetype index = m_index;
    if (m_index >= last) {
        index = m_index - (last - first) + fresh.size();
    } else if (m_index >= first) {
        // Where the current match is now: where it was before the edit, moved by it after it,
        // or the edit's start when the edit went through it.
        qsizetype at = m_hits[m_index].range.location;
        if (edit && at >= edit->edited.end() - edit->delta)
            at += edit->delta;
        else if (edit && m_hits[m_index].range.end() > edit->edited.location)
            at = edit->edited.location;
        const auto next =
            std::lower_bound(fresh.begin(), fresh.end(), at, [](const SearchHit &hit, qsizetype value) {
                return hit.range.location < value;
            });
        index = first + std::min<qsizetype>(next - fresh.begin(), std::max<qsizetype>(fresh.size() - 1, 0));
    }
    m_hits.remove(first, last - first);
    m_hits.insert(first, fresh.size(), SearchHit{});
    std::move(fresh.begin(), fresh.end(), m_hits.begin() + first);
    m_index = m_hits.isEmpty() ? 0 : int(std::clamp<qsizetype>(index, 0, m_hits.size() - 1));
    emit searched();
    emit presentationChanged();
}

void PanelSearch::notesRearranged()
{
    if (trimmedQuery().isEmpty() || isPending())
        return;
    const std::optional<SearchHit> current = currentHit();
    const QString currentNote = current ? m_ids.value(current->tab) : QString();
    const qsizetype ordinal = current ? m_index - hitsOf(current->tab).first : 0;
    run();
    if (const int position = int(m_ids.indexOf(currentNote)); current && position >= 0) {
        const auto [first, last] = hitsOf(position);
        if (first < last)
            m_index = int(first + std::min(ordinal, last - first - 1));
    }
    emit searched();
    emit presentationChanged();
}

void PanelSearch::noteCreated(const QString &id)
{
    if (trimmedQuery().isEmpty())
        return;
    m_madeDuringSearch.insert(id);
    emit presentationChanged();
}

std::optional<SearchHit> PanelSearch::currentHit() const
{
    if (m_index < 0 || m_index >= m_hits.size())
        return std::nullopt;
    return m_hits[m_index];
}

qsizetype PanelSearch::notesWithHits() const
{
    QSet<int> notes;
    for (const SearchHit &hit : m_hits)
        notes.insert(hit.tab);
    return notes.size();
}

void PanelSearch::focusResult(int index)
{
    if (index < 0 || index >= m_hits.size())
        return;
    m_index = index;
    const int position = m_hits[index].tab;
    if (position >= 0 && position < m_ids.size())
        emit currentMoved(position);
    else
        emit searched();
}

void PanelSearch::nextResult()
{
    if (!m_hits.isEmpty())
        focusResult(int((m_index + 1) % m_hits.size()));
}

void PanelSearch::previousResult()
{
    if (!m_hits.isEmpty())
        focusResult(int((m_index - 1 + m_hits.size()) % m_hits.size()));
}

QString PanelSearch::statusText() const
{
    if (trimmedQuery().isEmpty())
        return {};
    if (m_hits.isEmpty())
        return QStringLiteral("No results");
    return QStringLiteral("%1 of %2").arg(m_index + 1).arg(m_hits.size());
}

SearchPresentation PanelSearch::presentation() const
{
    SearchPresentation shown;
    if (trimmedQuery().isEmpty())
        return shown;
    shown.dimsNotesWithoutMatches = true;
    shown.neverDimmed = m_madeDuringSearch;
    for (const SearchHit &hit : m_hits) {
        if (hit.tab < 0 || hit.tab >= m_ids.size())
            continue;
        const QString &id = m_ids[hit.tab];
        shown.notesWithMatches.insert(id);
        shown.matches[id].append(hit.range);
    }
    if (const std::optional<SearchHit> current = currentHit(); current && current->tab < m_ids.size()) {
        shown.currentNote = m_ids[current->tab];
        shown.currentMatch = current->range;
    }
    return shown;
}

} // namespace varnel
