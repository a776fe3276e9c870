#include "model/IndexMerge.h"

#include <QStringList>
#include <gtest/gtest.h>

using varnel::IndexMerge;
using varnel::NoteIndex;
using varnel::NoteRef;

namespace {

const QDateTime early = QDateTime(QDate(2025, 3, 14), QTime(9, 0), Qt::UTC);
const QDateTime late = early.addSecs(3600);

// "a b:p c:hc" is the index a, b (bookmarked), c (hidden, collapsed), all created `early`.
NoteIndex index(const char *entries)
{
    NoteIndex result;
    for (const QString &word : QString::fromLatin1(entries).split(u' ', Qt::SkipEmptyParts)) {
        const QString id = word.section(u':', 0, 0);
        const QString flags = word.section(u':', 1);
        result.notes.append(
            NoteRef(id, flags.contains(u'h'), early, flags.contains(u'p'), flags.contains(u'c')));
    }
    return result;
}

std::string spelled(const NoteIndex &index)
{
    QStringList words;
    for (const NoteRef &ref : index.notes) {
        QString flags = QString(ref.hidden ? "h" : "") + (ref.pinned ? "p" : "") + (ref.collapsed ? "c" : "");
        words.append(flags.isEmpty() ? ref.id : ref.id + u':' + flags);
    }
    return words.join(u' ').toStdString();
}

TEST(IndexMerge, EntryByEntry)
{
    struct Case {
        const char *name;
        const char *base;
        const char *ours;
        const char *theirs;
        const char *merged;
    };
    const Case cases[] = {
        {"nothing changed", "a b", "a b", "a b", "a b"},
        {"they hid a note, we bookmarked another", "a b c", "a b:p c", "a:h b c", "a:h b:p c"},
        {"we unhid what they collapsed", "a:h b", "a b", "a:hc b", "a:c b"},
        {"both made a note", "a", "mine a", "theirs a", "theirs mine a"},
        {"their new note goes after its neighbour there", "a b", "a b", "a new b", "a new b"},
        {"they reordered, we made a note", "a b c", "new a b c", "c a b", "new c a b"},
        {"we reordered, they made a note", "a b c", "c b a", "a b new c", "c b new a"},
        {"both reordered: ours wins", "a b c", "c b a", "b a c", "c b a"},
        {"a note deleted on one side stays until the files say", "a b", "a", "a b:p", "a b:p"},
        {"duplicates count once", "a", "a a:p", "a b", "a b"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(spelled(IndexMerge::merged(index(c.base), index(c.ours), index(c.theirs))), c.merged)
            << c.name;
}

// A note first seen from the folder is dated by its file, later than the date its own
// machine wrote: the earliest known date wins, whichever side has it.
TEST(IndexMerge, TheEarliestKnownCreationDateWins)
{
    struct Case {
        const char *name;
        QDateTime ours;
        QDateTime theirs;
        QDateTime merged;
    };
    const Case cases[] = {
        {"ours from the file", late, early, early},
        {"theirs from the file", early, late, early},
        {"unknown on one side", NoteRef::epoch(), late, late},
    };
    for (const Case &c : cases) {
        NoteIndex ours;
        ours.notes = {NoteRef("n", false, c.ours)};
        NoteIndex theirs;
        theirs.notes = {NoteRef("n", false, c.theirs)};
        EXPECT_EQ(IndexMerge::merged(NoteIndex{}, ours, theirs).notes.value(0).created, c.merged) << c.name;
    }
}

} // namespace
