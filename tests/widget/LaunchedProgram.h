#pragma once

#include "TextsRead.h"
#include "app/AppDelegate.h"
#include "app/HotKeyCenter.h"
#include "fakes/FakePlatform.h"
#include "model/Settings.h"
#include "model/WriteQueue.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

// The whole program launched on fake platform services, in a notes folder that already
// holds a note (so no first run), with the default settings.
class LaunchedProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // What an earlier case handed to the writer lands before the folder starts over.
        varnel::WriteQueue::shared().settle();
        QDir support(varnel::Settings::defaultNotesDirectory());
        support.removeRecursively();
        QDir().mkpath(support.path());
        QFile note(support.filePath(QStringLiteral("note-20240101-090000.md")));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        varnel::setSettings(varnel::Settings::defaults());
    }
    void TearDown() override
    {
        delegate.reset();
        qunsetenv("VARNEL_AUTOMATION");
    }

    // `automation` is what VARNEL_AUTOMATION holds at launch; null leaves it unset.
    varnel::AppDelegate &launch(const char *automation)
    {
        delegate.reset();
        if (automation)
            qputenv("VARNEL_AUTOMATION", automation);
        else
            qunsetenv("VARNEL_AUTOMATION");
        delegate = std::make_unique<varnel::AppDelegate>(fake.platform(), center);
        delegate->applicationDidFinishLaunching();
        EXPECT_TRUE(textsRead(delegate->controller()));
        return *delegate;
    }

    varnel::FakePlatform fake;
    varnel::HotKeyCenter center{fake.hotKeys};
    std::unique_ptr<varnel::AppDelegate> delegate;
};
