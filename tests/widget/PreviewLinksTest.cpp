#include "PanelOnFolder.h"
#include "panel/Announcement.h"
#include "panel/LinkOpener.h"
#include "panel/NoteSheet.h"
#include "panel/PanelPreview.h"
#include "platform/DesktopWorkspace.h"
#include "views/PanelChrome.h"
#include "views/PreviewView.h"
#include "views/UI.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace varnel;

TEST(LinkOpener, HandsOnOnlyWebMailAndFileAddresses)
{
    const std::pair<const char *, bool> cases[] = {
        {"https://example.org/docs?q=1#top", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:anna@example.org", true},
        {"file:///home/anna/plan.pdf", true},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"vbscript:msgbox", false},
        {"steam://run/1", false},
        {"ftp://example.org/file", false},
        {"plan.pdf", false},
        {"/home/anna/plan.pdf", false},
        {"https://", false},
        {"mailto:", false},
        {"", false},
    };
    for (const auto &[address, opens] : cases)
        EXPECT_EQ(LinkOpener::opens(QUrl(QString::fromUtf8(address))), opens) << address;
}

namespace {

// A panel previewing a note with three links.
class PreviewLinksTest : public PanelOnFolder {
protected:
    void SetUp() override
    {
        PanelOnFolder::SetUp();
        write("A", "Read [the docs](https://example.org/docs), mail <anna@example.org> "
                   "or [run](javascript:alert(1)).\n");
        start().show();
        controller->sheet().focusNote(0);
        controller->preview().toggle();
        ASSERT_TRUE(controller->preview().isShown());
        QApplication::processEvents();
    }
    PreviewView *preview() const { return controller->chrome().previewView(); }
    // A click in the middle of the first occurrence of `text`.
    void click(const QString &text)
    {
        QTextCursor found = preview()->document()->find(text);
        ASSERT_FALSE(found.isNull()) << text.toStdString();
        QTextCursor middle(preview()->document());
        middle.setPosition(found.selectionStart() + int(text.size() / 2));
        const QPoint at = preview()->cursorRect(middle).center();
        QTest::mouseClick(preview()->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    QTextCharFormat formatOf(const QString &text) const
    {
        QTextCursor found = preview()->document()->find(text);
        QTextCursor inside(preview()->document());
        inside.setPosition(found.selectionStart() + 1);
        return inside.charFormat();
    }
};

} // namespace

TEST_F(PreviewLinksTest, LinksLookLikeLinksAndPlainTextDoesNot)
{
    for (const char *link : {"the docs", "anna@example.org"}) {
        const QTextCharFormat format = formatOf(QString::fromLatin1(link));
        EXPECT_TRUE(format.isAnchor()) << link;
        EXPECT_TRUE(format.fontUnderline()) << link;
        EXPECT_EQ(format.foreground().color(), UI::link().resolved()) << link;
    }
    const QTextCharFormat plain = formatOf(QStringLiteral("Read"));
    EXPECT_FALSE(plain.isAnchor());
    EXPECT_FALSE(plain.fontUnderline());
}

TEST_F(PreviewLinksTest, AClickHandsTheAddressToTheDesktopAndOnlyASafeOne)
{
    click(QStringLiteral("the docs"));
    click(QStringLiteral("anna@example.org"));
    EXPECT_EQ(fake.workspace.opened, QStringList({"https://example.org/docs", "mailto:anna@example.org"}));
    EXPECT_TRUE(preview()->notice().isEmpty());
    // The preview stays on the note.
    EXPECT_TRUE(preview()->toPlainText().startsWith(QStringLiteral("Read the docs")));

    click(QStringLiteral("run"));
    EXPECT_EQ(fake.workspace.opened.size(), 2);
    EXPECT_EQ(preview()->notice(), LinkOpener::refusedNotice());
    EXPECT_TRUE(preview()->findChild<QLabel *>(QStringLiteral("previewNotice"))->isVisible());
}

TEST_F(PreviewLinksTest, ThePreviewSaysSoWhenNothingOpensLinks)
{
    fake.workspace.opens = false;
    click(QStringLiteral("the docs"));
    EXPECT_EQ(preview()->notice(),
              LinkOpener::unopenedNotice(QUrl(QStringLiteral("https://example.org/docs"))));
    EXPECT_EQ(Announcement::last(), preview()->notice());
    // A new preview starts without it.
    controller->preview().toggle();
    controller->preview().toggle();
    EXPECT_TRUE(preview()->notice().isEmpty());
    EXPECT_FALSE(preview()->findChild<QLabel *>(QStringLiteral("previewNotice"))->isVisible());
}

namespace {

// The desktop's opener as a script on a PATH of its own that writes down its arguments.
class DesktopWorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = qgetenv("PATH");
        ASSERT_TRUE(bin.isValid());
    }
    void TearDown() override { qputenv("PATH", path); }
    void installOpener(const char *name)
    {
        QFile script(QDir(bin.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // PATH holds only this folder: the script names what it runs in full.
        const QByteArray asked = QDir(bin.path()).filePath(QStringLiteral("asked")).toLocal8Bit();
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + asked + ".tmp'\n/bin/mv '" + asked + ".tmp' '" +
                     asked + "'\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    // Opens and waits for the answer; none: nothing answered.
    std::optional<bool> open(const QUrl &url, bool *answeredAtOnce = nullptr)
    {
        qputenv("PATH", bin.path().toLocal8Bit());
        DesktopWorkspace workspace{QDBusConnection(QStringLiteral("no bus"))};
        std::optional<bool> answer;
        workspace.open(url, [&answer](bool opened) { answer = opened; });
        if (answeredAtOnce)
            *answeredAtOnce = answer.has_value();
        (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, 5000);
        return answer;
    }
    QString asked() const
    {
        const QString file = QDir(bin.path()).filePath(QStringLiteral("asked"));
        (void)QTest::qWaitFor([&file] { return QFile::exists(file); }, 5000);
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    }

    QByteArray path;
    QTemporaryDir bin;
};

} // namespace

TEST_F(DesktopWorkspaceTest, StartsTheOpenerWithoutWaitingForIt)
{
    installOpener("xdg-open");
    bool atOnce = true;
    EXPECT_EQ(open(QUrl(QStringLiteral("https://example.org/a b")), &atOnce), true);
    EXPECT_FALSE(atOnce);
    EXPECT_EQ(asked(), QStringLiteral("https://example.org/a%20b\n"));
}

TEST_F(DesktopWorkspaceTest, FilesGoAsEncodedURLsAndGioServesWithoutXdgOpen)
{
    installOpener("gio");
    EXPECT_EQ(open(QUrl::fromLocalFile(QStringLiteral("/tmp/plan b.pdf"))), true);
    EXPECT_EQ(asked(), QStringLiteral("open\nfile:///tmp/plan%20b.pdf\n"));
}

TEST_F(DesktopWorkspaceTest, AnswersFalseWhenNoOpenerIsInstalled)
{
    EXPECT_EQ(open(QUrl(QStringLiteral("https://example.org"))), false);
}
