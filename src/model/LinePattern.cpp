#include "model/LinePattern.h"

namespace varnel {

QRegularExpression LinePattern::compiled(QStringView pattern)
{
    // (*ANY) makes CR, CR LF, NEL and the Unicode separators line ends for `^` and `$`
    // too, as line ranges count them; a rescan of whole paragraphs then finds what a
    // scan of the whole text finds.
    QRegularExpression expression(QStringLiteral("(*ANY)") + pattern.toString(),
                                  QRegularExpression::MultilineOption |
                                      QRegularExpression::UseUnicodePropertiesOption);
    Q_ASSERT(expression.isValid());
    expression.optimize();
    return expression;
}

} // namespace varnel
