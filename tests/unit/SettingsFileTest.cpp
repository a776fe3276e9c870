#include "model/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using varnel::Edge;
using varnel::LoadOutcome;
using varnel::Settings;

namespace {

const char defaultConfig[] = "{\n"
                             "  \"animationDuration\" : 0.16,\n"
                             "  \"defaultNoteRows\" : 10,\n"
                             "  \"edge\" : \"right\",\n"
                             "  \"floatAboveFullscreen\" : true,\n"
                             "  \"floatingNotes\" : true,\n"
                             "  \"fontName\" : \"monospaced\",\n"
                             "  \"fontSize\" : 13,\n"
                             "  \"hideOnPointerExit\" : false,\n"
                             "  \"hotEdgeDwell\" : 0.15,\n"
                             "  \"hotEdgeEnabled\" : true,\n"
                             "  \"hotEdgeSpan\" : \"full\",\n"
                             "  \"hotEdgeThickness\" : 2,\n"
                             "  \"hotKey\" : \"ctrl+opt+e\",\n"
                             "  \"listStyle\" : \"rail\",\n"
                             "  \"marginEnd\" : 12,\n"
                             "  \"marginStart\" : 12,\n"
                             "  \"opacity\" : 1,\n"
                             "  \"openOnScreen\" : \"mouse\",\n"
                             "  \"panelSize\" : 400,\n"
                             "  \"pinned\" : false,\n"
                             "  \"timestampFormat\" : \"yyyy-MM-dd HH:mm\"\n"
                             "}";

// A temporary folder holding (or about to hold) a config.json.
class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        varnel::setSettings(Settings::defaults());
    }
    void TearDown() override { varnel::setSettings(Settings::defaults()); }

    QString path() const { return dir.filePath("config.json"); }

    void put(const QByteArray &bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray contents() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ConfigFile, DefaultsAreWrittenInTheSharedFormat)
{
    EXPECT_EQ(Settings::defaults().encoded().value_or("<failed>").toStdString(), defaultConfig);
}

TEST_F(ConfigFile, MissingFileIsCreatedWithDefaultsInMissingFolders)
{
    const QString nested = dir.filePath("a/b/config.json");
    const LoadOutcome outcome = Settings::load(nested);
    EXPECT_EQ(outcome.kind, LoadOutcome::Kind::createdDefault);
    EXPECT_EQ(outcome.settings, Settings::defaults());
    QFile file(nested);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), defaultConfig);
}

TEST_F(ConfigFile, OneKeyChangedThroughUpdateKeepsItAndWritesAllKeys)
{
    put(R"({"edge":"left"})");
    const LoadOutcome outcome = Settings::load(path());
    ASSERT_EQ(outcome.kind, LoadOutcome::Kind::loaded);
    Settings expected = Settings::defaults();
    expected.edge = Edge::left;
    EXPECT_EQ(outcome.settings, expected);

    EXPECT_TRUE(varnel::updateSettings(path(), [](Settings &s) { s.pinned = true; }));
    expected.pinned = true;
    EXPECT_EQ(varnel::settings(), expected);
    EXPECT_EQ(contents().toStdString(), expected.encoded()->toStdString());
    EXPECT_EQ(contents().count(" : "), 21);
    EXPECT_TRUE(contents().contains("\"edge\" : \"left\""));
}
