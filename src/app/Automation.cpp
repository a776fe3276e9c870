#include "app/Automation.h"

#include "app/AppDelegate.h"
#include "app/AppVersion.h"
#include "model/Settings.h"
#include "panel/NotePanel.h"
#include "panel/NoteSheet.h"
#include "panel/PanelController.h"
#include "platform/AutomationBus.h"
#include "views/PanelChrome.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace varnel {

namespace {

// C's printf, not QString::asprintf: a half rounds to even here (14.5 gives 14), as the
// report's readers expect.
QString number(const char *format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer);
}

} // namespace

Automation::Automation(AppDelegate &delegate, bool enabled) : m_delegate(&delegate), m_enabled(enabled)
{
    // Each command reaches the delegate weakly: once it is gone, commands do nothing.
    auto onController = [this](void (PanelController::*action)()) {
        return [this, action](const std::optional<QString> &) {
            if (m_delegate && m_delegate->controller())
                (m_delegate->controller()->*action)();
        };
    };

    auto onSheet = [this](void (NoteSheet::*action)()) {
        return [this, action](const std::optional<QString> &) {
            if (m_delegate && m_delegate->controller())
                (m_delegate->controller()->sheet().*action)();
        };
    };

    observe(QStringLiteral("VarnelToggle"), onController(&PanelController::toggle));
    observe(QStringLiteral("VarnelShow"), [this](const std::optional<QString> &) {
        if (m_delegate && m_delegate->controller())
            m_delegate->controller()->show(false);
    });
    observe(QStringLiteral("VarnelHide"), onController(&PanelController::hide));
    observe(QStringLiteral("VarnelReloadConfig"), [this](const std::optional<QString> &) {
        if (m_delegate)
            m_delegate->reloadConfiguration();
    });
    observe(QStringLiteral("VarnelTogglePin"), onController(&PanelController::togglePin));
    // Cycling through the cards; with none it asks for the first, which does nothing.
    auto onTab = [this](int step) {
        return [this, step](const std::optional<QString> &) {
            if (!m_delegate || !m_delegate->controller())
                return;
            NoteSheet &sheet = m_delegate->controller()->sheet();
            const qsizetype count = sheet.cards().size();
            sheet.focusNote((sheet.visibleTab() + step + count) % std::max<qsizetype>(count, 1));
        };
    };
    observe(QStringLiteral("VarnelNextTab"), onTab(+1));
    observe(QStringLiteral("VarnelPreviousTab"), onTab(-1));
    observe(QStringLiteral("VarnelNewNote"), onSheet(&NoteSheet::newNote));
    // `varnel new TEXT`: a new note that already holds the text.
    observe(QStringLiteral("VarnelNewNoteWithText"), [this](const std::optional<QString> &argument) {
        if (m_delegate && m_delegate->controller())
            m_delegate->controller()->sheet().createNote(argument.value_or(QString()));
    });
    observe(QStringLiteral("VarnelShowPinned"), onController(&PanelController::showPinned));

    if (m_enabled) {
        observe(QStringLiteral("VarnelToggleLaunchAtLogin"), [this](const std::optional<QString> &) {
            if (m_delegate)
                m_delegate->toggleLaunchAtLogin();
        });
        observe(QStringLiteral("VarnelReportState"),
                [this](const std::optional<QString> &) { writeStateReport(); });
        observe(QStringLiteral("VarnelPaste"), onSheet(&NoteSheet::pasteIntoFocusedNote));
    }

    // Note commands: an absent argument does nothing, and so does an ID no note has.
    auto onNote = [this](void (NoteSheet::*action)(const QString &)) {
        return [this, action](const std::optional<QString> &argument) {
            if (argument && m_delegate && m_delegate->controller())
                (m_delegate->controller()->sheet().*action)(*argument);
        };
    };
    observe(QStringLiteral("VarnelHideNote"), onNote(&NoteSheet::hideNote));
    observe(QStringLiteral("VarnelRestoreNote"), onNote(&NoteSheet::restoreNote));
    observe(QStringLiteral("VarnelConfirmDelete"), onNote(&NoteSheet::confirmDelete));
    observe(QStringLiteral("VarnelCancelConfirm"), [this](const std::optional<QString> &argument) {
        if (argument && m_delegate && m_delegate->controller())
            m_delegate->controller()->sheet().cancelAllConfirmations();
    });
    if (m_enabled) {
        observe(QStringLiteral("VarnelDeleteNote"), onNote(&NoteSheet::deleteNote));
        observe(QStringLiteral("VarnelToggleCollapsed"), onNote(&NoteSheet::toggleCollapsed));
        observe(QStringLiteral("VarnelClickNoteText"), onNote(&NoteSheet::clickNoteText));
        observe(QStringLiteral("VarnelResizeTo"), [this](const std::optional<QString> &argument) {
            if (!m_delegate || !m_delegate->controller() || !argument)
                return;
            if (const std::optional<double> width = panelWidth(*argument))
                m_delegate->controller()->resizePanel(*width, true);
        });
    }
}

std::optional<double> Automation::panelWidth(const QString &argument)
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

bool Automation::enabledByEnvironment()
{
    return qEnvironmentVariable("VARNEL_AUTOMATION") == QLatin1String("1");
}

void Automation::observe(const QString &name, Command command)
{
    m_commands.insert(name, std::move(command));
    m_order << name;
}

void Automation::install(AutomationBus &bus)
{
    bus.listen([this](const AutomationMessage &message) { handle(message); });
}

void Automation::handle(const AutomationMessage &message)
{
    const auto found = m_commands.constFind(message.name);
    if (found != m_commands.constEnd())
        (*found)(message.argument);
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
        {QStringLiteral("pinned"), StateReport::boolText(current.pinned)},
        {QStringLiteral("problems"), problems.join(QLatin1Char(','))},
        {QStringLiteral("hotKey"), current.hotKey},
        {QStringLiteral("fontSize"), number("%.0f", current.fontSize)},
        {QStringLiteral("panelSize"), number("%.0f", current.panelSize)},
        {QStringLiteral("opacity"), number("%.2f", current.opacity)},
        {QStringLiteral("defaultNoteRows"), QString::number(current.defaultNoteRows)},
        {QStringLiteral("version"), AppVersion::display()},
        {QStringLiteral("edge"), rawValue(current.edge)},
        {QStringLiteral("hotEdgeEnabled"), StateReport::boolText(current.hotEdgeEnabled)},
        {QStringLiteral("hotEdgeSpan"), current.hotEdgeSpan},
    };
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
        pairs.emplace_back(QStringLiteral("confirming"), sheet.confirmingNoteIDs().join(comma));
        pairs.emplace_back(QStringLiteral("collapsedNoteIDs"), sheet.collapsedNoteIDs().join(comma));
        pairs.emplace_back(QStringLiteral("clippedNoteIDs"), sheet.clippedNoteIDs().join(comma));
        pairs.emplace_back(QStringLiteral("panelShown"), StateReport::boolText(controller->isShown()));
        const bool key = controller->panel() && controller->panel()->isKey();
        pairs.emplace_back(QStringLiteral("panelKey"), StateReport::boolText(key));
        pairs.emplace_back(QStringLiteral("footerText"), controller->chrome().statusText());
        pairs.emplace_back(QStringLiteral("gripFrame"), controller->chrome().gripFrameDescription());
        pairs.emplace_back(QStringLiteral("layoutDebug"), controller->chrome().layoutDebugDescription());
    }
    return pairs;
}

void Automation::writeStateReport() const
{
    // Nobody waits for an answer; a failed write is simply no report.
    (void)StateReport::write(statePairs(), Settings::defaultNotesDirectory());
}

} // namespace varnel
