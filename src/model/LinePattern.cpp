#include "model/LinePattern.h"

#include "model/TextLines.h"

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

bool LinePattern::crossesParagraph(QStringView text, TextRange range)
{
    for (qsizetype i = range.location; i < range.end(); ++i) {
        if (TextLines::isParagraphTerminator(text[i]))
            return true;
    }
    return false;
}

qsizetype LinePattern::firstParagraphEnd(QStringView text, qsizetype index)
{
    return TextLines::paragraphRange(text, {index, 0}).end();
}

} // namespace varnel
