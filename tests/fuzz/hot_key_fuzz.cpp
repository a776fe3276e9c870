#include "FuzzCheck.h"
#include "model/HotKeySpec.h"

using varnel::HotKeySpec;

// Any hot key text either is refused or names a key whose canonical text reads back to
// the same key and modifiers; every way of showing it has something to show.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<HotKeySpec> spec = HotKeySpec::parse(text);
    if (!spec)
        return 0;
    FUZZ_CHECK(HotKeySpec::keyNames().values().contains(spec->keyCode));
    const uint32_t known =
        HotKeySpec::controlMask | HotKeySpec::optionMask | HotKeySpec::shiftMask | HotKeySpec::commandMask;
    FUZZ_CHECK((spec->modifiers & ~known) == 0);
    const std::optional<QString> canonical =
        HotKeySpec::string(int(spec->keyCode), spec->modifiers & HotKeySpec::controlMask,
                           spec->modifiers & HotKeySpec::optionMask, spec->modifiers & HotKeySpec::shiftMask,
                           spec->modifiers & HotKeySpec::commandMask);
    FUZZ_CHECK(canonical.has_value());
    FUZZ_CHECK(HotKeySpec::parse(*canonical) == spec);
    FUZZ_CHECK(HotKeySpec::parse(canonical->toUpper()) == spec);
    FUZZ_CHECK(!spec->keyLabel().isEmpty());
    for (const auto flavor : {varnel::PlatformText::Flavor::Linux, varnel::PlatformText::Flavor::macOS}) {
        FUZZ_CHECK(!spec->display(flavor).isEmpty());
        FUZZ_CHECK(!spec->spelled(flavor).isEmpty());
    }
    return 0;
}
