#pragma once

#include "platform/ScreenInfo.h"

#include <QObject>
#include <QRect>
#include <optional>

class QPropertyAnimation;

namespace varnel {

class NotePanel;
class Screens;
struct Settings;

// The panel's one window, kept for the life of the process and only ever moved: which
// screen it opens on, the frames it takes there and the slide between them.
class PanelWindow : public QObject {
    Q_OBJECT

public:
    // The screens must outlive the window; without them the panel has nowhere to go.
    explicit PanelWindow(Screens *screens, QObject *parent = nullptr);
    ~PanelWindow() override;

    NotePanel *panel() const { return m_panel; }

    // The screen the panel opens on now, by the openOnScreen setting.
    std::optional<ScreenInfo> targetScreen() const;
    // The screen that holds most of the window.
    std::optional<ScreenInfo> currentScreen() const;
    // The screen the panel was last shown on, for "lastUsed" and for `shownScreen`.
    void rememberScreen(const ScreenInfo &screen);
    // The screen the panel opened on, as it is now: the panel stays there while it is resized,
    // wherever the pointer goes. The target screen when that screen is gone.
    std::optional<ScreenInfo> shownScreen() const;

    QRect shownFrame(const ScreenInfo &screen, double naturalHeight) const;
    QRect hiddenFrame(const ScreenInfo &screen, double naturalHeight) const;

    // Puts the window just beyond the screen's edge, ready to slide to `shown`. A slide-out
    // still running ends here; when it was on its way out from `shown`, the window stays where
    // it is and the slide in turns round from there.
    void placeOutside(const ScreenInfo &screen, const QRect &shown);
    // Slides in or out over the animation duration (at once under reduced motion).
    void slide(const QRect &to, bool in);
    void placeAtOnce(const QRect &frame);
    void stopSliding();
    // Ends a slide out where it is, as if it had arrived.
    void finishSlideOut();
    // Takes the window off the screen: now, or, while a mouse button pressed in it is still
    // down (a drag the hide cancelled), once that button is released. Unmapped, the window
    // would never see the release, and the toolkit would go on taking the button for held:
    // no hover, no enter or leave, until the next click.
    void orderOut();
    bool isSlidingOut() const { return m_slidingOut; }

    // Level, opacity and workspaces (pinned: all of them) of the window.
    void apply(const Settings &settings);

signals:
    // A slide out ended, or was cut short by showing again.
    void slidOut();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void stopWaitingForRelease();
    // Where the panel was put last; a move by someone else is undone.
    void hold(QPoint at);
    void keepHeldPlace();

    Screens *m_screens;
    NotePanel *m_panel;
    QPropertyAnimation *m_slide;
    bool m_slidingOut = false;
    bool m_orderOutOnRelease = false;
    std::optional<quint32> m_lastUsedScreenID;
    QString m_shownScreenName;
    std::optional<QPoint> m_heldAt;
    int m_corrections = 0;
};

} // namespace varnel
