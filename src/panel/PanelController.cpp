#include "panel/PanelController.h"

#include "model/Config.h"
#include "model/NoteStore.h"
#include "model/PlatformText.h"
#include "model/Settings.h"
#include "panel/AttachmentQueue.h"
#include "panel/NotePanel.h"
#include "platform/Compositor.h"
#include "platform/DesktopSettings.h"
#include "platform/Screens.h"
#include "views/Access.h"
#include "views/ElidingLabel.h"
#include "views/FadingClipView.h"
#include "views/FlippedView.h"
#include "views/NoteCard.h"
#include "views/PanelRootView.h"
#include "views/PointerButton.h"
#include "views/PointerPopUpButton.h"
#include "views/ResizeGrip.h"
#include "views/RuleView.h"
#include "views/SlabView.h"
#include "views/UI.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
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
    // The panel may be made narrower than its rows want (down to 120 points): the window,
    // the root and the column give way, and what does not fit is cut off at the outer side.
    auto *windowLayout = new QVBoxLayout(m_panel);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->setSizeConstraint(QLayout::SetNoConstraint);
    auto *root = new PanelRootView(m_panel);
    windowLayout->addWidget(root);
    connect(root, &PanelRootView::pointerEntered, this, &PanelController::pointerEntered);
    connect(root, &PanelRootView::pointerExited, this, &PanelController::pointerExited);
    m_root = root;

    // From the back: the slab, the column, the grip. All three share the root's one cell.
    auto *slab = new SlabView(root);
    slab->setEdge(settings().edge);
    slab->setSlabAlpha(Access::opacity(settings().opacity));
    slab->setOpaque(!m_panel->isTranslucent());
    m_panelBacking = slab;

    auto *grid = new QGridLayout(root);
    grid->setSizeConstraint(QLayout::SetNoConstraint);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(slab, 0, 0);

    // Top row: new note, the search field's place, settings.
    auto *topRow = new QWidget;
    topRow->setObjectName(QStringLiteral("topRow"));
    topRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *topLayout = new QHBoxLayout(topRow);
    topLayout->setSpacing(8);
    topLayout->setContentsMargins(20, 14, 20, 10);
    m_topRow = topRow;

    QFont chipFont = QApplication::font();
    chipFont.setPointSizeF(12);
    chipFont.setWeight(QFont::Medium);
    auto *newNoteButton = new PointerButton(QStringLiteral(" New Note "), topRow);
    newNoteButton->setObjectName(QStringLiteral("newNoteButton"));
    newNoteButton->setFont(chipFont);
    newNoteButton->setIconSize(QSize(11, 11));
    newNoteButton->setFixedHeight(28);
    newNoteButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    newNoteButton->setToolTip(PlatformText::text("tooltip.newNote"));
    newNoteButton->setAccessibleName(QStringLiteral("New note"));
    connect(newNoteButton, &QPushButton::clicked, this, [this] { newNote(); });
    m_newNoteButton = newNoteButton;

    // The search field comes here; until then a box of its height keeps its place.
    auto *searchSlot = new QWidget(topRow);
    searchSlot->setObjectName(QStringLiteral("searchSlot"));
    searchSlot->setFixedHeight(28);
    searchSlot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_searchSlot = searchSlot;

    auto *settingsButton = new PointerButton(topRow);
    settingsButton->setObjectName(QStringLiteral("settingsButton"));
    settingsButton->setIconSize(QSize(12, 12));
    settingsButton->setFixedSize(28, 28);
    settingsButton->setToolTip(PlatformText::text("tooltip.settings"));
    settingsButton->setAccessibleName(QStringLiteral("Settings"));
    connect(settingsButton, &QPushButton::clicked, this, &PanelController::openSettings);
    m_settingsButton = settingsButton;
    applyTopRowOrder();

    // The sheet: cards in a vertical layout hanging from the top of a flipped document view.
    auto *notesScroll = new FadingClipView;
    notesScroll->setObjectName(QStringLiteral("notesScroll"));
    notesScroll->setFrameShape(QFrame::NoFrame);
    notesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notesScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    notesScroll->setWidgetResizable(true);
    notesScroll->viewport()->setAutoFillBackground(false);
    notesScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *sheetView = new FlippedView;
    sheetView->setObjectName(QStringLiteral("sheetView"));
    auto *notesStack = new QVBoxLayout(sheetView);
    notesStack->setContentsMargins(0, 0, 0, 0);
    notesStack->setSpacing(0);
    notesStack->addStretch(1);
    notesScroll->setWidget(sheetView);
    // The scroll area fills its document; the slab is the sheet's only background.
    sheetView->setAutoFillBackground(false);
    m_notesScroll = notesScroll;
    m_sheetView = sheetView;
    m_notesStack = notesStack;

    // The Markdown preview: read-only, in its own scrolling, hidden until asked for.
    auto *preview = new QTextEdit;
    preview->setObjectName(QStringLiteral("previewView"));
    preview->setReadOnly(true);
    preview->setFrameShape(QFrame::NoFrame);
    preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    preview->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    preview->viewport()->setAutoFillBackground(false);
    preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    preview->document()->setDocumentMargin(0);
    QTextFrameFormat inset = preview->document()->rootFrame()->frameFormat();
    inset.setLeftMargin(16);
    inset.setRightMargin(16);
    inset.setTopMargin(10);
    inset.setBottomMargin(10);
    preview->document()->rootFrame()->setFrameFormat(inset);
    preview->hide();
    m_previewView = preview;

    // Status row: count or warning, a spacer, the hidden notes, the pin.
    auto *statusRow = new QWidget;
    statusRow->setObjectName(QStringLiteral("statusRow"));
    statusRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    statusRow->setMinimumHeight(28);
    auto *statusLayout = new QHBoxLayout(statusRow);
    statusLayout->setSpacing(10);
    statusLayout->setContentsMargins(20, 4, 20, 6);
    m_statusRow = statusRow;

    QFont smallFont = QApplication::font();
    smallFont.setPointSizeF(11);
    auto *statusLabel = new ElidingLabel(statusRow);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setFont(smallFont);
    // It gives way first when the row is short of width: the only item that may shrink.
    statusLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_statusLabel = statusLabel;

    auto *spacer = new QWidget(statusRow);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    auto *hiddenButton = new PointerPopUpButton(true, statusRow);
    hiddenButton->setObjectName(QStringLiteral("hiddenButton"));
    hiddenButton->setFont(smallFont);
    hiddenButton->setToolTip(QStringLiteral("Notes removed from the scroll"));
    hiddenButton->setFixedHeight(22);
    hiddenButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hiddenButton->hide();
    m_hiddenButton = hiddenButton;

    auto *pinButton = new PointerButton(statusRow);
    pinButton->setObjectName(QStringLiteral("pinButton"));
    pinButton->setCheckable(true);
    pinButton->setFixedSize(22, 22);
    pinButton->setIconSize(QSize(14, 14));
    // The look follows the setting, not the click: togglePin changes both.
    connect(pinButton, &QPushButton::clicked, this, [this] { togglePin(); });
    m_pinButton = pinButton;

    statusLayout->addWidget(statusLabel);
    statusLayout->addWidget(spacer, 1);
    statusLayout->addWidget(hiddenButton);
    statusLayout->addWidget(pinButton);

    // The column: rows, rules, the sheet and the preview, kept off the grip on the inner side.
    auto *column = new QWidget(root);
    column->setObjectName(QStringLiteral("column"));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setSizeConstraint(QLayout::SetNoConstraint);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(topRow);
    columnLayout->addWidget(new RuleView(false, UI::rule().resolved(), column));
    columnLayout->addWidget(notesScroll, 1);
    columnLayout->addWidget(preview, 1);
    columnLayout->addWidget(new RuleView(false, UI::rule().resolved(), column));
    columnLayout->addWidget(statusRow);
    m_column = column;
    auto *columnLane = new QHBoxLayout;
    columnLane->setSpacing(0);
    columnLane->addWidget(column);
    grid->addLayout(columnLane, 0, 0);
    m_columnLane = columnLane;
    applyRootInsets();

    // The grip, on top of everything, over the slab's tab.
    auto *grip = new ResizeGrip(root);
    grip->setObjectName(QStringLiteral("grip"));
    grip->setFixedSize(int(ResizeGrip::tabThickness), int(ResizeGrip::tabLength));
    connect(grip, &ResizeGrip::resizeDragged, this, &PanelController::resizePanel);
    m_grip = grip;
    auto *gripLane = new QVBoxLayout;
    gripLane->setContentsMargins(0, int(ResizeGrip::tabTopOffset), 0, 0);
    gripLane->setSpacing(0);
    gripLane->addWidget(grip);
    gripLane->addStretch(1);
    grid->addLayout(gripLane, 0, 0);
    m_gripLane = gripLane;
    grip->raise();
    placeGrip();

    refreshChipColors();
    refreshPinButton();
    refreshStatusBar();
}

void PanelController::accessibilityDisplayChanged()
{
    if (m_panelBacking) {
        m_panelBacking->setSlabAlpha(Access::opacity(settings().opacity));
        m_panelBacking->refreshColors();
    }
    // The chrome's colours are resolved once and kept, so increased contrast reaches them
    // only by resolving again.
    refreshChipColors();
    for (NoteCard *card : std::as_const(m_cards))
        card->refreshAccessibilityAppearance();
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
