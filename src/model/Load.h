#pragma once

#include "model/Error.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <variant>

namespace varnel {

// The outcome of reading a note: its text (with the file's modification date when
// that could be read), a file that exists but could not be read as UTF-8 text, or
// no file at all (which includes an ID that cannot name one).
class Load {
public:
    struct Loaded {
        QString text;
        std::optional<QDateTime> modified;
        bool operator==(const Loaded &) const = default;
    };
    struct Failed {
        Error error;
        bool operator==(const Failed &) const = default;
    };
    struct Missing {
        bool operator==(const Missing &) const = default;
    };

    static Load loaded(QString text, std::optional<QDateTime> modified)
    {
        return Load(Loaded{std::move(text), std::move(modified)});
    }
    static Load failed(Error error) { return Load(Failed{std::move(error)}); }
    static Load missing() { return Load(Missing{}); }

    bool isLoaded() const { return std::holds_alternative<Loaded>(m_state); }
    bool isFailed() const { return std::holds_alternative<Failed>(m_state); }
    bool isMissing() const { return std::holds_alternative<Missing>(m_state); }

    std::optional<QString> text() const
    {
        if (const auto *loaded = std::get_if<Loaded>(&m_state))
            return loaded->text;
        return std::nullopt;
    }
    std::optional<QDateTime> modified() const
    {
        if (const auto *loaded = std::get_if<Loaded>(&m_state))
            return loaded->modified;
        return std::nullopt;
    }
    std::optional<Error> error() const
    {
        if (const auto *failed = std::get_if<Failed>(&m_state))
            return failed->error;
        return std::nullopt;
    }

    bool operator==(const Load &) const = default;

private:
    explicit Load(std::variant<Loaded, Failed, Missing> state) : m_state(std::move(state)) {}

    std::variant<Loaded, Failed, Missing> m_state;
};

} // namespace varnel
