#include "platform/PortalGlobalHotKeys.h"

#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

using namespace varnel;

namespace {

TEST(PortalGlobalHotKeys, TriggersAreWrittenInThePortalsNotation)
{
    constexpr quint32 control = KeyCodes::CarbonControl, option = KeyCodes::CarbonOption,
                      shift = KeyCodes::CarbonShift, command = KeyCodes::CarbonCommand;
    struct Case {
        quint32 keyCode;
        quint32 modifiers;
        std::optional<QString> trigger;
    };
    const Case cases[] = {
        {14, control | option, QStringLiteral("CTRL+ALT+e")},
        {14, control | option | shift, QStringLiteral("CTRL+ALT+SHIFT+e")},
        {0, command, QStringLiteral("LOGO+a")},
        {18, control, QStringLiteral("CTRL+1")},
        {49, option, QStringLiteral("ALT+space")},
        {122, 0, QStringLiteral("F1")},
        {111, shift, QStringLiteral("SHIFT+F12")},
        {53, control, std::nullopt}, // Escape: no name the portal is given
    };
    for (const Case &c : cases)
        EXPECT_EQ(PortalGlobalHotKeys::trigger(c.keyCode, c.modifiers), c.trigger) << c.keyCode;
    // The ID joins the key code and the sum of the modifier bits, here control 4096 plus option
    // 2048, which gives 6144.
    EXPECT_EQ(PortalGlobalHotKeys::shortcutID(14, control | option), QStringLiteral("key-14-6144"));
}

// The desktop's entry for a shortcut against the key asked for: KDE describes keys in
// its own spelling ("Ctrl+Alt+E", "Meta"), and an entry without a key binds nothing.
TEST(PortalGlobalHotKeys, TheDesktopsAnswerSaysWhetherTheKeyIsBoundAsAskedChangedOrMissing)
{
    using Kind = GlobalHotKeys::Binding::Kind;
    const auto described = [](const QString &text) {
        return std::optional<QVariantMap>({{QStringLiteral("trigger_description"), text}});
    };
    struct Case {
        const char *preferred;
        std::optional<QVariantMap> answer;
        GlobalHotKeys::Binding binding;
    };
    const Case cases[] = {
        {"CTRL+ALT+e", std::nullopt, {Kind::missing, {}}},
        {"CTRL+ALT+e", described(QString()), {Kind::missing, {}}},
        {"CTRL+ALT+e", described(QStringLiteral("  ")), {Kind::missing, {}}},
        {"CTRL+ALT+e", QVariantMap{{QStringLiteral("description"), QStringLiteral("Varnel")}}, {}},
        {"CTRL+ALT+e", described(QStringLiteral("Ctrl+Alt+E")), {}},
        {"CTRL+ALT+SHIFT+e", described(QStringLiteral("Shift+Ctrl+Alt+E")), {}},
        {"LOGO+a", described(QStringLiteral("Meta+A")), {}},
        {"CTRL++", described(QStringLiteral("Control++")), {}},
        {"F1", described(QStringLiteral("F1")), {}},
        {"CTRL+ALT+e", described(QStringLiteral("Meta+N")), {Kind::changed, QStringLiteral("Meta+N")}},
        {"CTRL+ALT+e", described(QStringLiteral("Ctrl+E")), {Kind::changed, QStringLiteral("Ctrl+E")}},
        {"CTRL+ALT+SHIFT+e",
         described(QStringLiteral("Ctrl+Alt+E")),
         {Kind::changed, QStringLiteral("Ctrl+Alt+E")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PortalGlobalHotKeys::binding(QString::fromLatin1(c.preferred), c.answer), c.binding)
            << c.preferred << " "
            << (c.answer ? c.answer->value(QStringLiteral("trigger_description")).toString()
                         : QStringLiteral("(none)"))
                   .toStdString();
}

// Without a bus nothing is registered, so the shell reports the key as unavailable.
TEST(PortalGlobalHotKeys, WithoutABusKeysAreRefused)
{
    PortalGlobalHotKeys keys(QDBusConnection(QStringLiteral("no such connection")));
    EXPECT_FALSE(keys.registerKey(1, 14, KeyCodes::CarbonControl));
    EXPECT_TRUE(keys.shortcuts().isEmpty());
}

} // namespace
