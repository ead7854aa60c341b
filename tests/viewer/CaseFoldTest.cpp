// The case folding of --ignore-case: the letters of code pages 1252 and 932 and of the scripts the names use.
#include <string>

#include <gtest/gtest.h>

#include "viewer/CallFilter.h"
#include "viewer/CaseFold.h"

using kivo::viewer::FoldCase;

// Checks the folding at two levels, each with a table of rows that a loop walks while SCOPED_TRACE
// names the failing one. FoldCase is first compared directly with the expected text. Then one
// hand-built call is put to a new tCallFilter for each row, and the verdict of Accepts is
// compared.
TEST(CaseFold, CapitalsFoldToTheirSmallLetters) {
    struct {
        const char* what;
        // Bytes that break UTF-8 must not stop the folding around them: in the last row 0xC3 lacks
        // its continuation byte, yet A and Z become small.
        const char* text;
        const char* folded;
    } cases[] = {
        {"ASCII", "acqGetCLOCKProperty 0x5E", "acqgetclockproperty 0x5e"},
        {"Latin-1", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ", "àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ"},
        {"the 1252 letters beyond Latin-1", "ŠŒŽŸ", "šœžÿ"},
        {"Latin Extended-A, both parities", "ĀĆĹĽŁŃŇŊŐŹŻ", "āćĺľłńňŋőźż"},
        {"micro sign and long s", "µſ", "μs"},
        {"Greek", "ΑΒΓΔΣΤΩΆΈΉΊΌΎΏΪΫ", "αβγδστωάέήίόύώϊϋ"},
        {"final sigma", "ΟΔΟΣ οδος", "οδοσ οδοσ"},
        {"Cyrillic", "АБВЁЖЯЂЏ", "абвёжяђџ"},
        {"Cyrillic beyond the basic letters", "ѢҐӁӐ", "ѣґӂӑ"},
        {"full-width Latin", "ＡＢＣＺ", "ａｂｃｚ"},
        {"Roman numerals", "ⅠⅣⅫ", "ⅰⅳⅻ"},
        {"small letters, digits and signs stay", "abc 123 ×÷ ß ｱｲｳ 漢字", "abc 123 ×÷ ß ｱｲｳ 漢字"},
        {"a fold of more than one character is left out", "İ", "İ"},
        {"bytes that are no UTF-8 stay", "A\xC3\x28Z\xFF", "a\xC3\x28z\xFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FoldCase(c.text), c.folded);
        // The expected text must itself be fully folded, so "ΟΔΟΣ οδος" expects σ at both ends,
        // never ς.
        EXPECT_EQ(FoldCase(c.folded), c.folded) << "folding twice changes nothing";
    }
}

// --ignore-case holds for --name, with and without wildcards, and for --find; without it the case counts.
TEST(CaseFold, TheFiltersIgnoreTheCaseWhenAsked) {
    kivo::viewer::tCallResult call;
    call.number = 1;
    call.name = "Mesure_Température";
    call.description = "Mesure_Température(\"Canal Süd\") -> (Δ-Ошибка)";
    call.hasOutputPage = true;
    // Only this field holds the full-width word, so the ｒａｍｐ rows depend on it.
    call.statusDescription = "Ｅｒｒｅｕｒ ＲＡＭＰ";
    struct {
        // Without a wildcard, part of the name is enough: "temp" accepts Mesure_Température.
        std::vector<std::string> names;
        std::optional<std::string> find;
        bool ignoreCase;
        bool accepted;
    } cases[] = {
        {{"MESURE_TEMPÉRATURE"}, std::nullopt, true, true},
        {{"MESURE_TEMPÉRATURE"}, std::nullopt, false, false},
        {{"mesure_*ÉRATURE"}, std::nullopt, true, true},
        {{"mesure_*ÉRATURE"}, std::nullopt, false, false},
        {{"temp"}, std::nullopt, true, true},
        {{}, std::string("canal SÜD"), true, true},
        {{}, std::string("canal SÜD"), false, false},
        {{}, std::string("δ-ошибка"), true, true},
        {{}, std::string("ｒａｍｐ"), true, true},
        {{}, std::string("ｒａｍｐ"), false, false},
        {{}, std::string("absent"), true, false},
    };
    for (const auto& c : cases) {
        // A row without names must set find, because it is dereferenced here unchecked.
        SCOPED_TRACE((c.names.empty() ? "--find " + *c.find : "--name " + c.names[0]) +
                     (c.ignoreCase ? " -i" : ""));
        kivo::viewer::tCallFilter filter;
        filter.names = c.names;
        filter.find = c.find;
        filter.ignoreCase = c.ignoreCase;
        EXPECT_EQ(filter.Accepts(call), c.accepted);
    }
}
