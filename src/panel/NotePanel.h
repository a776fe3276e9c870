#pragma once

#include "model/WindowLevel.h"

#include <QWidget>

namespace varnel {

// The borderless window of the notes panel: a frameless tool window without a taskbar entry
// that stays above other windows. X11 has no panels that take keystrokes without activating,
// so it takes the keyboard when presented.
class NotePanel : public QWidget {
    Q_OBJECT

public:
    // A translucent panel needs a compositor; without one the caller passes false and the
    // content paints itself opaque.
    explicit NotePanel(bool translucent, QWidget *parent = nullptr);

    bool isTranslucent() const { return m_translucent; }

    // Both levels keep the window above others; the window manager decides about full-screen
    // windows.
    void setLevel(WindowLevel level);
    WindowLevel level() const { return m_level; }

    // Shows the window above the others and, with takeKeyboard, gives it the keyboard focus.
    void present(bool takeKeyboard);

    // On every workspace (a pinned panel) or only on the one in front when it opens.
    void setSticky(bool sticky);
    bool isSticky() const { return m_sticky; }

    // Whether the window has the keyboard focus.
    bool isKey() const;

signals:
    // The window lost the keyboard focus to another window or application.
    void resignedKey();

protected:
    void changeEvent(QEvent *event) override;

private:
    bool m_translucent;
    bool m_wasKey = false;
    bool m_sticky = false;
    WindowLevel m_level = WindowLevel::statusBar;
};

} // namespace varnel
