#pragma once

#include <QString>
#include <optional>

namespace varnel {

// The version this binary was built as: the project version, the build number and
// the git commit, fixed when the build was configured.
struct AppVersion {
    static QString shortVersion();
    static QString build();
    static std::optional<QString> commit();

    // "1.4 (37)", or "1.4 (37 · abc1234)" when the commit is known.
    static QString display();
    static QString display(const QString &shortVersion, const QString &build,
                           const std::optional<QString> &commit);
};

} // namespace varnel
