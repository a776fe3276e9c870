#include "model/PlatformText.h"

namespace varnel {

namespace {

// clang-format off
const PlatformText::Row table[] = {
    {"modifier.control.symbol", "⌃",       "Ctrl+"},
    {"modifier.option.symbol",  "⌥",       "Alt+"},
    {"modifier.shift.symbol",   "⇧",       "Shift+"},
    {"modifier.command.symbol", "⌘",       "Super+"},
    {"modifier.control.word",   "Control", "Control"},
    {"modifier.option.word",    "Option",  "Alt"},
    {"modifier.shift.word",     "Shift",   "Shift"},
    {"modifier.command.word",   "Command", "Super"},
};
// clang-format on

} // namespace

QString PlatformText::text(QAnyStringView key, Flavor flavor)
{
    for (const Row &row : table) {
        if (QAnyStringView::equal(key, QLatin1String(row.key)))
            return QString::fromUtf8(flavor == Flavor::macOS ? row.macText : row.linuxText);
    }
    return {};
}

std::span<const PlatformText::Row> PlatformText::rows()
{
    return table;
}

} // namespace varnel
