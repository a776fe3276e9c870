#include "app/StateReport.h"

#include <QDir>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>

namespace varnel {

QString StateReport::text(Pairs pairs)
{
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(pairs.size()));
    for (const auto &[key, value] : pairs)
        lines << key + QLatin1Char('=') + value;
    return lines.join(QLatin1Char('\n'));
}

bool StateReport::write(const Pairs &pairs, const QString &folder)
{
    QDir().mkpath(folder);
    QSaveFile file(QDir(folder).filePath(fileName()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text(pairs).toUtf8());
    return file.commit();
}

} // namespace varnel
