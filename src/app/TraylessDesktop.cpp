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

QString TraylessDesktop::body(const std::optional<QString> &hotKey)
{
    const QString palette = QStringLiteral(
        " Settings, Run Setup Again and Quit are in the panel\u2019s command palette (Ctrl+K); "
        "\u201cvarnel quit\u201d quits too.");
    if (hotKey) {
        return QStringLiteral("This desktop shows no tray icons. ") + *hotKey +
               QStringLiteral(
                   " shows or hides the panel, and so do starting Varnel again from the launcher and "
                   "\u201cvarnel toggle\u201d.") +
               palette;
    }
    return QStringLiteral(
               "This desktop shows no tray icons, and the hotkey could not be registered. Start "
               "Varnel again from the launcher, or run \u201cvarnel toggle\u201d, to show or hide the "
               "panel; bind a desktop shortcut to \u201cvarnel toggle\u201d to do it with a key.") +
           palette;
}

void TraylessDesktop::announce(const std::optional<QString> &hotKey)
{
    const QString text = body(hotKey);
    DesktopNotifications::notify(summary(), text, [text](bool shown) {
        if (!shown)
            std::fprintf(stderr, "varnel: %s. %s\n", qPrintable(summary()), qPrintable(text));
    });
}

} // namespace varnel
