#pragma once

#include "platform/DesktopSettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariant>
#include <optional>

namespace varnel {

// Desktop settings from the settings portal; see DesktopSettings.
class PortalDesktopSettings : public DesktopSettings {
    Q_OBJECT
public:
    explicit PortalDesktopSettings(QDBusConnection connection = QDBusConnection::sessionBus(),
                                   QObject *parent = nullptr);

    bool reduceMotion() const override;
    bool increaseContrast() const override;
    bool prefersDark() const override;

    // One portal value, unwrapped; nothing when the portal or the key is absent.
    std::optional<QVariant> read(const QString &group, const QString &key) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void settingChanged(const QDBusMessage &message);

private:
    QDBusConnection m_connection;
};

} // namespace varnel
