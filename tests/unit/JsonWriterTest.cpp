/*
 * Fixes the exact bytes the JSON writer produces, so that a change in layout, escaping or number
 * format shows up as a failed comparison, and checks that values without a JSON form are refused.
 */
#include "model/JsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <limits>

using varnel::JsonWriter;

namespace {

std::string written(const QJsonValue &value)
{
    // No JSON value is spelled like this marker, so a refused write cannot pass for output.
    return JsonWriter::write(value).value_or("<failed>").toStdString();
}

} // namespace

TEST(JsonWriter, PrettyPrintsSortedKeysWithSpacedColons)
{
    const QJsonObject entry{{"id", "note-1"}, {"created", "2025-03-14T09:26:53Z"}, {"pinned", false}};
    const QJsonObject root{{"notes", QJsonArray{entry}}};
    EXPECT_EQ(written(root), "{\n"
                             "  \"notes\" : [\n"
                             "    {\n"
                             "      \"created\" : \"2025-03-14T09:26:53Z\",\n"
                             "      \"id\" : \"note-1\",\n"
                             "      \"pinned\" : false\n"
                             "    }\n"
                             "  ]\n"
                             "}");
}

TEST(JsonWriter, EmptyContainersOpenALine)
{
    // The blank line stands where the elements would be, and the closing bracket keeps its
    // container's indent.
    EXPECT_EQ(written(QJsonObject{{"notes", QJsonArray{}}}), "{\n  \"notes\" : [\n\n  ]\n}");
    EXPECT_EQ(written(QJsonObject{}), "{\n\n}");
}

TEST(JsonWriter, NumbersAndStrings)
{
    struct Case {
        QJsonValue value;
        std::string expected;
    };
    const Case cases[] = {
        {400.0, "400"},
        {0.15, "0.15"},
        {0.16, "0.16"},
        {-12.0, "-12"},
        {400.5, "400.5"},
        {"~/Notes", "\"~\\/Notes\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"tab\there\nline", "\"tab\\there\\nline\""},
        {QString(QChar(0x01)), "\"\\u0001\""},
        {QString::fromUtf8("café 🎉"), "\"café 🎉\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(written(c.value), c.expected) << c.expected;
}

TEST(JsonWriter, RefusesNumbersJsonCannotSpell)
{
    // One bad number deep inside makes the whole write yield nothing.
    EXPECT_FALSE(JsonWriter::write(QJsonObject{{"x", std::numeric_limits<double>::quiet_NaN()}}));
    EXPECT_FALSE(JsonWriter::write(QJsonArray{std::numeric_limits<double>::infinity()}));
}
