#pragma once

#include "model/SearchHit.h"
#include "model/TextRange.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>

namespace varnel {

// Search over the notes' texts that ignores case and diacritics: "cafe" finds "café"
// (precomposed or decomposed) and "CAFE". Ranges are reported in the original texts.
class Search {
public:
    // Every non-overlapping occurrence of the trimmed query, ordered by text and then
    // by position. A query that is empty after trimming finds nothing.
    static QList<SearchHit> run(const QString &query, const QStringList &texts);
    // A query made ready once for many texts: the matches `run` would find, counted or as
    // ranges, in texts held as UTF-16 or as UTF-8 (counted where they stand, not decoded).
    // Copies share the prepared form; it is never changed, so any thread may use it.
    class Pattern {
    public:
        Pattern() = default;
        explicit Pattern(const QString &query);
        // The query trims to nothing (or to marks alone): it finds nothing anywhere.
        bool isEmpty() const { return !m_compiled; }
        qsizetype count(QStringView text) const;
        qsizetype countUtf8(QByteArrayView utf8) const;
        QList<TextRange> ranges(QStringView text) const;

    private:
        struct Compiled;
        std::shared_ptr<const Compiled> m_compiled;
    };
};

} // namespace varnel
