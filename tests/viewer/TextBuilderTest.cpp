// The builder that the renderers append through: every piece where it was appended, however often the text
// grew, the text's own bytes before them, and the buffer kept for the next text.
#include <charconv>
#include <string>

#include <gtest/gtest.h>

#include "viewer/output/TextBuilder.h"

using kivo::viewer::TextBuilder;

TEST(TextBuilder, KeepsTheTextAndEveryPieceThroughManyGrowths) {
    std::string text = "head:";
    std::string expected = text;
    {
        TextBuilder out(text);
        for (int i = 0; i < 2000; ++i) {
            const std::string piece(static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 26));
            out.Append(piece);
            out.Append(',');
            out.Append("--");
            out.Reserve(24);
            const auto end = std::to_chars(out.Next(), out.Next() + 24, i).ptr;
            out.Advance(static_cast<std::size_t>(end - out.Next()));
            expected += piece + ",--" + std::to_string(i);
        }
        EXPECT_EQ(out.Size(), expected.size());
    }
    EXPECT_EQ(text, expected) << "the text ends after the last byte appended";

    const char* const buffer = text.data();
    text.clear();
    {
        TextBuilder out(text);
        out.Append("again");
    }
    EXPECT_EQ(text, "again");
    EXPECT_EQ(text.data(), buffer) << "the buffer serves the next text";
}
