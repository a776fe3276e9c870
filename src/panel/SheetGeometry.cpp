#include "panel/SheetGeometry.h"

#include "panel/NoteList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varnel {

void SheetGeometry::invalidate(bool orderChanged)
{
    m_valid = false;
    if (orderChanged)
        m_orderChanged = true;
}

void SheetGeometry::ensure(NoteList &notes, int width, const Measure &measure,
                           const CardMetrics::Estimator &estimate)
{
    if (width != m_estimatedWidth) {
        m_estimatedWidth = width;
        for (NoteRecord &record : notes)
            record.height = 0;
        m_valid = false;
    }
    if (isCurrent(notes.size()))
        return;
    m_tops.resize(size_t(notes.size()) + 1);
    // The scroll bar counts in ints: a sheet beyond their range ends there.
    qint64 top = 0;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        m_tops[size_t(i)] = int(top);
        NoteRecord &record = notes[i];
        if (const std::optional<Measured> card = measure(record.id)) {
            record.height = card->height;
            record.hasHiddenText = card->hasHiddenText;
        } else if (record.height <= 0) {
            const CardMetrics::Estimate e = estimate(record.lines, record.collapsed);
            record.height = e.height;
            record.hasHiddenText = e.hasHiddenText;
        }
        top = std::min<qint64>(top + record.height, std::numeric_limits<int>::max());
    }
    m_tops.back() = int(top);
    m_valid = true;
}

int SheetGeometry::top(qsizetype at) const
{
    return m_tops[size_t(std::clamp<qsizetype>(at, 0, qsizetype(m_tops.size()) - 1))];
}

qsizetype SheetGeometry::noteAt(double y) const
{
    const qsizetype count = qsizetype(m_tops.size()) - 1;
    if (count <= 0)
        return 0;
    // The last top at or above y.
    const auto found = std::upper_bound(m_tops.begin(), m_tops.end() - 1, int(std::floor(y)));
    return std::clamp<qsizetype>(qsizetype(found - m_tops.begin()) - 1, 0, count - 1);
}

qsizetype SheetGeometry::firstFrom(int y) const
{
    const qsizetype count = qsizetype(m_tops.size()) - 1;
    const auto found = std::lower_bound(m_tops.begin(), m_tops.end() - 1, y);
    return std::min<qsizetype>(qsizetype(found - m_tops.begin()), count - 1);
}

} // namespace varnel
