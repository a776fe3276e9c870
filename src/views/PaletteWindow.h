#pragma once

#include <QWidget>

namespace varnel {

// The command palette's window: a frameless tool window over its host (a window of its
// own that takes the keyboard while open), drawn as a rounded body with a thin border.
// On a translucent host it is translucent too; otherwise its corners are cut by a mask.
class PaletteWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 12;

    explicit PaletteWindow(QWidget *host);

    bool isTranslucent() const { return m_translucent; }

signals:
    // The window had the keyboard and lost it.
    void resignedKey();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_translucent;
    bool m_wasKey = false;
};

} // namespace varnel
