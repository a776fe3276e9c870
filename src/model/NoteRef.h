#pragma once

#include <QDateTime>
#include <QString>

namespace varnel {

// One entry of the note index: the facts about a note that do not live in its file.
struct NoteRef {
    QString id;
    bool hidden = false;
    QDateTime created; // UTC, whole seconds
    bool pinned = false;
    bool collapsed = false;

    // `created` is rounded down to a whole second, so entries made in the program
    // never carry fractions; an invalid date stands for 1970-01-01T00:00:00Z.
    explicit NoteRef(QString id = {}, bool hidden = false, const QDateTime &created = epoch(),
                     bool pinned = false, bool collapsed = false);

    QString fileName() const;

    // IDs are equal when canonically equivalent (é precomposed or decomposed).
    static bool sameID(const QString &a, const QString &b);
    static QDateTime epoch();
    static QDateTime floorToSecond(const QDateTime &date);

    bool operator==(const NoteRef &other) const;
};

} // namespace varnel
