#pragma once

#include <QAnyStringView>
#include <QString>
#include <span>

namespace varnel {

// Every user-visible text that reads differently on Linux than on macOS, so that the
// differences stay visible in one table. Texts that are the same everywhere are
// written where they are used.
class PlatformText {
public:
    enum class Flavor { macOS, Linux };

    struct Row {
        const char *key;
        const char *macText;
        const char *linuxText;
    };

    // The flavour of the running build.
    static constexpr Flavor current()
    {
#if defined(Q_OS_MACOS) || defined(__APPLE__)
        return Flavor::macOS;
#else
        return Flavor::Linux;
#endif
    }

    // The text for `key` in the given flavour; empty for a key the table lacks.
    static QString text(QAnyStringView key, Flavor flavor = current());

    static std::span<const Row> rows();
};

} // namespace varnel
