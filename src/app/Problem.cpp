#include "app/Problem.h"

#include "app/HotKeyCenter.h"
#include "model/PlatformText.h"

namespace varnel {

QString rawValue(Problem problem)
{
    switch (problem) {
    case Problem::config:
        return QStringLiteral("config");
    case Problem::hotKey:
        return QStringLiteral("hotKey");
    case Problem::launchAtLogin:
        return QStringLiteral("launchAtLogin");
    }
    return {};
}

std::optional<Problem> problemFromRawValue(const QString &raw)
{
    // Searching through rawValue keeps the two directions in step: a new kind needs its case there
    // and its entry in allProblems, or it is not found here.
    for (Problem problem : allProblems) {
        if (rawValue(problem) == raw)
            return problem;
    }
    return std::nullopt;
}

ProblemReport ProblemReport::malformedConfig(const Error &error)
{
    return {QStringLiteral("config.json could not be read"),
            error.description +
                QStringLiteral("\n\nDefault settings are in use. Your file has not been changed, "
                               "so you can fix the syntax and choose Reload Configuration.")};
}

ProblemReport ProblemReport::unreadableConfig(const Error &error)
{
    // Nothing to fix in the text here: the file itself is out of reach, and it is never
    // replaced while it is.
    return {QStringLiteral("config.json could not be read"),
            error.description +
                QStringLiteral("\n\nDefault settings are in use. Your file has not been changed. "
                               "Once it can be read again, choose Reload Configuration.")};
}

ProblemReport ProblemReport::hotKeyUnavailable(const QString &spelled)
{
    return {HotKeyCenter::unavailableTitle(spelled), HotKeyCenter::unavailableDetail()};
}

ProblemReport ProblemReport::hotKeyNotBound(const QString &spelled)
{
    return {HotKeyCenter::unavailableTitle(spelled), PlatformText::text(u"problem.hotKey.desktopAdvice")};
}

ProblemReport ProblemReport::loginItemFailed(const Error &error)
{
    // The advice is joined on without a separator, unlike the blank line the config reports
    // insert.
    return {QStringLiteral("Could not change the login item"),
            error.description + PlatformText::text(u"problem.launchAtLogin.advice")};
}

} // namespace varnel
