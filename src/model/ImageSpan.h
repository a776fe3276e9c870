#pragma once

#include "model/TextRange.h"

#include <QString>

namespace varnel {

// One image line: the reference "![alt](path)" standing alone on its line.
struct ImageSpan {
    TextRange span; // from the exclamation mark to the closing parenthesis
    QString path;   // as written between the parentheses

    ImageSpan shifted(qsizetype delta) const { return {span.shifted(delta), path}; }

    bool operator==(const ImageSpan &) const = default;
};

} // namespace varnel
