#pragma once

#include <QObject>

namespace varnel {

// Accessibility display options and the light/dark appearance of the desktop.
//
// PortalDesktopSettings asks org.freedesktop.portal.Settings on the session bus at every
// call, with a short timeout: reduceMotion = org.gnome.desktop.interface
// enable-animations is false (or org.freedesktop.appearance reduced-motion is set),
// increaseContrast = org.freedesktop.appearance contrast is 1, prefersDark =
// org.freedesktop.appearance color-scheme is 1 or else the application palette's window
// colour is dark. Settings the desktop does not publish (or no portal at all) read as
// off / the palette. `changed` follows the portal's SettingChanged signal and palette
// changes.
class DesktopSettings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool reduceMotion() const = 0;
    virtual bool increaseContrast() const = 0;
    virtual bool prefersDark() const = 0;

signals:
    void changed();
};

} // namespace varnel
