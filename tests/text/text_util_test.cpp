/*
 * Checks the ASCII-only letter-case helpers, the regular-file test and the zero-padded integer
 * writer against fixed tables of inputs and expected outputs. Each table is walked in a loop that
 * names the failing case, through SCOPED_TRACE or a streamed message, so one failing row does not
 * hide the others.
 */
#include "text/text_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>

#include "access/file_util.h"
#include "text/number_text.h"
#include "temp_folder.h"

namespace tabellon {
namespace {

TEST(TextUtil, LetterCaseTouchesAsciiLettersOnly) {
    // The punctuation here sits right next to the letter ranges in ASCII ('@' before 'A', '['
    // after 'Z', '`' before 'a', '{' after 'z'), so an off-by-one range check would change it;
    // bytes above 0x7F must come back as they went in.
    EXPECT_EQ(AsciiUpper("abz\xC3\xA9{`@[i"), "ABZ\xC3\xA9{`@[I");
    EXPECT_EQ(AsciiLower("ABZ\xC3\x89{`@[I"), "abz\xC3\x89{`@[i");

    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"Order", "ORDER", 0}, {"", "", 0},
        {"a", "B", -1},        {"_", "a", 1},  // folded to upper case, so "_" sorts after "A"
        {"ab", "AB c", -1},    {"\xC3\xA9", "\xC3\x89", 1},  // non-ASCII letters keep their case
        {"z", "\x80", -1},                                   // bytes compare unsigned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int order = AsciiCompareNoCase(c.a, c.b);
        // Only the sign of the comparison is checked, so any negative or positive value passes;
        // the swapped call and AsciiEqualNoCase must then agree with it on equality alone.
        EXPECT_EQ((order > 0) - (order < 0), c.order);
        EXPECT_EQ(AsciiCompareNoCase(c.b, c.a) == 0, c.order == 0);
        EXPECT_EQ(AsciiEqualNoCase(c.a, c.b), c.order == 0);
    }
}

TEST(TextUtil, ReplaceAllNeverRescansWhatItWrote) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    // "aaa" with "a" to "aa" gives six letters, not endless growth, because the search goes on
    // after each inserted text; an empty search string leaves the text untouched.
    const Case cases[] = {
        {"a\r\nb\r\n", "\r\n", "\n", "a\nb\n"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"?x?", "?", "", "x"},
        {"abc", "", "x", "abc"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        ReplaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(TextUtil, FileExistsOnlyForRegularFiles) {
    testing::TempFolder folder;
    const std::string file = folder.File("a file");
    std::ofstream(file) << "x";
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(folder.Path().string()));
    EXPECT_FALSE(FileExists(folder.File("missing")));
    // An empty path counts as no file at all.
    EXPECT_FALSE(FileExists(""));
}

TEST(NumberText, PaddedIntegersAsPrintfWritesThem) {
    const struct {
        long long value;
        int width;
        const char* expected;
    } cases[] = {
        {7, 2, "07"},      {2024, 4, "2024"}, {12345, 4, "12345"},
        {0, 3, "000"},     {-5, 3, "-05"},    {-5, 1, "-5"},
        {LLONG_MIN, 2, "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        // The text starts as "x" so that each case also shows the digits are appended, not written
        // over what was there.
        std::string text = "x";
        AppendPadded(text, c.value, c.width);
        EXPECT_EQ(text, std::string("x") + c.expected) << c.value << " " << c.width;
    }
}

}  // namespace
}  // namespace tabellon
