#include "panel/PanelController.h"

#include "model/Config.h"
#include "model/NoteStore.h"
#include "model/Settings.h"
#include "panel/AttachmentQueue.h"
#include "panel/NotePanel.h"
#include "platform/Compositor.h"
#include "platform/DesktopSettings.h"
#include "platform/Screens.h"
#include "views/Access.h"
#include "views/PanelRootView.h"
#include "views/SlabView.h"

#include <QGridLayout>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace varnel {

PanelController::PanelController(const Platform &platform, Clock now, QObject *parent)
    : QObject(parent), m_platform(platform), m_now(std::move(now))
{
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!Access::desktopSettings())
        Access::setDesktopSettings(m_platform.desktop);

    // The one window, kept for the life of the process and only ever moved.
    m_panel = new NotePanel(Compositor::active());
    m_panel->setGeometry(0, 0, qRound(settings().panelSize), 600);
    m_panel->setLevel(settings().windowLevel());
    m_panel->setWindowOpacity(1.0);
    connect(m_panel, &NotePanel::resignedKey, this, &PanelController::windowDidResignKey);

    m_slide = new QPropertyAnimation(m_panel, "pos", this);
    connect(m_slide, &QPropertyAnimation::finished, this, [this] {
        if (m_slidingOut)
            finishSlideOut();
    });

    m_pointerExitTimer.setSingleShot(true);
    m_pointerExitTimer.setInterval(Config::pointerExitGrace);
    connect(&m_pointerExitTimer, &QTimer::timeout, this, &PanelController::pointerExitTimerFired);

    buildContentView();

    removeHotEdgeMonitor();
    if (settings().hotEdgeEnabled)
        armHotEdgeMonitor();

    initSheet();
    reloadNotes(false);

    if (m_platform.screens)
        connect(m_platform.screens, &Screens::screensChanged, this, &PanelController::screensChanged);
    if (m_platform.desktop)
        connect(m_platform.desktop, &DesktopSettings::changed, this,
                &PanelController::accessibilityDisplayChanged);
}

PanelController::~PanelController()
{
    removeEscapeMonitor();
    removeDropWatch();
    m_slide->stop();
    delete m_panel;
}

void PanelController::buildContentView()
{
    auto *windowLayout = new QVBoxLayout(m_panel);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    auto *root = new PanelRootView(m_panel);
    windowLayout->addWidget(root);
    QPointer<PanelController> self(this);
    root->onPointerEntered = [self] {
        if (self)
            self->pointerEntered();
    };
    root->onPointerExited = [self] {
        if (self)
            self->pointerExited();
    };

    auto *slab = new SlabView(root);
    slab->setEdge(settings().edge);
    slab->setSlabAlpha(Access::opacity(settings().opacity));
    slab->setOpaque(!m_panel->isTranslucent());

    auto *stack = new QGridLayout(root);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(slab, 0, 0);

    m_root = root;
    m_panelBacking = slab;
}

void PanelController::accessibilityDisplayChanged()
{
    if (m_panelBacking) {
        m_panelBacking->setSlabAlpha(Access::opacity(settings().opacity));
        m_panelBacking->refreshColors();
    }
    m_panel->update();
}

ToggleAction PanelController::toggleAction(bool isShown, const std::optional<QDateTime> &lastResignKeyHide,
                                           const QDateTime &now, std::chrono::milliseconds grace)
{
    if (isShown)
        return ToggleAction::hide;
    if (lastResignKeyHide && lastResignKeyHide->msecsTo(now) < grace.count())
        return ToggleAction::swallow;
    return ToggleAction::show;
}

PinnedHotKeyAction PanelController::pinnedHotKeyAction(bool isShown, bool pinned)
{
    if (!pinned)
        return PinnedHotKeyAction::pinAndShow;
    return isShown ? PinnedHotKeyAction::unpin : PinnedHotKeyAction::show;
}

} // namespace varnel
