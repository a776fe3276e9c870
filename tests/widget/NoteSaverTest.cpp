#include "SheetOnFolder.h"

// Typing reaching the files: the pause before a save, failures, and the images the saver keeps or sweeps.
namespace {

using NoteSaverTest = SheetTest;

TEST_F(NoteSaverTest, TypingIsWrittenOnceAfterThePause)
{
    writeNote(QStringLiteral("a"), "x");
    start();
    NoteCard *a = card("a");
    for (const char *key : {"1", "2", "3"}) {
        type(a, QString::fromLatin1(key));
        QTest::qWait(100);
    }
    QTest::qWait(80);
    // Past the first key's delay but not the last's: each key restarted the delay.
    EXPECT_EQ(read(QStringLiteral("a")), "x");
    EXPECT_TRUE(controller->saver().isSavePending(QStringLiteral("a")));
    EXPECT_TRUE(controller->saver().state(QStringLiteral("a"))->isDirty);
    EXPECT_TRUE(QTest::qWaitFor([&] { return read(QStringLiteral("a")) == "x123"; }, 1000));
    EXPECT_FALSE(controller->saver().isSavePending(QStringLiteral("a")));
    EXPECT_FALSE(controller->saver().state(QStringLiteral("a"))->isDirty);
    EXPECT_EQ(controller->saver().state(QStringLiteral("a"))->lastModified,
              NoteStore(folder.path()).modificationDate(QStringLiteral("a")));
}

TEST_F(NoteSaverTest, HidingThePanelWritesAPendingSaveAtOnce)
{
    writeNote(QStringLiteral("a"), "x");
    start();
    controller->show();
    type(card("a"), QStringLiteral("y"));
    controller->hide();
    EXPECT_EQ(read(QStringLiteral("a")), "xy");
    EXPECT_FALSE(controller->saver().isSavePending(QStringLiteral("a")));
}

TEST_F(NoteSaverTest, AFailedSaveAlertsOncePerRunOfFailures)
{
    writeNote(QStringLiteral("a"), "x");
    start();
    // Shown first: opening the panel would drop the card of a note whose file is gone.
    controller->show();
    const QString id = QStringLiteral("a");
    NoteCard *a = card("a");
    // A folder in the file's place makes every write fail.
    auto breakFile = [&] {
        QFile::remove(path(id));
        QDir().mkpath(path(id));
    };
    auto mendFile = [&] {
        QDir(path(id)).removeRecursively();
        writeNote(id, "x");
    };

    breakFile();
    type(a, QStringLiteral("1"));
    EXPECT_FALSE(saveNow(id));
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts()[0]->text(), QStringLiteral("Could not save a.md"));
    EXPECT_TRUE(alerts()[0]->informativeText().endsWith(
        QStringLiteral("\n\nYour typing is still in the panel and will be retried on the next save. Copy it "
                       "elsewhere if this keeps happening.")));
    EXPECT_TRUE(controller->saver().state(id)->isDirty);

    type(a, QStringLiteral("2"));
    EXPECT_FALSE(saveNow(id));
    EXPECT_EQ(alerts().size(), 1);

    mendFile();
    EXPECT_TRUE(saveNow(id));
    EXPECT_EQ(read(id), "x12");

    breakFile();
    type(a, QStringLiteral("3"));
    EXPECT_FALSE(saveNow(id));
    EXPECT_EQ(alerts().size(), 2);
}

TEST_F(NoteSaverTest, TypingThatCannotBeSavedSurvivesReloadsRebuildsAndHiding)
{
    struct Case {
        const char *name;
        bool anotherNote; // another program adds a note and the panel opens again
        bool hideNote;    // the note is hidden, and restored at the end
    };
    const Case cases[] = {
        {"another program adds a note and the panel opens again", true, false},
        {"the note is hidden and restored", false, true},
        {"the note is hidden, the panel opens again, and the note is restored", true, true},
    };
    const QString id = QStringLiteral("a");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller.reset();
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        writeNote(id, "x");
        start();
        controller->show();
        // A folder in the file's place makes every write fail, and the folder's listing no
        // longer shows the note.
        QFile::remove(path(id));
        QDir().mkpath(path(id));
        type(card("a"), QStringLiteral(" typed"));
        ASSERT_FALSE(saveNow(id));

        if (c.hideNote) {
            controller->sheet().hideNote(id);
            EXPECT_EQ(card("a"), nullptr);
        }
        if (c.anotherNote) {
            writeNote(QStringLiteral("b"), "other");
            controller->hide();
            controller->show();
        }
        if (c.hideNote)
            controller->sheet().restoreNote(id);
        ASSERT_TRUE(card("a"));
        EXPECT_EQ(card("a")->text(), QStringLiteral("x typed"));
        EXPECT_TRUE(controller->saver().state(id)->isDirty);

        QDir(path(id)).removeRecursively();
        EXPECT_TRUE(saveNow(id));
        EXPECT_EQ(read(id), "x typed");
        for (QMessageBox *alert : alerts())
            delete alert;
    }
}

TEST_F(NoteSaverTest, TheSweepKeepsImagesOfUnsavedTypingAndSweepsNothingWhenANoteIsUnreadable)
{
    struct Case {
        const char *name;
        bool unreadableNote;
        bool orphanGoes;
    };
    const Case cases[] = {
        {"all notes readable", false, true},
        {"a note unreadable", true, false},
    };
    const QString typed = QStringLiteral("2026-03-14-092653-0A1B2C.png");
    const QString orphan = QStringLiteral("2026-03-14-092653-FFFFFF.png");
    for (const Case &c : cases) {
        controller.reset();
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        writeNote(QStringLiteral("a"), "text");
        if (c.unreadableNote)
            writeNote(QStringLiteral("z"), "\xFF\xFE");
        start();
        const NoteStore store(folder.path());
        ASSERT_TRUE(store.writeAttachment("png", typed));
        ASSERT_TRUE(store.writeAttachment("png", orphan));
        ageAttachment(typed);
        ageAttachment(orphan);
        type(card("a"), QStringLiteral("\n") + Attachments::markdown(typed) + QStringLiteral("\n"));

        controller->saver().sweepAttachments(controller->sheet().imagesInCards());
        controller->saver().attachmentQueue().waitForIdle();
        EXPECT_TRUE(QFileInfo::exists(*store.attachmentURL(typed))) << c.name;
        EXPECT_EQ(QFileInfo::exists(*store.attachmentURL(orphan)), !c.orphanGoes) << c.name;
        EXPECT_TRUE(controller->saver().isSavePending(QStringLiteral("a"))) << c.name;
    }
}

// The sweep runs on the worker behind the image jobs asked for before it, with the names
// to keep taken when it is asked for: before the image is written, or after it is written
// but before its completion has put the reference into a note.
TEST_F(NoteSaverTest, AnImageBeingPastedIsNeverSwept)
{
    writeNote(QStringLiteral("a"), "text");
    start();
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(8, 8, QImage::Format_ARGB32).save(&buffer, "PNG");
    }
    const NoteStore store(folder.path());
    auto exists = [&](const QString &name) { return QFileInfo::exists(*store.attachmentURL(name)); };
    auto sweep = [&] {
        controller->saver().sweepAttachments(controller->sheet().imagesInCards());
        controller->saver().attachmentQueue().waitForIdle();
    };

    std::optional<QString> stored;
    bool completed = false;
    controller->saver().storeImage(Attachments::Source::bytes(png), [&](std::optional<QString> name) {
        stored = name;
        completed = true;
        return false; // the note the image was pasted into is gone
    });
    sweep(); // asked for while the image was still to be written
    ASSERT_FALSE(completed);
    const QStringList written = store.discoverAttachments();
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(exists(written[0]));
    sweep(); // written, and its completion not yet run
    EXPECT_TRUE(exists(written[0]));

    ASSERT_TRUE(QTest::qWaitFor([&] { return completed; }, 2000));
    EXPECT_EQ(stored, written[0]);
    // The paste came to nothing: once old enough, the image is an orphan like any other.
    sweep();
    EXPECT_TRUE(exists(written[0])) << "younger than the grace period";
    ageAttachment(written[0]);
    sweep();
    EXPECT_FALSE(exists(written[0]));
}

// Undo can bring back any text a card held this run, so the images those texts name stay
// until the program starts again, even when no note names them any more.
TEST_F(NoteSaverTest, ImagesThatUndoCanBringBackAreNotSwept)
{
    const QString loaded = QStringLiteral("2026-03-14-092653-0A1B2C.png");
    const QString orphan = QStringLiteral("2026-03-14-092653-FFFFFF.png");
    struct Case {
        const char *name;
        QString note;
        bool paste;
    };
    const Case cases[] = {
        {"pasted this run", QStringLiteral("text"), true},
        {"in the note when it was loaded", QStringLiteral("text\n") + Attachments::markdown(loaded) + u'\n',
         false},
    };
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(8, 8, QImage::Format_ARGB32).save(&buffer, "PNG");
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller.reset();
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        writeNote(QStringLiteral("a"), c.note.toUtf8());
        const NoteStore store(folder.path());
        ASSERT_TRUE(store.writeAttachment(png, loaded));
        ASSERT_TRUE(store.writeAttachment(png, orphan));
        ageAttachment(loaded);
        ageAttachment(orphan);
        start();
        NoteTextView *view = card("a")->textView();
        ASSERT_TRUE(view);

        QString image = loaded;
        if (c.paste) {
            QTextCursor caret = view->textCursor();
            caret.movePosition(QTextCursor::End);
            view->setTextCursor(caret);
            auto *mime = new QMimeData;
            mime->setData(QStringLiteral("image/png"), png);
            QGuiApplication::clipboard()->setMimeData(mime);
            view->paste();
            ASSERT_TRUE(QTest::qWaitFor([&] { return view->noteText().contains(u'!'); }, 2000));
            image = *Attachments::referenced(view->noteText()).begin();
            ageAttachment(image);
            ASSERT_TRUE(saveNow(QStringLiteral("a")));
        }
        const QString withImage = view->noteText();

        // The image's line goes, and the note reaches its file: the save starts a sweep.
        QTextCursor line(view->document()->findBlockByNumber(1));
        line.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        line.removeSelectedText();
        EXPECT_EQ(view->noteText(), QStringLiteral("text\n"));
        now = now.addSecs(61);
        ASSERT_TRUE(saveNow(QStringLiteral("a")));
        controller->saver().attachmentQueue().waitForIdle();
        EXPECT_EQ(read(QStringLiteral("a")), "text\n");
        EXPECT_TRUE(QFileInfo::exists(*store.attachmentURL(image)));
        // What no text of this run named is still swept.
        EXPECT_FALSE(QFileInfo::exists(*store.attachmentURL(orphan)));

        view->undo();
        EXPECT_EQ(view->noteText(), withImage);
        ASSERT_TRUE(saveNow(QStringLiteral("a")));
        EXPECT_EQ(QString::fromUtf8(read(QStringLiteral("a"))), withImage);
        EXPECT_TRUE(QFileInfo::exists(*store.attachmentURL(image)));
    }
}

TEST_F(NoteSaverTest, AStoredImageArrivesAsAnAttachmentName)
{
    start();
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    struct Case {
        const char *name;
        QByteArray data;
        bool stored;
    };
    const Case cases[] = {{"PNG bytes", png, true}, {"not an image", QByteArray("nonsense"), false}};
    for (const Case &c : cases) {
        std::optional<std::optional<QString>> result;
        controller->saver().storeImage(Attachments::Source::bytes(c.data), [&](std::optional<QString> name) {
            result = name;
            return false;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 2000)) << c.name;
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->has_value(), c.stored) << c.name;
        if (*result) {
            QFile file(*NoteStore(folder.path()).attachmentURL(**result));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), png);
        }
    }
}

TEST_F(NoteSaverTest, PastingAnImageStoresItAndPutsItsLineIntoTheFocusedNote)
{
    writeNote(QStringLiteral("a"), "first");
    writeNote(QStringLiteral("b"), "second", 900);
    start();
    controller->sheet().focusNote(controller->sheet().visibleNoteIDs().indexOf(QStringLiteral("b")));
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(mime);

    controller->sheet().pasteIntoFocusedNote();
    NoteCard *b = card("b");
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->text().contains(QStringLiteral(".png")); }, 3000))
        << b->text().toStdString();
    const QSet<QString> names = Attachments::referenced(b->text());
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(*NoteStore(folder.path()).attachmentURL(*names.begin())));
    EXPECT_EQ(card("a")->text(), QStringLiteral("first"));
    // The line is typing like any other: it reaches the file after the pause.
    EXPECT_TRUE(QTest::qWaitFor([&] { return read(QStringLiteral("b")).contains(".png"); }, 2000));
}

} // namespace
