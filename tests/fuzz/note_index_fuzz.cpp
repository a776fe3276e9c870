#include "FuzzCheck.h"
#include "model/NoteIndex.h"

#include <algorithm>

using varnel::NoteIndex;
using varnel::NoteRef;

// Whatever notes.json holds, reading it ends; an index it yields writes out, and that
// file reads back to the same index and writes out byte for byte the same again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<NoteIndex> index = NoteIndex::decoded(bytes);
    if (!index)
        return 0;
    const std::optional<QByteArray> written = index->encoded();
    FUZZ_CHECK(written.has_value());
    const std::optional<NoteIndex> reread = NoteIndex::decoded(*written);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(reread->notes.size() == index->notes.size());
    // An ID holding a lone surrogate is written with a replacement character.
    const bool wellFormed = std::all_of(index->notes.begin(), index->notes.end(),
                                        [](const NoteRef &ref) { return ref.id.isValidUtf16(); });
    if (wellFormed)
        FUZZ_CHECK(*reread == *index);
    FUZZ_CHECK(reread->encoded() == written);
    for (const NoteRef &ref : reread->notes) {
        FUZZ_CHECK(ref.created.isValid());
        FUZZ_CHECK(ref.created.time().msec() == 0);
    }
    return 0;
}
