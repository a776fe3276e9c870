#include "platform/XdgAutostartLoginItem.h"

#include "model/AtomicWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace varnel {

// An empty executable is kept empty here and resolved to the running binary only in
// registerItem().
XdgAutostartLoginItem::XdgAutostartLoginItem(QString autostartDirectory, QString executable)
    : m_directory(autostartDirectory.isEmpty() ? defaultAutostartDirectory() : std::move(autostartDirectory)),
      m_executable(std::move(executable))
{}

QString XdgAutostartLoginItem::defaultAutostartDirectory()
{
    // A relative XDG_CONFIG_HOME is invalid by the base directory rules and is ignored.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    // Collapses doubled slashes: a config directory of "/cfg/" gives "/cfg/autostart".
    return QDir::cleanPath(config + QStringLiteral("/autostart"));
}

QString XdgAutostartLoginItem::filePath() const
{
    return m_directory + QStringLiteral("/varnel.desktop");
}

// A file that cannot be opened counts as not registered. One that opens is enabled unless a key in
// its main group turns it off; the Exec line is not checked.
LoginItem::Status XdgAutostartLoginItem::status() const
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return Status::NotRegistered;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // Another group header ends the main group, so a Hidden key under an action group has
            // no effect.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            return Status::Disabled;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            return Status::Disabled;
    }
    return Status::Enabled;
}

// Two layers of escaping are applied in the order opposite to that in which a reader undoes them.
// For example, /opt/a$b becomes "/opt/a\$b" with its quotes, then "/opt/a\\$b". A single backslash
// in the path ends up as four, and 100% becomes 100%%.
std::optional<QString> XdgAutostartLoginItem::execValue(const QString &program)
{
    if (program.isEmpty() || program.contains(u'\n') || program.contains(u'\r'))
        return std::nullopt;
    // Quote the path as one argument (the Exec key's own rules), then escape it as a
    // desktop-entry string value, so that spaces, quotes or '%' in it stay literal.
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    QString value;
    for (const QChar c : quoted) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'%')
            value += QStringLiteral("%%");
        else
            value += c;
    }
    return value;
}

std::optional<Error> XdgAutostartLoginItem::registerItem()
{
    const QString program = m_executable.isEmpty() ? QCoreApplication::applicationFilePath() : m_executable;
    const auto exec = execValue(program);
    if (!exec)
        return Error{QStringLiteral("The program's path \"%1\" cannot be started from an autostart entry.")
                         .arg(program)};
    if (!QDir().mkpath(m_directory))
        return Error{QStringLiteral("The folder %1 could not be created.").arg(m_directory)};
    // Only this program puts the writer's temporary names there, and only one instance
    // runs: such a file is what a write cut short left behind.
    AtomicWriter::removeLeftovers(m_directory);
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Varnel\n"
                                        "Comment=Quick notes panel\n"
                                        "Exec=%1\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(*exec);
    const Result<std::optional<QDateTime>> written = AtomicWriter::write(filePath(), text.toUtf8());
    if (!written)
        return written.error();
    return std::nullopt;
}

std::optional<Error> XdgAutostartLoginItem::unregisterItem()
{
    // A file that is already gone counts as success, so calling this twice is harmless.
    QFile file(filePath());
    if (!file.exists() || file.remove())
        return std::nullopt;
    return Error{file.errorString()};
}

} // namespace varnel
