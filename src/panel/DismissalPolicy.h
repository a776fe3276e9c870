#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace varnel {

class GlobalPointer;
class NotePanel;
class Screens;

// Answer of `toggleAction`: what a toggle does in the current state.
enum class ToggleAction { show, hide, swallow };

// Answer of `pinnedHotKeyAction`: what the Shift hot key does in the current state.
enum class PinnedHotKeyAction { pinAndShow, show, unpin };

// When the shown panel goes away by itself: the pointer leaving it, the keyboard going to
// another window, a drag released elsewhere. Pinning and every registered holder (a
// confirmation on a card, a note being dragged, …) keep it open.
class DismissalPolicy : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // The window, screens and pointer must outlive the policy.
    DismissalPolicy(NotePanel *panel, Screens *screens, GlobalPointer *pointer, Clock now,
                    QObject *parent = nullptr);
    ~DismissalPolicy() override;

    // Something that keeps the panel open while `holdsOpen` answers true; `changed` is its
    // signal that the answer may differ now. The holder is forgotten when it is destroyed.
    template <typename Holder, typename Signal>
    void addHolder(Holder *holder, Signal changed, std::function<bool()> holdsOpen)
    {
        m_holders.push_back({QPointer<const QObject>(holder), std::move(holdsOpen)});
        connect(holder, changed, this, &DismissalPolicy::holdersChanged);
    }
    bool holdsOpen() const;

    // The panel's visibility, told by its owner.
    void panelShowing();
    void panelShown();
    void panelHiding();

    // What a toggle does now; a swallowed toggle uses up the grace.
    ToggleAction nextToggle();
    void forgetResignKeyHide() { m_lastResignKeyHide.reset(); }
    std::optional<QDateTime> lastResignKeyHide() const { return m_lastResignKeyHide; }

    void setPinned(bool pinned);
    void togglePin();

    // The panel opened for a drag: a release outside it hides it again.
    void armDropWatch();
    void removeDropWatch();
    bool isDropTargeted() const { return m_isDropTargeted; }

    static ToggleAction toggleAction(bool isShown, const std::optional<QDateTime> &lastResignKeyHide,
                                     const QDateTime &now, std::chrono::milliseconds grace);
    static PinnedHotKeyAction pinnedHotKeyAction(bool isShown, bool pinned);

public slots:
    void pointerEntered();
    void pointerExited();
    // A drag over a note began (true) or ended (false).
    void setDropTargeted(bool targeted);
    void windowResignedKey();

signals:
    // The panel should hide now.
    void dismiss();

private:
    struct Holder {
        QPointer<const QObject> owner;
        std::function<bool()> holdsOpen;
    };

    bool heldByHolders() const;
    void holdersChanged();
    void pointerLeftPanel();
    void pointerExitTimerFired();
    void dropWatchReleased();
    bool pointerIsOverPanel() const;
    bool pointerIsOutsidePanel() const;

    NotePanel *m_panel;
    Screens *m_screens;
    GlobalPointer *m_pointer;
    Clock m_now;
    std::vector<Holder> m_holders;
    QTimer m_pointerExitTimer;
    bool m_isShown = false;
    bool m_isPresenting = false;
    bool m_pointerInsidePanel = false;
    bool m_isDropTargeted = false;
    bool m_dropWatchArmed = false;
    // A holder held the panel when they last changed.
    bool m_wasHeld = false;
    std::optional<QDateTime> m_lastResignKeyHide;
};

} // namespace varnel
