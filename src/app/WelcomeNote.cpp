#include "app/WelcomeNote.h"

#include "model/PlatformText.h"

namespace varnel {

QString WelcomeNote::text(const QString &hotKey, Edge edge, const QString &notesPath, bool hoverEnabled,
                          bool hotKeyRegistered)
{
    QString text = QStringLiteral("# Welcome to Varnel\n\n") + hotKey +
                   QStringLiteral(" \u2014 show or hide this panel\nEsc \u2014 hide it\nShift + ") + hotKey +
                   QStringLiteral(" \u2014 pin it open; press again to unpin\n\n");
    if (hoverEnabled) {
        text += QStringLiteral("Or push the cursor into the ") +
                (edge == Edge::left ? QStringLiteral("left") : QStringLiteral("right")) +
                QStringLiteral(" edge of the screen and rest it there for a moment.\n\n");
    }
    if (!hotKeyRegistered)
        text += PlatformText::text(u"welcome.shortcut");
    text += PlatformText::text(u"welcome.sheet") + notesPath + PlatformText::text(u"welcome.settings");
    return text;
}

} // namespace varnel
