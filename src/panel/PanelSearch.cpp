#include "panel/PanelSearch.h"

#include <QSet>

namespace varnel {

PanelSearch::PanelSearch(NoteSource notes, QObject *parent) : QObject(parent), m_notes(std::move(notes))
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
