#pragma once

#include "views/PaletteContext.h"

#include <QObject>
#include <QString>

class QWidget;

namespace varnel {

class CommandPalette;
class CommandTable;
class NoteSheet;
class NoteStore;
class Workspace;

// The command palette over the panel: what it is told when it opens (every note on the
// sheet, the commands the table offers, the focused note's state) and what its choices do,
// including the note commands that only it offers.
class PanelPalette : public QObject {
    Q_OBJECT

public:
    // The sheet, the table, the store and the workspace (which may be null) must outlive
    // the part.
    PanelPalette(NoteSheet *sheet, const CommandTable *commands, const NoteStore *store, Workspace *workspace,
                 QObject *parent = nullptr);

    CommandPalette &palette() const { return *m_palette; }
    // Opens the palette over the host; nothing when already open.
    void open(QWidget *host);
    // The state of the focused note the palette opens with; all false without one.
    PaletteContext context() const;
    // The note's text to the clipboard as plain text.
    void copyNote(const QString &id);
    // The note's file in the desktop's file manager.
    void revealNote(const QString &id);
    // The notes folder changed.
    void setStore(const NoteStore *store) { m_store = store; }

private:
    void jumpToNote(const QString &id);
    void runCommand(const QString &id, const QString &typed);

    NoteSheet *m_sheet;
    const CommandTable *m_commands;
    const NoteStore *m_store;
    Workspace *m_workspace;
    CommandPalette *m_palette;
};

} // namespace varnel
