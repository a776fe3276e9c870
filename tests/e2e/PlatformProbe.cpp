// A small program that drives the X11 platform adapters on their own, for end-to-end
// tests that must not depend on the application's windows:
//   varnel_platform_probe hotkey KEYCODE MODIFIERS   grabs the key; prints "registered" or
//                                                    "refused", then "pressed" per press
//   varnel_platform_probe pointer                    prints "moved", "moved-dragging",
//                                                    "released" and "drags N" lines
//   varnel_platform_probe window                     shows an ordinary window titled
//                                                    "probe window"; prints "shown"
//   varnel_platform_probe shortcuts-portal [bind-nothing]
//                                                    serves the portal's GlobalShortcuts; prints
//                                                    "CreateSession ID=TRIGGER…" (the shortcuts of
//                                                    its options), "BindShortcuts ID=TRIGGER…",
//                                                    "ListShortcuts" and "Close"; binds what it is
//                                                    given in BindShortcuts, or with bind-nothing
//                                                    answers every request with an empty list;
//                                                    at /app/varnel/FakeShortcuts,
//                                                    app.varnel.FakeShortcuts.Press(ID) sends
//                                                    Activated and Change(ID, TRIGGER) sends
//                                                    ShortcutsChanged with that key
//   varnel_platform_probe notifications              serves org.freedesktop.Notifications;
//                                                    prints "Notify SUMMARY | BODY" per call
//   varnel_platform_probe listen                     prints "NAME" or "NAME ARG" for every
//                                                    automation command; owns the program's
//                                                    bus name, as the running program does
//   varnel_platform_probe portal NS KEY TYPE VALUE…  serves the settings portal with the given
//                                                    values (TYPE u or b); prints "serving",
//                                                    then "call MEMBER" for every read; its
//                                                    method app.varnel.FakePortal.Change(NS,
//                                                    KEY, VALUE) at /app/varnel/FakePortal
//                                                    changes a value and sends SettingChanged
//   varnel_platform_probe desktop                    prints the desktop settings, and again
//                                                    after every change; asks for them many
//                                                    times in between, as painting does
//   varnel_platform_probe file-manager               serves org.freedesktop.FileManager1 and
//                                                    prints "ShowItems URI…" per call
//   varnel_platform_probe reveal PATH                reveals PATH, waits two seconds, exits
//   varnel_platform_probe claim-drag                 takes XdndSelection as a drag source
//                                                    does, then exits
// It runs until terminated.
#include "platform/DBusAutomationBus.h"
#include "platform/DesktopWorkspace.h"
#include "platform/PortalDesktopSettings.h"
#include "platform/PortalGlobalHotKeys.h"
#include "platform/SingleInstance.h"
#include "platform/X11Connection.h"
#include "platform/X11GlobalHotKeys.h"
#include "platform/X11GlobalPointer.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace varnel;

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void printDesktop(const DesktopSettings &settings)
{
    std::printf("reduceMotion=%d increaseContrast=%d prefersDark=%d\n", settings.reduceMotion(),
                settings.increaseContrast(), settings.prefersDark());
    std::fflush(stdout);
}

using SettingsMap = QMap<QString, QVariantMap>;

// Answers the way xdg-desktop-portal does (Read puts the value inside a second variant)
// and says every call, so that a test can count them.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    SettingsMap values;

public slots:
    SettingsMap ReadAll(const QStringList &namespaces)
    {
        say("call ReadAll");
        SettingsMap answer;
        for (const QString &group : namespaces) {
            if (values.contains(group))
                answer.insert(group, values.value(group));
        }
        return answer;
    }
    QDBusVariant Read(const QString &group, const QString &key)
    {
        say("call Read");
        if (!values.value(group).contains(key)) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("no such setting"));
            return QDBusVariant(QVariant(0u));
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(group).value(key))));
    }
};

// The desktop changing one of its settings.
class FakePortalControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.varnel.FakePortal")
public:
    explicit FakePortalControl(FakePortal *portal) : m_portal(portal) {}

public slots:
    void Change(const QString &group, const QString &key, const QDBusVariant &value)
    {
        m_portal->values[group][key] = value.variant();
        QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                          QStringLiteral("org.freedesktop.portal.Settings"),
                                                          QStringLiteral("SettingChanged"));
        changed << group << key << QVariant::fromValue(value);
        QDBusConnection::sessionBus().send(changed);
    }

private:
    FakePortal *m_portal;
};

class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public slots:
    void ShowItems(const QStringList &uris, const QString &)
    {
        say(("ShowItems " + uris.join(u' ')).toUtf8().constData());
    }
};

class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public slots:
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int)
    {
        say(("Notify " + summary + " | " + body).toUtf8().constData());
        return 1;
    }
};

using ShortcutList = QList<PortalGlobalHotKeys::Shortcut>;

QString shortcutsLine(const char *member, const ShortcutList &shortcuts)
{
    QStringList line{QString::fromLatin1(member)};
    for (const PortalGlobalHotKeys::Shortcut &shortcut : shortcuts)
        line << shortcut.id + u'=' + shortcut.options.value(QStringLiteral("preferred_trigger")).toString();
    return line.join(u' ');
}

// A session object of the portal: the client closes it when its keys change.
class FakeShortcutsSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
public:
    explicit FakeShortcutsSession(QString path) : m_path(std::move(path)) {}

public slots:
    void Close()
    {
        say("Close");
        QDBusConnection::sessionBus().unregisterObject(m_path);
        deleteLater();
    }

private:
    QString m_path;
};

// The portal's GlobalShortcuts, answering every request at once with success: with
// what BindShortcuts was given, or (bindNothing) with an empty list, as a backend that
// binds nothing does.
class FakeShortcutsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    uint version() const { return 1; }
    QString session;
    ShortcutList bound;
    bool bindNothing = false;

public slots:
    QDBusObjectPath CreateSession(const QVariantMap &options)
    {
        say(shortcutsLine("CreateSession",
                          qdbus_cast<ShortcutList>(options.value(QStringLiteral("shortcuts"))))
                .toUtf8()
                .constData());
        session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                      .arg(sender(), options.value(QStringLiteral("session_handle_token")).toString());
        bound.clear();
        if (!QDBusConnection::sessionBus().registerObject(session, new FakeShortcutsSession(session),
                                                          QDBusConnection::ExportAllSlots)) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("the session is still open"));
            return {};
        }
        return respond(options, {{QStringLiteral("session_handle"), session}});
    }
    // The type spelled out: QtDBus finds the slot's signature by the type's registered name.
    QDBusObjectPath BindShortcuts(const QDBusObjectPath &,
                                  const QList<varnel::PortalGlobalHotKeys::Shortcut> &shortcuts,
                                  const QString &, const QVariantMap &options)
    {
        say(shortcutsLine("BindShortcuts", shortcuts).toUtf8().constData());
        if (!bindNothing)
            bound = shortcuts;
        return respond(options, {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
    }
    QDBusObjectPath ListShortcuts(const QDBusObjectPath &, const QVariantMap &options)
    {
        say("ListShortcuts");
        return respond(options, {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
    }

private:
    QString sender() const
    {
        QString name = message().service().mid(1);
        return name.replace(u'.', u'_');
    }
    // The answer comes as a Response signal on the request's own path, after the reply.
    QDBusObjectPath respond(const QVariantMap &options, const QVariantMap &results)
    {
        const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                    .arg(sender(), options.value(QStringLiteral("handle_token")).toString());
        QTimer::singleShot(0, [request, results] {
            QDBusMessage response = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            response << 0u << results;
            QDBusConnection::sessionBus().send(response);
        });
        return QDBusObjectPath(request);
    }
};

// The user pressing a bound shortcut, or giving it another key in the desktop's settings.
class FakeShortcutsControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.varnel.FakeShortcuts")
public:
    explicit FakeShortcutsControl(FakeShortcutsPortal *portal) : m_portal(portal) {}

public slots:
    void Press(const QString &id)
    {
        QDBusMessage activated = signal(QStringLiteral("Activated"));
        activated << QVariant::fromValue(QDBusObjectPath(m_portal->session)) << id << qulonglong(0)
                  << QVariantMap();
        QDBusConnection::sessionBus().send(activated);
    }
    void Change(const QString &id, const QString &trigger)
    {
        ShortcutList &bound = m_portal->bound;
        auto found = std::find_if(bound.begin(), bound.end(), [&id](const auto &s) { return s.id == id; });
        if (found == bound.end())
            found = bound.insert(bound.end(), PortalGlobalHotKeys::Shortcut{id, {}});
        found->options.insert(QStringLiteral("trigger_description"), trigger);
        QDBusMessage changed = signal(QStringLiteral("ShortcutsChanged"));
        changed << QVariant::fromValue(QDBusObjectPath(m_portal->session)) << QVariant::fromValue(bound);
        QDBusConnection::sessionBus().send(changed);
    }

private:
    static QDBusMessage signal(const QString &member)
    {
        return QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                          QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), member);
    }

    FakeShortcutsPortal *m_portal;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("hotkey")) {
        auto *keys = new X11GlobalHotKeys;
        keys->installHandler([](quint32) { say("pressed"); });
        const bool ok = keys->registerKey(1, args[2].toUInt(), args[3].toUInt(nullptr, 0));
        say(ok ? "registered" : "refused");
        return app.exec();
    }
    if (args.size() == 2 && args[1] == QLatin1String("pointer")) {
        auto *pointer = new X11GlobalPointer;
        if (!pointer->startWatching()) {
            say("unavailable");
            return 1;
        }
        QObject::connect(pointer, &GlobalPointer::pointerMoved,
                         [](bool dragging) { say(dragging ? "moved-dragging" : "moved"); });
        QObject::connect(pointer, &GlobalPointer::leftButtonReleased, [] { say("released"); });
        auto *timer = new QTimer(&app);
        quint64 last = 0;
        QObject::connect(timer, &QTimer::timeout, [pointer, &last] {
            if (pointer->dragChangeCount() != last) {
                last = pointer->dragChangeCount();
                std::printf("drags %llu\n", static_cast<unsigned long long>(last));
                std::fflush(stdout);
            }
        });
        timer->start(20);
        say("watching");
        return app.exec();
    }
    if (args.size() == 2 && args[1] == QLatin1String("listen")) {
        auto *bus = new DBusAutomationBus;
        const bool ok = bus->listen([](const AutomationMessage &message) {
            QString line = message.name;
            if (message.argument)
                line += u' ' + *message.argument;
            say(line.toUtf8().constData());
        });
        // It stands in for the running program, which `varnel post` looks for by its name.
        const bool named = ok && QDBusConnection::sessionBus().registerService(
                                     QString::fromLatin1(SingleInstance::serviceName));
        say(named ? "listening" : "no bus");
        return named ? app.exec() : 1;
    }
    if (args.size() >= 6 && (args.size() - 2) % 4 == 0 && args[1] == QLatin1String("portal")) {
        qDBusRegisterMetaType<SettingsMap>();
        auto *portal = new FakePortal;
        for (qsizetype i = 2; i < args.size(); i += 4) {
            const QVariant value = args[i + 2] == QLatin1String("b")
                                       ? QVariant(args[i + 3] == QLatin1String("true"))
                                       : QVariant(args[i + 3].toUInt());
            portal->values[args[i]].insert(args[i + 1], value);
        }
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal,
                           QDBusConnection::ExportAllSlots);
        bus.registerObject(QStringLiteral("/app/varnel/FakePortal"), new FakePortalControl(portal),
                           QDBusConnection::ExportAllSlots);
        if (!bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
            say("no bus");
            return 1;
        }
        say("serving");
        return app.exec();
    }
    if (args.size() == 2 && args[1] == QLatin1String("desktop")) {
        auto *settings = new PortalDesktopSettings;
        QObject::connect(settings, &DesktopSettings::changed, [settings] {
            say("changed");
            printDesktop(*settings);
        });
        printDesktop(*settings);
        // As often as the views of a large note ask while painting.
        auto *painter = new QTimer(&app);
        QObject::connect(painter, &QTimer::timeout, [settings] {
            for (int i = 0; i < 1000; ++i) {
                (void)settings->reduceMotion();
                (void)settings->increaseContrast();
                (void)settings->prefersDark();
            }
        });
        painter->start(20);
        return app.exec();
    }
    if (args.size() == 2 && args[1] == QLatin1String("window")) {
        // An ordinary application window: like most toolkits Qt records the time of each
        // click or key in it, which is what a window manager that prevents focus stealing
        // compares later activation requests with.
        auto *window = new QWindow;
        window->setTitle(QStringLiteral("probe window"));
        window->setGeometry(200, 200, 300, 200);
        window->show();
        say("shown");
        return app.exec();
    }
    if ((args.size() == 2 || (args.size() == 3 && args[2] == QLatin1String("bind-nothing"))) &&
        args[1] == QLatin1String("shortcuts-portal")) {
        qDBusRegisterMetaType<PortalGlobalHotKeys::Shortcut>();
        qDBusRegisterMetaType<QList<PortalGlobalHotKeys::Shortcut>>();
        auto *portal = new FakeShortcutsPortal;
        portal->bindNothing = args.size() == 3;
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal,
                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        bus.registerObject(QStringLiteral("/app/varnel/FakeShortcuts"), new FakeShortcutsControl(portal),
                           QDBusConnection::ExportAllSlots);
        say(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")) ? "serving" : "no bus");
        return app.exec();
    }
    if (args.size() == 2 && args[1] == QLatin1String("notifications")) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), new FakeNotifications,
                           QDBusConnection::ExportAllSlots);
        say(bus.registerService(QStringLiteral("org.freedesktop.Notifications")) ? "serving" : "no bus");
        return app.exec();
    }
    if (args.size() == 2 && args[1] == QLatin1String("file-manager")) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), new FakeFileManager,
                           QDBusConnection::ExportAllSlots);
        say(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")) ? "serving" : "no bus");
        return app.exec();
    }
    if (args.size() == 3 && args[1] == QLatin1String("reveal")) {
        DesktopWorkspace workspace;
        say(workspace.reveal(args[2]) ? "asked" : "failed");
        QTimer::singleShot(2000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    if (args.size() == 2 && args[1] == QLatin1String("claim-drag")) {
        xcb_connection_t *c = X11Connection::get();
        if (!c)
            return 1;
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, X11Connection::root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const char name[] = "XdndSelection";
        auto *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
        xcb_set_selection_owner(c, window, atom->atom, XCB_CURRENT_TIME);
        std::free(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr));
        std::free(atom);
        say("claimed");
        return 0;
    }
    std::fputs("usage: varnel_platform_probe hotkey KEYCODE MODIFIERS | pointer | listen | portal … | "
               "desktop | claim-drag\n",
               stderr);
    return 2;
}

#include "PlatformProbe.moc"
