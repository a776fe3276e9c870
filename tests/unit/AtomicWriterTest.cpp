#include "model/AtomicWriter.h"

#include "FileSizeLimit.h"
#include "FolderContents.h"
#include "WithoutPermissionOverride.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using varnel::AtomicWriter;

namespace {

class AtomicWriterTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    QString folder = temp.path() + "/folder";

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder)); }

    QString path(const QString &name) const { return folder + '/' + name; }

    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        file.write(bytes);
    }

    static QByteArray read(const QString &filePath) { return fileContents(filePath); }
    QStringList entries() const { return folderEntries(folder); }

    QStringList leftovers() const { return entries().filter(QLatin1String(AtomicWriter::temporaryPrefix)); }
};

QString systemText(int error)
{
    return qt_error_string(error);
}

} // namespace

TEST_F(AtomicWriterTest, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions)
{
    const auto created = AtomicWriter::write(path("new.txt"), "first");
    ASSERT_TRUE(created.ok()) << created.error().description.toStdString();
    EXPECT_EQ(read(path("new.txt")), "first");
    ASSERT_TRUE(created.value().has_value());
    EXPECT_EQ(*created.value(), QFileInfo(path("new.txt")).lastModified().toUTC());

    put("private.txt", "old");
    ASSERT_TRUE(QFile::setPermissions(path("private.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(AtomicWriter::write(path("private.txt"), "new").ok());
    EXPECT_EQ(read(path("private.txt")), "new");
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(path("private.txt")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // An empty file is a file like any other.
    ASSERT_TRUE(AtomicWriter::write(path("new.txt"), QByteArray()).ok());
    EXPECT_EQ(QFileInfo(path("new.txt")).size(), 0);

    EXPECT_EQ(entries(), (QStringList{"new.txt", "private.txt"}));
}

// Nothing the writer uses is shared, so writes of different files may run on threads
// of their own at once.
TEST_F(AtomicWriterTest, WritesFromSeveralThreadsAtOnce)
{
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                const QByteArray data = QByteArray::number(t) + ':' + QByteArray::number(i);
                if (!AtomicWriter::write(path(QStringLiteral("t%1.txt").arg(t)), data).ok())
                    ++failures;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(read(path(QStringLiteral("t%1.txt").arg(t))), QByteArray::number(t) + ":49");
    EXPECT_TRUE(leftovers().isEmpty());
}

// A write that cannot reach the disk whole fails with the system's words and leaves
// the file it would have replaced as it was: never a short or empty file in its place.
TEST_F(AtomicWriterTest, AFullDiskFailsAndKeepsTheOldFile)
{
    put("note.md", "old");
    for (const qsizetype size : {qsizetype(65), qsizetype(600), qsizetype(1 << 20)}) {
        SCOPED_TRACE(size);
        std::optional<varnel::Error> failure;
        {
            const FileSizeLimit limit(64);
            const auto written = AtomicWriter::write(path("note.md"), QByteArray(size, 'x'));
            if (!written.ok())
                failure = written.error();
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->description, systemText(EFBIG));
        EXPECT_EQ(read(path("note.md")), "old");
        EXPECT_EQ(entries(), QStringList{"note.md"});
    }
}

TEST_F(AtomicWriterTest, AReadOnlyFolderOrFileIsLeftAsItWas)
{
    put("kept.txt", "old");
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const auto intoFolder =
        withoutPermissionOverride([&] { return AtomicWriter::write(path("new.txt"), "x"); });
    const auto overFile =
        withoutPermissionOverride([&] { return AtomicWriter::write(path("kept.txt"), "x"); });
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner));
    ASSERT_FALSE(intoFolder.ok());
    EXPECT_EQ(intoFolder.error().description, systemText(EACCES));
    ASSERT_FALSE(overFile.ok());
    EXPECT_EQ(entries(), QStringList{"kept.txt"});
    EXPECT_EQ(read(path("kept.txt")), "old");

    // A file the user made read-only is not replaced, though its folder would allow it.
    ASSERT_TRUE(QFile::setPermissions(path("kept.txt"), QFileDevice::ReadOwner));
    const auto locked = withoutPermissionOverride([&] { return AtomicWriter::write(path("kept.txt"), "x"); });
    ASSERT_FALSE(locked.ok());
    EXPECT_EQ(locked.error().description, "The file “kept.txt” is read-only.");
    EXPECT_EQ(read(path("kept.txt")), "old");
    EXPECT_EQ(entries(), QStringList{"kept.txt"});
}

// Whatever a link at the name leads to stays as it was: the link itself gives way to
// the written file.
TEST_F(AtomicWriterTest, ALinkAtTheNameIsReplacedAndItsTargetUntouched)
{
    const QString outside = temp.path() + "/outside.txt";
    const QString readOnly = temp.path() + "/read-only.txt";
    const QString outsideFolder = temp.path() + "/elsewhere";
    for (const QString &file : {outside, readOnly}) {
        QFile target(file);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write("keep");
    }
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
    ASSERT_TRUE(QDir().mkpath(outsideFolder));
    struct Case {
        const char *name;
        QString target;
    };
    const Case cases[] = {
        {"to-file", outside},
        {"to-read-only-file", readOnly},
        {"to-nothing", temp.path() + "/nowhere.txt"},
        {"relative", "../outside.txt"},
        {"to-folder", outsideFolder},
        {"to-itself", path("to-itself")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString link = path(c.name);
        ASSERT_EQ(::symlink(QFile::encodeName(c.target).constData(), QFile::encodeName(link).constData()), 0);
        const auto written = AtomicWriter::write(link, "mine");
        ASSERT_TRUE(written.ok()) << written.error().description.toStdString();
        EXPECT_FALSE(QFileInfo(link).isSymLink());
        EXPECT_EQ(read(link), "mine");
        EXPECT_EQ(read(outside), "keep");
        EXPECT_EQ(read(readOnly), "keep");
        EXPECT_FALSE(QFileInfo::exists(temp.path() + "/nowhere.txt"));
        EXPECT_TRUE(QDir(outsideFolder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(AtomicWriterTest, AFolderAtTheNameIsNoFileToReplace)
{
    ASSERT_TRUE(QDir().mkpath(path("taken/inside")));
    const auto written = AtomicWriter::write(path("taken"), "x");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().description, systemText(EISDIR));
    EXPECT_TRUE(QFileInfo::exists(path("taken/inside")));
    EXPECT_EQ(entries(), QStringList{"taken"});
}

// A process killed after writing and before renaming: the file at the name is the old
// one, whole, and the cut-short write's temporary file goes at the next start.
TEST_F(AtomicWriterTest, ACrashBetweenWriteAndRenameNeverReplacesTheFile)
{
    put("note.md", "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto staged = AtomicWriter::stage(path("note.md"), "new and whole");
        // Dies here, as a SIGKILL would take it: nothing is cleaned up.
        ::_exit(staged.ok() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child could not stage its write";

    EXPECT_EQ(read(path("note.md")), "old");
    const QStringList left = leftovers();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(read(path(left.first())), "new and whole");
    put("other.md", "stays");

    AtomicWriter::removeLeftovers(folder);
    EXPECT_EQ(entries(), (QStringList{"note.md", "other.md"}));
    EXPECT_EQ(read(path("note.md")), "old");

    // A write staged and dropped without its rename leaves nothing either.
    {
        auto staged = AtomicWriter::stage(path("note.md"), "dropped");
        ASSERT_TRUE(staged.ok());
        EXPECT_TRUE(QFileInfo::exists(staged.value().temporaryPath()));
    }
    EXPECT_EQ(entries(), (QStringList{"note.md", "other.md"}));
    EXPECT_EQ(read(path("note.md")), "old");
}
