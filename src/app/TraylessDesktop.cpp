/*
 * Detects a desktop without a system tray and tells the user how to reach the panel there, by
 * notification or, failing that, on stderr.
 */
#include "app/TraylessDesktop.h"

#include "platform/DesktopNotifications.h"

#include <QSystemTrayIcon>
#include <cstdio>

namespace varnel {

bool TraylessDesktop::detected()
{
    // Asked afresh on each call, so the answer can change when a tray appears or goes away.
    return !QSystemTrayIcon::isSystemTrayAvailable();
}

QString TraylessDesktop::summary()
{
    return QStringLiteral("Varnel is running without a tray icon");
}

QString TraylessDesktop::body()
{
    return QStringLiteral("This desktop shows no tray icons. Start Varnel again from the launcher, or run "
                          "\u201cvarnel toggle\u201d, to show or hide the panel; bind a desktop shortcut "
                          "to \u201cvarnel toggle\u201d to do it with a key.");
}

void TraylessDesktop::announce()
{
    // The callback captures nothing, so it stays valid even if it runs after announce() has
    // returned.
    DesktopNotifications::notify(summary(), body(), [](bool shown) {
        if (!shown)
            std::fprintf(stderr, "varnel: %s. %s\n", qPrintable(summary()), qPrintable(body()));
    });
}

} // namespace varnel
