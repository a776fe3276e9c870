#pragma once

#include "platform/LoginItem.h"

#include <QString>

namespace varnel {

// The login item as an XDG autostart entry; see LoginItem.
class XdgAutostartLoginItem : public LoginItem {
public:
    // `autostartDirectory` empty: $XDG_CONFIG_HOME/autostart (~/.config/autostart).
    // `executable` empty: the running binary.
    explicit XdgAutostartLoginItem(QString autostartDirectory = {}, QString executable = {});

    Status status() const override;
    std::optional<Error> registerItem() override;
    std::optional<Error> unregisterItem() override;

    QString filePath() const;
    static QString defaultAutostartDirectory();
    // The Exec= value that runs `program` with no arguments, quoted as desktop entries
    // require; nothing for a path a desktop entry cannot hold (line breaks).
    static std::optional<QString> execValue(const QString &program);

private:
    QString m_directory;
    QString m_executable;
};

} // namespace varnel
