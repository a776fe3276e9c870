#include "model/NoteIndex.h"

#include "model/JsonWriter.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <limits>
#include <unicode/uchar.h>

namespace varnel {

namespace {

QString normalizedID(const QString &id)
{
    return id.normalized(QString::NormalizationForm_C);
}

QString isoText(const QDateTime &date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

// ISO 8601 in the internet profile, without fractions of a second; anything else
// is not a creation date.
QDateTime parsedIsoDate(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(Z|([+-])([0-9]{2})"
                       ":([0-9]{2}))$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    if (!date.isValid() || !time.isValid())
        return {};
    int offsetSeconds = 0;
    if (match.captured(7) != QLatin1String("Z")) {
        if (number(9) > 23 || number(10) > 59)
            return {};
        offsetSeconds = (number(9) * 60 + number(10)) * 60;
        if (match.captured(8) == QLatin1String("-"))
            offsetSeconds = -offsetSeconds;
    }
    // An offset can carry the moment out of the four-digit years, which the index could
    // not write back in a form it reads.
    const QDateTime moment = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    if (moment.date().year() < 1 || moment.date().year() > 9999)
        return {};
    return moment;
}

char32_t codePointAt(const QString &text, qsizetype position)
{
    const QChar unit = text.at(position);
    if (unit.isHighSurrogate() && position + 1 < text.size() && text.at(position + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(unit, text.at(position + 1));
    return unit.unicode();
}

// Unicode's Numeric_Type, which counts digits of every script, fractions, circled
// numbers and Han numerals alike.
bool isNumber(char32_t codePoint)
{
    return u_getIntPropertyValue(UChar32(codePoint), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

std::optional<qint64> asciiDecimal(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar unit : text) {
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        const int digit = unit.unicode() - u'0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

NoteRef decodedRef(const QJsonObject &object)
{
    const auto flag = [&object](const char *key) { return object.value(QLatin1String(key)).toBool(false); };
    const QJsonValue created = object.value(QLatin1String("created"));
    return NoteRef(object.value(QLatin1String("id")).toString(), flag("hidden"),
                   created.isString() ? parsedIsoDate(created.toString()) : QDateTime(), flag("pinned"),
                   flag("collapsed"));
}

} // namespace

QList<NoteRef> NoteIndex::visible() const
{
    QList<NoteRef> result;
    std::copy_if(notes.begin(), notes.end(), std::back_inserter(result),
                 [](const NoteRef &ref) { return !ref.hidden; });
    return result;
}

QList<NoteRef> NoteIndex::hidden() const
{
    QList<NoteRef> result;
    std::copy_if(notes.begin(), notes.end(), std::back_inserter(result),
                 [](const NoteRef &ref) { return ref.hidden; });
    return result;
}

std::optional<qsizetype> NoteIndex::position(const QString &id) const
{
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (NoteRef::sameID(notes.at(i).id, id))
            return i;
    }
    return std::nullopt;
}

void NoteIndex::insertNewest(const NoteRef &ref)
{
    notes.prepend(ref);
}

void NoteIndex::setHidden(bool value, const QString &id)
{
    if (NoteRef *ref = first(id))
        ref->hidden = value;
}

void NoteIndex::setPinned(bool value, const QString &id)
{
    if (NoteRef *ref = first(id))
        ref->pinned = value;
}

void NoteIndex::setCollapsed(bool value, const QString &id)
{
    if (NoteRef *ref = first(id))
        ref->collapsed = value;
}

bool NoteIndex::isPinned(const QString &id) const
{
    const NoteRef *ref = first(id);
    return ref && ref->pinned;
}

void NoteIndex::remove(const QString &id)
{
    notes.removeIf([&id](const NoteRef &ref) { return NoteRef::sameID(ref.id, id); });
}

void NoteIndex::reconcile(const QList<NoteFile> &files)
{
    // The file names as spelled on disk, by their canonical form. The file system
    // compares names byte for byte, so an entry takes its file's spelling: an index
    // written in one normalisation form must still load and save a file named in
    // the other. Where several equivalent names exist, the newest file answers.
    QSet<QString> exactOnDisk;
    QHash<QString, NoteFile> onDisk;
    exactOnDisk.reserve(files.size());
    onDisk.reserve(files.size());
    for (const NoteFile &file : files) {
        exactOnDisk.insert(file.id);
        const auto known = onDisk.constFind(normalizedID(file.id));
        if (known == onDisk.constEnd() || file.modified > known->modified)
            onDisk.insert(normalizedID(file.id), file);
    }

    // Empty IDs, repeats (the first one wins) and notes whose file is gone leave.
    QSet<QString> kept;
    kept.reserve(notes.size());
    QList<NoteRef> cleaned;
    cleaned.reserve(notes.size());
    for (const NoteRef &ref : std::as_const(notes)) {
        if (ref.id.isEmpty())
            continue;
        const QString key = normalizedID(ref.id);
        const auto file = onDisk.constFind(key);
        if (kept.contains(key) || file == onDisk.constEnd())
            continue;
        kept.insert(key);
        cleaned.append(ref);
        if (!exactOnDisk.contains(ref.id))
            cleaned.back().id = file->id;
    }

    // Files the index does not know yet, newest first.
    QList<NoteFile> fresh;
    std::copy_if(files.begin(), files.end(), std::back_inserter(fresh), [&kept](const NoteFile &file) {
        return !file.id.isEmpty() && !kept.contains(normalizedID(file.id));
    });
    const auto millis = [](const QDateTime &date) { return date.isValid() ? date.toMSecsSinceEpoch() : 0; };
    std::stable_sort(fresh.begin(), fresh.end(), [&millis](const NoteFile &a, const NoteFile &b) {
        return millis(a.modified) > millis(b.modified);
    });

    QList<NoteRef> result;
    result.reserve(fresh.size() + cleaned.size());
    for (const NoteFile &file : std::as_const(fresh)) {
        // Two names that are canonically equivalent are one note ID (only a file
        // system that keeps both apart can list both): the newer one stays.
        const QString key = normalizedID(file.id);
        if (kept.contains(key))
            continue;
        kept.insert(key);
        result.append(NoteRef(file.id, false, file.modified));
    }
    result.append(cleaned);
    notes = std::move(result);
}

NoteIndex NoteIndex::migrating(const QStringList &ids)
{
    QList<std::pair<qint64, QString>> numbered;
    numbered.reserve(ids.size());
    for (const QString &id : ids)
        numbered.append({legacyNumber(id), id});
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    NoteIndex index;
    index.notes.reserve(numbered.size());
    for (const auto &entry : std::as_const(numbered))
        index.notes.append(NoteRef(entry.second));
    return index;
}

qint64 NoteIndex::legacyNumber(const QString &id)
{
    // A character is a grapheme cluster, and it is a number when its first code
    // point is; from there on the rest of the ID must be plain ASCII digits.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, id);
    for (qsizetype start = 0; start >= 0 && start < id.size(); start = finder.toNextBoundary()) {
        finder.setPosition(start);
        if (isNumber(codePointAt(id, start)))
            return asciiDecimal(QStringView(id).mid(start)).value_or(0);
    }
    return 0;
}

std::optional<QByteArray> NoteIndex::encoded() const
{
    QJsonArray entries;
    for (const NoteRef &ref : notes) {
        entries.append(QJsonObject{
            {QStringLiteral("collapsed"), ref.collapsed},
            {QStringLiteral("created"), isoText(NoteRef::floorToSecond(ref.created))},
            {QStringLiteral("hidden"), ref.hidden},
            {QStringLiteral("id"), ref.id},
            {QStringLiteral("pinned"), ref.pinned},
        });
    }
    return JsonWriter::write(QJsonObject{{QStringLiteral("notes"), entries}});
}

std::optional<NoteIndex> NoteIndex::decoded(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;

    NoteIndex index;
    const QJsonValue notes = document.object().value(QLatin1String("notes"));
    if (!notes.isArray())
        return index;
    const QJsonArray entries = notes.toArray();
    // One element that is not an entry makes the whole list unreadable.
    if (!std::all_of(entries.begin(), entries.end(),
                     [](const QJsonValue &entry) { return entry.isObject(); }))
        return index;
    index.notes.reserve(entries.size());
    for (const QJsonValue &entry : entries)
        index.notes.append(decodedRef(entry.toObject()));
    return index;
}

NoteRef *NoteIndex::first(const QString &id)
{
    const std::optional<qsizetype> at = position(id);
    return at ? &notes[*at] : nullptr;
}

const NoteRef *NoteIndex::first(const QString &id) const
{
    const std::optional<qsizetype> at = position(id);
    return at ? &notes.at(*at) : nullptr;
}

} // namespace varnel
