#pragma once

#include <QWidget>

namespace varnel {

// The borderless panel window of the notes panel and the command palette: a frameless tool
// window that stays above others, has no taskbar entry and takes the keyboard when shown.
class NotePanel : public QWidget {
    Q_OBJECT

public:
    explicit NotePanel(QWidget *parent = nullptr);

signals:
    // The window lost the keyboard focus to another window or application.
    void resignedKey();
};

} // namespace varnel
