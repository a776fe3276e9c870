#pragma once

// The fixtures of the tests of the sheet and its parts: NoteSheet, SheetView, SheetDrag,
// DeleteConfirmation, FolderReconciler, NoteList and NoteSaver on a real panel.
#include "PanelOnFolder.h"
#include "model/AgeBucket.h"
#include "model/Attachments.h"
#include "model/NoteStore.h"
#include "model/Search.h"
#include "model/Settings.h"
#include "model/WriteQueue.h"
#include "panel/Announcement.h"
#include "panel/AttachmentQueue.h"
#include "panel/NotePanel.h"
#include "panel/NoteSaver.h"
#include "panel/NoteSheet.h"
#include "panel/PanelController.h"
#include "panel/SheetDrag.h"
#include "views/FadingClipView.h"
#include "views/NoteCard.h"
#include "views/NoteHighlighter.h"
#include "views/NoteTextView.h"
#include "views/PanelChrome.h"
#include "views/PointerPopUpButton.h"
#include "views/SheetCanvas.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace varnel;

// The panel on a notes folder of its own (see PanelOnFolder), with notes written by the test
// at file dates relative to now; the helpers the tests of the sheet and its parts share.
class SheetTest : public PanelOnFolder {
protected:
    void SetUp() override
    {
        PanelOnFolder::SetUp();
        // The files' dates count back from the time the test runs, and the panel opens on
        // the fake platform's own screen, which the tests' frames are measured against.
        now = QDateTime::currentDateTimeUtc();
        fake.screens.list = {FakeScreens::make(QStringLiteral("FAKE-1"), QRect(0, 0, 1920, 1080))};
        fake.screens.pointer = QPoint(960, 540);
    }

    void start() { PanelOnFolder::start(); }

    QString path(const QString &id) const { return folder.filePath(id + QStringLiteral(".md")); }

    // Writes the note's file with a modification time `age` seconds before `now`.
    void writeNote(const QString &id, const QByteArray &text, int age = 600)
    {
        QFile file(path(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        setAge(id, age);
    }
    void setAge(const QString &id, int age)
    {
        QFile file(path(id));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
    }
    // Makes an attachment older than the sweep's grace period, by the test's clock.
    void ageAttachment(const QString &name)
    {
        QFile file(folder.filePath(QStringLiteral("attachments/") + name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(now.addDays(-2), QFileDevice::FileModificationTime));
    }
    // What the file holds once the writer has done what it was asked.
    QByteArray read(const QString &id) const
    {
        varnel::WriteQueue::shared().settle();
        QFile file(path(id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The sheet of the examples: index A, B (bookmarked), G, D (hidden), E (bookmarked).
    void startWithExampleSheet()
    {
        for (const char *id : {"A", "B", "G", "D", "E"})
            writeNote(QString::fromLatin1(id), QByteArray("# Title ") + id + "\nbody");
        NoteIndex index;
        index.notes = {NoteRef(QStringLiteral("A")),
                       NoteRef(QStringLiteral("B"), false, NoteRef::epoch(), true),
                       NoteRef(QStringLiteral("G")), NoteRef(QStringLiteral("D"), true),
                       NoteRef(QStringLiteral("E"), false, NoteRef::epoch(), true)};
        ASSERT_TRUE(NoteStore(folder.path()).saveIndex(index));
        start();
    }

    // Hands the note's typing to the writer and waits for its answer: true when the typing
    // is in the file.
    bool saveNow(const QString &id)
    {
        controller->saver().flush(id);
        controller->saver().writer().settle();
        return !controller->saver().isDirty(id);
    }

    QStringList storedOrder() const
    {
        varnel::WriteQueue::shared().settle();
        QStringList ids;
        for (const NoteRef &ref : NoteStore(folder.path()).loadIndex().notes)
            ids << ref.id;
        return ids;
    }

    NoteCard *card(const char *id) const { return controller->sheet().card(QString::fromLatin1(id)); }

    // What a keystroke does to the card: an edit of its editor.
    static void type(NoteCard *card, const QString &text)
    {
        NoteTextView *view = card->textView();
        QTextCursor caret = view->textCursor();
        caret.movePosition(QTextCursor::End);
        view->setTextCursor(caret);
        view->insertPlainText(text);
    }

    // The alert comes up on the next turn of the event loop.
    QList<QMessageBox *> alerts() const
    {
        QCoreApplication::processEvents();
        return controller->panel()->findChildren<QMessageBox *>();
    }
};

// The sheet of the examples, top first: index A, B (bookmarked), G, D (hidden), E (bookmarked).
inline const QStringList exampleSheet{"B", "E", "A", "G"};

// Dragging a card, and the sheet moving under a resting pointer.
class SheetDragTest : public SheetTest {
protected:
    // `count` notes of the same height.
    void startWithEqualNotes(int count)
    {
        for (int i = 0; i < count; ++i)
            writeNote(QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), "short", 1000 - i);
        start();
        controller->show();
        QCoreApplication::processEvents();
    }
    QScrollBar *bar() const
    {
        return controller->panel()->findChild<FadingClipView *>()->verticalScrollBar();
    }
    QWidget *viewport() const { return controller->panel()->findChild<FadingClipView *>()->viewport(); }
    qsizetype indexOf(const QString &id) const { return controller->sheet().visibleNoteIDs().indexOf(id); }
};

// A sheet far longer than the screen: cards exist only near the visible part, the others are
// placed by arithmetic, and whatever is done to a note far down works as on a short sheet.
class LongSheetTest : public SheetTest {
protected:
    static constexpr int count = 400;

    // Notes of different lengths, newest first on the sheet: "n000" is at the bottom.
    // `texts` replaces the texts of some positions, keeping their place on the sheet.
    void startWithLongSheet(const QHash<int, QByteArray> &texts = {})
    {
        for (int i = 0; i < count; ++i) {
            QByteArray text = "# Note " + QByteArray::number(i) + "\n";
            text += QByteArray("a line of words in the note\n").repeated(i % 7 * 4);
            writeNote(idAt(count - 1 - i), texts.value(count - 1 - i, text), 100000 - i);
        }
        start();
        controller->show();
        QCoreApplication::processEvents();
    }
    static QString idAt(int position)
    {
        return QStringLiteral("n%1").arg(count - 1 - position, 3, 10, QLatin1Char('0'));
    }
    NoteSheet &sheet() const { return controller->sheet(); }
    QScrollBar *bar() const
    {
        return controller->panel()->findChild<FadingClipView *>()->verticalScrollBar();
    }
    QWidget *viewport() const { return controller->panel()->findChild<FadingClipView *>()->viewport(); }
    int viewportHeight() const { return viewport()->height(); }
    // Where a card's top is in the sheet: its place on screen and how far the sheet is scrolled.
    int sheetY(const QWidget *card) const { return card->mapTo(viewport(), QPoint()).y() + bar()->value(); }

    // Every card that exists sits where the arithmetic places its note, and reports the
    // height it paints; the cards on screen follow each other without gaps or overlaps.
    void expectCardsWhereTheSheetPlacesThem(const std::string &when)
    {
        const QList<int> heights = sheet().cardHeights();
        const QStringList ids = sheet().visibleNoteIDs();
        int top = 0;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (const NoteCard *c = sheet().existingCard(ids[i])) {
                EXPECT_EQ(sheetY(c), top) << ids[i].toStdString() << " " << when;
                EXPECT_EQ(c->height(), heights[i]) << ids[i].toStdString() << " " << when;
                EXPECT_EQ(c->width(), controller->chrome().sheetCanvas()->width()) << when;
            }
            top += heights[i];
        }
        EXPECT_EQ(controller->chrome().sheetCanvas()->contentHeight(), top) << when;
        const qsizetype first = sheet().visibleNoteIDs().indexOf(idAtY(bar()->value()));
        for (qsizetype i = first; i < ids.size() && sheet().noteTop(i) < bar()->value() + viewportHeight();
             ++i) {
            const NoteCard *c = sheet().existingCard(ids[i]);
            ASSERT_TRUE(c && c->isMaterialized() && c->isVisible()) << ids[i].toStdString() << " " << when;
        }
    }
    QString idAtY(int y) const
    {
        const QStringList ids = sheet().visibleNoteIDs();
        for (qsizetype i = ids.size() - 1; i >= 0; --i) {
            if (sheet().noteTop(i) <= y)
                return ids[i];
        }
        return ids.value(0);
    }
};

// Years of long notes: a sheet taller than the tallest widget Qt makes (16,777,215 pixels).
// Scrolling, focusing and dragging reach its last note as they reach the first.
class TallSheetTest : public LongSheetTest {
protected:
    static constexpr int tallCount = 300;

    // Notes of thousands of short lines, tens of thousands of pixels each; their heights
    // are estimated from the lines, and only the few near the viewport get a card. The
    // oldest, at the bottom, is short.
    void startWithTallSheet()
    {
        const QByteArray body = QByteArray("w\n").repeated(4000);
        for (int i = 0; i < tallCount; ++i) {
            const QByteArray text = "# Note " + QByteArray::number(i) + "\n" + (i == 0 ? "short" : body);
            writeNote(QStringLiteral("t%1").arg(i, 3, 10, QLatin1Char('0')), text, 100000 - i);
        }
        start();
        controller->show();
        QCoreApplication::processEvents();
    }
    int contentHeight() { return sheet().noteTop(sheet().noteCount()); }
};
