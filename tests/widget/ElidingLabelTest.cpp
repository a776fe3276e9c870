/*
 * Resizes a shown label to its hinted width and then to half of it, checking that only the
 * displayed text is cut while the full text survives.
 */
#include "views/ElidingLabel.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace varnel;

TEST(ElidingLabel, ShowsAllOfItsTextAtItsOwnWidthAndCutsTheTailWhenNarrower)
{
    for (const QString &text : {QStringLiteral("1 note"), QStringLiteral("12 notes"),
                                QStringLiteral("\u26A0\uFE0E Note order could not be saved")}) {
        ElidingLabel label;
        QFont font = label.font();
        font.setPointSizeF(11);
        label.setFont(font);
        label.setFullText(text);
        label.show();
        label.resize(label.sizeHint());
        EXPECT_EQ(label.text(), text);

        // Half the hinted width cannot hold the text, so the label has to end it with U+2026.
        label.resize(label.sizeHint().width() / 2, label.height());
        EXPECT_TRUE(label.text().endsWith(QChar(0x2026))) << label.text().toStdString();
        EXPECT_EQ(label.fullText(), text);
        EXPECT_EQ(label.minimumSizeHint().width(), 0) << "it gives way first";
    }
}
