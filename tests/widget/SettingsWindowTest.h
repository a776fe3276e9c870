#pragma once

#include "app/settings/SettingsWindow.h"
#include "model/Settings.h"
#include "model/WriteQueue.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <gtest/gtest.h>
#include <memory>

inline QByteArray configText()
{
    varnel::WriteQueue::shared().settle();
    QFile file(varnel::Settings::configPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeConfig(const QByteArray &text)
{
    QFile file(varnel::Settings::configPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// A Settings window over the default settings, which config.json holds too, with no
// pane remembered.
class SettingsWindowTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // What an earlier case handed to the writer lands before the files start over.
        varnel::WriteQueue::shared().settle();
        QDir().mkpath(varnel::Settings::defaultNotesDirectory());
        QFile::remove(varnel::SettingsWindow::stateFilePath());
        varnel::setSettings(varnel::Settings::defaults());
        ASSERT_TRUE(varnel::Settings::defaults().write(varnel::Settings::configPath()));
        window = std::make_unique<varnel::SettingsWindow>();
    }

    template <typename T> T *control(const char *name) const
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString label(const char *name) const { return control<QLabel>(name)->text(); }
    void setSlider(const char *name, int position) { control<QSlider>(name)->setValue(position); }

    std::unique_ptr<varnel::SettingsWindow> window;
};
