// The whole panel docked right and left; the panel's texts at its default and its narrowest
// width (the palette's placeholder and a pasted paragraph, a delete confirmation, a preview
// with links); and the command palette with a note marked; light and dark.
#include "Shots.h"
#include "fakes/FakeDesktopSettings.h"
#include "fakes/FakePlatform.h"
#include "model/Edge.h"
#include "model/Settings.h"
#include "panel/NotePanel.h"
#include "panel/NoteSheet.h"
#include "panel/PanelController.h"
#include "panel/PanelPreview.h"
#include "views/Access.h"
#include "views/CommandPalette.h"
#include "views/PaletteWindow.h"
#include "views/PanelChrome.h"
#include "views/PreviewView.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <memory>

using namespace varnel;

namespace {

void writeNote(const QString &id, const QByteArray &text)
{
    QFile file(QDir(Settings::defaultNotesDirectory()).filePath(id + QStringLiteral(".md")));
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// One 1440x900 screen with the pointer on it; the fake's desktop settings are in effect.
void onLaptop(FakePlatform &fake)
{
    fake.screens.list = {FakeScreens::make(QStringLiteral("LAPTOP"), QRect(0, 0, 1440, 900))};
    fake.screens.pointer = QPoint(700, 400);
    Access::setDesktopSettings(&fake.desktop);
}

// A panel shown at once on that edge, that wide.
std::unique_ptr<PanelController> shownPanel(FakePlatform &fake, Edge edge, int width)
{
    Settings s = settings();
    s.animationDuration = 0;
    s.edge = edge;
    s.panelSize = width;
    setSettings(s.validated());
    auto controller = std::make_unique<PanelController>(fake.platform());
    controller->show();
    QApplication::processEvents();
    return controller;
}

// The panel as it is on screen, with the palette drawn over it where it floats (beyond the
// panel's sides when the panel is narrower).
QImage picture(PanelController &controller, bool dark)
{
    NotePanel *panel = controller.panel();
    QApplication::processEvents();
    QWidget *palette = controller.isPaletteOpen() ? controller.palette().window() : nullptr;
    const QRect frame = palette ? panel->geometry().united(palette->geometry()) : panel->geometry();
    QImage image(frame.size(), QImage::Format_ARGB32);
    image.fill(dark ? QColor(60, 70, 90) : QColor(200, 215, 235));
    panel->render(&image, panel->pos() - frame.topLeft(), QRegion(), QWidget::DrawChildren);
    if (palette) {
        QPainter painter(&image);
        painter.drawImage(palette->pos() - frame.topLeft(), palette->grab().toImage());
    }
    return image;
}

} // namespace

bool shots::panelTexts()
{
    QDir().mkpath(Settings::defaultNotesDirectory());
    writeNote(QStringLiteral("note-20260304-090000"),
              "Links: [the docs](https://example.org/docs), <https://example.org> and "
              "[mail](mailto:anna@example.org).\n\n**Bold** and `code`.");
    FakePlatform fake;
    onLaptop(fake);
    bool saved = true;
    for (const bool dark : {false, true}) {
        fake.desktop.dark = dark;
        const QString appearance = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const int width : {400, 280}) {
            const auto controller = shownPanel(fake, Edge::right, width);
            const QString size = QString::number(width);
            NoteSheet &sheet = controller->sheet();
            sheet.focusNote(0);
            sheet.confirmDelete(sheet.visibleNoteIDs().value(1));
            saved &=
                save(picture(*controller, dark), QStringLiteral("texts-confirm-%1-%2").arg(size, appearance));
            controller->escape();
            controller->togglePalette();
            saved &=
                save(picture(*controller, dark), QStringLiteral("texts-palette-%1-%2").arg(size, appearance));
            QApplication::clipboard()->setText(QStringLiteral("Milk\nEggs\nFlour and sugar"));
            controller->palette().field()->paste();
            saved &=
                save(picture(*controller, dark), QStringLiteral("texts-pasted-%1-%2").arg(size, appearance));
            controller->togglePalette();
            sheet.focusNote(0);
            controller->preview().toggle();
            saved &=
                save(picture(*controller, dark), QStringLiteral("texts-preview-%1-%2").arg(size, appearance));
            // A desktop without an opener: the preview says so.
            fake.workspace.opens = false;
            emit controller->chrome().previewView()->linkActivated(
                QUrl(QStringLiteral("https://example.org/docs")));
            QApplication::processEvents();
            saved &= save(picture(*controller, dark),
                          QStringLiteral("texts-unopened-%1-%2").arg(size, appearance));
            fake.workspace.opens = true;
        }
    }
    Access::setDesktopSettings(nullptr);
    return saved;
}

bool shots::panel()
{
    QDir().mkpath(Settings::defaultNotesDirectory());
    writeNote(QStringLiteral("note-20260301-090000"), "# Groceries\n\n- [ ] milk\n- [x] bread\n- [ ] eggs");
    writeNote(QStringLiteral("note-20260302-090000"), "Call **Anna** about the `deploy` on Friday.");
    writeNote(QStringLiteral("note-20260303-090000"), "## Ideas\n\nA panel that slides in from the edge.");
    FakePlatform fake;
    onLaptop(fake);
    bool saved = true;
    for (const bool dark : {false, true}) {
        for (const Edge edge : {Edge::right, Edge::left}) {
            fake.desktop.dark = dark;
            const auto controller = shownPanel(fake, edge, 360);
            NotePanel *panel = controller->panel();
            QImage image(panel->size(), QImage::Format_ARGB32);
            image.fill(dark ? QColor(60, 70, 90) : QColor(200, 215, 235));
            panel->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            saved &= save(image,
                          QStringLiteral("chrome-%1-%2")
                              .arg(rawValue(edge), dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
    }
    Access::setDesktopSettings(nullptr);
    return saved;
}

bool shots::palette()
{
    FakeDesktopSettings desktop;
    desktop.differentiate = true;
    Access::setDesktopSettings(&desktop);
    QWidget host;
    host.setGeometry(1000, 40, 400, 600);
    host.show();
    CommandPalette palette;
    const std::vector<PaletteCommand> commands{
        {QStringLiteral("newNote"),
         {.order = 0, .title = QStringLiteral("New note"), .role = PaletteOffer::Role::whileNotTyping},
         QStringLiteral("Ctrl+N")},
        {QStringLiteral("copyNote"),
         {.order = 7, .title = QStringLiteral("Copy note as Markdown"), .when = PaletteOffer::When::hasNote},
         {}},
        {QStringLiteral("newNoteWithText"),
         {.order = 99, .title = QStringLiteral("New note"), .role = PaletteOffer::Role::typedText},
         {}},
    };
    const QStringList titles{"Groceries", "Pancakes with milk and more milk", "Call Anna"};
    QList<NoteEntry> notes;
    for (qsizetype i = 0; i < titles.size(); ++i)
        notes.append({QStringLiteral("note-%1").arg(i), titles[i]});
    bool saved = true;
    inBothAppearances([&](const QString &appearance) {
        desktop.dark = appearance == QStringLiteral("dark");
        palette.open(&host, notes, commands, {.hasNote = true});
        QTest::keyClicks(palette.field(), QStringLiteral("n"));
        QTest::keyClick(palette.field(), Qt::Key_Down);
        QApplication::processEvents();
        saved &= save(*palette.window(), QStringLiteral("palette-marker-") + appearance);
        palette.close();
    });
    Access::setDesktopSettings(nullptr);
    return saved;
}
