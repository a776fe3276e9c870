#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QMenu;
class QWidget;

namespace varnel {

// Whether a menu of a window is open: a card's note menu, the hidden notes, an editor's
// context menu. A menu is a popup window of its own, so the pointer on it has left the window
// that opened it; the dismissal policy holds the panel open while one shows.
class MenuWatch : public QObject {
    Q_OBJECT

public:
    // Watches the menus whose parent lies in `window`.
    explicit MenuWatch(QWidget *window, QObject *parent = nullptr);
    ~MenuWatch() override;

    bool isMenuOpen() const;

signals:
    // A menu of the window opened or closed.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool belongsToWindow(const QMenu *menu) const;
    void forget(const QObject *menu);

    QPointer<QWidget> m_window;
    QList<QPointer<QMenu>> m_open;
};

} // namespace varnel
