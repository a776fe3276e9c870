/*
 * Serialises a QJsonValue tree into a byte buffer by walking it recursively. append writes one
 * value at the current end and hands strings and numbers to their helpers; the caller has already
 * written that line's indent, and a container indents its own closing bracket. A number that
 * cannot be spelled returns false, which unwinds through the open levels so that write drops the
 * partial output.
 */
#include "model/JsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <cmath>

namespace varnel {

namespace {

void appendIndent(QByteArray &out, int depth)
{
    out.append(QByteArray(depth * 2, ' '));
}

} // namespace

std::optional<QByteArray> JsonWriter::write(const QJsonValue &value)
{
    QByteArray out;
    if (!append(out, value, 0))
        return std::nullopt;
    return out;
}

bool JsonWriter::append(QByteArray &out, const QJsonValue &value, int depth)
{
    switch (value.type()) {
    case QJsonValue::Null:
    // Undefined has no JSON spelling, so it is written as null instead of failing the document.
    case QJsonValue::Undefined:
        out.append("null");
        break;
    case QJsonValue::Bool:
        out.append(value.toBool() ? "true" : "false");
        break;
    case QJsonValue::Double:
        return appendNumber(out, value.toDouble());
    case QJsonValue::String:
        appendString(out, value.toString());
        break;
    case QJsonValue::Array: {
        // An empty container still opens a line, as the macOS encoder does.
        const QJsonArray array = value.toArray();
        out.append("[\n");
        for (qsizetype i = 0; i < array.size(); ++i) {
            appendIndent(out, depth + 1);
            if (!append(out, array.at(i), depth + 1))
                return false;
            // The comma depends on a following element, since JSON allows none after the last one.
            if (i + 1 < array.size())
                out.append(',');
            out.append('\n');
        }
        // With no elements the loop writes no line break, so at depth 0 the result is "[", a blank
        // line, then "]".
        if (array.isEmpty())
            out.append('\n');
        appendIndent(out, depth);
        out.append(']');
        break;
    }
    case QJsonValue::Object: {
        // QJsonObject iterates its keys in sorted (UTF-16 code unit) order.
        const QJsonObject object = value.toObject();
        out.append("{\n");
        // Counts down to tell which member is the last and takes no comma.
        qsizetype remaining = object.size();
        for (auto it = object.begin(); it != object.end(); ++it) {
            appendIndent(out, depth + 1);
            appendString(out, it.key());
            out.append(" : ");
            if (!append(out, it.value(), depth + 1))
                return false;
            if (--remaining > 0)
                out.append(',');
            out.append('\n');
        }
        if (object.isEmpty())
            out.append('\n');
        appendIndent(out, depth);
        out.append('}');
        break;
    }
    }
    return true;
}

void JsonWriter::appendString(QByteArray &out, const QString &text)
{
    out.append('"');
    // Plain runs are converted whole so that surrogate pairs stay intact.
    qsizetype runStart = 0;
    // Copies the unescaped run from runStart up to the character being escaped. For "a/b" it
    // writes a, the escaped slash follows, and the final flush writes b.
    auto flush = [&](qsizetype end) {
        if (end > runStart)
            out.append(QStringView(text).mid(runStart, end - runStart).toUtf8());
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u >= 0x20 && u != u'"' && u != u'\\' && u != u'/')
            continue;
        flush(i);
        runStart = i + 1;
        switch (u) {
        case u'"':
            out.append("\\\"");
            break;
        case u'\\':
            out.append("\\\\");
            break;
        case u'/':
            out.append("\\/");
            break;
        case u'\n':
            out.append("\\n");
            break;
        case u'\r':
            out.append("\\r");
            break;
        case u'\t':
            out.append("\\t");
            break;
        case u'\b':
            out.append("\\b");
            break;
        case u'\f':
            out.append("\\f");
            break;
        default:
            out.append(QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0')).toLatin1());
        }
    }
    flush(text.size());
    out.append('"');
}

bool JsonWriter::appendNumber(QByteArray &out, double number)
{
    // JSON has no spelling for NaN or infinity; such a record cannot be encoded.
    if (!std::isfinite(number))
        return false;
    // Whole numbers within the exactly representable range are written as integers.
    if (std::trunc(number) == number && std::fabs(number) < 9007199254740992.0) {
        // Below 2^53 the cast to qint64 is exact and in range; 3.0 gives 3, and negative zero
        // gives 0.
        out.append(QByteArray::number(static_cast<qint64>(number)));
        return true;
    }
    out.append(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
    return true;
}

} // namespace varnel
