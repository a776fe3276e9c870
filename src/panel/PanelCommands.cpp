#include "panel/PanelCommands.h"

#include "model/PlatformText.h"
#include "model/Settings.h"
#include "panel/CommandTable.h"
#include "panel/NoteEdits.h"
#include "panel/NoteSheet.h"
#include "panel/PanelController.h"
#include "panel/PanelPalette.h"
#include "panel/PanelPreview.h"
#include "panel/SearchBar.h"
#include "views/NoteCard.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace varnel {

std::optional<double> PanelCommands::panelWidth(const QString &argument)
{
    // The whole text must be the number: no spaces around it, no unit after it.
    if (argument.isEmpty() || argument.front().isSpace() || argument.back().isSpace())
        return std::nullopt;
    bool ok = false;
    const double width = argument.toDouble(&ok);
    if (!ok || !std::isfinite(width))
        return std::nullopt;
    return width;
}

std::vector<PaletteCommand> PanelCommands::paletteCommands(const CommandTable &table)
{
    std::vector<PaletteCommand> commands;
    for (const Command &command : table.commands()) {
        if (!command.palette)
            continue;
        QKeySequence key = command.key;
        if (key.isEmpty() && !command.palette->keyOf.isEmpty()) {
            if (const Command *other = table.find(command.palette->keyOf))
                key = other->key;
        }
        commands.push_back({command.id, *command.palette, key.toString(QKeySequence::NativeText)});
    }
    return commands;
}

void PanelCommands::add(PanelController &controller, CommandTable &table)
{
    const QPointer<PanelController> weak(&controller);
    auto onController = [weak](void (PanelController::*action)()) {
        return [weak, action](const QString &) {
            if (weak)
                (weak.data()->*action)();
        };
    };
    auto onSheet = [weak](void (NoteSheet::*action)()) {
        return [weak, action](const QString &) {
            if (weak)
                (weak->sheet().*action)();
        };
    };
    // An ID no note has does nothing.
    auto onNote = [weak](void (NoteSheet::*action)(const QString &)) {
        return [weak, action](const QString &id) {
            if (weak)
                (weak->sheet().*action)(id);
        };
    };
    auto onSearch = [weak](void (SearchBar::*action)()) {
        return [weak, action](const QString &) {
            if (weak)
                (weak->searchBar().*action)();
        };
    };
    // Cycling through the cards; with none it asks for the first, which does nothing.
    auto onTab = [weak](int step) {
        return [weak, step](const QString &) {
            if (!weak)
                return;
            NoteSheet &sheet = weak->sheet();
            const qsizetype count = sheet.noteCount();
            sheet.focusNote((sheet.visibleTab() + step + count) % std::max<qsizetype>(count, 1));
        };
    };

    table.add({.id = QStringLiteral("toggle"),
               .title = QStringLiteral("Show Notes"),
               .automationName = QStringLiteral("VarnelToggle"),
               .run = onController(&PanelController::toggle)});
    table.add({.id = QStringLiteral("show"),
               .automationName = QStringLiteral("VarnelShow"),
               .run = [weak](const QString &) {
                   if (weak)
                       weak->show(false);
               }});
    table.add({.id = QStringLiteral("hide"),
               .automationName = QStringLiteral("VarnelHide"),
               .run = onController(&PanelController::hide)});
    table.add({.id = QStringLiteral("togglePin"),
               .title = QStringLiteral("Keep Panel Open"),
               .automationName = QStringLiteral("VarnelTogglePin"),
               .run = onController(&PanelController::togglePin)});
    table.add({.id = QStringLiteral("nextTab"),
               .automationName = QStringLiteral("VarnelNextTab"),
               .run = onTab(+1)});
    table.add({.id = QStringLiteral("previousTab"),
               .automationName = QStringLiteral("VarnelPreviousTab"),
               .run = onTab(-1)});
    // Font size, search, timestamps and the preview; the keys are the panel's key table's.
    using When = PaletteOffer::When;
    constexpr When hasNote = When::hasNote;
    auto fontSize = [weak](double step, std::optional<double> to) {
        return [weak, step, to](const QString &) {
            if (weak)
                weak->edits().setFontSize(to.value_or(settings().fontSize + step));
        };
    };
    table.add({.id = QStringLiteral("fontLarger"),
               .automationName = QStringLiteral("VarnelFontLarger"),
               .key = QKeySequence(Qt::CTRL | Qt::Key_Equal),
               .run = fontSize(+1, std::nullopt)});
    table.add({.id = QStringLiteral("fontSmaller"),
               .automationName = QStringLiteral("VarnelFontSmaller"),
               .key = QKeySequence(Qt::CTRL | Qt::Key_Minus),
               .run = fontSize(-1, std::nullopt)});
    table.add({.id = QStringLiteral("fontReset"),
               .automationName = QStringLiteral("VarnelFontReset"),
               .key = QKeySequence(Qt::CTRL | Qt::Key_0),
               .run = fontSize(0, Settings().fontSize)});
    table.add({.id = QStringLiteral("openSearch"),
               .automationName = QStringLiteral("VarnelOpenSearch"),
               .key = QKeySequence(Qt::CTRL | Qt::Key_F),
               .run = onSearch(&SearchBar::open)});
    table.add({.id = QStringLiteral("nextResult"),
               .automationName = QStringLiteral("VarnelNextResult"),
               .key = QKeySequence(Qt::CTRL | Qt::Key_G),
               .run = onSearch(&SearchBar::nextResult)});
    table.add(
        {.id = QStringLiteral("timestamp"),
         .automationName = QStringLiteral("VarnelTimestamp"),
         .key = QKeySequence(Qt::CTRL | Qt::Key_T),
         .palette = PaletteOffer{.order = 2, .title = QStringLiteral("Insert timestamp"), .when = hasNote},
         .run = [weak](const QString &) {
             if (weak)
                 weak->edits().insertTimestamp();
         }});
    table.add(
        {.id = QStringLiteral("togglePreview"),
         .automationName = QStringLiteral("VarnelTogglePreview"),
         .key = QKeySequence(Qt::CTRL | Qt::Key_P),
         .palette = PaletteOffer{.order = 1, .title = QStringLiteral("Markdown preview"), .when = hasNote},
         .run = [weak](const QString &) {
             if (weak)
                 weak->preview().toggle();
         }});
    table.add({.id = QStringLiteral("togglePalette"),
               .automationName = QStringLiteral("VarnelTogglePalette"),
               .key = QKeySequence(Qt::CTRL | Qt::Key_K),
               .run = onController(&PanelController::togglePalette)});

    table.add({.id = QStringLiteral("newNote"),
               .title = QStringLiteral("New Note"),
               .automationName = QStringLiteral("VarnelNewNote"),
               .key = QKeySequence(Qt::CTRL | Qt::Key_N),
               .palette = PaletteOffer{.order = 0,
                                       .title = QStringLiteral("New note"),
                                       .role = PaletteOffer::Role::whileNotTyping},
               .run = onSheet(&NoteSheet::newNote)});
    // `varnel new TEXT`: a new note that already holds the text; without one, an empty note.
    table.add({.id = QStringLiteral("newNoteWithText"),
               .automationName = QStringLiteral("VarnelNewNoteWithText"),
               .palette = PaletteOffer{.order = paletteLast,
                                       .title = QStringLiteral("New note"),
                                       .role = PaletteOffer::Role::typedText,
                                       .keyOf = QStringLiteral("newNote")},
               .run = [weak](const QString &text) {
                   if (weak)
                       weak->sheet().createNote(text);
               }});
    table.add({.id = QStringLiteral("showPinned"),
               .automationName = QStringLiteral("VarnelShowPinned"),
               .run = onController(&PanelController::showPinned)});
    table.add({.id = QStringLiteral("paste"),
               .automationName = QStringLiteral("VarnelPaste"),
               .extended = true,
               .enabled = [weak] { return weak && weak->sheet().focusedCard(); },
               .run = onSheet(&NoteSheet::pasteIntoFocusedNote)});

    // No query clears the search. Automation lists it before the note commands.
    table.add({.id = QStringLiteral("search"),
               .automationName = QStringLiteral("VarnelSearch"),
               .run = [weak](const QString &query) {
                   if (weak)
                       weak->searchBar().performSearch(query);
               }});
    // Keys only.
    table.add({.id = QStringLiteral("previousResult"),
               .key = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G),
               .run = onSearch(&SearchBar::previousResult)});
    table.add(
        {.id = QStringLiteral("toggleCheckbox"),
         .key = QKeySequence(Qt::CTRL | Qt::Key_L),
         .palette = PaletteOffer{.order = 4, .title = QStringLiteral("Toggle checkbox"), .when = hasNote},
         .run = [weak](const QString &) {
             if (weak)
                 weak->edits().toggleCheckbox();
         }});
    // Ctrl+1 to Ctrl+9; the argument is the card's position, from 0.
    table.add({.id = QStringLiteral("selectTab"), .takesArgument = true, .run = [weak](const QString &tab) {
                   bool ok = false;
                   const int at = tab.toInt(&ok);
                   if (weak && ok)
                       weak->sheet().focusNote(at);
               }});

    table.add(
        {.id = QStringLiteral("hideNote"),
         .automationName = QStringLiteral("VarnelHideNote"),
         .takesArgument = true,
         .palette =
             PaletteOffer{.order = 6, .title = QStringLiteral("Hide note from the scroll"), .when = hasNote},
         .run = onNote(&NoteSheet::hideNote)});
    table.add({.id = QStringLiteral("restoreNote"),
               .automationName = QStringLiteral("VarnelRestoreNote"),
               .takesArgument = true,
               .run = onNote(&NoteSheet::restoreNote)});
    table.add(
        {.id = QStringLiteral("confirmDelete"),
         .automationName = QStringLiteral("VarnelConfirmDelete"),
         .takesArgument = true,
         .palette = PaletteOffer{.order = 11, .title = QStringLiteral("Delete note\u2026"), .when = hasNote},
         .run = onNote(&NoteSheet::confirmDelete)});
    // The argument is only a guard against a stray signal; any string will do.
    table.add({.id = QStringLiteral("cancelConfirm"),
               .automationName = QStringLiteral("VarnelCancelConfirm"),
               .takesArgument = true,
               .run = onSheet(&NoteSheet::cancelAllConfirmations)});
    table.add({.id = QStringLiteral("deleteNote"),
               .automationName = QStringLiteral("VarnelDeleteNote"),
               .takesArgument = true,
               .extended = true,
               .run = onNote(&NoteSheet::deleteNote)});
    table.add({.id = QStringLiteral("toggleCollapsed"),
               .automationName = QStringLiteral("VarnelToggleCollapsed"),
               .takesArgument = true,
               .extended = true,
               .run = onNote(&NoteSheet::toggleCollapsed)});
    table.add({.id = QStringLiteral("clickNoteText"),
               .automationName = QStringLiteral("VarnelClickNoteText"),
               .takesArgument = true,
               .extended = true,
               .run = onNote(&NoteSheet::clickNoteText)});
    table.add({.id = QStringLiteral("resizeTo"),
               .automationName = QStringLiteral("VarnelResizeTo"),
               .takesArgument = true,
               .extended = true,
               .run = [weak](const QString &argument) {
                   if (!weak)
                       return;
                   if (const std::optional<double> width = panelWidth(argument))
                       weak->resizePanel(*width, true);
               }});

    // The rest of what the command palette offers. The note commands act on the note they
    // are given, which from the palette is the focused one.
    table.add({.id = QStringLiteral("toggleBookmark"),
               .takesArgument = true,
               .palette = PaletteOffer{.order = 5,
                                       .title = QStringLiteral("Bookmark note"),
                                       .titleWhenPinned = QStringLiteral("Remove bookmark"),
                                       .when = hasNote},
               .run = onNote(&NoteSheet::toggleBookmark)});
    table.add(
        {.id = QStringLiteral("copyNote"),
         .takesArgument = true,
         .palette =
             PaletteOffer{.order = 7, .title = QStringLiteral("Copy note as Markdown"), .when = hasNote},
         .run = [weak](const QString &id) {
             if (weak)
                 weak->panelPalette().copyNote(id);
         }});
    table.add({.id = QStringLiteral("moveNoteUp"),
               .palette =
                   PaletteOffer{.order = 8, .title = QStringLiteral("Move note up"), .when = When::canMoveUp},
               .run = [weak](const QString &) {
                   if (weak)
                       weak->sheet().moveFocusedNote(-1);
               }});
    table.add(
        {.id = QStringLiteral("moveNoteDown"),
         .palette =
             PaletteOffer{.order = 9, .title = QStringLiteral("Move note down"), .when = When::canMoveDown},
         .run = [weak](const QString &) {
             if (weak)
                 weak->sheet().moveFocusedNote(+1);
         }});
    table.add(
        {.id = QStringLiteral("revealNote"),
         .takesArgument = true,
         .palette =
             PaletteOffer{.order = 10, .title = PlatformText::text("palette.revealNote"), .when = hasNote},
         .run = [weak](const QString &id) {
             if (weak)
                 weak->panelPalette().revealNote(id);
         }});
    // Collapsing and expanding one note; a note already so stays as it is.
    auto setCollapsed = [weak](bool collapsed) {
        return [weak, collapsed](const QString &id) {
            NoteCard *card = weak ? weak->sheet().card(id) : nullptr;
            if (card && card->isCollapsed() != collapsed)
                card->toggleCollapsed();
        };
    };
    table.add({.id = QStringLiteral("collapseNote"),
               .takesArgument = true,
               .palette = PaletteOffer{.order = 12,
                                       .title = QStringLiteral("Collapse note"),
                                       .when = When::canCollapseFocused},
               .run = setCollapsed(true)});
    table.add({.id = QStringLiteral("expandNote"),
               .takesArgument = true,
               .palette = PaletteOffer{.order = 13,
                                       .title = QStringLiteral("Expand note"),
                                       .when = When::canExpandFocused},
               .run = setCollapsed(false)});
    auto setAllCollapsed = [weak](bool collapsed) {
        return [weak, collapsed](const QString &) {
            if (weak)
                weak->sheet().setAllCollapsed(collapsed);
        };
    };
    table.add({.id = QStringLiteral("collapseAllNotes"),
               .palette = PaletteOffer{.order = 14,
                                       .title = QStringLiteral("Collapse all notes"),
                                       .when = When::canCollapseAny},
               .run = setAllCollapsed(true)});
    table.add({.id = QStringLiteral("expandAllNotes"),
               .palette = PaletteOffer{.order = 15,
                                       .title = QStringLiteral("Expand all notes"),
                                       .when = When::canExpandAny},
               .run = setAllCollapsed(false)});

    // Escape with any modifiers: a confirmation, then the search, then the panel.
    table.add({.id = QStringLiteral("dismiss"),
               .key = QKeySequence(Qt::Key_Escape),
               .run = onController(&PanelController::escape)});
}

} // namespace varnel
