/*
 * Turns the version constants fixed at build time into display text. Each accessor trims its
 * constant and deals with a blank one, and display() joins the three results into one string.
 */
#include "app/AppVersion.h"

#include "Version.h"

namespace varnel {

namespace {

// The trim comes before the test, so a value of only spaces or a line break also gives the
// fallback.
QString orFallback(const char *value, const char *fallback)
{
    const QString text = QString::fromUtf8(value).trimmed();
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

} // namespace

QString AppVersion::shortVersion()
{
    return orFallback(version::kVersion, "dev");
}

QString AppVersion::build()
{
    return orFallback(version::kBuildNumber, "0");
}

std::optional<QString> AppVersion::commit()
{
    // A build configured outside a git checkout records "unknown": that is no commit.
    const QString text = QString::fromUtf8(version::kGitCommit).trimmed();
    // A blank constant counts as no commit too, so display() drops the separator as well as the
    // hash.
    if (text.isEmpty() || text == QLatin1String("unknown"))
        return std::nullopt;
    return text;
}

QString AppVersion::display()
{
    return display(shortVersion(), build(), commit());
}

QString AppVersion::display(const QString &shortVersion, const QString &build,
                            const std::optional<QString> &commit)
{
    QString text = shortVersion + QStringLiteral(" (") + build;
    if (commit)
        text += QStringLiteral(" \u00B7 ") + *commit;
    return text + QLatin1Char(')');
}

} // namespace varnel
