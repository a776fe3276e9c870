#pragma once

#include <QObject>
#include <QPoint>

namespace varnel {

// Qt's tray icon in an XEmbed tray takes a press that follows the last one within the
// double-click time for a double click and drops it: a right click made soon after the
// menu closed would open no menu. This reports such a right press as the menu request it
// is. (A left one comes as the DoubleClick activation, which the shell takes as a click.)
class TrayClicks : public QObject {
    Q_OBJECT

public:
    explicit TrayClicks(QObject *parent = nullptr);

signals:
    void menuRequested(QPoint globalPosition);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace varnel
