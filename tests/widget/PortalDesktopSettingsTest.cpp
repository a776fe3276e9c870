/*
 * Runs the desktop settings adapter against a fake settings portal on a private D-Bus bus. The
 * suite starts a dbus-daemon and puts the portal on a thread and a connection of its own. A test
 * publishes values, builds a PortalDesktopSettings on a second connection, and compares its
 * answers, the number of reads that reached the portal, and its changed signals. Tests on the bus
 * are skipped if it could not be set up; the last test needs none and checks the adapter without a
 * portal.
 */
#include "platform/PortalDesktopSettings.h"

#include "views/Access.h"
#include "views/UI.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMutex>
#include <QPalette>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace varnel;

namespace {

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

using SettingsMap = QMap<QString, QVariantMap>;

// Builds the colour as a D-Bus structure of three doubles, the form in which the portal's accent
// colour travels. It is wrapped in a QVariant to fit into a settings map.
QVariant rgb(double r, double g, double b)
{
    QDBusArgument argument;
    argument.beginStructure();
    argument << r << g << b;
    argument.endStructure();
    return QVariant::fromValue(argument);
}

// The settings portal as xdg-desktop-portal answers it, counting every read. It runs in a
// thread of its own, since the adapter blocks the main thread while it reads.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Called from the test's thread while the slots run in the portal's thread, hence the lock
    // around the map.
    void publish(const SettingsMap &values)
    {
        QMutexLocker lock(&m_mutex);
        m_values = values;
    }
    void setAnswerDelay(unsigned long ms) { m_delayMs = ms; }

    std::atomic<int> reads = 0;

public slots:
    SettingsMap ReadAll(const QStringList &namespaces)
    {
        // Counted before the delay, so a call shows up even while its answer is still being held
        // back.
        ++reads;
        // Sleeps before taking the lock, so a slow answer does not block publish(). The answer
        // holds what is published when the sleep ends.
        QThread::msleep(m_delayMs);
        QMutexLocker lock(&m_mutex);
        SettingsMap answer;
        // Groups are matched by their exact name, and those without published values are left out
        // of the answer.
        for (const QString &group : namespaces) {
            if (m_values.contains(group))
                answer.insert(group, m_values.value(group));
        }
        return answer;
    }
    // Counted like ReadAll, so an adapter that fetched keys one by one would be caught by the
    // tests' read counts.
    QDBusVariant Read(const QString &group, const QString &key)
    {
        ++reads;
        QMutexLocker lock(&m_mutex);
        if (!m_values.value(group).contains(key)) {
            // Sending the error makes it the reply to the call; the empty value returned
            // afterwards is not sent.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("no such key"));
            return {};
        }
        // The value sits in a variant within a variant, as the portal's Read method is known to
        // answer.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(m_values.value(group).value(key))));
    }

private:
    QMutex m_mutex;
    SettingsMap m_values;
    std::atomic<unsigned long> m_delayMs = 0;
};

// A session bus of the test's own, where nothing is activated, with the fake portal on it.
class PortalBus : public ::testing::Test {
protected:
    // Every early return leaves s_address empty, and SetUp takes that as the sign to skip. The
    // address is set only once the daemon has printed it, and cleared again if the portal's name
    // cannot be taken.
    static void SetUpTestSuite()
    {
        // QtDBus can marshal a nested map only once its type is registered, so this comes before
        // the portal is put on the bus.
        qDBusRegisterMetaType<SettingsMap>();
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        s_folder = new QTemporaryDir;
        const QString config = s_folder->filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
        file.close();
        s_daemon = new QProcess;
        // Without forking, the daemon stays a child of this process and can be ended in the
        // teardown. It prints its address to standard output, where it is read below.
        s_daemon->start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                 QStringLiteral("--print-address=1")});
        if (!s_daemon->waitForReadyRead(10000))
            return;
        s_address = QString::fromUtf8(s_daemon->readLine()).trimmed();

        s_thread = new QThread;
        s_portal = new FakePortal;
        // Moved before it is registered, so incoming calls are run in the portal's thread. In the
        // main thread they could not be answered while the adapter blocks there.
        s_portal->moveToThread(s_thread);
        s_thread->start();
        QDBusConnection service = QDBusConnection::connectToBus(s_address, QStringLiteral("fake-portal"));
        service.registerObject(portalPath, s_portal, QDBusConnection::ExportAllSlots);
        if (!service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")))
            s_address.clear();
    }

    // Also runs after a setup that stopped half way, so each pointer may still be null.
    static void TearDownTestSuite()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("portal-client"));
        if (s_thread) {
            // The thread has to be finished before the portal living in it is deleted from here.
            s_thread->quit();
            s_thread->wait();
        }
        delete s_portal;
        delete s_thread;
        if (s_daemon) {
            s_daemon->terminate();
            s_daemon->waitForFinished();
        }
        delete s_daemon;
        delete s_folder;
        s_portal = nullptr;
        s_thread = nullptr;
        s_daemon = nullptr;
        s_folder = nullptr;
    }

    void SetUp() override
    {
        if (s_address.isEmpty())
            GTEST_SKIP() << "no private session bus (dbus-daemon missing or failed)";
        // The portal is shared by the whole suite, so its values, delay and counter are reset for
        // each test.
        s_portal->publish({});
        s_portal->setAnswerDelay(0);
        s_portal->reads = 0;
        m_savedPalette = QApplication::palette();
        // The palette also has a say in prefersDark, so it is made light whatever the desktop is
        // set to. A dark answer then has to come from the test itself.
        QPalette light = m_savedPalette;
        light.setColor(QPalette::Window, QColor(236, 236, 236));
        QApplication::setPalette(light);
    }

    void TearDown() override
    {
        // The adapter is a local object of the test, so Access must not keep a pointer to it.
        Access::setDesktopSettings(nullptr);
        QApplication::setPalette(m_savedPalette);
    }

    // Opening a connection under a name that exists returns the existing one, so all adapters of
    // the suite share it. It is separate from the portal's connection, so calls really cross the
    // bus.
    static QDBusConnection client()
    {
        return QDBusConnection::connectToBus(s_address, QStringLiteral("portal-client"));
    }

    // SettingChanged as the portal sends it: from the name's owner, the value in a variant.
    static void sendChange(const QString &group, const QString &key, const QVariant &value)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(portalPath, settingsInterface, QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        // Finds the connection opened by the suite setup, which owns the portal's name.
        QDBusConnection(QStringLiteral("fake-portal")).send(signal);
    }

    static inline QTemporaryDir *s_folder = nullptr;
    static inline QProcess *s_daemon = nullptr;
    static inline QThread *s_thread = nullptr;
    static inline FakePortal *s_portal = nullptr;
    static inline QString s_address;

    QPalette m_savedPalette;
};

// The defaults describe a desktop that asks for nothing, so an empty initializer in the table
// stands for that.
struct Expected {
    bool reduceMotion = false;
    bool increaseContrast = false;
    bool prefersDark = false;
    std::optional<QColor> accent;
};

TEST_F(PortalBus, ReadsEverythingOnceAndAnswersFromWhatItRead)
{
    struct Case {
        const char *name;
        SettingsMap published;
        Expected expected;
    };
    // QColor keeps 16 bits a channel, so the floats here and the doubles from the portal meet in
    // the same value: 0.2 times 65535 is 13107 either way.
    const QColor teal = QColor::fromRgbF(0.2f, 0.4f, 0.6f);
    // Reduced motion has two sources, animations switched off or the reduced-motion key, and
    // either is enough. The last row adds a font name, which must not disturb the other answers.
    const QList<Case> cases = {
        {"nothing published", {}, {}},
        {"prefers dark", {{appearance, {{"color-scheme", 1u}}}}, {false, false, true, {}}},
        {"prefers light", {{appearance, {{"color-scheme", 2u}}}}, {}},
        {"more contrast", {{appearance, {{"contrast", 1u}}}}, {false, true, false, {}}},
        {"animations off", {{gnomeInterface, {{"enable-animations", false}}}}, {true, false, false, {}}},
        {"animations on", {{gnomeInterface, {{"enable-animations", true}}}}, {}},
        {"reduced motion", {{appearance, {{"reduced-motion", 1u}}}}, {true, false, false, {}}},
        {"accent", {{appearance, {{"accent-color", rgb(0.2, 0.4, 0.6)}}}}, {false, false, false, teal}},
        {"accent out of range means none", {{appearance, {{"accent-color", rgb(-1, -1, -1)}}}}, {}},
        {"all at once",
         {{appearance, {{"color-scheme", 1u}, {"contrast", 1u}, {"accent-color", rgb(0.2, 0.4, 0.6)}}},
          {gnomeInterface, {{"enable-animations", false}, {"font-name", QStringLiteral("Sans 11")}}}},
         {true, true, true, teal}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_portal->publish(c.published);
        s_portal->reads = 0;
        PortalDesktopSettings settings(client());
        // One read right after construction shows that both groups are fetched in a single call,
        // before anything is asked.
        EXPECT_EQ(s_portal->reads.load(), 1);
        Access::setDesktopSettings(&settings);
        // As many queries as a few paints make: none of them reaches the portal.
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(Access::reduceMotion(), c.expected.reduceMotion);
            EXPECT_EQ(Access::increaseContrast(), c.expected.increaseContrast);
            EXPECT_EQ(Access::prefersDark(), c.expected.prefersDark);
            EXPECT_EQ(settings.accentColor(), c.expected.accent);
            (void)UI::bodyText().resolved();
        }
        // Without an accent from the portal the palette's highlight colour is used.
        EXPECT_EQ(UI::accent(),
                  c.expected.accent.value_or(QApplication::palette().color(QPalette::Highlight)));
        // Lets queued events run before the second count, so that a read started from one of them
        // has a chance to show.
        QApplication::processEvents();
        EXPECT_EQ(s_portal->reads.load(), 1);
        // Detached here because the adapter is destroyed at the end of each round.
        Access::setDesktopSettings(nullptr);
    }
}

TEST_F(PortalBus, FollowsSettingChangedWithoutReadingAgain)
{
    s_portal->publish({{appearance, {{"color-scheme", 0u}}}});
    PortalDesktopSettings settings(client());
    QSignalSpy changed(&settings, &DesktopSettings::changed);
    ASSERT_FALSE(settings.prefersDark());

    sendChange(appearance, QStringLiteral("color-scheme"), 1u);
    ASSERT_TRUE(changed.wait(5000)) << "SettingChanged was not followed";
    EXPECT_TRUE(settings.prefersDark());
    // The first change is counted by itself, so the total of 2 below leaves room for the contrast
    // change alone.
    EXPECT_EQ(changed.count(), 1);

    // Neither the same value again nor a key that decides nothing is a change; the
    // contrast change sent after them shows they were delivered.
    sendChange(appearance, QStringLiteral("color-scheme"), 1u);
    sendChange(gnomeInterface, QStringLiteral("font-name"), QStringLiteral("Sans 12"));
    sendChange(appearance, QStringLiteral("contrast"), 1u);
    ASSERT_TRUE(changed.wait(5000));
    QApplication::processEvents();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(settings.increaseContrast());

    sendChange(appearance, QStringLiteral("color-scheme"), 0u);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_FALSE(settings.prefersDark());
    EXPECT_EQ(s_portal->reads.load(), 1) << "a change must be taken from the signal, not read again";
}

TEST_F(PortalBus, AnAnswerSlowerThanTheTimeoutIsTakenWhenItComes)
{
    // A portal being started for this very call answers late; the program must not wait
    // for it, nor miss what it says.
    s_portal->publish({{appearance, {{"color-scheme", 1u}}}});
    // Long enough for the adapter to give up waiting, so the constructor returns without the
    // portal's values.
    s_portal->setAnswerDelay(600);
    PortalDesktopSettings settings(client());
    QSignalSpy changed(&settings, &DesktopSettings::changed);
    // Until the answer comes the options have their defaults and the light palette decides.
    EXPECT_FALSE(settings.prefersDark());
    // The late answer changes darkness from false to true, so it has to be announced like any
    // other change.
    ASSERT_TRUE(changed.wait(10000)) << "the late answer was dropped";
    EXPECT_TRUE(settings.prefersDark());
}

TEST_F(PortalBus, PaletteChangesCountOnlyWhenTheyChangeTheAnswer)
{
    s_portal->publish({});
    PortalDesktopSettings settings(client());
    QSignalSpy changed(&settings, &DesktopSettings::changed);
    QPalette palette = QApplication::palette();

    palette.setColor(QPalette::Window, QColor(250, 250, 250));
    // The window colour is different but still light, so the answer stays the same and no signal
    // may come.
    QApplication::setPalette(palette);
    EXPECT_EQ(changed.count(), 0) << "still light";

    palette.setColor(QPalette::Window, QColor(30, 30, 30));
    QApplication::setPalette(palette);
    // The portal has published nothing, so the dark window colour decides alone. The palette
    // change takes effect within the call, and no wait is needed.
    EXPECT_TRUE(settings.prefersDark());
    EXPECT_EQ(changed.count(), 1);

    // Dark from the portal as well: neither that nor the palette turning light again
    // changes the answer. The contrast change shows the portal's signals were handled.
    sendChange(appearance, QStringLiteral("color-scheme"), 1u);
    sendChange(appearance, QStringLiteral("contrast"), 1u);
    ASSERT_TRUE(changed.wait(5000));
    palette.setColor(QPalette::Window, QColor(236, 236, 236));
    QApplication::setPalette(palette);
    // The palette is light again, but the portal still asks for dark, and one of the two is
    // enough.
    EXPECT_TRUE(settings.prefersDark());
    EXPECT_EQ(changed.count(), 2) << "only the contrast changed";
    EXPECT_EQ(s_portal->reads.load(), 1);
}

TEST(PortalDesktopSettings, WithoutAPortalOptionsAreOffAndThePaletteDecidesDarkness)
{
    // No connection has this name, so the object is built on one that is not connected. That is
    // why this test needs neither the fixture nor a daemon.
    PortalDesktopSettings settings(QDBusConnection(QStringLiteral("no-such-connection")));
    EXPECT_FALSE(settings.reduceMotion());
    EXPECT_FALSE(settings.increaseContrast());
    EXPECT_FALSE(settings.accentColor());

    const QPalette saved = QApplication::palette();
    QSignalSpy changed(&settings, &DesktopSettings::changed);
    QPalette light = saved;
    light.setColor(QPalette::Window, QColor(236, 236, 236));
    QApplication::setPalette(light);
    EXPECT_FALSE(settings.prefersDark());

    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    QApplication::setPalette(dark);
    EXPECT_TRUE(settings.prefersDark());
    // At least one, since the light palette set first may count as a change too, depending on the
    // palette the test starts with.
    EXPECT_GE(changed.count(), 1) << "a palette change is a change of appearance";
    // Put back by hand, as there is no fixture to do it for the tests that follow.
    QApplication::setPalette(saved);
}

} // namespace

#include "PortalDesktopSettingsTest.moc"
