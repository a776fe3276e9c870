#include "platform/PortalDesktopSettings.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace varnel {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
constexpr int timeoutMs = 250;

QVariant unwrap(QVariant value)
{
    // Read() answers a variant inside a variant.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

PortalDesktopSettings::PortalDesktopSettings(QDBusConnection connection, QObject *parent)
    : DesktopSettings(parent), m_connection(std::move(connection))
{
    // The slot takes the whole message: a slot with a QDBusVariant parameter is refused
    // until that type happens to be registered.
    if (m_connection.isConnected())
        m_connection.connect(service, objectPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                             SLOT(settingChanged(QDBusMessage)));
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
}

std::optional<QVariant> PortalDesktopSettings::read(const QString &group, const QString &key) const
{
    if (!m_connection.isConnected())
        return std::nullopt;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, objectPath, settingsInterface, QStringLiteral("Read"));
    call << group << key;
    const QDBusMessage reply = m_connection.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return unwrap(reply.arguments().first());
}

bool PortalDesktopSettings::reduceMotion() const
{
    if (const auto reduced = read(appearance, QStringLiteral("reduced-motion"));
        reduced && reduced->toUInt() == 1)
        return true;
    const auto animations = read(gnomeInterface, QStringLiteral("enable-animations"));
    return animations && animations->typeId() == QMetaType::Bool && !animations->toBool();
}

bool PortalDesktopSettings::increaseContrast() const
{
    const auto contrast = read(appearance, QStringLiteral("contrast"));
    return contrast && contrast->toUInt() == 1;
}

bool PortalDesktopSettings::prefersDark() const
{
    if (const auto scheme = read(appearance, QStringLiteral("color-scheme")); scheme && scheme->toUInt() == 1)
        return true;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void PortalDesktopSettings::settingChanged(const QDBusMessage &message)
{
    const QString group = message.arguments().value(0).toString();
    if (group == appearance || group == gnomeInterface)
        emit changed();
}

bool PortalDesktopSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange)
        emit changed();
    return false;
}

} // namespace varnel
