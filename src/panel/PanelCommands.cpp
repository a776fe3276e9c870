#include "panel/PanelCommands.h"

#include "model/Settings.h"
#include "panel/CommandTable.h"
#include "panel/NoteSheet.h"
#include "panel/PanelController.h"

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
    auto fontSize = [weak](double step, std::optional<double> to) {
        return [weak, step, to](const QString &) {
            if (weak)
                weak->setFontSize(to.value_or(settings().fontSize + step));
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
               .run = onController(&PanelController::openSearch)});
    table.add({.id = QStringLiteral("nextResult"),
               .automationName = QStringLiteral("VarnelNextResult"),
               .key = QKeySequence(Qt::CTRL | Qt::Key_G),
               .run = onController(&PanelController::nextResult)});
    table.add({.id = QStringLiteral("timestamp"),
               .automationName = QStringLiteral("VarnelTimestamp"),
               .key = QKeySequence(Qt::CTRL | Qt::Key_T),
               .run = onController(&PanelController::insertTimestamp)});
    table.add({.id = QStringLiteral("togglePreview"),
               .automationName = QStringLiteral("VarnelTogglePreview"),
               .key = QKeySequence(Qt::CTRL | Qt::Key_P),
               .run = onController(&PanelController::togglePreview)});

    table.add({.id = QStringLiteral("newNote"),
               .title = QStringLiteral("New Note"),
               .automationName = QStringLiteral("VarnelNewNote"),
               .key = QKeySequence(Qt::CTRL | Qt::Key_N),
               .run = onSheet(&NoteSheet::newNote)});
    // `varnel new TEXT`: a new note that already holds the text; without one, an empty note.
    table.add({.id = QStringLiteral("newNoteWithText"),
               .automationName = QStringLiteral("VarnelNewNoteWithText"),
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
                       weak->performSearch(query);
               }});
    // Keys only.
    table.add({.id = QStringLiteral("previousResult"),
               .key = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G),
               .run = onController(&PanelController::previousResult)});
    table.add({.id = QStringLiteral("toggleCheckbox"),
               .key = QKeySequence(Qt::CTRL | Qt::Key_L),
               .run = onController(&PanelController::toggleCheckbox)});
    // Ctrl+1 to Ctrl+9; the argument is the card's position, from 0.
    table.add({.id = QStringLiteral("selectTab"), .takesArgument = true, .run = [weak](const QString &tab) {
                   bool ok = false;
                   const int at = tab.toInt(&ok);
                   if (weak && ok)
                       weak->sheet().focusNote(at);
               }});

    table.add({.id = QStringLiteral("hideNote"),
               .automationName = QStringLiteral("VarnelHideNote"),
               .takesArgument = true,
               .run = onNote(&NoteSheet::hideNote)});
    table.add({.id = QStringLiteral("restoreNote"),
               .automationName = QStringLiteral("VarnelRestoreNote"),
               .takesArgument = true,
               .run = onNote(&NoteSheet::restoreNote)});
    table.add({.id = QStringLiteral("confirmDelete"),
               .automationName = QStringLiteral("VarnelConfirmDelete"),
               .takesArgument = true,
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

    // Escape with any modifiers: a confirmation, then the search, then the panel.
    table.add({.id = QStringLiteral("dismiss"),
               .key = QKeySequence(Qt::Key_Escape),
               .run = onController(&PanelController::escape)});
}

} // namespace varnel
