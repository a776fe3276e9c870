#pragma once

#include "TextsRead.h"
#include "fakes/FakePlatform.h"
#include "model/NoteStore.h"
#include "model/Settings.h"
#include "model/WriteQueue.h"
#include "panel/PanelController.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

// A panel controller on fake platform services and a notes folder of its own, with no
// animation and no hot edge. A test writes its notes and their order, then starts the
// controller.
class PanelOnFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        varnel::WriteQueue::shared().settle();
        QFile::remove(varnel::Settings::configPath());
        varnel::Settings s = varnel::Settings::defaults();
        s.animationDuration = 0;
        s.hotEdgeEnabled = false;
        s.notesDirectory = folder.path();
        varnel::setSettings(s);
        // Changes made in the panel start from the file: it names this folder too.
        ASSERT_TRUE(varnel::updateSettings([&s](varnel::Settings &stored) { stored = s; }));
        fake.screens.list = {varnel::FakeScreens::make(QStringLiteral("SCREEN"), QRect(0, 0, 1440, 900))};
        fake.screens.pointer = QPoint(700, 400);
    }

    void TearDown() override
    {
        controller.reset();
        // Nothing of this test reaches the disk after it.
        varnel::WriteQueue::shared().settle();
        varnel::setSettings(varnel::Settings::defaults());
        QFile::remove(varnel::Settings::configPath());
    }

    void write(const char *id, const QByteArray &text)
    {
        QFile file(folder.filePath(QString::fromLatin1(id) + QStringLiteral(".md")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The sheet's order, top first.
    void writeIndex(std::initializer_list<varnel::NoteRef> notes)
    {
        varnel::NoteIndex index;
        index.notes = notes;
        ASSERT_TRUE(varnel::NoteStore(folder.path()).saveIndex(index));
    }

    // notes.json as the panel left it, once the writer has done what it was asked.
    varnel::NoteIndex storedIndex() const
    {
        varnel::WriteQueue::shared().settle();
        return varnel::NoteStore(folder.path()).loadIndex();
    }

    varnel::PanelController &start()
    {
        controller = std::make_unique<varnel::PanelController>(fake.platform(), [this] { return now; });
        EXPECT_TRUE(textsRead(controller.get()));
        return *controller;
    }

    QTemporaryDir folder;
    varnel::FakePlatform fake;
    QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC);
    std::unique_ptr<varnel::PanelController> controller;
};
