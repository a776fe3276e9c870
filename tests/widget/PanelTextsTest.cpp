#include "PanelOnFolder.h"
#include "panel/NotePanel.h"
#include "panel/NoteSheet.h"
#include "views/CommandPalette.h"
#include "views/NoteCard.h"
#include "views/NoteTextView.h"
#include "views/PaletteWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

// The panel at its default width and at its narrowest, with two notes.
class PanelTextsTest : public PanelOnFolder, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        PanelOnFolder::SetUp();
        ASSERT_TRUE(updateSettings([](Settings &s) { s.panelSize = GetParam(); }));
        write("A", "Groceries\n- [ ] milk\n");
        write("B", "Call Anna\n");
        start().show();
        QApplication::processEvents();
        ASSERT_EQ(controller->panel()->width(), GetParam());
    }
};

// Whether a one-line text shows whole in a rectangle that wide, as Qt cuts it.
bool showsWhole(const QFont &font, const QString &text, int width)
{
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, width) == text;
}

} // namespace

TEST_P(PanelTextsTest, ThePalettePlaceholderShowsWhole)
{
    controller->togglePalette();
    QApplication::processEvents();
    const QLineEdit *field = controller->palette().field();
    ASSERT_TRUE(field);
    // A line edit keeps two pixels clear on either side of what it writes.
    EXPECT_TRUE(showsWhole(field->font(), field->placeholderText(), field->contentsRect().width() - 4))
        << field->width();
    const PaletteWindow *window = controller->palette().window();
    EXPECT_GE(window->width(), CommandPalette::width);
    const QRect panel = controller->panel()->geometry();
    EXPECT_LE(std::abs(window->geometry().center().x() - panel.center().x()), 1);
}

TEST_P(PanelTextsTest, TheDeleteQuestionShowsWholeWithBothButtons)
{
    NoteSheet &sheet = controller->sheet();
    const QString id = sheet.visibleNoteIDs().constFirst();
    sheet.confirmDelete(id);
    QApplication::processEvents();
    NoteCard *card = sheet.card(id);
    ASSERT_TRUE(card && card->isConfirmingDelete());
    const QWidget *row = card->findChild<QWidget *>(QStringLiteral("confirmRow"));
    const auto *label = card->findChild<QLabel *>(QStringLiteral("confirmLabel"));
    ASSERT_TRUE(row && label);
    EXPECT_EQ(label->text(), QStringLiteral("Permanently delete this note?"));
    // All its lines fit the label's rectangle.
    EXPECT_LE(label->heightForWidth(label->width()), label->height());
    const QRect text = label->geometry();
    for (const char *name : {"confirmCancelButton", "confirmDeleteButton"}) {
        const auto *button = card->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        EXPECT_TRUE(row->rect().contains(button->geometry())) << name;
        EXPECT_FALSE(button->geometry().intersects(text)) << name;
        EXPECT_TRUE(showsWhole(button->font(), button->text(), button->width() - 8)) << name;
    }
    // The row lies above the note's text, inside the card.
    EXPECT_TRUE(card->rect().contains(row->geometry()));
    ASSERT_TRUE(card->textView());
    EXPECT_GE(card->textView()->y(), row->geometry().bottom());
}

INSTANTIATE_TEST_SUITE_P(DefaultAndNarrowest, PanelTextsTest, ::testing::Values(400, 280));
