/*
 * Answers queries about motion, contrast, darkness and accent from two sources, the settings
 * portal on D-Bus and the Qt palette. Raw values land in `m_published` and `m_paletteDark`;
 * `refresh` condenses them into `m_answers`, which is what the getters read. A path that brings
 * news, be it the first read, a late reply, a change signal or a palette event, must therefore end
 * in `refresh`. Without a bus connection the palette alone decides.
 */
#include "platform/PortalDesktopSettings.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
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
// The read at start-up blocks the caller, so it must not wait for long.
constexpr int timeoutMs = 250;

// Loops because a D-Bus variant can hold another variant; a plain value comes back untouched.
QVariant unwrap(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<uint> asUInt(const QVariant &value)
{
    bool ok = false;
    const uint number = value.toUInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<bool> asBool(const QVariant &value)
{
    // Checks the type first because QVariant::toBool would also turn numbers and strings into an
    // answer.
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

// An (ddd) of sRGB components; a component out of 0…1 means the desktop has none.
std::optional<QColor> asColor(const QVariant &value)
{
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    // Has to be const: the const overloads of QDBusArgument read, while the others write.
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(ddd)"))
        return std::nullopt;
    double rgb[3] = {};
    argument.beginStructure();
    argument >> rgb[0] >> rgb[1] >> rgb[2];
    argument.endStructure();
    for (const double component : rgb) {
        // Written as a negation so that NaN, for which both comparisons are false, is rejected
        // too.
        if (!(component >= 0.0 && component <= 1.0))
            return std::nullopt;
    }
    return QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2]));
}

} // namespace

PortalDesktopSettings::PortalDesktopSettings(QDBusConnection connection, QObject *parent)
    : DesktopSettings(parent), m_connection(std::move(connection)), m_paletteDark(paletteIsDark())
{
    if (m_connection.isConnected()) {
        // Subscribed before the read, so that no change falls between the two. The slot
        // takes the whole message: a slot with a QDBusVariant parameter is refused until
        // that type happens to be registered.
        m_connection.connect(service, objectPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                             SLOT(settingChanged(QDBusMessage)));
        readAll();
    }
    // Brings palette changes to `eventFilter`. Without an application object there is no palette
    // to follow, and `paletteIsDark` answers false.
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
    refresh();
}

void PortalDesktopSettings::readAll()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, objectPath, settingsInterface, QStringLiteral("ReadAll"));
    call << QStringList{appearance, gnomeInterface};
    // Running into the timeout arrives as a NoReply error. Other errors end the read and leave
    // `m_published` empty until a change signal comes.
    const QDBusMessage reply = m_connection.call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        storeAll(reply);
        return;
    }
    // A portal started for this very call can take longer than we may block: take its
    // answer when it comes, as if the settings had changed then.
    if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NoReply"))
        return;
    // This object is the parent, so the watcher goes with it if the answer is still due.
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        if (finished->isError())
            return;
        storeAll(finished->reply());
        refresh();
    });
}

// Merges the reply into `m_published` key by key; a key that the reply lacks keeps its former
// value. The caller has to run `refresh` afterwards.
void PortalDesktopSettings::storeAll(const QDBusMessage &reply)
{
    // a{sa{sv}}: namespace → key → value.
    if (reply.arguments().isEmpty() || reply.arguments().first().userType() != qMetaTypeId<QDBusArgument>())
        return;
    const auto groups = qdbus_cast<QMap<QString, QVariantMap>>(reply.arguments().first());
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        for (auto value = group->cbegin(); value != group->cend(); ++value)
            store(group.key(), value.key(), unwrap(value.value()));
    }
}

// Expects the value already unwrapped. One that its converter rejects clears the field, just as if
// the key were not published; groups and keys not named here are ignored.
void PortalDesktopSettings::store(const QString &group, const QString &key, const QVariant &value)
{
    if (group == appearance) {
        if (key == QLatin1String("color-scheme"))
            m_published.colorScheme = asUInt(value);
        else if (key == QLatin1String("contrast"))
            m_published.contrast = asUInt(value);
        else if (key == QLatin1String("reduced-motion"))
            m_published.reducedMotion = asUInt(value);
        else if (key == QLatin1String("accent-color"))
            m_published.accent = asColor(value);
    } else if (group == gnomeInterface && key == QLatin1String("enable-animations")) {
        m_published.enableAnimations = asBool(value);
    }
}

bool PortalDesktopSettings::paletteIsDark()
{
    // Lightness runs from 0 to 255, so a #202020 window (32) is dark and a white one (255) is not.
    return qGuiApp && QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void PortalDesktopSettings::refresh()
{
    Answers answers;
    // An empty optional equals neither 1u nor false, so an unpublished key never switches an
    // answer on: a missing `enableAnimations` does not reduce motion, while a published false
    // does.
    answers.reduceMotion = m_published.reducedMotion == 1u || m_published.enableAnimations == false;
    answers.increaseContrast = m_published.contrast == 1u;
    answers.prefersDark = m_published.colorScheme == 1u || m_paletteDark;
    answers.accent = m_published.accent;
    if (answers == m_answers)
        return;
    m_answers = answers;
    emit changed();
}

bool PortalDesktopSettings::reduceMotion() const
{
    return m_answers.reduceMotion;
}

bool PortalDesktopSettings::increaseContrast() const
{
    return m_answers.increaseContrast;
}

bool PortalDesktopSettings::prefersDark() const
{
    return m_answers.prefersDark;
}

std::optional<QColor> PortalDesktopSettings::accentColor() const
{
    return m_answers.accent;
}

void PortalDesktopSettings::settingChanged(const QDBusMessage &message)
{
    // (namespace, key, value): the new value itself, so nothing needs reading again.
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 3)
        return;
    store(arguments[0].toString(), arguments[1].toString(), unwrap(arguments[2]));
    refresh();
}

bool PortalDesktopSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) {
        m_paletteDark = paletteIsDark();
        refresh();
    }
    // The event is only observed; true would keep the application object from handling it.
    return false;
}

} // namespace varnel
