#include "model/DateFormatter.h"

#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace varnel {

namespace {

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::Locale toIcu(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    // name() is language_TERRITORY; keep a script only where it is not the usual one.
    QString name = QLocale::languageToCode(locale.language());
    const QLocale usual(locale.language(), locale.territory());
    if (locale.script() != QLocale::AnyScript && locale.script() != usual.script())
        name += u'_' + QLocale::scriptToCode(locale.script());
    if (locale.territory() != QLocale::AnyTerritory)
        name += u'_' + QLocale::territoryToCode(locale.territory());
    return icu::Locale::createFromName(name.toLatin1().constData());
}

// ICU knows the IANA names Qt uses; a zone it does not know (a fixed offset Qt made up a
// name for) becomes a zone with the same offset.
icu::TimeZone *toIcu(const QTimeZone &timeZone)
{
    if (!timeZone.isValid())
        return icu::TimeZone::createDefault();
    const QByteArray id = timeZone.id();
    icu::TimeZone *zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.toStdString()));
    if (zone != nullptr && *zone != icu::TimeZone::getUnknown())
        return zone;
    delete zone;
    const int offsetSeconds = timeZone.standardTimeOffset(QDateTime::currentDateTimeUtc());
    return new icu::SimpleTimeZone(offsetSeconds * 1000, icu::UnicodeString::fromUTF8(id.toStdString()));
}

} // namespace

struct DateFormatter::Icu {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormatter::DateFormatter(const QString &pattern, const QLocale &locale, const QTimeZone &timeZone)
    : m_pattern(pattern), m_locale(locale), m_timeZone(timeZone), m_icu(std::make_unique<Icu>())
{
    rebuild();
}

DateFormatter::~DateFormatter() = default;

void DateFormatter::setPattern(const QString &pattern)
{
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    if (m_icu->format)
        m_icu->format->applyPattern(toIcu(pattern));
    else
        rebuild();
}

void DateFormatter::setLocale(const QLocale &locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    rebuild();
}

void DateFormatter::setTimeZone(const QTimeZone &timeZone)
{
    if (timeZone == m_timeZone)
        return;
    m_timeZone = timeZone;
    if (m_icu->format)
        m_icu->format->adoptTimeZone(toIcu(timeZone));
    else
        rebuild();
}

// A formatter is bound to its locale's symbols at creation, so a new locale needs a new one.
void DateFormatter::rebuild()
{
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(toIcu(m_pattern), toIcu(m_locale), status);
    if (U_FAILURE(status)) {
        m_icu->format.reset();
        return;
    }
    format->adoptTimeZone(toIcu(m_timeZone));
    m_icu->format = std::move(format);
}

QString DateFormatter::format(const QDateTime &date) const
{
    if (!m_icu->format || !date.isValid())
        return {};
    icu::UnicodeString text;
    m_icu->format->format(UDate(date.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

} // namespace varnel
