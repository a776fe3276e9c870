// Note cards in every list style and state, light and dark.
#include "Shots.h"
#include "views/NoteCard.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace varnel;

namespace {

using shots::inBothAppearances;

const QString richNote = QStringLiteral("# Weekend plans\n"
                                        "Some **bold words**, some *italic ones* and `inline code`.\n"
                                        "## Shopping\n"
                                        "- [ ] milk\n"
                                        "- [x] eggs, bought this **morning**\n"
                                        "### Script\n"
                                        "```\n"
                                        "for x in **not bold**:\n"
                                        "    print(x)\n"
                                        "```\n"
                                        "![](attachments/picture.png)\n"
                                        "![](attachments/gone.png)\n"
                                        "The end, *with a **bold** word inside italics*.");

QString longNote()
{
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("Line %1 of a long note that the card folds away").arg(i);
    return lines.join(u'\n');
}

struct Sheet {
    QWidget widget;
    QVBoxLayout *column;

    Sheet()
    {
        widget.setAutoFillBackground(true);
        column = new QVBoxLayout(&widget);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
    }

    NoteCard *add(const QString &text, ListStyle style, const QString &base)
    {
        QFont font = QApplication::font();
        font.setPointSizeF(13);
        auto *card = new NoteCard(QStringLiteral("note"), style, font, 3);
        card->setAttachmentsBase(base);
        card->setAge(QStringLiteral("2h"));
        card->setText(text, true);
        column->addWidget(card);
        card->materialize();
        return card;
    }

    bool save(const QString &name)
    {
        widget.resize(440, widget.sizeHint().height());
        widget.show();
        QApplication::processEvents();
        widget.resize(440, widget.sizeHint().height());
        QApplication::processEvents();
        // The pointer of the offscreen screen rests on the first card; only the cards
        // meant to be hovered look it.
        for (NoteCard *card : widget.findChildren<NoteCard *>())
            card->setHovered(card->property("hover").toBool());
        return shots::save(widget, name);
    }
};

} // namespace

bool shots::cards()
{
    bool saved = true;
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("attachments"));
    QImage picture(640, 240, QImage::Format_ARGB32);
    {
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 640, 240);
        gradient.setColorAt(0, QColor(60, 120, 200));
        gradient.setColorAt(1, QColor(240, 170, 60));
        painter.fillRect(picture.rect(), gradient);
    }
    picture.save(folder.filePath(QStringLiteral("attachments/picture.png")));

    inBothAppearances([&](const QString &appearance) {
        const std::pair<ListStyle, const char *> styles[] = {
            {ListStyle::rail, "rail"}, {ListStyle::railRight, "railRight"}, {ListStyle::airy, "airy"}};
        for (const auto &[style, name] : styles) {
            Sheet sheet;
            NoteCard *card = sheet.add(richNote, style, folder.path());
            card->setBookmarked(true);
            sheet.add(QStringLiteral("A short second note."), style, folder.path());
            saved &= sheet.save(QStringLiteral("card-%1-%2").arg(QString::fromLatin1(name), appearance));
        }

        Sheet states;
        NoteCard *collapsed = states.add(longNote(), ListStyle::rail, folder.path());
        collapsed->setCollapsed(true);
        NoteCard *confirming =
            states.add(QStringLiteral("A note about to go.\nSecond line."), ListStyle::rail, folder.path());
        confirming->beginDeleteConfirmation();
        NoteCard *hovered = states.add(longNote(), ListStyle::rail, folder.path());
        hovered->setProperty("hover", true);
        NoteCard *searched = states.add(QStringLiteral("Search finds milk and more milk here."),
                                        ListStyle::airy, folder.path());
        searched->setSearchHighlights({{13, 4}, {27, 4}}, TextRange{27, 4});
        searched->setProperty("hover", true);
        searched->beginDeleteConfirmation();
        saved &= states.save(QStringLiteral("card-states-%1").arg(appearance));
    });
    return saved;
}
