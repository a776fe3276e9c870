#pragma once

#include "model/SearchHit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace varnel {

// Search over the notes' texts that ignores case and diacritics: "cafe" finds "café"
// (precomposed or decomposed) and "CAFE". Ranges are reported in the original texts.
class Search {
public:
    // Every non-overlapping occurrence of the trimmed query, ordered by text and then
    // by position. A query that is empty after trimming finds nothing.
    static QList<SearchHit> run(const QString &query, const QStringList &texts);
    // The same over `count` texts handed over one at a time: `textAt` fills the buffer it is
    // given with text number i, so texts kept in another form need no copy of them all.
    using TextAt = std::function<void(qsizetype i, QString &buffer)>;
    static QList<SearchHit> run(const QString &query, qsizetype count, const TextAt &textAt);
    // What a text of ASCII characters alone must contain, ASCII case ignored, for the query
    // to find anything in it: the folded query when that is ASCII; nothing when no such
    // text can hold a match (the query folds to other characters). Lets a caller holding
    // texts as bytes pass over most of them without decoding.
    static std::optional<QByteArray> asciiNeedle(const QString &query);
};

} // namespace varnel
