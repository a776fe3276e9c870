#pragma once

#include "platform/DesktopSettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariant>
#include <optional>

namespace varnel {

// Desktop settings from the settings portal, read once and then followed; see
// DesktopSettings.
class PortalDesktopSettings : public DesktopSettings {
    Q_OBJECT
public:
    explicit PortalDesktopSettings(QDBusConnection connection = QDBusConnection::sessionBus(),
                                   QObject *parent = nullptr);

    bool reduceMotion() const override;
    bool increaseContrast() const override;
    bool prefersDark() const override;
    std::optional<QColor> accentColor() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void settingChanged(const QDBusMessage &message);

private:
    // The portal's values for the keys we follow; nothing where it publishes none.
    struct Published {
        std::optional<uint> colorScheme;
        std::optional<uint> contrast;
        std::optional<uint> reducedMotion;
        std::optional<bool> enableAnimations;
        std::optional<QColor> accent;
    };
    // The answers to the queries.
    struct Answers {
        bool reduceMotion = false;
        bool increaseContrast = false;
        bool prefersDark = false;
        std::optional<QColor> accent;
        bool operator==(const Answers &) const = default;
    };

    void readAll();
    void storeAll(const QDBusMessage &reply);
    void store(const QString &group, const QString &key, const QVariant &value);
    static bool paletteIsDark();
    // Recomputes the answers; emits `changed` when one of them differs.
    void refresh();

    QDBusConnection m_connection;
    Published m_published;
    bool m_paletteDark = false;
    Answers m_answers;
};

} // namespace varnel
