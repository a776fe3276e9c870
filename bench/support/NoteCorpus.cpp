/*
 * Builds Markdown notes from a fixed word list with a seeded random generator, and writes such
 * notes to a folder. One Writer serves a whole call of notes(), so each note goes on in the random
 * sequence where the one before it stopped. A draw added, removed or moved therefore changes the
 * text that comes after it, in that note and the later ones.
 */
#include "support/NoteCorpus.h"

#include <QDir>
#include <QFile>
#include <array>
#include <random>

namespace varnel::bench {

namespace {

// clang-format off
const std::array vocabulary{
    "the", "and", "to", "of", "a", "in", "for", "is", "on", "that", "with", "meeting",
    "project", "notes", "call", "review", "draft", "email", "budget", "tomorrow", "deadline",
    "design", "release", "client", "follow", "up", "ideas", "list", "buy", "milk", "bread",
    "coffee", "remember", "check", "server", "deploy", "bug", "fix", "test", "panel", "window",
    "search", "keyboard", "shortcut", "weekend", "travel", "train", "ticket", "book", "chapter",
    "quote", "question", "answer", "reading", "later", "maybe", "friday", "monday", "invoice",
    "garden", "recipe", "onions", "garlic"};

// One word in fifty comes from here.
const std::array accented{
    "caf\u00e9", "Caf\u00e9", "CAF\u00c9", "na\u00efve", "r\u00e9sum\u00e9", "\u00fcber",
    "fa\u00e7ade", "jalape\u00f1o", "Z\u00fcrich", "S\u00e3o", "cr\u00e8me", "br\u00fbl\u00e9e",
    "se\u00f1or", "stra\u00dfe", "\u0142\u00f3d\u017a", "\u00e5ngstr\u00f6m", "d\u00e9j\u00e0"};
// clang-format on

class Writer {
public:
    explicit Writer(unsigned seed) : m_random(seed) {}

    QString note(int index, int bytes, bool withRareWord)
    {
        QString text;
        qsizetype written = 0; // UTF-8 bytes so far
        auto add = [&](const QString &part) {
            text += part;
            written += part.toUtf8().size();
        };
        add(QStringLiteral("# Note %1 %2\n\n").arg(index).arg(word()));
        // With 4096 bytes the rare sentence falls due somewhere in 0 to 2047 and goes in at the
        // first line start at or past that point. The other notes skip this draw.
        const int rareAt = withRareWord ? pick(bytes / 2) : -1;
        bool rarePlaced = false;
        // Lines go in whole, so the last one may pass this mark: with 4096 bytes the loop ends at
        // 3976 or later. A line that also passes 4095 leaves the note slightly over size.
        while (written < bytes - 120) {
            if (!rarePlaced && withRareWord && written >= rareAt) {
                add(QStringLiteral("Saw a %1 on the %2 %3.\n").arg(rareWord(), word(), word()));
                rarePlaced = true;
                continue;
            }
            switch (pick(10)) {
            case 0:
                add(QStringLiteral("## %1 %2\n").arg(word(), word()));
                break;
            case 1:
            case 2:
                add(QStringLiteral("- [%1] %2\n").arg(pick(2) ? "x" : " ", sentence(3 + pick(6))));
                break;
            case 3:
                if (pick(8) == 0)
                    add(QStringLiteral("![](attachments/2025-03-14-0926%1-0A1B2C.png)\n")
                            .arg(pick(60), 2, 10, QLatin1Char('0')));
                else
                    add(QStringLiteral("`%1` %2\n").arg(word(), sentence(4)));
                break;
            default:
                add(sentence(8 + pick(16)) + ".\n");
                break;
            }
        }
        // A dot is one byte, so a note that fell short is filled to 4095 and the newline makes it
        // exactly 4096.
        while (written < bytes - 1)
            add(QStringLiteral("."));
        add(QStringLiteral("\n"));
        return text;
    }

private:
    // The distribution includes both ends, so pick(10) gives 0 to 9. The bound must be at least 1.
    int pick(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }

    QString word()
    {
        if (pick(50) == 0)
            return QString::fromUtf8(accented[size_t(pick(int(accented.size())))]);
        return QString::fromUtf8(vocabulary[size_t(pick(int(vocabulary.size())))]);
    }

    static const QString &rareWord() { return NoteCorpus::rareWord; }

    QString sentence(int words)
    {
        QString text = word();
        text[0] = text[0].toUpper();
        for (int i = 1; i < words; ++i)
            text += QLatin1Char(' ') + word();
        return text;
    }

    std::mt19937 m_random;
};

} // namespace

QStringList NoteCorpus::notes(int count, int bytes)
{
    // A new Writer with the same seed on each call: equal arguments give equal notes.
    Writer writer(20250314);
    QStringList result;
    result.reserve(count);
    // Notes 7, 17, 27 and so on get the rare word, so a count of 7 or less has none.
    for (int i = 0; i < count; ++i)
        result.append(writer.note(i, bytes, i % 10 == 7));
    return result;
}

// Stops at the first failure and leaves the files already written.
bool NoteCorpus::write(const QStringList &notes, const QString &directory)
{
    if (!QDir().mkpath(directory))
        return false;
    for (int i = 0; i < notes.size(); ++i) {
        QFile file(QDir(directory).filePath(QStringLiteral("note-%1.md").arg(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write(notes[i].toUtf8()) < 0)
            return false;
    }
    return true;
}

} // namespace varnel::bench
