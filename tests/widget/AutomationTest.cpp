#include "app/Automation.h"

#include "app/AppDelegate.h"
#include "app/HotKeyCenter.h"
#include "model/Settings.h"
#include "panel/PanelController.h"
#include "platform/FakePlatform.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

class AutomationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir support(Settings::defaultNotesDirectory());
        support.removeRecursively();
        QDir().mkpath(support.path());
        QFile note(support.filePath(QStringLiteral("note-20240101-090000.md")));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        setSettings(Settings::defaults());
    }
    void TearDown() override
    {
        delegate.reset();
        qunsetenv("VARNEL_AUTOMATION");
    }

    AppDelegate &launch(const char *automation)
    {
        if (automation)
            qputenv("VARNEL_AUTOMATION", automation);
        else
            qunsetenv("VARNEL_AUTOMATION");
        delegate = std::make_unique<AppDelegate>(fake.platform(), center);
        delegate->applicationDidFinishLaunching();
        return *delegate;
    }

    static QString reportPath() { return QDir(Settings::defaultNotesDirectory()).filePath("test-state.txt"); }
    static QString report()
    {
        QFile file(reportPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    FakePlatform fake;
    HotKeyCenter center{fake.hotKeys};
    std::unique_ptr<AppDelegate> delegate;
};

} // namespace

TEST_F(AutomationTest, OnlyTheValueOneEnablesTheExtendedCommands)
{
    for (const char *value : {static_cast<const char *>(nullptr), "true", "0", "1"}) {
        TearDown();
        AppDelegate &app = launch(value);
        QFile::remove(reportPath());
        fake.automation.deliver(QStringLiteral("VarnelReportState"));
        fake.automation.deliver(QStringLiteral("VarnelToggleLaunchAtLogin"));
        const bool enabled = value && QByteArray(value) == "1";
        EXPECT_EQ(QFile::exists(reportPath()), enabled) << (value ? value : "unset");
        EXPECT_EQ(fake.loginItem.isEnabled(), enabled) << (value ? value : "unset");

        // The basic set works either way.
        fake.automation.deliver(QStringLiteral("VarnelToggle"));
        EXPECT_TRUE(app.controller()->isShown());
        fake.automation.deliver(QStringLiteral("VarnelHide"));
        EXPECT_FALSE(app.controller()->isShown());
        fake.loginItem.current = LoginItem::Status::NotRegistered;
    }
}

TEST_F(AutomationTest, PanelCommandsReachTheController)
{
    AppDelegate &app = launch("1");
    fake.automation.deliver(QStringLiteral("VarnelShow"));
    EXPECT_TRUE(app.controller()->isShown());
    fake.automation.deliver(QStringLiteral("VarnelTogglePin"));
    EXPECT_TRUE(settings().pinned);
    QFile config(Settings::configPath());
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_TRUE(config.readAll().contains("\"pinned\" : true"));
    fake.automation.deliver(QStringLiteral("VarnelShowPinned")); // pinned and shown: unpins
    EXPECT_FALSE(settings().pinned);
    EXPECT_TRUE(app.controller()->isShown());
    fake.automation.deliver(QStringLiteral("VarnelNoSuchCommand"), QStringLiteral("x"));
    EXPECT_TRUE(app.controller()->isShown());
}

TEST_F(AutomationTest, ReloadCommandReadsTheFileAgain)
{
    launch("1");
    QFile config(Settings::configPath());
    ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    config.write(R"({"edge" : "left", "panelSize" : 480.4})");
    config.close();
    fake.automation.deliver(QStringLiteral("VarnelReloadConfig"));
    EXPECT_EQ(settings().edge, Edge::left);
    EXPECT_EQ(settings().panelSize, 480);
}

TEST_F(AutomationTest, StateReportIsSortedAndReadsTheSettingsInEffect)
{
    AppDelegate &app = launch("1");
    fake.automation.deliver(QStringLiteral("VarnelReportState"));
    const QStringList lines = report().split(QLatin1Char('\n'));
    QStringList sorted = lines;
    sorted.sort();
    EXPECT_EQ(lines, sorted);
    EXPECT_FALSE(report().endsWith(QLatin1Char('\n')));
    for (const char *line : {"problems=", "pinned=false", "hotKey=ctrl+opt+e", "fontSize=13", "panelSize=400",
                             "opacity=1.00", "defaultNoteRows=10", "edge=right", "hotEdgeEnabled=true",
                             "hotEdgeSpan=full", "panelShown=false", "launchAtLogin=false"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;

    fake.loginItem.failure = Error{QStringLiteral("No")};
    app.toggleLaunchAtLogin();
    QFile config(Settings::configPath());
    ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    config.write(R"({"hotKey" : "ctrl+opt+e", "edge" : "left", "opacity" : 0.5, "fontSize" : 14.5})");
    config.close();
    fake.automation.deliver(QStringLiteral("VarnelReloadConfig"));
    fake.automation.deliver(QStringLiteral("VarnelReportState"));
    const QStringList after = report().split(QLatin1Char('\n'));
    EXPECT_TRUE(after.contains(QStringLiteral("problems=launchAtLogin"))) << report().toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("edge=left")));
    EXPECT_TRUE(after.contains(QStringLiteral("opacity=0.50")));
    EXPECT_TRUE(after.contains(QStringLiteral("fontSize=14"))) << report().toStdString();
}
