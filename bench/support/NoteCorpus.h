#pragma once

#include <QString>
#include <QStringList>

namespace varnel::bench {

// A deterministic set of realistic notes for benchmarks: Markdown prose with headings,
// task lists and the odd image line, about `bytes` of UTF-8 each. `rareWord` occurs in
// every tenth note and nowhere else; some vocabulary carries diacritics, `accentedWord`
// among it.
class NoteCorpus {
public:
    static inline const QString rareWord = QStringLiteral("quokka");
    static inline const QString accentedWord = QStringLiteral("caf\u00e9");

    static QStringList notes(int count = 1000, int bytes = 4096);
    // Writes note-N.md files into `directory`; false when a file cannot be written.
    static bool write(const QStringList &notes, const QString &directory);
};

} // namespace varnel::bench
