#include "app/Automation.h"

#include "app/AppDelegate.h"
#include "app/AppVersion.h"
#include "app/SetupWizard.h"
#include "model/Settings.h"
#include "model/SettingsTable.h"
#include "model/WriteQueue.h"
#include "panel/HotEdgeWatcher.h"
#include "panel/NotePanel.h"
#include "panel/NoteSheet.h"
#include "panel/PanelController.h"
#include "panel/PanelPreview.h"
#include "panel/SearchBar.h"
#include "platform/AutomationBus.h"
#include "views/NoteCard.h"
#include "views/NoteTextView.h"
#include "views/PanelChrome.h"
#include "views/SearchField.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QStringList>

namespace varnel {

namespace {

// The name of the control that has the keyboard, or of the control it is part of (a
// segment of a segmented control); empty when no window of the program has it.
QString focusedControl()
{
    for (const QObject *o = QApplication::focusWidget(); o; o = o->parent()) {
        if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")))
            return o->objectName();
    }
    return {};
}

// The highlights drawn in the editor of the note holding the current match, as start:length, in drawing
// order.
QString searchHighlights(const NoteSheet &sheet)
{
    const std::optional<QString> current = sheet.searchPresentation().currentNote;
    NoteCard *card = current ? sheet.existingCard(*current) : nullptr;
    if (!card || !card->isMaterialized())
        return {};
    QStringList parts;
    for (const QTextEdit::ExtraSelection &shown : card->textView()->extraSelections())
        parts << QStringLiteral("%1:%2")
                     .arg(shown.cursor.selectionStart())
                     .arg(shown.cursor.selectionEnd() - shown.cursor.selectionStart());
    return parts.join(QLatin1Char(','));
}

// The cursor shown under the pointer: an override, else the one of the widget there.
QString cursorName()
{
    // The arrow stays when there is no override and the pointer is over none of the program's
    // widgets; that case reports "other".
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (const QCursor *override = QApplication::overrideCursor())
        shape = override->shape();
    else if (const QWidget *under = QApplication::widgetAt(QCursor::pos()))
        shape = under->cursor().shape();
    switch (shape) {
    case Qt::PointingHandCursor:
        return QStringLiteral("hand");
    case Qt::IBeamCursor:
        return QStringLiteral("ibeam");
    default:
        return QStringLiteral("other");
    }
}

} // namespace

Automation::Automation(AppDelegate &delegate, bool enabled) : m_delegate(&delegate), m_enabled(enabled)
{
    // Without a controller there is no table to read, and this object then observes no command.
    // Commands added to the table later are not picked up either.
    if (const PanelController *controller = delegate.controller()) {
        for (const Command &command : controller->commands().commands())
            observe(command);
    }
}

bool Automation::enabledByEnvironment()
{
    return qEnvironmentVariable("VARNEL_AUTOMATION") == QLatin1String("1");
}

void Automation::observe(const Command &command)
{
    // A command with no automation name is skipped in both modes, an extended one only when the
    // environment did not enable it. A skipped name is in neither container, so handle() treats it
    // like an unknown one.
    if (!command.automationName || (command.extended && !m_enabled))
        return;
    // A copy: the commands reach their owners weakly, so they do nothing once those are gone.
    m_commands.insert(*command.automationName, command);
    // The hash has no order of its own, so the table's order is kept in this separate list.
    m_order << *command.automationName;
}

void Automation::install(AutomationBus &bus)
{
    // The callback holds a bare this, so this object must live as long as the bus can still
    // deliver messages.
    bus.listen([this](const AutomationMessage &message) { handle(message); });
}

void Automation::handle(const AutomationMessage &message)
{
    // A name that was not registered is dropped silently; the sender gets no answer. The optional
    // argument is passed on as it came, so the command can tell a missing argument from an empty
    // one.
    const auto found = m_commands.constFind(message.name);
    if (found != m_commands.constEnd())
        found->perform(message.argument);
}

StateReport::Pairs Automation::statePairs() const
{
    if (!m_delegate)
        return {};
    const Settings &current = settings();
    const PanelController *controller = m_delegate->controller();

    QStringList problems;
    for (const auto &entry : m_delegate->problems())
        problems << rawValue(entry.first);
    problems.sort();

    StateReport::Pairs pairs{
        {QStringLiteral("launchAtLogin"), StateReport::boolText(m_delegate->launchAtLoginEnabled())},
        {QStringLiteral("problems"), problems.join(QLatin1Char(','))},
        {QStringLiteral("hotKeyInUse"), m_delegate->hotKeyInUse()},
        {QStringLiteral("version"), AppVersion::display()},
        {QStringLiteral("settingsOpen"), StateReport::boolText(m_delegate->preferencesOpen())},
        {QStringLiteral("settingsPane"),
         m_delegate->preferencesOpen() ? m_delegate->preferences()->currentPane() : QString()},
        {QStringLiteral("focusedControl"), focusedControl()},
        {QStringLiteral("setupStep"),
         m_delegate->setupWizard() ? rawValue(m_delegate->setupWizard()->step()) : QString()},
    };
    for (const SettingDescriptor &setting : SettingsTable::all()) {
        if (setting.reported)
            pairs.emplace_back(setting.key, setting.reportText(current));
    }
    if (controller) {
        const NoteSheet &sheet = controller->sheet();
        QStringList heights;
        for (const int height : sheet.cardHeights())
            heights << QString::number(height);
        const QStringList visible = sheet.visibleNoteIDs();
        const QStringList hidden = sheet.hiddenNoteIDs();
        const QString comma = QStringLiteral(",");
        pairs.emplace_back(QStringLiteral("noteCount"), QString::number(visible.size()));
        pairs.emplace_back(QStringLiteral("hiddenCount"), QString::number(hidden.size()));
        pairs.emplace_back(QStringLiteral("noteIDs"), visible.join(comma));
        pairs.emplace_back(QStringLiteral("hiddenIDs"), hidden.join(comma));
        pairs.emplace_back(QStringLiteral("cardHeights"), heights.join(comma));
        pairs.emplace_back(QStringLiteral("noteTitles"), sheet.tabLabels().join(QLatin1Char('|')));
        pairs.emplace_back(QStringLiteral("currentTab"), QString::number(sheet.visibleTab()));
        pairs.emplace_back(QStringLiteral("currentText"), sheet.currentText().value_or(QString()));
        pairs.emplace_back(QStringLiteral("noteTexts"), sheet.noteTexts().join(QStringLiteral(" | ")));
        pairs.emplace_back(QStringLiteral("notices"), sheet.notices().join(QLatin1Char('|')));
        pairs.emplace_back(QStringLiteral("confirming"), sheet.confirmingNoteIDs().join(comma));
        pairs.emplace_back(QStringLiteral("collapsedNoteIDs"), sheet.collapsedNoteIDs().join(comma));
        pairs.emplace_back(QStringLiteral("clippedNoteIDs"), sheet.clippedNoteIDs().join(comma));
        pairs.emplace_back(QStringLiteral("caretOnScreen"), StateReport::boolText(sheet.isCaretOnScreen()));
        pairs.emplace_back(QStringLiteral("panelShown"), StateReport::boolText(controller->isShown()));
        pairs.emplace_back(QStringLiteral("hotEdgeArmed"),
                           StateReport::boolText(controller->hotEdge().isMonitorInstalled()));
        const bool key = controller->panel() && controller->panel()->isKey();
        pairs.emplace_back(QStringLiteral("panelKey"), StateReport::boolText(key));
        pairs.emplace_back(QStringLiteral("footerText"), controller->chrome().statusText());
        pairs.emplace_back(QStringLiteral("gripFrame"), controller->chrome().gripFrameDescription());
        pairs.emplace_back(QStringLiteral("layoutDebug"), controller->chrome().layoutDebugDescription());
        pairs.emplace_back(QStringLiteral("searchOpen"),
                           StateReport::boolText(controller->searchBar().isOpen()));
        pairs.emplace_back(QStringLiteral("searchStatus"), controller->searchBar().statusText());
        // What the field shows of the status, perhaps shortened, and the highlights of the
        // note holding the current match (start:length, the current one last).
        pairs.emplace_back(QStringLiteral("searchCountShown"),
                           controller->chrome().searchField()->countLabel()->isVisible()
                               ? controller->chrome().searchField()->countLabel()->text()
                               : QString());
        pairs.emplace_back(QStringLiteral("searchHighlights"), searchHighlights(sheet));
        pairs.emplace_back(QStringLiteral("previewing"),
                           StateReport::boolText(controller->preview().isShown()));
        pairs.emplace_back(QStringLiteral("paletteOpen"), StateReport::boolText(controller->isPaletteOpen()));
    }
    // The files handed to the writer and not yet on the disk, the one being written first.
    QStringList pending;
    for (const QString &path : WriteQueue::shared().pendingPaths())
        pending << QFileInfo(path).fileName();
    pairs.emplace_back(QStringLiteral("pendingWrites"), pending.join(QLatin1Char(',')));
    pairs.emplace_back(QStringLiteral("cursor"), cursorName());
    return pairs;
}

void Automation::writeStateReport() const
{
    // Nobody waits for an answer; a failed write is simply no report.
    (void)StateReport::write(statePairs(), Settings::defaultNotesDirectory());
}

} // namespace varnel
