#include "FuzzCheck.h"
#include "model/HotKeyChord.h"

using varnel::HotKeyChord;

// Any hot key text either is refused or names a key whose canonical text reads back to
// the same key and modifiers; every way of showing it has something to show.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<HotKeyChord> chord = HotKeyChord::parse(text);
    if (!chord)
        return 0;
    FUZZ_CHECK(HotKeyChord::keyNames().values().contains(chord->keyCode));
    const uint32_t known = HotKeyChord::controlMask | HotKeyChord::optionMask | HotKeyChord::shiftMask |
                           HotKeyChord::commandMask;
    FUZZ_CHECK((chord->modifiers & ~known) == 0);
    const std::optional<QString> canonical = HotKeyChord::string(
        int(chord->keyCode), chord->modifiers & HotKeyChord::controlMask,
        chord->modifiers & HotKeyChord::optionMask, chord->modifiers & HotKeyChord::shiftMask,
        chord->modifiers & HotKeyChord::commandMask);
    FUZZ_CHECK(canonical.has_value());
    FUZZ_CHECK(HotKeyChord::parse(*canonical) == chord);
    FUZZ_CHECK(HotKeyChord::parse(canonical->toUpper()) == chord);
    FUZZ_CHECK(!chord->keyLabel().isEmpty());
    for (const auto flavor : {varnel::PlatformText::Flavor::Linux, varnel::PlatformText::Flavor::macOS}) {
        FUZZ_CHECK(!chord->display(flavor).isEmpty());
        FUZZ_CHECK(!chord->spelled(flavor).isEmpty());
    }
    return 0;
}
