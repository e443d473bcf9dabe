/*
 * Finds converter names for code pages and code pages for locale ids in two constant tables, and
 * keeps the host's locale in the shared HostSettings. Setting a locale runs through both tables,
 * from id to code page to name, and stores the name as the default converter. Asking for code page
 * 0 later reads that stored name back.
 */
#include "port/code_page_names.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "port/host_settings.h"

namespace kx::port {
namespace {

struct CodePageName {
    int codePage;
    const char* name;
};

// Searched from the top, so the order is free while the numbers stay unique. 0 needs no entry, as
// getCodePage handles it before the search.
constexpr CodePageName kNames[] = {
    {850, "cp850"},         {863, "cp863"},          {865, "cp865"},         {874, "cp874"},
    {932, "cp932"},         {936, "windows-936"},    {949, "windows-949"},   {950, "windows-950"},
    {1250, "cp1250"},       {1251, "cp1251"},        {1252, "cp1252"},       {1253, "cp1253"},
    {1254, "cp1254"},       {1255, "cp1255"},        {1256, "cp1256"},       {1257, "cp1257"},
    {1258, "cp1258"},       {20420, "IBM-420"},      {20424, "IBM-424"},     {20866, "koi8-r"},
    {28591, "ISO-8859-1"},  {28592, "ISO-8859-2"},   {28593, "ISO-8859-3"},  {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},  {28596, "ISO-8859-6"},   {28597, "ISO-8859-7"},  {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"},  {38598, "ISO-8859-8-I"}, {50220, "ISO-2022-JP"}, {50225, "ISO-2022-KR"},
    {50229, "ISO-2022-CN"}, {51932, "EUC-JP"},       {51949, "EUC-KR"},      {54936, "GB18030"},
    {65001, "UTF-8"},
};

// Must match the number of entries below: std::array fills missing ones with 0 without an error,
// and getCodePage takes 0 for the default converter.
constexpr int kLocaleCount = 57;

// Code page of locale ids 1..57, by index id - 1.
constexpr std::array<int, kLocaleCount> kLocaleCodePages = {
    // 1..10
    51949,
    1251,
    1250,
    1250,
    1252,
    1252,
    1252,
    1252,
    1252,
    1253,
    // 11..20
    1250,
    1252,
    1252,
    1251,
    1252,
    1250,
    1252,
    1250,
    1250,
    1250,
    // 21..30
    1250,
    1252,
    1252,
    1254,
    1251,
    1256,
    1255,
    936,
    950,
    950,
    // 31..40
    1252,
    1252,
    1252,
    949,
    1252,
    949,
    949,
    949,
    1252,
    1252,
    // 41..50
    1252,
    1252,
    1251,
    932,
    1251,
    1257,
    1257,
    1257,
    1258,
    1255,
    // 51..57
    949,
    1252,
    1252,
    1256,
    1251,
    1252,
    1256,
};

}  // namespace

// For 0 the name is copied to a static buffer, so a later change of locale leaves it alone until 0
// is asked for again. Other results are string constants.
const char* getCodePage(int codePage) {
    static char defaultName[kConverterNameCapacity];
    if (codePage == 0) {
        std::snprintf(defaultName, sizeof defaultName, "%s", GetHostSettings().defaultConverter);
        return defaultName;
    }
    for (const CodePageName& entry : kNames)
        if (entry.codePage == codePage) return entry.name;
    return "windows-949";
}

// Id 44 reads index 43 and gives 932, which getCodePage names "cp932".
int CodePageOfLocale(int localeId) {
    if (localeId < 1 || localeId > kLocaleCount) return kDefaultCodePage;
    return kLocaleCodePages[static_cast<size_t>(localeId - 1)];
}

}  // namespace kx::port

extern "C" {

// An id outside the table is stored as it is, with "windows-949" as converter. Setting the current
// id again leaves the converter name untouched.
void impNativeSetLocale(int id) {
    kx::port::HostSettings& settings = kx::port::GetHostSettings();
    if (id == settings.localeId) return;
    settings.localeId = id;
    std::snprintf(settings.defaultConverter, sizeof settings.defaultConverter, "%s",
                  kx::port::getCodePage(kx::port::CodePageOfLocale(id)));
}

int BGetLocale(void) {
    return kx::port::GetHostSettings().localeId;
}

}  // extern "C"
