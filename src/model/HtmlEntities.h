#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace varnel {

// The named character references of HTML ("&copy;" is ©), every one the HTML standard
// lists, for text that shows Markdown the way a browser would.
class HtmlEntities {
public:
    HtmlEntities() = delete;

    // The characters of a reference written "&name;"; nothing for a name HTML does not have.
    static std::optional<QString> decode(QStringView entity);
    static qsizetype count();
};

} // namespace varnel
