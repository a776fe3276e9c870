#pragma once

#include "model/NoteRef.h"
#include "model/Search.h"
#include "model/SearchHit.h"
#include "panel/NoteTextLoader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace varnel {

// One note on the sheet, whether or not it has a card. While its card exists the card's
// editor holds the live text; `text` is what the file held, or what the card held when it
// went.
struct NoteRecord {
    QString id;
    bool bookmarked = false;
    bool collapsed = false;
    QDateTime created;
    QByteArray text;
    // The text is ASCII alone: a search can look at its bytes before decoding it.
    bool ascii = false;
    // Its lines' lengths, for estimating the card's height.
    QList<quint16> lines;
    bool loaded = false;
    bool editable = true;
    // The card's height when it last had one, else the estimate; 0 = not known yet.
    int height = 0;
    bool hasHiddenText = false;

    // Takes a new text, with what is worked out of it once (its lines, whether it is ASCII).
    void setBytes(QByteArray utf8);
    // Takes the text the reading thread read, with what it worked out of it.
    void takeRead(const LoadedNote &note);
    // The first lines up to and including the first with words: where the title is.
    QByteArrayView head() const;
};

// The live text of a note while its card exists; nothing while it has none.
using LiveText = std::function<std::optional<QString>(const QString &id)>;

// The notes on the sheet, top to bottom, and the position of each ID. No widgets: the
// sheet's view asks it what is where.
class NoteList {
public:
    qsizetype size() const { return m_records.size(); }
    bool isEmpty() const { return m_records.isEmpty(); }
    NoteRecord &operator[](qsizetype at) { return m_records[at]; }
    const NoteRecord &operator[](qsizetype at) const { return m_records[at]; }
    const NoteRecord &first() const { return m_records.first(); }
    QList<NoteRecord>::iterator begin() { return m_records.begin(); }
    QList<NoteRecord>::iterator end() { return m_records.end(); }
    QList<NoteRecord>::const_iterator begin() const { return m_records.cbegin(); }
    QList<NoteRecord>::const_iterator end() const { return m_records.cend(); }

    // The notes the index shows, bookmarked first, each in the index's order. What is known
    // of a note already (its text) carries over; its height is worked out again.
    void arrange(const QList<NoteRef> &visible);
    std::optional<qsizetype> positionOf(const QString &id) const;
    // The position of a note on the sheet, or `fallback`.
    qsizetype positionOr(const QString &id, qsizetype fallback) const
    {
        return m_positions.value(id, fallback);
    }
    bool contains(const QString &id) const { return m_positions.contains(id); }
    void swap(qsizetype i, qsizetype j);
    void remove(const QString &id);
    QStringList ids() const;
    // Two neighbours move past each other only within their section: bookmarked notes among
    // themselves, the others among themselves.
    bool sameSection(qsizetype i, qsizetype j) const;

    // A note's text: the live one while it has a card, else the record's.
    static QString text(const NoteRecord &record, const LiveText &live);
    QStringList texts(const LiveText &live) const;
    // The attachments the texts name.
    QSet<QString> images(const LiveText &live) const;
    // Each card's title, "New note" for an empty one.
    QStringList titles(const LiveText &live) const;
    // How many matches of a prepared query a note holds: in its live text while it has a
    // card, else in the record's bytes, undecoded.
    qsizetype countMatches(const Search::Pattern &pattern, qsizetype at, const LiveText &live) const;
    // The matches in a note's text; none for a note not in the list.
    QList<TextRange> matchesIn(const Search::Pattern &pattern, const QString &id, const LiveText &live) const;

private:
    void reindex();

    QList<NoteRecord> m_records;
    QHash<QString, qsizetype> m_positions;
};

} // namespace varnel
