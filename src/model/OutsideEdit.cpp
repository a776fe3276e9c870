#include "model/OutsideEdit.h"

#include "model/NoteStore.h"

#include <QHash>

namespace varnel {

OutsideEdit OutsideEdit::of(const NoteStore &store, const QString &id, const std::optional<QDateTime> &seen,
                            std::optional<size_t> seenDigest)
{
    const std::optional<QDateTime> current = store.modificationDate(id);
    if (!current)
        return {seen ? deleted : none, std::nullopt};
    if (current == seen)
        return {none, current};
    if (!seenDigest)
        return {changed, current};
    const Load load = store.load(id);
    if (const std::optional<QString> text = load.text(); text && digest(*text) == *seenDigest)
        return {touched, load.modified()};
    return {changed, current};
}

size_t OutsideEdit::digest(const QString &text)
{
    // A fixed seed: digests are compared only within one run, but stay reproducible.
    return qHash(text, size_t(0x5EED));
}

} // namespace varnel
