// What the panel shows around the sheet: the top row, the status row and the grip, their
// mirroring with the docked edge, resizing by the grip, and following a change of settings.

#include "model/NoteStore.h"
#include "model/Settings.h"
#include "panel/NotePanel.h"
#include "panel/PanelController.h"
#include "views/Access.h"
#include "views/ElidingLabel.h"
#include "views/FadingClipView.h"
#include "views/FlippedView.h"
#include "views/NoteCard.h"
#include "views/PointerButton.h"
#include "views/PointerPopUpButton.h"
#include "views/ResizeGrip.h"
#include "views/RuleView.h"
#include "views/SlabView.h"
#include "views/SymbolIcon.h"
#include "views/UI.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

namespace varnel {

namespace {

// A colour for a style sheet, its alpha as a fraction.
QString cssColor(const QColor &color)
{
    // Each arg fills the lowest marker left, so the four values land in order. The fixed format
    // with three decimals rules out an exponent: an alpha of 128 out of 255 is written as 0.502.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}

QString frameText(const QRect &frame)
{
    return QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

// A view that has not been built yet reads as "nil", so a report can be made at any stage of the
// panel's life.
QString frameText(const QWidget *view)
{
    return view ? frameText(view->geometry()) : QStringLiteral("nil");
}

int fittingHeight(const QWidget *view)
{
    // The hint is raised to the minimum size, because a layout honours the minimum even where the
    // hint is smaller: a hint of 20 with a minimum of 28 gives 28.
    return view->sizeHint().expandedTo(view->minimumSize()).height();
}

} // namespace

// Mirroring with the edge

void PanelController::applyTopRowOrder()
{
    if (!m_topRow || !m_newNoteButton || !m_settingsButton)
        return;
    // The cast is unchecked: the row's layout must be a box layout, since the widgets are appended
    // with its addWidget.
    auto *layout = static_cast<QBoxLayout *>(m_topRow->layout());
    // Until the search field exists its slot holds the middle place.
    QWidget *search = searchFieldView();
    if (!search)
        search = m_searchSlot;
    // The gear is always on the outer side, towards the screen edge.
    const std::array<QWidget *, 3> order =
        settings().edge == Edge::left ? std::array<QWidget *, 3>{m_settingsButton, search, m_newNoteButton}
                                      : std::array<QWidget *, 3>{m_newNoteButton, search, m_settingsButton};
    // The row counts as ordered only if it holds exactly these three widgets in sequence. A spacer
    // has no widget and so fails the comparison. Leaving an ordered row alone avoids a needless
    // new layout.
    bool inOrder = layout->count() == int(order.size());
    for (int i = 0; inOrder && i < layout->count(); ++i)
        inOrder = layout->itemAt(i)->widget() == order[size_t(i)];
    if (inOrder)
        return;
    // All three come out before the first goes back, because addWidget appends. removeWidget
    // neither deletes the widgets nor changes their parent.
    for (QWidget *view : order)
        layout->removeWidget(view);
    for (QWidget *view : order)
        layout->addWidget(view);
}

void PanelController::applyRootInsets()
{
    if (!m_columnLane)
        return;
    // The grip's width on the inner side keeps the content clear of the grip and the tab.
    const int inset = int(ResizeGrip::tabThickness);
    // On a panel docked right the inner side is the left one, so the inset goes there and the
    // right margin is 0; docked left, it is the reverse.
    const bool right = settings().edge == Edge::right;
    m_columnLane->setContentsMargins(right ? inset : 0, 0, right ? 0 : inset, 0);
}

void PanelController::placeGrip()
{
    if (!m_grip || !m_gripLane)
        return;
    // The grip also serves as the record of the edge last laid out: applySettings compares its
    // edge with the setting to decide whether anything must be mirrored.
    m_grip->setEdge(settings().edge);
    m_gripLane->setAlignment(m_grip, settings().edge == Edge::right ? Qt::AlignLeft : Qt::AlignRight);
    m_gripLane->invalidate();
}

// Colours

void PanelController::refreshChipColors()
{
    // Resolved now, for the appearance and contrast in effect: show runs this, so a change
    // between light and dark reaches the chrome the next time the panel opens.
    const QString chip =
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; border-radius: 7px; "
                       "color: %3; padding: 0px 4px; }")
            .arg(cssColor(UI::chipFill().resolved()), cssColor(UI::chipBorder().resolved()));
    if (m_newNoteButton) {
        const QColor tint = UI::bodyText().resolved();
        // The two colours passed together above took %1 and %2, so %3 is the lowest marker left
        // and receives this button's own text colour.
        m_newNoteButton->setStyleSheet(chip.arg(cssColor(tint)));
        m_newNoteButton->setIcon(SymbolIcon::tinted(QStringLiteral("plus"), tint, 11));
    }
    if (m_settingsButton) {
        const QColor tint = UI::secondaryText().resolved();
        m_settingsButton->setStyleSheet(chip.arg(cssColor(tint)));
        m_settingsButton->setIcon(SymbolIcon::tinted(QStringLiteral("gearshape"), tint, 12));
    }
    if (m_column) {
        // Direct children only, so a rule nested deeper, such as one inside a card, is not
        // recoloured here.
        for (RuleView *rule : m_column->findChildren<RuleView *>(Qt::FindDirectChildrenOnly))
            rule->setColor(UI::rule().resolved());
    }
    const QColor secondary = UI::secondaryText().resolved();
    if (m_statusLabel) {
        // The palette is copied, changed in one role and set back, which keeps the label's other
        // colours.
        QPalette palette = m_statusLabel->palette();
        palette.setColor(QPalette::WindowText, secondary);
        m_statusLabel->setPalette(palette);
    }
    if (m_hiddenButton) {
        // The menu indicator is shrunk to nothing because refreshHiddenMenu ends the button's text
        // with an arrow of its own.
        m_hiddenButton->setStyleSheet(
            QStringLiteral(
                "QPushButton { color: %1; border: none; background: transparent; padding: 0px 2px; } "
                "QPushButton::menu-indicator { image: none; width: 0px; }")
                .arg(cssColor(secondary)));
    }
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
            .arg(cssColor(UI::secondaryText().resolved()));
    if (m_notesScroll)
        m_notesScroll->verticalScrollBar()->setStyleSheet(scroller);
    if (m_previewView)
        m_previewView->verticalScrollBar()->setStyleSheet(scroller);
    if (m_previewView) {
        QPalette palette = m_previewView->palette();
        palette.setColor(QPalette::Text, UI::bodyText().resolved());
        // A transparent base lets the panel's backing show through behind the preview's text.
        palette.setColor(QPalette::Base, Qt::transparent);
        m_previewView->setPalette(palette);
    }
    refreshPinButton();
}

void PanelController::refreshPinButton()
{
    if (!m_pinButton)
        return;
    // Icon, wording and checked state are all derived from the stored setting, so calling this
    // after any change brings the button back in line with it.
    const bool pinned = settings().pinned;
    m_pinButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    m_pinButton->setIcon(SymbolIcon::tinted(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"),
                                            pinned ? UI::accent() : UI::secondaryText().resolved(), 14));
    // The accessible name tells what a press will do, while the tool tip for a pinned panel
    // describes the present state.
    m_pinButton->setAccessibleName(pinned ? QStringLiteral("Unpin panel") : QStringLiteral("Pin panel"));
    m_pinButton->setToolTip(pinned
                                ? QStringLiteral("Pinned — the panel stays open when you click elsewhere")
                                : QStringLiteral("Pin the panel so it stays open when you click elsewhere"));
    m_pinButton->setChecked(pinned);
}

// The status line

QString PanelController::statusLine(const QString &query, qsizetype hits, qsizetype notesWithHits,
                                    bool indexWriteFailed, qsizetype noteCount)
{
    // A search takes precedence over a failed index write, and that over the plain count. One hit
    // gives "1 match in 1 note"; five hits in two notes give "5 matches in 2 notes".
    if (!query.isEmpty()) {
        return QStringLiteral("%1 match%2 in %3 note%4")
            .arg(hits)
            .arg(hits == 1 ? QString() : QStringLiteral("es"))
            .arg(notesWithHits)
            .arg(notesWithHits == 1 ? QString() : QStringLiteral("s"));
    }
    if (indexWriteFailed)
        return QStringLiteral("\u26A0\uFE0E Note order could not be saved");
    // Only a count of exactly 1 drops the plural, so an empty sheet reads "0 notes".
    return QStringLiteral("%1 note%2").arg(noteCount).arg(noteCount == 1 ? QString() : QStringLiteral("s"));
}

void PanelController::refreshStatusBar()
{
    if (!m_statusLabel)
        return;
    const auto [hits, notesWithHits] = searchHitCounts();
    // Trimming makes a query of nothing but spaces count as no search. The number of cards is the
    // number of notes on the sheet, so hidden notes are not included.
    m_statusLabel->setFullText(
        statusLine(searchQuery().trimmed(), hits, notesWithHits, m_indexWriteFailed, m_cards.size()));
}

QString PanelController::footerText() const
{
    return m_statusLabel ? m_statusLabel->fullText() : QString();
}

// Resizing

void PanelController::resizePanel(double width, bool persist)
{
    // NaN would pass through clamp unchanged, since every comparison with it is false, and would
    // then reach the settings and the window's frame.
    if (!std::isfinite(width))
        return;
    const double w = std::clamp(width, minimumPanelSize, maximumPanelSize);
    // The width is stored before the early return below, and the return compares with the window's
    // real width, so small steps add up. From a window of 300, 300.4 and 300.8 move nothing, but
    // 301.2 is 1.2 away and does.
    Settings inMemory = settings();
    inMemory.panelSize = w;
    setSettings(inMemory);
    // While dragging, a move of less than a point is not worth moving the window.
    if (!persist && std::abs(m_panel->width() - w) < 1)
        return;
    // A hidden panel takes the width when it is next shown; placing it now would stop a
    // slide-out half way and leave the window on screen.
    if (m_isShown) {
        if (const std::optional<ScreenInfo> screen = targetScreen())
            placeAtOnce(shownFrame(*screen));
    }
    // A malformed or unwritable config.json keeps the width for this run only.
    if (persist)
        (void)updateSettings([w](Settings &s) { s.panelSize = w; });
}

void PanelController::openSettings()
{
    if (onShowSettings)
        onShowSettings();
}

std::optional<double> PanelController::sheetNaturalHeight() const
{
    // Without these parts there is no height to add up, and the empty result is the same answer as
    // for a sheet not yet laid out. With a sheet of 400, a top row of 36 and a status row of 24,
    // the result is 462.
    if (!m_notesStack || !m_topRow || !m_statusRow)
        return std::nullopt;
    const int sheet = m_notesStack->sizeHint().height();
    // Nothing laid out yet: take all the room there is.
    if (sheet <= 0)
        return std::nullopt;
    // The two rules are a point each.
    return double(sheet + fittingHeight(m_topRow) + fittingHeight(m_statusRow) + 2);
}

// Following a change of settings

void PanelController::applyCardFonts()
{
    const Settings &s = settings();
    const QFont font = Settings::font(s.fontName, s.fontSize);
    // as_const keeps the loop from detaching the shared list and copying it.
    for (NoteCard *card : std::as_const(m_cards))
        card->apply(font, s.defaultNoteRows);
}

void PanelController::applySettings(bool changedNotesDirectory, bool changedListStyle)
{
    bool saved = true;
    // flushSave stands on the left of the && so that it runs for every card, even after one has
    // failed. It answers true for a note with nothing to save.
    for (NoteCard *card : std::as_const(m_cards))
        saved = flushSave(card->id()) && saved;

    const Settings &s = settings();
    m_panel->setLevel(s.windowLevel());
    // The window itself stays at full opacity; the chosen opacity goes to the backing slab alone.
    m_panel->setWindowOpacity(1.0);
    if (m_panelBacking) {
        m_panelBacking->setSlabAlpha(Access::opacity(s.opacity));
        m_panelBacking->setEdge(s.edge);
    }
    refreshPinButton();

    // placeGrip updates the edge that this test reads, so all three steps belong under the one
    // test. Split up, the later ones would find the edges equal and be skipped.
    if (m_grip && m_grip->edge() != s.edge) {
        placeGrip();
        applyRootInsets();
        applyTopRowOrder();
    }

    if (saved && changedNotesDirectory) {
        // The states are cleared before the reload because reloadNotes flushes the cards still on
        // the sheet. With no state a flush writes nothing, so text from the old folder cannot land
        // in the new one under an equal ID.
        m_store = std::make_unique<NoteStore>(s.resolvedNotesDirectory());
        m_noteState.clear();
        m_hiddenTitleCache.clear();
        m_focusedID.reset();
        reloadNotes(false);
    } else if (saved && changedListStyle) {
        // Cards of another style are not reused: they are dropped and made anew from their files.
        // That is why this branch needs every save to have succeeded.
        rebuildCards(false);
    } else {
        applyCardFonts();
        refreshStatusBar();
        // Rebuilding the sheet now would throw away the typing that could not be saved.
        if (changedNotesDirectory || changedListStyle)
            refuseStructuralChange(changedNotesDirectory);
    }

    // Removed first in either case, so a monitor already armed is not joined by a second one.
    removeHotEdgeMonitor();
    if (settings().hotEdgeEnabled)
        armHotEdgeMonitor();

    // As in resizePanel, a hidden panel is not placed; it takes its frame when it is next shown.
    if (m_isShown) {
        if (const std::optional<ScreenInfo> screen = targetScreen())
            placeAtOnce(shownFrame(*screen));
    }
}

void PanelController::refuseStructuralChange(bool changedNotesDirectory)
{
    // The alert is a child of the panel and modal to it, so the panel has to be on screen first.
    if (!m_isShown)
        show(false);
    const QString message = changedNotesDirectory ? QStringLiteral("Cannot switch folders yet")
                                                  : QStringLiteral("Cannot change the list style yet");
    const QString change = changedNotesDirectory ? QStringLiteral("switching folders")
                                                 : QStringLiteral("changing the list style");
    auto *alert =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Varnel"), message, QMessageBox::Ok, m_panel);
    alert->setObjectName(QStringLiteral("refusalAlert"));
    alert->setInformativeText(
        QStringLiteral("At least one note could not be saved, and ") + change +
        QStringLiteral(" would rebuild the panel and lose it.\n\nYour typing is still on "
                       "screen. Copy it somewhere safe, or fix what is stopping the save, "
                       "then try again."));
    // open returns at once and the alert outlives this method, so it deletes itself when closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

// Read-outs for the state report

QString PanelController::gripFrameDescription() const
{
    if (!m_grip)
        return QStringLiteral("nil");
    const QRect frame = m_grip->geometry();
    return QStringLiteral("%1x%2@%3").arg(frame.width()).arg(frame.height()).arg(frame.x());
}

QString PanelController::layoutDebugDescription() const
{
    const QWidget *clip = m_notesScroll ? m_notesScroll->viewport() : nullptr;
    // The stack is a layout and not a widget, so its rectangle is formatted directly and needs its
    // own null test.
    const QString stack = m_notesStack ? frameText(m_notesStack->geometry()) : QStringLiteral("nil");
    const QWidget *firstCard = m_cards.isEmpty() ? nullptr : m_cards.first();
    return QStringLiteral("bar[") + frameText(searchFieldView()) + QStringLiteral("] scroll[") +
           frameText(m_notesScroll) + QStringLiteral("] clip[") + frameText(clip) + QStringLiteral("] doc[") +
           frameText(m_sheetView) + QStringLiteral("] stack[") + stack + QStringLiteral("] card0[") +
           frameText(firstCard) + QStringLiteral("]");
}

} // namespace varnel
