#include "app/TrayClicks.h"

#include <QApplication>
#include <QMouseEvent>

namespace varnel {

TrayClicks::TrayClicks(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

bool TrayClicks::eventFilter(QObject *watched, QEvent *event)
{
    // The embedded icon is Qt's own widget; its name is the one way to know it.
    if (event->type() == QEvent::MouseButtonDblClick &&
        watched->objectName() == QLatin1String("QSystemTrayIconSys")) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            emit menuRequested(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace varnel
