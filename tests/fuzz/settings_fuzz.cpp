#include "FuzzCheck.h"
#include "model/Settings.h"

using varnel::Settings;

namespace {

bool isWellFormed(const Settings &s)
{
    return s.hotKey.isValidUtf16() && s.fontName.isValidUtf16() && s.timestampFormat.isValidUtf16() &&
           s.notesDirectory.value_or(QString()).isValidUtf16() && s.hotEdgeSpan.isValidUtf16() &&
           s.listStyle.isValidUtf16() && s.openOnScreen.isValidUtf16();
}

} // namespace

// Whatever config.json holds, reading it ends in an error that says something or in a
// record that validation leaves alone and that writes and reads back to itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto decoded = Settings::decoded(bytes);
    if (!decoded.ok()) {
        FUZZ_CHECK(!decoded.error().description.isEmpty());
        return 0;
    }
    const Settings settings = decoded.value().validated();
    FUZZ_CHECK(settings.validated() == settings);
    const std::optional<QByteArray> written = settings.encoded();
    FUZZ_CHECK(written.has_value());
    const auto reread = Settings::decoded(*written);
    FUZZ_CHECK(reread.ok());
    // A lone surrogate (from a \ud800 escape) is written as a replacement character;
    // after that one write the text is stable.
    if (isWellFormed(settings))
        FUZZ_CHECK(reread.value() == settings);
    else
        FUZZ_CHECK(reread.value().encoded() == written);
    // The hot key text is parsed wherever it is used; it must never take the reader down.
    (void)settings.hotKeyChord();
    return 0;
}
