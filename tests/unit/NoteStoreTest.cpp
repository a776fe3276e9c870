#include "model/NoteStore.h"

#include "FolderContents.h"
#include "model/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using varnel::Load;
using varnel::NoteFile;
using varnel::NoteIndex;
using varnel::NoteRef;
using varnel::NoteStore;
using varnel::StoreError;

namespace {

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toUTC();
}

class NoteStoreTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    QString folder = temp.path() + "/notes";
    NoteStore store{folder};

    QString path(const QString &name) const { return folder + '/' + name; }

    // Returns nothing because the ASSERT macros can be used in void functions alone. A failure in
    // here ends this helper, not the test that called it.
    void write(const QString &name, const QByteArray &bytes, const QDateTime &modified = {}) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        file.write(bytes);
        file.flush(); // so that closing does not touch the date again
        if (modified.isValid()) {
            ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
    }

    static QByteArray read(const QString &filePath) { return fileContents(filePath); }
    QStringList entries() const { return folderEntries(folder); }
};

} // namespace

TEST_F(NoteStoreTest, CreatesItsFolder)
{
    const NoteStore nested(temp.path() + "/a/b/../c");
    EXPECT_TRUE(QFileInfo(temp.path() + "/a/c").isDir());
    EXPECT_EQ(nested.directory(), temp.path() + "/a/c");
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(NoteStoreTest, ValidatesIDs)
{
    const QString accent = QString::fromUtf8("e\u0301"); // one grapheme, two code units
    struct Case {
        QString id;
        bool valid;
    };
    // The limit is 200 graphemes, not code units: 200 accented letters are 400 units and pass, 201
    // fail. A colon is fine here, whereas attachment names refuse it.
    const Case cases[] = {
        {"note-20250314-092653", true},
        {QString(200, 'a'), true},
        {accent.repeated(200), true},
        {QString(201, 'a'), false},
        {accent.repeated(201), false},
        {"", false},
        {".hidden", false},
        {"..", false},
        {"a/b", false},
        {"a:b", true},
        {"10:30 meeting", true},
        {QString("a") + QChar(u'\0') + "b", false},
        {"a.b c", true},
        {"a.", true},
        {QString::fromUtf8("日記 🎉"), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NoteStore::isValidID(c.id), c.valid)
            << c.id.left(20).toStdString() << " length " << c.id.size();
}

TEST_F(NoteStoreTest, UrlStaysInTheFolder)
{
    EXPECT_EQ(store.url("note-1"), folder + "/note-1.md");
    EXPECT_EQ(store.url(".."), std::nullopt);
    EXPECT_EQ(store.url("../x"), std::nullopt);
    EXPECT_EQ(store.url(""), std::nullopt);
    EXPECT_EQ(store.indexPath(), folder + "/notes.json");
}

TEST_F(NoteStoreTest, SavesCutShortLeaveNothingOnceCleanedUp)
{
    // What a save killed between writing and renaming leaves, beside files that stay.
    ASSERT_TRUE(QDir().mkpath(store.attachmentsDirectory()));
    write(".varnel-save-1j13ze2s", "half a note");
    write("attachments/.varnel-save-9zz", "half an image");
    write("a.md", "kept");
    // Starts with a dot like the leftovers, yet stays: the name after the dot decides.
    write(".hidden.md", "kept too");
    store.removeLeftoverSaves();
    EXPECT_EQ(entries(), (QStringList{".hidden.md", "a.md", "attachments"}));
    // Hidden has to be asked for, or a leftover dot file would go unnoticed and the folder would
    // count as empty.
    EXPECT_TRUE(
        QDir(store.attachmentsDirectory()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_EQ(read(path("a.md")), "kept");
}

TEST_F(NoteStoreTest, LoadsTextOrTellsWhyNot)
{
    const QDateTime when = utc("2025-03-14T09:26:53.250Z");
    write("plain.md", "# Title\nline ✓\n", when);
    write("bad.md", "abc \xff\xfe def");
    // The euro sign takes three bytes and the last is missing here. The next file spells a
    // surrogate, U+D800, which UTF-8 does not allow even though its byte pattern is complete.
    write("cut.md", "euro \xe2\x82");
    write("surrogate.md", "\xed\xa0\x80");
    QDir(folder).mkdir("folder.md");

    const Load plain = store.load("plain");
    ASSERT_TRUE(plain.isLoaded());
    EXPECT_EQ(plain.text(), QString::fromUtf8("# Title\nline ✓\n"));
    EXPECT_EQ(plain.modified(), when);
    EXPECT_EQ(store.modificationDate("plain"), when);

    // All four exist on disk, so they count as failed and not as missing; a caller that took them
    // for missing could write a new note over them.
    for (const char *id : {"bad", "cut", "surrogate", "folder"}) {
        const Load load = store.load(id);
        EXPECT_TRUE(load.isFailed()) << id;
        EXPECT_EQ(load.text(), std::nullopt) << id;
        EXPECT_FALSE(load.error().value_or(varnel::Error{}).description.isEmpty()) << id;
    }
    EXPECT_EQ(read(path("bad.md")), "abc \xff\xfe def") << "a failed read leaves the file alone";

    EXPECT_TRUE(store.load("absent").isMissing());
    // The path leads to plain.md, which exists; the answer is still missing because the ID itself
    // is not valid.
    EXPECT_TRUE(store.load("../notes/plain").isMissing());
    EXPECT_EQ(store.modificationDate("absent"), std::nullopt);
}

TEST_F(NoteStoreTest, SavesNewAndKnownNotesWithoutCopies)
{
    const auto first = store.save("one", "note-1", std::nullopt);
    ASSERT_TRUE(first.ok()) << first.error().description.toStdString();
    ASSERT_TRUE(first.value().has_value());
    // The date a save answers is that of the file on disk, so it can go into the next save as the
    // expected date.
    EXPECT_EQ(first.value(), store.modificationDate("note-1"));
    EXPECT_EQ(read(path("note-1.md")), "one");

    const auto second = store.save(QString::fromUtf8("two ✓"), "note-1", first.value());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(read(path("note-1.md")), "two ✓");
    EXPECT_EQ(entries(), QStringList{"note-1.md"});
}

TEST_F(NoteStoreTest, KeepsEachFilesLineEndsAndByteOrderMark)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    struct Case {
        const char *name;
        std::optional<QByteArray> file; // nothing: a new note
        QString loaded;
        QString saving;
        QByteArray written;
    };
    // Loading hands out line feeds and no byte order mark; saving puts back what the file on disk
    // had. The first line end in that file decides for the whole text: a\r\nb\nc\r\n loads as
    // a\nb\nc\n and is written with CR LF three times. With 4095 x's the CR is byte 4096 and the
    // LF byte 4097, so a reader taking 4096 bytes at a time gets them apart.
    const Case cases[] = {
        {"a new note", std::nullopt, "", "a\nb", "a\nb"},
        {"line feeds", "a\nb\n", "a\nb\n", "a\nb\nc\n", "a\nb\nc\n"},
        {"CR LF", "a\r\nb\r\n", "a\nb\n", "a\nb\nc", "a\r\nb\r\nc"},
        {"a mark and line feeds", bom + "a\n", "a\n", "a\nb", bom + "a\nb"},
        {"a mark and CR LF", bom + "a\r\n", "a\n", "a\nb\n", bom + "a\r\nb\r\n"},
        {"a mark alone", bom, "", "a\nb", bom + "a\nb"},
        {"mixed, CR LF first", "a\r\nb\nc\r\n", "a\nb\nc\n", "a\nb\nc\n", "a\r\nb\r\nc\r\n"},
        {"mixed, line feed first", "a\nb\r\nc", "a\nb\nc", "a\nb\nc", "a\nb\nc"},
        {"no line end to go by", "abc", "abc", "abc\ndef", "abc\ndef"},
        {"a lone carriage return ends no line", "a\rb\nc", "a\rb\nc", "a\rb\nc\nd", "a\rb\nc\nd"},
        {"CR LF handed in is not doubled", "a\r\n", "a\n", "a\r\nb\nc", "a\r\nb\r\nc"},
        {"the first line end far into the file", QByteArray(70000, 'x') + "\r\ny",
         QString(70000, 'x') + "\ny", "z\ny", "z\r\ny"},
        {"CR and LF on either side of the first read", QByteArray(4095, 'x') + "\r\ny",
         QString(4095, 'x') + "\ny", "z\ny", "z\r\ny"},
    };
    for (const Case &c : cases) {
        QFile::remove(path("n.md"));
        if (c.file)
            write("n.md", *c.file);
        const Load load = store.load("n");
        if (c.file) {
            EXPECT_EQ(load.text(), c.loaded) << c.name;
        }
        // Passing on the date from load keeps this from counting as an outside edit; a conflict
        // copy would break the check of the folder below.
        const auto saved = store.save(c.saving, "n", load.modified());
        ASSERT_TRUE(saved.ok()) << c.name << ": " << saved.error().description.toStdString();
        EXPECT_EQ(read(path("n.md")), c.written) << c.name;
        // Read again, the text has line feeds where CR LF was handed in, while a lone carriage
        // return stays.
        EXPECT_EQ(store.load("n").text(), QString(c.saving).replace("\r\n", "\n")) << c.name;
        EXPECT_EQ(entries(), QStringList{"n.md"}) << c.name;
    }
}

TEST_F(NoteStoreTest, ColonsAreOrdinaryInNoteNames)
{
    const QString id = "10:30 meeting";
    write(id + ".md", "agenda", utc("2025-03-14T09:26:53Z"));
    EXPECT_EQ(store.discoverNotes(), (QList<NoteFile>{{id, utc("2025-03-14T09:26:53Z")}}));
    EXPECT_EQ(store.url(id), path(id + ".md"));
    EXPECT_EQ(store.load(id).text(), "agenda");
    EXPECT_EQ(store.titleFor(id, "Untitled"), "agenda");

    // Saved over an outside edit: the copy's stamp spells the time with dashes.
    const auto saved = store.save("minutes", id, utc("2025-03-14T09:00:00Z"));
    ASSERT_TRUE(saved.ok()) << saved.error().description.toStdString();
    EXPECT_EQ(read(path(id + ".md")), "minutes");
    EXPECT_EQ(entries(), (QStringList{"10:30 meeting.conflict-2025-03-14T09-26-53Z.md", "10:30 meeting.md"}));
}

TEST_F(NoteStoreTest, AnIndexSpelledInAnotherNormalFormUsesTheFilesName)
{
    const QString composed = QString::fromUtf8("caf\u00e9");
    const QString decomposed = QString::fromUtf8("cafe\u0301");
    for (const auto &[inIndex, onDisk] : {std::pair{composed, decomposed}, std::pair{decomposed, composed}}) {
        for (const QString &name : entries())
            QFile::remove(path(name));
        write(onDisk + ".md", "menu");
        write("notes.json", "{\"notes\" : [{\"id\" : \"" + inIndex.toUtf8() + "\", \"pinned\" : true}]}");

        const NoteIndex index = store.loadIndex();
        ASSERT_EQ(index.notes.size(), 1);
        EXPECT_EQ(index.notes.first().id, onDisk);
        EXPECT_TRUE(index.notes.first().pinned);
        const Load load = store.load(index.notes.first().id);
        EXPECT_EQ(load.text(), "menu");
        // The ID taken from the loaded index names the file exactly. On a file system that keeps
        // the two forms apart, the spelling in the index file would create a second note here.
        ASSERT_TRUE(store.save("menu of the day", index.notes.first().id, load.modified()).ok());
        ASSERT_TRUE(store.saveIndex(index));
        EXPECT_EQ(entries(), (QStringList{onDisk + ".md", "notes.json"})) << "no second file";
        EXPECT_EQ(read(path(onDisk + ".md")), "menu of the day");
        EXPECT_EQ(store.loadIndex().notes.first().id, onDisk);
    }
}

// Another program keeps replacing the note with versions of its own, each with its
// own text and date, while the store reads and writes it: every date the store
// answers must be that of the file it read or wrote, not of one that came after.
TEST_F(NoteStoreTest, DatesBelongToTheFileReadOrWritten)
{
    // The other program's dates all fall in the first minute of 2001, far from the present date
    // that the store's own writes get.
    const QDateTime outsideBase = utc("2001-01-01T00:00:00Z");
    write("n.md", "version 0", outsideBase);
    // If an ASSERT below leaves the test early, the destructor of the jthread asks for the stop
    // and joins, so the writer ends before the folder is removed.
    std::jthread outside([this, outsideBase](std::stop_token stop) {
        // A version is completed under this second name and then renamed over the note, so a
        // reader finds a whole version at any moment and n.md does not go absent in between.
        const QByteArray staging = QFile::encodeName(path(".outside"));
        const QByteArray note = QFile::encodeName(path("n.md"));
        for (int k = 1; !stop.stop_requested(); ++k) {
            // The number stands in both the text and the date, so the two can be matched: version
            // 7 holds "version 7" and is dated 00:00:07.
            const int version = k % 50;
            QFile file(QString::fromLocal8Bit(staging));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return;
            file.write("version " + QByteArray::number(version));
            file.flush();
            file.setFileTime(outsideBase.addSecs(version), QFileDevice::FileModificationTime);
            file.close();
            ::rename(staging.constData(), note.constData());
        }
    });

    int mismatchedLoads = 0;
    for (int i = 0; i < 3000; ++i) {
        const Load load = store.load("n");
        ASSERT_TRUE(load.isLoaded());
        const int version = load.text()->mid(8).toInt();
        if (load.modified() != outsideBase.addSecs(version))
            ++mismatchedLoads;
    }
    int foreignSaveDates = 0;
    for (int i = 0; i < 300; ++i) {
        const auto saved = store.save("mine", "n", std::nullopt);
        ASSERT_TRUE(saved.ok()) << saved.error().description.toStdString();
        // A date before 2020 can come from the other program alone; a save that answers no date is
        // counted too.
        if (!saved.value() || *saved.value() < utc("2020-01-01T00:00:00Z"))
            ++foreignSaveDates;
    }
    outside.request_stop();
    outside.join();
    EXPECT_EQ(mismatchedLoads, 0) << "loads whose date is of a later version than their text";
    EXPECT_EQ(foreignSaveDates, 0) << "saves answering the date of the other program's version";
}

TEST_F(NoteStoreTest, CopiesAnOutsideEditAsideBeforeOverwriting)
{
    const QDateTime seen = utc("2025-03-14T09:00:00.125Z");
    const QDateTime outside = utc("2025-03-14T09:26:53.750Z");
    const QString copyName = "n.conflict-2025-03-14T09-26-53Z.md";
    const QString secondName = "n.conflict-2025-03-14T09-26-53Z-2.md";
    struct Case {
        const char *name;
        std::optional<QDateTime> expecting;
        QByteArray copyBefore; // empty: no copy
        QByteArray copyAfter;  // empty: no copy
        QByteArray secondAfter;
    };
    const Case cases[] = {
        {"changed since the caller saw it", seen, "", "outside", ""},
        {"the caller saw no file", std::nullopt, "", "outside", ""},
        {"differs from the caller's date by milliseconds", outside.addMSecs(-1), "", "outside", ""},
        {"a copy of that version is already aside", seen, "outside", "outside", ""},
        // A sync tool can bring two versions within one second.
        {"another version of the same second is aside", seen, "copied before", "copied before", "outside"},
        {"the date the caller saw", outside, "", "", ""},
    };
    for (const Case &c : cases) {
        for (const QString &name : entries())
            QFile::remove(path(name));
        write("n.md", "outside", outside);
        if (!c.copyBefore.isEmpty())
            write(copyName, c.copyBefore);

        const auto saved = store.save("mine", "n", c.expecting);
        ASSERT_TRUE(saved.ok()) << c.name << ": " << saved.error().description.toStdString();
        EXPECT_EQ(read(path("n.md")), "mine") << c.name;
        QStringList expected{"n.md"};
        if (!c.copyAfter.isEmpty())
            expected.prepend(copyName);
        if (!c.secondAfter.isEmpty())
            expected.prepend(secondName);
        EXPECT_EQ(entries(), expected) << c.name;
        if (!c.copyAfter.isEmpty()) {
            EXPECT_EQ(read(path(copyName)), c.copyAfter) << c.name;
        }
        if (!c.secondAfter.isEmpty()) {
            EXPECT_EQ(read(path(secondName)), c.secondAfter) << c.name;
        }
    }
    EXPECT_EQ(store.discoverNotes().size(), 1) << "conflict copies are no notes";
}

TEST_F(NoteStoreTest, LeavesTheOutsideEditAloneWhenItCannotBeCopied)
{
    const QDateTime outside = utc("2025-03-14T09:26:53Z");
    write("n.md", "outside", outside);
    // Something that is not a copy of this version sits on the copy's name.
    ASSERT_TRUE(QDir(folder).mkdir("n.conflict-2025-03-14T09-26-53Z.md"));

    // The dates differ, so a copy is due, but a folder has its name. The save must give up before
    // it touches n.md, since overwriting would lose the outside text for good.
    const auto saved = store.save("mine", "n", utc("2025-03-14T09:00:00Z"));
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), StoreError::couldNotPreserveExternalEdit());
    EXPECT_EQ(
        saved.error().description,
        "This note was changed outside Varnel, and that version could not be copied aside first. The file "
        "has been left as it is rather than overwritten.");
    EXPECT_EQ(read(path("n.md")), "outside");
    EXPECT_EQ(store.modificationDate("n"), outside);
}

TEST_F(NoteStoreTest, ReadOnlyFolderFailsTheCopyAndTheWrite)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    write("n.md", "outside", utc("2025-03-14T09:26:53Z"));
    // Without write permission files can still be read, but no new name can be added to the
    // folder, be it a copy, a temporary file or a note.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto saved = store.save("mine", "n", std::nullopt);
    const auto fresh = store.save("mine", "fresh", std::nullopt);
    // Put back before the first ASSERT, which could leave the test; the temporary folder could not
    // be emptied otherwise.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), StoreError::couldNotPreserveExternalEdit());
    EXPECT_EQ(read(path("n.md")), "outside");
    // This ID has no earlier version to copy, so here it is the write itself that fails.
    EXPECT_FALSE(fresh.ok());
    EXPECT_FALSE(QFileInfo::exists(path("fresh.md")));
}

TEST_F(NoteStoreTest, RefusesInvalidIDs)
{
    for (const char *id : {"", ".x", "a/b", "../escape"}) {
        const auto saved = store.save("text", id, std::nullopt);
        EXPECT_FALSE(saved.ok()) << id;
        // Deleting reports failure for an invalid ID, unlike for a valid ID without a file, which
        // counts as deleted.
        EXPECT_FALSE(store.deleteNote(id)) << id;
    }
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(temp.path() + "/escape.md"));
}

TEST_F(NoteStoreTest, ReplacesLinksInsteadOfWritingThroughThem)
{
    const QString outsideFile = temp.path() + "/outside.md";
    const QString readOnlyFile = temp.path() + "/read-only.md";
    for (const QString &file : {outsideFile, readOnlyFile}) {
        QFile outside(file);
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
        outside.write("keep");
    }
    QFile::setPermissions(readOnlyFile, QFileDevice::ReadOwner);
    write("target.md", "in the folder");
    struct Case {
        const char *id;
        QString linkTarget;
        QString keptTarget; // empty: a target that must never come to exist
        QByteArray targetAfter;
    };
    // A relative target counts from the folder of the link, so ../outside.md is the file beside
    // the notes folder. The chain reaches that same file by way of hop.link. The dangling link has
    // no target to keep; the check there is that saving does not create one.
    const Case cases[] = {
        {"outside", outsideFile, outsideFile, "keep"},
        {"outside read-only", readOnlyFile, readOnlyFile, "keep"},
        {"dangling", temp.path() + "/nowhere.md", {}, {}},
        {"relative", "../outside.md", outsideFile, "keep"},
        {"alias in the folder", "target.md", path("target.md"), "in the folder"},
        {"chain", path("hop.link"), outsideFile, "keep"},
    };
    ASSERT_TRUE(QFile::link(outsideFile, path("hop.link")));
    for (const Case &c : cases) {
        const QString link = path(QString::fromUtf8(c.id) + ".md");
        ASSERT_EQ(::symlink(QFile::encodeName(c.linkTarget).constData(), QFile::encodeName(link).constData()),
                  0)
            << c.id;
        const Load before = store.load(c.id);
        if (!c.keptTarget.isEmpty()) {
            EXPECT_EQ(before.text(), QString::fromUtf8(c.targetAfter))
                << c.id << ": reading follows the link";
        }

        const auto saved = store.save("mine", c.id, before.modified());
        ASSERT_TRUE(saved.ok()) << c.id << ": " << saved.error().description.toStdString();
        EXPECT_FALSE(QFileInfo(link).isSymLink()) << c.id;
        EXPECT_EQ(read(link), "mine") << c.id;
        EXPECT_EQ(saved.value(), store.modificationDate(c.id)) << c.id;
        if (c.keptTarget.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(temp.path() + "/nowhere.md")) << c.id;
        } else {
            EXPECT_EQ(read(c.keptTarget), c.targetAfter) << c.id;
        }
    }

    // The index file, the same way.
    ASSERT_TRUE(QFile::link(outsideFile, store.indexPath()));
    ASSERT_TRUE(store.saveIndex(NoteIndex{}));
    EXPECT_FALSE(QFileInfo(store.indexPath()).isSymLink());
    EXPECT_EQ(read(outsideFile), "keep");

    // A link squatting on a conflict copy's name is not written through either.
    write("n.md", "outside", utc("2025-03-14T09:26:53Z"));
    // The target does not exist, so opening the link for writing would create stolen.md outside
    // the folder. The save has to refuse, as it does with a folder on the copy's name.
    ASSERT_TRUE(QFile::link(temp.path() + "/stolen.md", path("n.conflict-2025-03-14T09-26-53Z.md")));
    const auto saved = store.save("mine", "n", std::nullopt);
    EXPECT_EQ(saved.ok() ? varnel::Error{} : saved.error(), StoreError::couldNotPreserveExternalEdit());
    EXPECT_FALSE(QFileInfo::exists(temp.path() + "/stolen.md"));
    EXPECT_EQ(read(path("n.md")), "outside");

    // Nothing but the notes was left behind in the folder, and nothing appeared beside it.
    for (const QString &name : entries())
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"notes", "outside.md", "read-only.md"}));
}

TEST_F(NoteStoreTest, ReplacedFilesKeepTheirPermissions)
{
    write("private.md", "old");
    const QFileDevice::Permissions privateMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(path("private.md"), privateMode));
    // A save puts a new file in the old one's place, so the mode has to be carried over; without
    // that a note kept to its owner could become readable to others.
    ASSERT_TRUE(store.save("new", "private", store.modificationDate("private")).ok());
    EXPECT_EQ(read(path("private.md")), "new");
    // Owner, group and others; the "user" bits repeat one of them.
    const QFileDevice::Permissions modeBits(0x7077);
    EXPECT_EQ(QFileInfo(path("private.md")).permissions() & modeBits, privateMode);

    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only files";
    write("locked.md", "old");
    ASSERT_TRUE(QFile::setPermissions(path("locked.md"), QFileDevice::ReadOwner));
    // Renaming over a file takes rights on the folder, not on the file, so a read-only note would
    // be replaced unless the save looks out for it.
    EXPECT_FALSE(store.save("new", "locked", store.modificationDate("locked")).ok());
    EXPECT_EQ(read(path("locked.md")), "old");
}

TEST_F(NoteStoreTest, DeletesToTheTrash)
{
    // Keep the Trash inside the test's folder (the same file system as the notes).
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    QDir(temp.path()).mkdir("data");
    qputenv("XDG_DATA_HOME", (temp.path() + "/data").toUtf8());
    write("gone.md", "bye");
    EXPECT_TRUE(store.deleteNote("gone"));
    // A note that is already gone counts as deleted, since the wanted state is reached.
    EXPECT_TRUE(store.deleteNote("never-was"));
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    EXPECT_FALSE(QFileInfo::exists(path("gone.md")));
    EXPECT_EQ(read(temp.path() + "/data/Trash/files/gone.md"), "bye");
}

TEST_F(NoteStoreTest, RemovesForGoodWithoutATrash)
{
    // A data folder that cannot exist: Qt cannot set up the Trash, and must not
    // leave the note in the working folder instead.
    write("gone.md", "bye");
    QDir(temp.path()).mkdir("work");
    QFile blocker(temp.path() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QString workingFolder = QDir::currentPath();
    // The path runs through a plain file, so no folder can be created there, not even with root's
    // rights.
    qputenv("XDG_DATA_HOME", (temp.path() + "/blocker/data").toUtf8());
    // An empty working folder makes a stray file visible: the last check finds it if the note was
    // moved here.
    QDir::setCurrent(temp.path() + "/work");
    // Kept in a variable, so that the environment and the working folder are back before the
    // result is checked.
    const bool deleted = store.deleteNote("gone");
    QDir::setCurrent(workingFolder);
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(QFileInfo::exists(path("gone.md")));
    EXPECT_TRUE(QDir(temp.path() + "/work").isEmpty());
}

TEST_F(NoteStoreTest, DiscoversOnlyNoteFiles)
{
    const QDateTime when = utc("2025-03-14T09:26:53.500Z");
    write("note-1.md", "", when);
    write("x.tar.md", "", when);
    write("plain.txt", "");
    write("capital.MD", "");
    write(".hidden.md", "");
    write("note-1.conflict-2025-03-14T09-26-53Z.md", "", when);
    write("note-1.sync-conflict-20250314-092653-ABCDEFG.md", "", when);
    write(".syncthing.note-1.md.tmp", "");
    write("notes.json", "{}");
    write("notes.sync-conflict-20250314-092653-ABCDEFG.json", "{}");
    write("md", "");
    QDir(folder).mkdir("folder.md");

    const auto sorted = [](QList<NoteFile> files) {
        std::sort(files.begin(), files.end(),
                  [](const NoteFile &a, const NoteFile &b) { return a.id < b.id; });
        return files;
    };
    EXPECT_EQ(sorted(store.discoverNotes()), (QList<NoteFile>{{"note-1", when}, {"x.tar", when}}));
    EXPECT_EQ(sorted(store.discoverConflictCopies()),
              (QList<NoteFile>{{"note-1.conflict-2025-03-14T09-26-53Z", when},
                               {"note-1.sync-conflict-20250314-092653-ABCDEFG", when}}));
    EXPECT_TRUE(NoteStore(temp.path() + "/nothing-here").discoverNotes().isEmpty());
}

TEST_F(NoteStoreTest, ConflictCopiesNameTheirNote)
{
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"note-1.conflict-2025-03-14T09-26-53Z", "note-1"},
        {"note-1.sync-conflict-20250314-092653-ABCDEFG", "note-1"},
        {"a.b.sync-conflict-20250314-092653-ABCDEFG", "a.b"},
        // A sync tool's copy of one of this program's copies belongs to the same note.
        {"n.conflict-2025-03-14T09-26-53Z.sync-conflict-20250314-092653-ABCDEFG", "n"},
        {"note-1", std::nullopt},
        {"my conflict-list", std::nullopt},
    };
    for (const auto &[copy, owner] : cases)
        EXPECT_EQ(NoteStore::conflictOwner(copy), owner) << copy;
}

TEST_F(NoteStoreTest, RenamingANoteNeverReplacesAFile)
{
    write("a.md", "A");
    write("b.md", "B");
    EXPECT_FALSE(store.renameNote("a", "b"));
    EXPECT_TRUE(store.renameNote("a", "c"));
    EXPECT_EQ(entries(), (QStringList{"b.md", "c.md"}));
    EXPECT_EQ(*store.load("c").text(), "A");
    EXPECT_FALSE(store.renameNote("c", "../escape"));
}

TEST_F(NoteStoreTest, LoadsTheIndexFromTheFileOrFromTheNotes)
{
    // By legacy number the order is 10, 3, note; by date it is note, 3, 10. The two are opposite,
    // so the result tells whether the index was migrated or filled with new files.
    write("3.md", "", utc("2025-03-14T09:00:00Z"));
    write("10.md", "", utc("2025-03-14T08:00:00Z"));
    write("note.md", "", utc("2025-03-14T10:00:00Z"));
    const QDateTime epoch = NoteRef::epoch();
    const QList<NoteRef> migrated{NoteRef("10"), NoteRef("3"), NoteRef("note")};
    const QList<NoteRef> allNew{NoteRef("note", false, utc("2025-03-14T10:00:00Z")),
                                NoteRef("3", false, utc("2025-03-14T09:00:00Z")),
                                NoteRef("10", false, utc("2025-03-14T08:00:00Z"))};
    struct Case {
        const char *name;
        std::optional<QByteArray> file;
        QList<NoteRef> expected;
    };
    // A file that holds no JSON object counts as no index, and the notes are migrated with 1970 as
    // their date. An empty object is an index that knows no notes, so all three are new and take
    // their files' dates. In the last row note and 10 go on top, 3 keeps its pin, and gone has no
    // file and leaves.
    const Case cases[] = {
        {"no index file", std::nullopt, migrated},
        {"empty index file", "", migrated},
        {"array at the top", "[]", migrated},
        {"object without notes", "{}", allNew},
        {"known notes keep their place",
         "{\"notes\" : [{\"id\" : \"3\", \"pinned\" : true}, {\"id\" : \"gone\"}]}",
         {NoteRef("note", false, utc("2025-03-14T10:00:00Z")),
          NoteRef("10", false, utc("2025-03-14T08:00:00Z")), NoteRef("3", false, epoch, true)}},
    };
    for (const Case &c : cases) {
        QFile::remove(store.indexPath());
        if (c.file)
            write("notes.json", *c.file);
        EXPECT_EQ(store.loadIndex().notes, c.expected) << c.name;
        // Without an index file read() gives the marker, so this also shows that none was created.
        EXPECT_EQ(read(store.indexPath()), c.file.value_or("<unreadable>"))
            << c.name << ": loading writes nothing";
    }
}

TEST_F(NoteStoreTest, SavesTheIndexAtomically)
{
    write("a.md", "");
    const NoteIndex index{{NoteRef("a", true, utc("2025-03-14T09:26:53Z"), true, false)}};
    ASSERT_TRUE(store.saveIndex(index));
    EXPECT_EQ(read(store.indexPath()), *index.encoded());
    EXPECT_EQ(store.loadIndex(), index);

    // A folder in the way makes the save fail, not throw away the folder.
    const NoteStore blocked(temp.path() + "/blocked");
    QDir(blocked.directory()).mkdir("notes.json");
    EXPECT_FALSE(blocked.saveIndex(index));
    EXPECT_TRUE(QFileInfo(blocked.indexPath()).isDir());
}

// An empty folder is how a first run is recognised: an index of no notes leaves it empty,
// so a first run killed before it finished is a first run again at the next start.
TEST_F(NoteStoreTest, AnEmptyIndexCreatesNoIndexFileButReplacesOne)
{
    QDir().mkpath(folder);
    ASSERT_TRUE(store.saveIndex(NoteIndex{}));
    EXPECT_EQ(entries(), QStringList{});

    write("notes.json", R"({"notes":[{"id":"gone"}]})");
    ASSERT_TRUE(store.saveIndex(NoteIndex{}));
    EXPECT_EQ(read(store.indexPath()), *NoteIndex{}.encoded()) << "the notes are gone: it says so";
}

// Two machines sharing the folder may make a note in the same second: the random part
// keeps their files apart, and is drawn again while the name is taken here.
TEST_F(NoteStoreTest, NewNoteIDsCarryARandomPartAndAvoidExistingFiles)
{
    const QDateTime now(QDate(2025, 3, 14), QTime(9, 26, 53, 400), Qt::LocalTime);
    QList<quint32> draws = {0x0A1B2C, 0xFF0A1B2C, 0x0A1B2C, 0x123};
    const auto next = [&draws] { return draws.takeFirst(); };
    EXPECT_EQ(store.newNoteID(now, next), "note-20250314-092653-0a1b2c");
    write("note-20250314-092653-0a1b2c.md", "");
    EXPECT_EQ(store.newNoteID(now.toUTC(), next), "note-20250314-092653-000123")
        << "always local time; drawn again twice while taken";
    EXPECT_TRUE(draws.isEmpty());

    const QRegularExpression form(QStringLiteral("^note-20250314-092653-[0-9a-f]{6}$"));
    const QString drawn = store.newNoteID(now);
    EXPECT_TRUE(form.match(drawn).hasMatch()) << drawn.toStdString();
    EXPECT_TRUE(NoteStore::isValidID(drawn));
}

TEST_F(NoteStoreTest, Titles)
{
    struct Case {
        const char *text;
        const char *expected;
    };
    // Empty lines at the start are skipped, but the first line with anything in it decides: ---
    // and a line of spaces strip down to nothing and give the fallback, though text follows.
    // Markup characters go from both ends, while the brackets of a checkbox stay. Titles stop
    // after 40 characters, so "-after forty" is cut off; a flag is made of two code points, and
    // the cut has to fall between flags.
    const Case cases[] = {
        {"\n\n# Shopping list\nmilk", "Shopping list"},
        {"- [ ] buy milk\nmore", "[ ] buy milk"},
        {"---\nlater text", "Untitled"},
        {"   \nlater text", "Untitled"},
        {"", "Untitled"},
        {"\n\n\n", "Untitled"},
        {"## *bold* ##  \t", "bold"},
        {"Windows line\r\nnext", "Windows line"},
        {"\u00a0\u3000wide spaces\u2003", "wide spaces"},
        {"0123456789012345678901234567890123456789-after forty", "0123456789012345678901234567890123456789"},
        {"🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷",
         "🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NoteStore::titleFrom(QString::fromUtf8(c.text), "Untitled"), QString::fromUtf8(c.expected))
            << c.text;

    write("t.md", "# From the file\n");
    write("bad.md", "\xff");
    EXPECT_EQ(store.titleFor("t", "Untitled"), "From the file");
    EXPECT_EQ(store.titleFor("bad", "Untitled"), "Untitled");
    EXPECT_EQ(store.titleFor("absent", "Untitled"), "Untitled");
}
