#include "LaunchedProgram.h"
#include "app/CommandLine.h"
#include "panel/CommandTable.h"
#include "panel/PanelController.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

QString resource(const char *name)
{
    QFile file(QStringLiteral(VARNEL_RESOURCES_DIR "/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QSet<QString> automationNamesIn(QStringView text)
{
    QSet<QString> names;
    static const QRegularExpression name(QStringLiteral("\\bVarnel[A-Z][A-Za-z]*"));
    for (const QRegularExpressionMatch &match : name.globalMatch(text))
        names << match.captured();
    return names;
}

QString sorted(const QSet<QString> &names)
{
    QStringList list(names.begin(), names.end());
    list.sort();
    return list.join(QLatin1Char(' '));
}

// The program as it runs with VARNEL_AUTOMATION=1, so every command is registered.
class ManualTest : public LaunchedProgram {};

} // namespace

// What the manual, the shell completion and `varnel post` name is what the program does.
TEST_F(ManualTest, NamesEveryAutomationCommandOfTheTableAndNoOther)
{
    AppDelegate &app = launch("1");
    QSet<QString> always;
    QSet<QString> extended;
    for (const Command &command : app.controller()->commands().commands()) {
        if (command.automationName)
            (command.extended ? extended : always) << *command.automationName;
    }
    ASSERT_FALSE(always.isEmpty());
    ASSERT_FALSE(extended.isEmpty());

    const QString manual = resource("varnel.1");
    ASSERT_FALSE(manual.isEmpty());
    const qsizetype from = manual.indexOf(QStringLiteral(".SH AUTOMATION"));
    const qsizetype split = manual.indexOf(QStringLiteral("Only when the environment variable"), from);
    const qsizetype to = manual.indexOf(QStringLiteral("\n.SH "), from + 1);
    ASSERT_TRUE(from >= 0 && split > from && to > split);
    // The example of dbus-send names VarnelToggle, which is also in the list.
    EXPECT_EQ(sorted(automationNamesIn(QStringView(manual).sliced(from, split - from))), sorted(always));
    EXPECT_EQ(sorted(automationNamesIn(QStringView(manual).sliced(split, to - split))), sorted(extended));
    EXPECT_FALSE(manual.contains(QStringLiteral("no effect")));

    const QSet<QString> all = always + extended;
    const QStringList posted = CommandLine::automationNames();
    EXPECT_EQ(sorted(QSet<QString>(posted.begin(), posted.end())), sorted(all));
    EXPECT_EQ(sorted(automationNamesIn(resource("varnel.bash"))), sorted(all));
}
