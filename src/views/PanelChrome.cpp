#include "views/PanelChrome.h"

#include "model/PlatformText.h"
#include "model/Settings.h"
#include "views/Access.h"
#include "views/ElidingLabel.h"
#include "views/FadingClipView.h"
#include "views/PointerButton.h"
#include "views/PointerPopUpButton.h"
#include "views/PreviewView.h"
#include "views/ResizeGrip.h"
#include "views/RuleView.h"
#include "views/SearchField.h"
#include "views/SheetCanvas.h"
#include "views/SlabView.h"
#include "views/SymbolIcon.h"
#include "views/UI.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace varnel {

namespace {

// A colour for a style sheet, its alpha as a fraction.
QString cssColor(const QColor &color)
{
    // Fixed notation with three decimals keeps a small alpha from being written with an exponent.
    // Red with an alpha of 128 out of 255 becomes "rgba(255, 0, 0, 0.502)".
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}

QString frameText(const QRect &frame)
{
    // A frame at 10, 4 that is 200 wide and 28 high reads "10,4 200x28".
    return QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

QString frameText(const QWidget *view)
{
    return view ? frameText(view->geometry()) : QStringLiteral("nil");
}

int fittingHeight(const QWidget *view)
{
    // A size hint may be smaller than the minimum set on the widget; a hint of 20 with a minimum
    // of 28 gives 28.
    return view->sizeHint().expandedTo(view->minimumSize()).height();
}

} // namespace

PanelChrome::PanelChrome(bool opaque, QWidget *parent) : PanelRootView(parent)
{
    const Settings &s = settings();

    // From the back: the slab, the column, the grip. All three share the one cell.
    auto *slab = new SlabView(this);
    slab->setEdge(s.edge);
    slab->setSlabAlpha(Access::opacity(s.opacity));
    slab->setOpaque(opaque);
    m_slab = slab;

    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetNoConstraint);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(slab, 0, 0);

    buildTopRow();
    applyTopRowOrder(s.edge);
    buildSheet();
    m_notesScroll->setBackdrop(slab);
    buildPreview();
    buildStatusRow();

    // The column: rows, rules, the sheet and the preview, kept off the grip on the inner side.
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("column"));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setSizeConstraint(QLayout::SetNoConstraint);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(m_topRow);
    columnLayout->addWidget(new RuleView(false, UI::rule().resolved(), column));
    columnLayout->addWidget(m_notesScroll, 1);
    columnLayout->addWidget(m_previewView, 1);
    columnLayout->addWidget(new RuleView(false, UI::rule().resolved(), column));
    columnLayout->addWidget(m_statusRow);
    m_column = column;
    auto *columnLane = new QHBoxLayout;
    columnLane->setSpacing(0);
    columnLane->addWidget(column);
    grid->addLayout(columnLane, 0, 0);
    m_columnLane = columnLane;
    applyRootInsets(s.edge);

    buildGrip(*grid);
    placeGrip(s.edge);
    m_pinned = s.pinned;
    refreshColors();
}

// Top row: new note, the search field, settings.
void PanelChrome::buildTopRow()
{
    auto *topRow = new QWidget;
    topRow->setObjectName(QStringLiteral("topRow"));
    topRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *topLayout = new QHBoxLayout(topRow);
    topLayout->setSpacing(8);
    topLayout->setContentsMargins(20, 14, 20, 10);
    m_topRow = topRow;

    QFont chipFont = QApplication::font();
    chipFont.setPixelSize(12);
    chipFont.setWeight(QFont::Medium);
    auto *newNoteButton = new PointerButton(QStringLiteral(" New Note "), topRow);
    newNoteButton->setObjectName(QStringLiteral("newNoteButton"));
    newNoteButton->setFont(chipFont);
    newNoteButton->setIconSize(QSize(11, 11));
    newNoteButton->setFixedHeight(28);
    newNoteButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    newNoteButton->setToolTip(PlatformText::text("tooltip.newNote"));
    newNoteButton->setAccessibleName(QStringLiteral("New note"));
    connect(newNoteButton, &QPushButton::clicked, this, &PanelChrome::newNoteClicked);
    m_newNoteButton = newNoteButton;
    topRow->installEventFilter(this);

    m_searchField = new SearchField(topRow);

    auto *settingsButton = new PointerButton(topRow);
    settingsButton->setObjectName(QStringLiteral("settingsButton"));
    settingsButton->setIconSize(QSize(12, 12));
    settingsButton->setFixedSize(28, 28);
    settingsButton->setToolTip(PlatformText::text("tooltip.settings"));
    settingsButton->setAccessibleName(QStringLiteral("Settings"));
    connect(settingsButton, &QPushButton::clicked, this, &PanelChrome::settingsClicked);
    m_settingsButton = settingsButton;
}

// The sheet: cards hanging from the top of a canvas over the scroll area's viewport,
// which the sheet's owner places one under the other by how far the sheet is scrolled.
void PanelChrome::buildSheet()
{
    auto *notesScroll = new FadingClipView;
    notesScroll->setObjectName(QStringLiteral("notesScroll"));
    notesScroll->setFrameShape(QFrame::NoFrame);
    notesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notesScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    notesScroll->viewport()->setAutoFillBackground(false);
    notesScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *sheetView = new SheetCanvas;
    sheetView->setObjectName(QStringLiteral("sheetView"));
    notesScroll->setSheet(sheetView);
    // The scroll area fills its document; the slab is the sheet's only background.
    sheetView->setAutoFillBackground(false);
    m_notesScroll = notesScroll;
    m_sheetCanvas = sheetView;
}

// The Markdown preview: hidden until asked for.
void PanelChrome::buildPreview()
{
    auto *preview = new PreviewView;
    preview->hide();
    m_previewView = preview;
}

// Status row: count or warning, a spacer, the hidden notes, the pin.
void PanelChrome::buildStatusRow()
{
    auto *statusRow = new QWidget;
    statusRow->setObjectName(QStringLiteral("statusRow"));
    statusRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    statusRow->setMinimumHeight(28);
    auto *statusLayout = new QHBoxLayout(statusRow);
    statusLayout->setSpacing(10);
    statusLayout->setContentsMargins(20, 4, 20, 6);
    m_statusRow = statusRow;

    QFont smallFont = QApplication::font();
    smallFont.setPixelSize(11);
    auto *statusLabel = new ElidingLabel(statusRow);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setFont(smallFont);
    // It gives way first when the row is short of width: the only item that may shrink.
    statusLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_statusLabel = statusLabel;

    auto *spacer = new QWidget(statusRow);
    // With the only stretch in the row, the spacer takes the spare width and pushes the hidden
    // notes and the pin to the right end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    auto *hiddenButton = new PointerPopUpButton(true, statusRow);
    hiddenButton->setObjectName(QStringLiteral("hiddenButton"));
    hiddenButton->setFont(smallFont);
    hiddenButton->setToolTip(QStringLiteral("Notes removed from the scroll"));
    hiddenButton->setFixedHeight(22);
    hiddenButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Stays out of sight until setHiddenNotes() receives at least one note.
    hiddenButton->hide();
    m_hiddenButton = hiddenButton;

    auto *pinButton = new PointerButton(statusRow);
    pinButton->setObjectName(QStringLiteral("pinButton"));
    pinButton->setCheckable(true);
    pinButton->setFixedSize(22, 22);
    pinButton->setIconSize(QSize(14, 14));
    // The look follows the setting, not the click: the pin's owner changes the setting.
    connect(pinButton, &QPushButton::clicked, this, [this] {
        // Qt has already flipped the checkable button when clicked arrives. This puts it back to
        // the last known setting before the owner hears of the click: an unpinned button is
        // checked by Qt, unchecked here, and checked again when apply() brings the new setting.
        refreshPinButton(m_pinned);
        emit pinClicked();
    });
    m_pinButton = pinButton;

    statusLayout->addWidget(statusLabel);
    statusLayout->addWidget(spacer, 1);
    statusLayout->addWidget(hiddenButton);
    statusLayout->addWidget(pinButton);
}

// The grip, on top of everything, over the slab's tab.
void PanelChrome::buildGrip(QGridLayout &grid)
{
    auto *grip = new ResizeGrip(this);
    grip->setObjectName(QStringLiteral("grip"));
    grip->setFixedSize(int(ResizeGrip::tabThickness), int(ResizeGrip::tabLength));
    connect(grip, &ResizeGrip::resizeDragged, this, &PanelChrome::resizeDragged);
    m_grip = grip;
    // The lane shares the grid cell with the slab and the column. The top margin and the stretch
    // below the grip hold it at a fixed distance from the top whatever the panel's height.
    auto *gripLane = new QVBoxLayout;
    gripLane->setContentsMargins(0, int(ResizeGrip::tabTopOffset), 0, 0);
    gripLane->setSpacing(0);
    gripLane->addWidget(grip);
    gripLane->addStretch(1);
    grid.addLayout(gripLane, 0, 0);
    m_gripLane = gripLane;
    // Siblings stack in the order they were created; raising makes the grip's place on top
    // explicit, so the column cannot take its mouse events.
    grip->raise();
}

FadingClipView *PanelChrome::notesScroll() const
{
    return m_notesScroll;
}

SheetCanvas *PanelChrome::sheetCanvas() const
{
    return m_sheetCanvas;
}

PreviewView *PanelChrome::previewView() const
{
    return m_previewView;
}

SearchField *PanelChrome::searchField() const
{
    return m_searchField;
}

// Following the settings

void PanelChrome::apply(const Settings &s)
{
    // Opacity, edge and pin are passed on every time, while the layout below is touched only when
    // the edge has changed.
    m_slab->setSlabAlpha(Access::opacity(s.opacity));
    m_slab->setEdge(s.edge);
    m_pinned = s.pinned;
    refreshPinButton(m_pinned);
    // The grip's own edge serves as the record of the side the chrome is arranged for. placeGrip()
    // updates it, so a second call with the same settings skips the rearranging.
    if (m_grip->edge() != s.edge) {
        placeGrip(s.edge);
        applyRootInsets(s.edge);
        applyTopRowOrder(s.edge);
    }
}

bool PanelChrome::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_topRow && event->type() == QEvent::Resize)
        fitTopRow();
    return QWidget::eventFilter(watched, event);
}

void PanelChrome::fitTopRow()
{
    // Below this the search field would have less than a query, a long count and its buttons
    // need.
    constexpr int compactBelow = 340;
    const bool compact = m_topRow->width() < compactBelow;
    const QString title = compact ? QString() : QStringLiteral(" New Note ");
    if (m_newNoteButton->text() == title)
        return;
    m_newNoteButton->setText(title);
    if (compact) {
        m_newNoteButton->setFixedWidth(28);
    } else {
        m_newNoteButton->setMinimumWidth(0);
        m_newNoteButton->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

void PanelChrome::applyTopRowOrder(Edge edge)
{
    // The cast relies on buildTopRow() giving the row a QHBoxLayout.
    auto *layout = static_cast<QBoxLayout *>(m_topRow->layout());
    QWidget *search = m_searchField;
    // The gear is always on the outer side, towards the screen edge.
    const std::array<QWidget *, 3> order =
        edge == Edge::left ? std::array<QWidget *, 3>{m_settingsButton, search, m_newNoteButton}
                           : std::array<QWidget *, 3>{m_newNoteButton, search, m_settingsButton};
    // The count is compared first, so the empty layout of the first call goes straight to the
    // adding. A row already in order is left alone.
    bool inOrder = layout->count() == int(order.size());
    for (int i = 0; inOrder && i < layout->count(); ++i)
        inOrder = layout->itemAt(i)->widget() == order[size_t(i)];
    if (inOrder)
        return;
    // addWidget() appends, so all three are taken out before any goes back; on the first call
    // there is nothing to remove.
    for (QWidget *view : order)
        layout->removeWidget(view);
    for (QWidget *view : order)
        layout->addWidget(view);
}

void PanelChrome::applyRootInsets(Edge edge)
{
    // The grip's width on the inner side keeps the content clear of the grip and the tab.
    const int inset = int(ResizeGrip::tabThickness);
    const bool right = edge == Edge::right;
    // Both sides are written each time, so changing the edge also clears the inset on the side
    // that had it.
    m_columnLane->setContentsMargins(right ? inset : 0, 0, right ? 0 : inset, 0);
}

void PanelChrome::placeGrip(Edge edge)
{
    m_grip->setEdge(edge);
    // The grip sits on the inner side: at the left of a panel on the right screen edge, and at the
    // right otherwise.
    m_gripLane->setAlignment(m_grip, edge == Edge::right ? Qt::AlignLeft : Qt::AlignRight);
    m_gripLane->invalidate();
}

// Colours

void PanelChrome::refreshColors()
{
    m_slab->setSlabAlpha(Access::opacity(settings().opacity));
    m_slab->refreshColors();
    // Resolved now, for the appearance and contrast in effect, and kept: a change between
    // light and dark reaches the chrome when this runs again.
    const QString chip =
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; border-radius: 7px; "
                       "color: %3; padding: 0px 4px; }")
            .arg(cssColor(UI::chipFill().resolved()), cssColor(UI::chipBorder().resolved()));
    const QColor body = UI::bodyText().resolved();
    m_newNoteButton->setStyleSheet(chip.arg(cssColor(body)));
    m_newNoteButton->setIcon(SymbolIcon::tinted(QStringLiteral("plus"), body, 11));
    const QColor secondary = UI::secondaryText().resolved();
    m_settingsButton->setStyleSheet(chip.arg(cssColor(secondary)));
    m_settingsButton->setIcon(SymbolIcon::tinted(QStringLiteral("gearshape"), secondary, 12));
    for (RuleView *rule : m_column->findChildren<RuleView *>(Qt::FindDirectChildrenOnly))
        rule->setColor(UI::rule().resolved());
    QPalette labelPalette = m_statusLabel->palette();
    labelPalette.setColor(QPalette::WindowText, secondary);
    m_statusLabel->setPalette(labelPalette);
    m_hiddenButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 0px 2px; } "
                       "QPushButton::menu-indicator { image: none; width: 0px; }")
            .arg(cssColor(secondary)));
    // A slim scroller without a track or arrows, in the chrome's secondary colour, in the
    // spirit of an overlay scroller.
    const QString scroller =
        QStringLiteral(
            "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 1px 2px 1px; "
            "border: none; } "
            "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; } "
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; border: none; "
            "background: none; } "
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(cssColor(secondary));
    m_notesScroll->verticalScrollBar()->setStyleSheet(scroller);
    m_previewView->verticalScrollBar()->setStyleSheet(scroller);
    m_previewView->refreshColors(body);
    m_searchField->refreshColors();
    refreshPinButton(m_pinned);
}

void PanelChrome::refreshPinButton(bool pinned)
{
    m_pinButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    m_pinButton->setIcon(SymbolIcon::tinted(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"),
                                            pinned ? UI::accent() : UI::secondaryText().resolved(), 14));
    m_pinButton->setAccessibleName(pinned ? QStringLiteral("Unpin panel") : QStringLiteral("Pin panel"));
    m_pinButton->setToolTip(pinned
                                ? QStringLiteral("Pinned — the panel stays open when you click elsewhere")
                                : QStringLiteral("Pin the panel so it stays open when you click elsewhere"));
    // setChecked() does not emit clicked, so updating the button from here cannot set off
    // pinClicked.
    m_pinButton->setChecked(pinned);
}

// The status row

QString PanelChrome::statusLine(const QString &query, qsizetype hits, qsizetype notesWithHits,
                                bool indexWriteFailed, qsizetype noteCount)
{
    // A search takes precedence: while there is a query the line shows its result, even if the
    // note order failed to save, and the warning appears once the query is empty. One hit gives "1
    // match in 1 note", three hits in two notes "3 matches in 2 notes", and none "0 matches in 0
    // notes".
    if (!query.isEmpty()) {
        return QStringLiteral("%1 match%2 in %3 note%4")
            .arg(hits)
            .arg(hits == 1 ? QString() : QStringLiteral("es"))
            .arg(notesWithHits)
            .arg(notesWithHits == 1 ? QString() : QStringLiteral("s"));
    }
    if (indexWriteFailed)
        return QStringLiteral("\u26A0\uFE0E Note order could not be saved");
    // Only a count of exactly one drops the plural, so an empty sheet reads "0 notes".
    return QStringLiteral("%1 note%2").arg(noteCount).arg(noteCount == 1 ? QString() : QStringLiteral("s"));
}

void PanelChrome::setStatusText(const QString &text)
{
    m_statusLabel->setFullText(text);
}

QString PanelChrome::statusText() const
{
    return m_statusLabel->fullText();
}

void PanelChrome::setHiddenNotes(const QList<HiddenNote> &notes)
{
    QMenu *menu = m_hiddenButton->itemMenu();
    // The menu is rebuilt from nothing on each call. clear() deletes the actions the menu owns
    // along with their connections, so repeated calls do not pile up handlers.
    menu->clear();
    if (notes.isEmpty()) {
        m_hiddenButton->hide();
        return;
    }
    // A pull-down button shows its first item as its title, so the count is the title.
    m_hiddenButton->setText(QString::number(notes.size()) + QStringLiteral(" hidden \u25BE"));
    for (const HiddenNote &note : notes) {
        // The handlers run long after this loop and the list passed in may be gone by then, so
        // each captures its own copy of the id.
        const QString id = note.id;
        QAction *restore = menu->addAction(QStringLiteral("Restore \"") + note.title + QLatin1Char('"'));
        restore->setData(id);
        connect(restore, &QAction::triggered, this, [this, id] { emit restoreRequested(id); });
        // Each note has two entries, with the leading spaces setting Delete under its Restore; two
        // hidden notes make four entries.
        QAction *remove =
            menu->addAction(QStringLiteral("    Delete \"") + note.title + QStringLiteral("\"\u2026"));
        remove->setData(id);
        connect(remove, &QAction::triggered, this, [this, id] { emit deleteRequested(id); });
    }
    m_hiddenButton->show();
}

// Measures and read-outs

std::optional<double> PanelChrome::naturalHeight() const
{
    const int sheet = m_sheetCanvas->contentHeight();
    // Nothing laid out yet: take all the room there is.
    if (sheet <= 0)
        return std::nullopt;
    // The two rules are a point each.
    return double(sheet + fittingHeight(m_topRow) + fittingHeight(m_statusRow) + 2);
}

QString PanelChrome::gripFrameDescription() const
{
    const QRect frame = m_grip->geometry();
    // Size, then horizontal position only, because x tells which side the grip is on: it is 0 when
    // the panel is on the right edge.
    return QStringLiteral("%1x%2@%3").arg(frame.width()).arg(frame.height()).arg(frame.x());
}

QString PanelChrome::layoutDebugDescription() const
{
    const QWidget *clip = m_notesScroll->viewport();
    // The frames are the document's: the whole sheet, at least as tall as the viewport, lies
    // scrolled under it, and the cards are placed from its top.
    const int scrolled = m_notesScroll->verticalScrollBar()->value();
    const QRect document(0, -scrolled, m_sheetCanvas->width(),
                         std::max(m_sheetCanvas->contentHeight(), clip->height()));
    // The first card is the one at the sheet's top, when it has been made; the topmost there,
    // as for a pointer.
    QString firstCard = QStringLiteral("nil");
    const QObjectList &children = m_sheetCanvas->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        const auto *child = qobject_cast<const QWidget *>(*it);
        if (!child || child->isHidden())
            continue;
        if (const QRect frame = child->geometry().translated(0, scrolled);
            frame.contains(m_sheetCanvas->width() / 2, 0)) {
            firstCard = frameText(frame);
            break;
        }
    }
    const QRect stack(0, 0, m_sheetCanvas->width(), m_sheetCanvas->contentHeight());
    return QStringLiteral("bar[") + frameText(m_searchField) + QStringLiteral("] scroll[") +
           frameText(m_notesScroll) + QStringLiteral("] clip[") + frameText(clip) + QStringLiteral("] doc[") +
           frameText(document) + QStringLiteral("] stack[") + frameText(stack) + QStringLiteral("] card0[") +
           firstCard + QStringLiteral("]");
}

} // namespace varnel
