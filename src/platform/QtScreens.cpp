/*
 * Answers screen queries from Qt's live screen list, building ScreenInfo values afresh on each
 * call, so there is no cache to go stale. The constructor routes the application's screen signals
 * and each screen's geometry signals into screensChanged, which carries no data: receivers query
 * again.
 */
#include "platform/QtScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace varnel {

QtScreens::QtScreens(QObject *parent) : Screens(parent)
{
    const auto *app = qGuiApp;
    // A screen added later needs its own geometry connections; Qt drops them when the QScreen is
    // destroyed.
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watch(screen);
        emit screensChanged();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &Screens::screensChanged);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &Screens::screensChanged);
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
}

void QtScreens::watch(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &Screens::screensChanged);
    connect(screen, &QScreen::availableGeometryChanged, this, &Screens::screensChanged);
}

ScreenInfo QtScreens::describe(const QScreen &screen)
{
    const QString name = screen.name();
    std::optional<quint32> id;
    // An empty name would hash to the bare FNV start value 2166136261, one ID shared by all
    // unnamed screens.
    if (!name.isEmpty())
        id = displayIDForName(name);
    return ScreenInfo{name, screen.geometry(), screen.availableGeometry(), id};
}

QList<ScreenInfo> QtScreens::screens() const
{
    QList<ScreenInfo> result;
    for (const QScreen *screen : QGuiApplication::screens())
        result << describe(*screen);
    return result;
}

std::optional<ScreenInfo> QtScreens::mainScreen() const
{
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        return describe(*primary);
    const auto all = screens();
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}

QPoint QtScreens::pointerPosition() const
{
    return QCursor::pos();
}

} // namespace varnel
