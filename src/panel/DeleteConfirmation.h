#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace varnel {

class NoteCard;

// The question a card asks before its note goes to the Trash. One card asks at a time; a
// hidden note shown to be asked about hides again when the answer is no.
class DeleteConfirmation {
public:
    // The note was hidden, and is shown on the sheet to be asked about.
    void shownFromHidden(const QString &id) { m_rehide.insert(id); }
    // The question about a note ended (answered or not): whether it hides again.
    bool end(const QString &id) { return m_rehide.remove(id); }

    // Before the target asks: any other card asking stops.
    static void stopAllBut(const NoteCard *target, const QList<NoteCard *> &cards);
    // Every card asking stops; the notes among them that hide again.
    QStringList cancelAll(const QList<NoteCard *> &cards);
    static QStringList asking(const QList<NoteCard *> &cards);

private:
    QSet<QString> m_rehide;
};

} // namespace varnel
