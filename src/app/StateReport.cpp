#include "app/StateReport.h"

#include "model/AtomicWriter.h"

#include <QDir>
#include <QStringList>
#include <algorithm>

namespace varnel {

QString StateReport::escaped(const QString &value)
{
    // A value keeps to its one line: a reader splits the report at line breaks.
    QString text;
    text.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            // Doubled so that the escapes stay unambiguous: a backslash followed by the letter n
            // comes out as \\n, a real line break as \n.
            text += QStringLiteral("\\\\");
            break;
        case '\n':
            text += QStringLiteral("\\n");
            break;
        case '\r':
            text += QStringLiteral("\\r");
            break;
        case 0x2028:
            text += QStringLiteral("\\u2028");
            break;
        case 0x2029:
            text += QStringLiteral("\\u2029");
            break;
        default:
            text += c;
        }
    }
    return text;
}

QString StateReport::text(Pairs pairs)
{
    // The sort works on the by-value copy, and pairs with equal keys all stay, in the order given.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(pairs.size()));
    for (const auto &[key, value] : pairs)
        lines << key + QLatin1Char('=') + escaped(value);
    return lines.join(QLatin1Char('\n'));
}

bool StateReport::write(const Pairs &pairs, const QString &folder)
{
    QDir().mkpath(folder);
    return AtomicWriter::write(QDir(folder).filePath(fileName()), text(pairs).toUtf8()).ok();
}

} // namespace varnel
