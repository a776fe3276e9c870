#pragma once

#include "TextsRead.h"
#include "app/AppDelegate.h"
#include "app/HotKeyCenter.h"
#include "fakes/FakePlatform.h"
#include "model/Settings.h"
#include "model/WriteQueue.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <memory>

// The widget tests share one support folder per process (see main.cpp); each test
// starts from an empty one and the default settings.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // What an earlier case handed to the writer lands before the folder starts over.
        varnel::WriteQueue::shared().settle();
        QDir support(varnel::Settings::defaultNotesDirectory());
        support.removeRecursively();
        QDir().mkpath(support.path());
        varnel::setSettings(varnel::Settings::defaults());
        qunsetenv("VARNEL_AUTOMATION");
    }

    void TearDown() override
    {
        delegate.reset();
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox *>(widget))
                delete widget;
        }
    }

    static QString supportPath(const QString &name)
    {
        return QDir(varnel::Settings::defaultNotesDirectory()).filePath(name);
    }

    static void writeFile(const QString &path, const QByteArray &data)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A folder that already holds a note is not a first run.
    static void notFirstRun()
    {
        writeFile(supportPath(QStringLiteral("note-20240101-090000.md")), "# Old\n");
    }

    varnel::AppDelegate &launch()
    {
        delegate = std::make_unique<varnel::AppDelegate>(fake.platform(), center);
        delegate->applicationDidFinishLaunching();
        EXPECT_TRUE(textsRead(delegate->controller()));
        return *delegate;
    }

    static QStringList noteFiles()
    {
        return QDir(varnel::Settings::defaultNotesDirectory())
            .entryList({QStringLiteral("*.md")}, QDir::Files);
    }

    varnel::FakePlatform fake;
    varnel::HotKeyCenter center{fake.hotKeys};
    std::unique_ptr<varnel::AppDelegate> delegate;
};
