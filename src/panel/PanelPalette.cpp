#include "panel/PanelPalette.h"

#include "model/NoteStore.h"
#include "panel/CommandTable.h"
#include "panel/NoteSheet.h"
#include "panel/PanelCommands.h"
#include "platform/Workspace.h"
#include "views/CommandPalette.h"
#include "views/NoteCard.h"
#include "views/PaletteWindow.h"

#include <QClipboard>
#include <QGuiApplication>

namespace varnel {

PanelPalette::PanelPalette(NoteSheet *sheet, const CommandTable *commands, const NoteStore *store,
                           Workspace *workspace, QObject *parent)
    : QObject(parent), m_sheet(sheet), m_commands(commands), m_store(store), m_workspace(workspace),
      m_palette(new CommandPalette(this))
{
    connect(m_palette, &CommandPalette::jumpToNoteRequested, this, &PanelPalette::jumpToNote);
    connect(m_palette, &CommandPalette::commandRequested, this, &PanelPalette::runCommand);
}

void PanelPalette::open(QWidget *host)
{
    QList<NoteEntry> notes;
    const QStringList ids = m_sheet->visibleNoteIDs();
    const QStringList titles = m_sheet->tabLabels();
    notes.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        notes.append({ids[i], titles.value(i)});
    m_palette->open(host, notes, PanelCommands::paletteCommands(*m_commands), context());
}

PaletteContext PanelPalette::context() const
{
    NoteCard *focused = m_sheet->focusedCard();
    if (!focused)
        return {};
    return {.hasNote = true,
            .focusedNoteIsPinned = focused->isBookmarked(),
            .canMoveUp = m_sheet->neighbour(focused, -1) != nullptr,
            .canMoveDown = m_sheet->neighbour(focused, +1) != nullptr,
            .canCollapseFocused = focused->canCollapse() && !focused->isCollapsed(),
            .canExpandFocused = focused->isCollapsed(),
            .canCollapseAny = m_sheet->canCollapseAny(),
            .canExpandAny = m_sheet->canExpandAny()};
}

void PanelPalette::jumpToNote(const QString &id)
{
    const qsizetype at = m_sheet->visibleNoteIDs().indexOf(id);
    NoteCard *card = at < 0 ? nullptr : m_sheet->card(id);
    if (!card)
        return;
    if (card->isCollapsed())
        card->toggleCollapsed();
    m_sheet->focusNote(at);
    if (NoteCard *shown = m_sheet->existingCard(id))
        shown->flash();
}

void PanelPalette::runCommand(const QString &id, const QString &typed)
{
    const Command *command = m_commands->find(id);
    if (!command)
        return;
    if (command->palette && command->palette->role == PaletteOffer::Role::typedText) {
        command->perform(typed);
        return;
    }
    if (!command->takesArgument) {
        command->perform();
        return;
    }
    // Note commands act on the focused note; without one they do nothing.
    if (NoteCard *focused = m_sheet->focusedCard())
        command->perform(focused->id());
}

void PanelPalette::copyNote(const QString &id)
{
    if (NoteCard *card = m_sheet->card(id))
        QGuiApplication::clipboard()->setText(card->text());
}

void PanelPalette::revealNote(const QString &id)
{
    if (!m_workspace)
        return;
    if (const std::optional<QString> path = m_store->url(id))
        m_workspace->reveal(*path);
}

} // namespace varnel
