/*
 * Checks the tables from code page to converter name and from locale to code page, then how
 * setting a locale changes the converter that code page 0 stands for.
 */
#include "port/code_page_names.h"

#include <gtest/gtest.h>

#include "port/porting.h"

namespace {

using kx::port::CodePageOfLocale;
using kx::port::getCodePage;

TEST(PortCodePages, NamesOfCodePages) {
    const struct {
        int codePage;
        const char* name;
    } cases[] = {
        {28594, "ISO-8859-4"}, {28590, "windows-949"},  {1249, "windows-949"}, {1250, "cp1250"},
        {1258, "cp1258"},      {932, "cp932"},          {936, "windows-936"},  {51949, "EUC-KR"},
        {65001, "UTF-8"},      {38598, "ISO-8859-8-I"}, {-1, "windows-949"},
    };
    // 28590, 1249 and -1 have no name of their own here and give windows-949.
    for (const auto& [codePage, name] : cases)
        EXPECT_STREQ(getCodePage(codePage), name) << codePage;
}

TEST(PortCodePages, CodePagesOfLocales) {
    const struct {
        int locale;
        int codePage;
    } cases[] = {{1, 51949}, {2, 1251},  {3, 1250},  {5, 1252}, {10, 1253}, {24, 1254},
                 {26, 1256}, {27, 1255}, {28, 936},  {30, 950}, {34, 949},  {44, 932},
                 {46, 1257}, {49, 1258}, {57, 1256}, {58, 949}, {0, 949},   {-3, 949}};
    // Locales 0 and -3 fall back to code page 949.
    for (const auto& [locale, codePage] : cases)
        EXPECT_EQ(CodePageOfLocale(locale), codePage) << locale;
}

TEST(PortCodePages, LocaleSetsTheDefaultConverter) {
    // Relies on the process still being at its starting locale, 1.
    EXPECT_EQ(BGetLocale(), 1);
    impNativeSetLocale(1);
    EXPECT_STREQ(getCodePage(0), "windows-949") << "the stored locale changes nothing";
    impNativeSetLocale(28);
    EXPECT_EQ(BGetLocale(), 28);
    EXPECT_STREQ(getCodePage(0), "windows-936");
    // Now locale 1 is a real change from 28, so it selects EUC-KR, code page 51949, which it did
    // not do at the start.
    impNativeSetLocale(1);
    EXPECT_STREQ(getCodePage(0), "EUC-KR");
    for (const int outside : {58, 0}) {
        impNativeSetLocale(outside);
        EXPECT_STREQ(getCodePage(0), "windows-949") << outside;
    }
}

}  // namespace
