#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <memory>

namespace varnel {

// Formats dates with Unicode (UTS #35) date patterns through ICU, the same engine and
// pattern language as the date formatters of other platforms, in a given locale and
// time zone. Not safe to share between threads.
class DateFormatter {
public:
    DateFormatter(const QString &pattern, const QLocale &locale = QLocale(),
                  const QTimeZone &timeZone = QTimeZone::systemTimeZone());
    ~DateFormatter();
    DateFormatter(const DateFormatter &) = delete;
    DateFormatter &operator=(const DateFormatter &) = delete;

    QString pattern() const { return m_pattern; }
    QLocale locale() const { return m_locale; }
    QTimeZone timeZone() const { return m_timeZone; }

    void setPattern(const QString &pattern);
    void setLocale(const QLocale &locale);
    void setTimeZone(const QTimeZone &timeZone);

    // Empty when the pattern produces no characters or cannot be used.
    QString format(const QDateTime &date) const;

private:
    struct Icu;

    void rebuild();

    QString m_pattern;
    QLocale m_locale;
    QTimeZone m_timeZone;
    std::unique_ptr<Icu> m_icu;
};

} // namespace varnel
