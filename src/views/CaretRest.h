#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

class QWidget;

namespace varnel {

// Stops an editor's caret blinking once the keyboard and the pointer have rested a while,
// as the desktop's own text fields do: a blinking caret wakes the program twice a second
// and repaints the editor every time, for as long as the panel stays open. The caret then
// stays on, solid; the next key, click or focus makes it blink again.
class CaretRest : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds restAfter{10'000};

    // Watches `editor` (a QTextEdit), and goes with it.
    explicit CaretRest(QWidget *editor);
    ~CaretRest() override;

    bool isResting() const { return m_resting; }
    void setRestAfter(std::chrono::milliseconds wait) { m_timer.setInterval(wait); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rest();
    void wake();

    QWidget *m_editor;
    QTimer m_timer;
    bool m_resting = false;
};

} // namespace varnel
