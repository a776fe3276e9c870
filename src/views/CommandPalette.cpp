#include "views/CommandPalette.h"

#include "views/KeycapView.h"
#include "views/PaletteFilter.h"
#include "views/PaletteRow.h"
#include "views/PaletteWindow.h"
#include "views/SpokenShortcut.h"
#include "views/StrayChord.h"
#include "views/UI.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace varnel {

namespace {

QLabel *groupLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = QApplication::font();
    font.setPixelSize(9);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    label->setFont(font);
    label->setContentsMargins(10, 6, 10, 2);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, UI::tertiaryText().resolved());
    label->setPalette(palette);
    return label;
}

} // namespace

CommandPalette::CommandPalette(QObject *parent) : QObject(parent) {}

CommandPalette::~CommandPalette()
{
    // Null after closeFor(), so this deletes only a window that is still open.
    delete m_window;
}

void CommandPalette::open(QWidget *host, const QList<NoteEntry> &notes,
                          const std::vector<PaletteCommand> &commands, const PaletteContext &context)
{
    if (isOpen() || !host)
        return;
    m_host = host;
    m_notes = notes;
    m_commands = commands;
    m_context = context;
    m_selection = 0;
    // build() must come first, since refilter() uses the field and the results layout. Filtering
    // before show() gives the window its size and position before it appears.
    build();
    refilter();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_field->setFocus(Qt::ActiveWindowFocusReason);
    emit openChanged();
}

void CommandPalette::build()
{
    m_window = new PaletteWindow(m_host);
    connect(m_window, &PaletteWindow::resignedKey, this, [this] { closeFor(true); });

    auto *column = new QVBoxLayout(m_window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetNoConstraint);

    QFont fieldFont = QApplication::font();
    fieldFont.setPixelSize(15);
    m_field = new QLineEdit(m_window);
    m_field->setObjectName(QStringLiteral("paletteField"));
    m_field->setFrame(false);
    m_field->setFont(fieldFont);
    m_field->setPlaceholderText(QStringLiteral("Jump to a note or run a command"));
    m_field->setAccessibleName(QStringLiteral("Jump to a note or run a command"));
    m_field->setCompleter(nullptr);
    QPalette fieldPalette = m_field->palette();
    fieldPalette.setColor(QPalette::Text, UI::primaryText().resolved());
    fieldPalette.setColor(QPalette::PlaceholderText, UI::placeholderText().resolved());
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(fieldPalette);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textEdited, this, [this] {
        m_selection = 0;
        refilter();
    });

    m_header = new QHBoxLayout;
    m_header->setContentsMargins(14, 12, 14, 10);
    m_header->setSpacing(8);
    m_header->addWidget(m_field, 1);
    m_escape = new KeycapView(QStringLiteral("esc"), m_window);
    m_header->addWidget(m_escape, 0, Qt::AlignVCenter);
    column->addLayout(m_header);

    auto *divider = new QWidget(m_window);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, UI::hairline().resolved());
    divider->setPalette(dividerPalette);
    column->addWidget(divider);

    m_results = new QVBoxLayout;
    m_results->setContentsMargins(8, 6, 8, 4);
    m_results->setSpacing(2);
    column->addLayout(m_results);

    auto *footer = new QLabel(QStringLiteral("\u2191\u2193 select \u00B7 \u21B5 run"), m_window);
    QFont footerFont = QApplication::font();
    footerFont.setPixelSize(10);
    footer->setFont(footerFont);
    footer->setContentsMargins(14, 2, 14, 10);
    QPalette footerPalette = footer->palette();
    footerPalette.setColor(QPalette::WindowText, UI::tertiaryText().resolved());
    footer->setPalette(footerPalette);
    column->addWidget(footer);
}

void CommandPalette::close()
{
    closeFor(false);
}

void CommandPalette::closeFor(bool keyboardLost)
{
    if (!isOpen())
        return;
    PaletteWindow *window = m_window;
    m_window = nullptr;
    m_field = nullptr;
    m_header = nullptr;
    m_escape = nullptr;
    m_results = nullptr;
    m_rows.clear();
    window->disconnect(this);
    window->hide();
    // The window may be delivering the key or click that closed it.
    window->deleteLater();
    emit closed(keyboardLost);
    emit openChanged();
}

void CommandPalette::refilter()
{
    m_items = PaletteFilter::items(m_field->text(), m_notes, m_commands, m_context);
    // Keeps the index within the new list: selection 4 with three items becomes 2, and an empty
    // list gives 0.
    if (m_selection >= int(m_items.size()))
        m_selection = m_items.empty() ? 0 : int(m_items.size()) - 1;
    // The rows must exist before one can be marked, and place() measures them, so it comes last.
    rebuildRows();
    applySelection(false);
    place();
}

void CommandPalette::rebuildRows()
{
    // takeAt() hands over the layout item but does not delete its widget, so both are deleted
    // here. This removes the group labels too, which are not in m_rows.
    while (QLayoutItem *item = m_results->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_rows.clear();
    const QString query = PaletteFilter::trimmedQuery(m_field->text());
    // Shown at once: in an open window a layout would show them only on the next turn and
    // leave them out of the size it measures now.
    auto add = [this](QWidget *widget) {
        m_results->addWidget(widget);
        widget->show();
    };
    // Each label goes in once, before the first item of its kind, so the items need to arrive
    // grouped by kind for the headings to fit.
    bool notesLabelled = false;
    bool commandsLabelled = false;
    for (int i = 0; i < int(m_items.size()); ++i) {
        const PaletteItem &item = m_items[size_t(i)];
        const bool note = item.kind == PaletteItem::Kind::note;
        if (note && !notesLabelled) {
            add(groupLabel(QStringLiteral("NOTES"), m_window));
            notesLabelled = true;
        } else if (!note && !commandsLabelled) {
            add(groupLabel(QStringLiteral("COMMANDS"), m_window));
            commandsLabelled = true;
        }
        auto *row =
            note ? new PaletteRow(item.title, query, QStringLiteral("jump to"), true,
                                  SpokenShortcut::label(item.title, QStringLiteral("note"), {}), m_window)
                 : new PaletteRow(item.title, query, item.shortcut, false,
                                  SpokenShortcut::label(item.title, QStringLiteral("command"), item.shortcut),
                                  m_window);
        // The index is captured by value and stays right because the rows are rebuilt whenever
        // m_items changes.
        connect(row, &PaletteRow::clicked, this, [this, i] {
            m_selection = i;
            runSelection();
        });
        add(row);
        m_rows << row;
    }
}

// Only moveSelection() asks for an announcement; filtering passes false, so typing does not
// announce a row at every letter.
void CommandPalette::applySelection(bool announce)
{
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setSelected(i == m_selection);
    if (announce && m_selection >= 0 && m_selection < m_rows.size())
        emit announcementRequested(m_rows[m_selection]->spokenLabel());
}

void CommandPalette::place()
{
    if (!m_window || !m_host)
        return;
    QLayout *layout = m_window->layout();
    layout->activate();
    const int height = layout->sizeHint().height();
    const int shown = std::max(width, widthShowingPlaceholder());
    const QRect host = m_host->geometry();
    // Halves away from zero, as the frame is rounded everywhere else.
    const int x = int(std::round(host.x() + host.width() / 2.0 - shown / 2.0));
    m_window->setFixedSize(shown, height);
    m_window->move(x, host.y() + topOffset);
}

int CommandPalette::widthShowingPlaceholder() const
{
    // A line edit keeps two pixels clear on either side of its text and cuts a placeholder
    // that does not fit; a pixel more covers the fractions it measures in.
    constexpr int fieldChrome = 2 * 2 + 1;
    const QMargins margins = m_header->contentsMargins();
    const int text =
        int(std::ceil(QFontMetricsF(m_field->font()).horizontalAdvance(m_field->placeholderText())));
    return margins.left() + text + fieldChrome + m_header->spacing() + m_escape->sizeHint().width() +
           margins.right();
}

void CommandPalette::moveSelection(int step)
{
    const int count = int(m_items.size());
    if (count == 0)
        return;
    // In C++ the remainder of a negative number is not positive, hence the added count: with five
    // items, going up from 0 gives -1, then 4. Going down from 4 gives 0.
    m_selection = ((m_selection + step) % count + count) % count;
    applySelection(true);
}

void CommandPalette::runSelection()
{
    if (!isOpen())
        return;
    const bool inRange = m_selection >= 0 && m_selection < int(m_items.size());
    // The item is copied and the query read before close(), which clears m_field and emits signals
    // whose listeners could reopen the palette and replace m_items.
    const PaletteItem item = inRange ? m_items[size_t(m_selection)] : PaletteItem{};
    const QString typed = PaletteFilter::trimmedQuery(m_field->text());
    close();
    // With no results, Return just closes the palette.
    if (!inRange)
        return;
    if (item.kind == PaletteItem::Kind::note)
        emit jumpToNoteRequested(item.id);
    else
        emit commandRequested(item.id, typed);
}

bool CommandPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (StrayChord::insertsNothing(*key))
        return true;
    switch (key->key()) {
    case Qt::Key_Down:
        moveSelection(+1);
        return true;
    case Qt::Key_Up:
        moveSelection(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        runSelection();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace varnel
