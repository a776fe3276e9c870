#pragma once

#include "views/NoteEntry.h"
#include "views/PaletteCommand.h"
#include "views/PaletteContext.h"
#include "views/PaletteItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <vector>

class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;

namespace varnel {

class KeycapView;
class PaletteRow;
class PaletteWindow;

// The small window over the panel where a few typed letters jump to a note or run a
// command. It filters what it was opened with as the user types, moves a selection with
// the arrow keys (round from the last row to the first), and reports the chosen row after
// it has closed. What a command does is the owner's business.
class CommandPalette : public QObject {
    Q_OBJECT

public:
    // Wider only when the query field's placeholder would not fit otherwise (a wide
    // system font).
    static constexpr int width = 320;
    // The palette's top is this far below the top of the window it floats over.
    static constexpr int topOffset = 64;

    explicit CommandPalette(QObject *parent = nullptr);
    ~CommandPalette() override;

    // Opens a new window over the host with an empty query and the first row selected;
    // nothing when already open.
    void open(QWidget *host, const QList<NoteEntry> &notes, const std::vector<PaletteCommand> &commands,
              const PaletteContext &context);
    // Nothing when closed; otherwise the window goes and `closed` is emitted.
    void close();
    bool isOpen() const { return !m_window.isNull(); }

    // Moves the selection by `step` rows, round the ends, and announces the row.
    void moveSelection(int step);
    // Closes, then reports the selected row; only closes when nothing is selected.
    void runSelection();

    PaletteWindow *window() const { return m_window; }
    QLineEdit *field() const { return m_field; }
    const std::vector<PaletteItem> &items() const { return m_items; }
    int selection() const { return m_selection; }
    // The rows in item order.
    QList<PaletteRow *> rows() const { return m_rows; }

signals:
    void jumpToNoteRequested(const QString &id);
    // The typed text goes with every command; only a row that takes it uses it.
    void commandRequested(const QString &id, const QString &typed);
    // keyboardLost: the palette closed because another window took the keyboard.
    void closed(bool keyboardLost);
    // Opened or closed.
    void openChanged();
    // The selection moved to a row: its spoken label.
    void announcementRequested(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void refilter();
    void rebuildRows();
    void applySelection(bool announce);
    void place();
    int widthShowingPlaceholder() const;
    void closeFor(bool keyboardLost);

    QPointer<PaletteWindow> m_window;
    QPointer<QWidget> m_host;
    QLineEdit *m_field = nullptr;
    QHBoxLayout *m_header = nullptr;
    KeycapView *m_escape = nullptr;
    QVBoxLayout *m_results = nullptr;
    QList<NoteEntry> m_notes;
    std::vector<PaletteCommand> m_commands;
    PaletteContext m_context;
    std::vector<PaletteItem> m_items;
    QList<PaletteRow *> m_rows;
    int m_selection = 0;
};

} // namespace varnel
