#pragma once

#include "panel/NotePanel.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <optional>

class QScreen;
class QTimer;
class QPropertyAnimation;

namespace varnel {

class PanelRootView;
class SlabView;
struct Platform;

// Answer of `toggleAction`: what a toggle does in the current state.
enum class ToggleAction { show, hide, swallow };

// Answer of `pinnedHotKeyAction`: what the Shift hot key does in the current state.
enum class PinnedHotKeyAction { pinAndShow, show, unpin };

// The one controller of the notes panel: owns the panel window and decides when it is on
// screen, on which screen and in which frame. Its implementation is split by concern over
// several files named PanelController*.cpp.
class PanelController : public QObject {
    Q_OBJECT

public:
    // Where the controller gets the time from. Tests replace it to step over grace periods.
    using Clock = std::function<QDateTime()>;

    // The platform services are kept by pointer and must outlive the controller. The clock
    // defaults to the current UTC time.
    explicit PanelController(const Platform &platform, Clock now = {}, QObject *parent = nullptr);
    ~PanelController() override;

    // Slides the panel in. With forDrag the panel does not take the keyboard and closes again
    // when the drag is released elsewhere.
    void show(bool forDrag = false);
    void hide();
    // Status item and menu: hide when shown; else show, unless the panel has just hidden
    // because the click on the status item took the focus away.
    void toggle();
    // The global hot key: never swallowed.
    void toggleFromHotKey();
    // The Shift hot key: pins and shows, shows, or unpins.
    void showPinned();
    void togglePin();

    bool isShown() const { return m_isShown; }

    // Re-places a shown panel after the screen configuration changed.
    void screensChanged();
    // Re-fits the panel's height after its content height changed.
    void retargetHeight();
    // Before quitting: saves pending edits and removes the monitors. The window stays.
    void terminate();

    // After the process-wide settings changed. The two flags say whether the notes folder or
    // the list style changed, which rebuilds the sheet.
    void applySettings(bool changedNotesDirectory = false, bool changedListStyle = false);

    NotePanel *panel() const { return m_panel; }

    static ToggleAction toggleAction(bool isShown, const std::optional<QDateTime> &lastResignKeyHide,
                                     const QDateTime &now, double grace);
    static PinnedHotKeyAction pinnedHotKeyAction(bool isShown, bool pinned);

private:
    Clock m_now;
    QPointer<NotePanel> m_panel;
    bool m_isShown = false;
    bool m_isPresenting = false;
    std::optional<QDateTime> m_lastResignKeyHide;
};

} // namespace varnel
