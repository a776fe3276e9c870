#pragma once

#include <QColor>
#include <QObject>
#include <optional>

namespace varnel {

// Accessibility display options and the light/dark appearance of the desktop.
//
// Views ask for these while painting, so a query must cost no more than reading a field.
// PortalDesktopSettings reads org.freedesktop.portal.Settings on the session bus once,
// when it is made (one ReadAll with a short timeout; an answer slower than that is taken
// when it arrives), keeps the values, and follows the portal's SettingChanged signal,
// which carries the new value, and the application's palette changes; no query touches
// the bus. reduceMotion = org.gnome.desktop.interface enable-animations is false (or
// org.freedesktop.appearance reduced-motion is set), increaseContrast =
// org.freedesktop.appearance contrast is 1, prefersDark = org.freedesktop.appearance
// color-scheme is 1 or else the application palette's window colour is dark, accentColor =
// org.freedesktop.appearance accent-color when it is in range. Settings the desktop does
// not publish (or no portal at all) read as off / the palette / none. `changed` is
// emitted when one of the answers changes, and only then.
class DesktopSettings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool reduceMotion() const = 0;
    virtual bool increaseContrast() const = 0;
    virtual bool prefersDark() const = 0;
    virtual std::optional<QColor> accentColor() const { return std::nullopt; }
    // No desktop publishes it today; a source that learns of it can say so.
    virtual bool differentiateWithoutColor() const { return false; }

signals:
    void changed();
};

} // namespace varnel
