#include "app/Automation.h"

#include "app/AppDelegate.h"
#include "app/AppVersion.h"
#include "model/Settings.h"
#include "panel/PanelController.h"
#include "platform/AutomationBus.h"

#include <QStringList>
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
    observe(QStringLiteral("VarnelShowPinned"), onController(&PanelController::showPinned));

    if (m_enabled) {
        observe(QStringLiteral("VarnelToggleLaunchAtLogin"), [this](const std::optional<QString> &) {
            if (m_delegate)
                m_delegate->toggleLaunchAtLogin();
        });
        observe(QStringLiteral("VarnelReportState"),
                [this](const std::optional<QString> &) { writeStateReport(); });
    }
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
        pairs.emplace_back(QStringLiteral("panelShown"), StateReport::boolText(controller->isShown()));
        const bool key = controller->panel() && controller->panel()->isKey();
        pairs.emplace_back(QStringLiteral("panelKey"), StateReport::boolText(key));
    }
    return pairs;
}

void Automation::writeStateReport() const
{
    // Nobody waits for an answer; a failed write is simply no report.
    (void)StateReport::write(statePairs(), Settings::defaultNotesDirectory());
}

} // namespace varnel
