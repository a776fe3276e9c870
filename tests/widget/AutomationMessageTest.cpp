/*
 * Checks how a bus signal, given as a member name and its arguments, becomes an automation message
 * or is turned down, and which names are accepted. A last test pins that the system platform
 * refuses hot keys and pointer watching without X11, so callers get a plain false.
 */
#include "platform/AutomationMessage.h"

#include "fakes/FakeAutomationBus.h"
#include "platform/GlobalHotKeys.h"
#include "platform/GlobalPointer.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

using namespace varnel;

namespace {

TEST(AutomationMessage, SignalsBecomeCommands)
{
    struct Case {
        const char *name;
        QString member;
        QVariantList arguments;
        // No value means that the signal is dropped, which is not the same as a message without an
        // argument.
        std::optional<AutomationMessage> expected;
    };
    const QString search = QStringLiteral("VarnelSearch");
    // An empty string still counts as an argument, while 42 is no string and reads as none. A
    // second argument rejects the whole signal instead of being ignored.
    const Case cases[] = {
        {"no argument",
         QStringLiteral("VarnelToggle"),
         {},
         AutomationMessage{QStringLiteral("VarnelToggle"), {}}},
        {"string", search, {QStringLiteral("milk")}, AutomationMessage{search, QStringLiteral("milk")}},
        {"empty string", search, {QString()}, AutomationMessage{search, QString()}},
        {"non-string reads as absent", search, {42}, AutomationMessage{search, {}}},
        {"two arguments", search, {QStringLiteral("a"), QStringLiteral("b")}, std::nullopt},
        {"bad member", QStringLiteral("Varnel.Toggle"), {}, std::nullopt},
        {"empty member", QString(), {}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AutomationMessage::fromSignal(c.member, c.arguments), c.expected) << c.name;
}

TEST(AutomationMessage, NamesAreDBusMembers)
{
    EXPECT_TRUE(AutomationMessage::isValidName(QStringLiteral("VarnelReportState")));
    EXPECT_TRUE(AutomationMessage::isValidName(QStringLiteral("_x9")));
    EXPECT_FALSE(AutomationMessage::isValidName(QStringLiteral("9x")));
    EXPECT_FALSE(AutomationMessage::isValidName(QStringLiteral("a-b")));
    // D-Bus allows a member name 255 characters at most, so this is one too many.
    EXPECT_FALSE(AutomationMessage::isValidName(QString(256, u'a')));
}

TEST(SystemPlatform, WithoutX11HotKeysAndPointerWatchingAreRefused)
{
    const Platform &platform = Platform::system();
    EXPECT_FALSE(platform.hotKeys->registerKey(1, 14, 0x1800));
    EXPECT_FALSE(platform.pointer->startWatching());
    EXPECT_FALSE(platform.pointer->isWatching());
    EXPECT_EQ(platform.pointer->dragChangeCount(), 0u);
}

} // namespace
