#include "host/host_natives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kxengine/porting.h"
#include "port/host_settings.h"

namespace {

// Just enough of a Java VM's environment for the natives' string copies: a jstring here
// points at the modified UTF-8 it stands for.
struct FakeJava {
    JNINativeInterface_ table{};
    JNIEnv env{};

    FakeJava() {
        table.GetStringUTFLength = [](JNIEnv*, jstring string) {
            return static_cast<jsize>(Text(string).size());
        };
        table.GetStringUTFChars = [](JNIEnv*, jstring string, jboolean*) { return Text(string).c_str(); };
        table.ReleaseStringUTFChars = [](JNIEnv*, jstring, const char*) {};
        table.ExceptionCheck = [](JNIEnv*) -> jboolean { return JNI_FALSE; };
        env.functions = &table;
    }
    static const std::string& Text(jstring string) { return *reinterpret_cast<const std::string*>(string); }
    static jstring Of(const std::string& text) {
        return reinterpret_cast<jstring>(const_cast<std::string*>(&text));
    }
};

TEST(HostNatives, TheOpenedPathIsMountedUnderMntOrRefusedWhenItDoesNotFit) {
    FakeJava java;
    const std::string fits(KX_PATH_BYTES - 1, 'a'), tooLong(KX_PATH_BYTES, 'a');
    const std::string sdcardAtTheLimit = "/sdcard/" + std::string(KX_PATH_BYTES - 1 - 8, 'b');
    const struct {
        std::string path;
        bool accepted;
        std::string posted;
    } cases[] = {
        {"/sdcard/x.pdf", true, "/mnt/sdcard/x.pdf"},
        {"/mnt/sdcard/x.pdf", true, "/mnt/sdcard/x.pdf"},
        {"sdcard/x.pdf", true, "sdcard/x.pdf"},
        {"/sdcardx.pdf", true, "/sdcardx.pdf"},
        {"", true, ""},
        {fits, true, fits},
        {tooLong, false, ""},
        // It fits as given but not once mounted: cut, it would name another file.
        {sdcardAtTheLimit, false, ""},
    };
    for (const auto& [path, accepted, posted] : cases) {
        char field[KX_PATH_BYTES] = {};
        EXPECT_EQ(kx::host::CopyDocumentPath(&java.env, field, FakeJava::Of(path)), accepted) << path;
        if (accepted) {
            EXPECT_EQ(std::string(field), posted) << path;
        }
    }
    char field[KX_PATH_BYTES] = {};
    EXPECT_TRUE(kx::host::CopyDocumentPath(&java.env, field, nullptr));
    EXPECT_STREQ(field, "");
}

TEST(HostNatives, StringsAreCutToTheirFieldAndEmptyOnesLeaveItAlone) {
    FakeJava java;
    const std::string text = "abcdef", empty;
    char field[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(kx::host::CopyJstring2Utf8(&java.env, field, FakeJava::Of(empty), sizeof field), 0);
    EXPECT_EQ(kx::host::CopyJstring2Utf8(&java.env, field, nullptr, sizeof field), 0);
    EXPECT_EQ(field[0], 'x');
    EXPECT_EQ(kx::host::CopyJstring2Utf8(&java.env, field, FakeJava::Of(text), sizeof field), 3);
    EXPECT_STREQ(field, "abc");
}

TEST(HostNatives, FolderSettersNameTheirFileAndKeepTheOldPathForAnEmptyOrOverLongFolder) {
    FakeJava java;
    kx::port::HostSettings& settings = kx::port::GetHostSettings();
    const std::string keptInfo = settings.bookmarkPath, keptClip = settings.bookclipPath;

    const std::string folder = "/data/x/", empty;
    impNativeSetBookMarkPath(&java.env, FakeJava::Of(folder));
    impNativeSetBookClipPath(&java.env, FakeJava::Of(folder));
    EXPECT_STREQ(BGetBookmarkPath(), "/data/x/vellinfo.dat");
    EXPECT_STREQ(BGetBookclipPath(), "/data/x/app_qdxbookclip.dat");
    impNativeSetBookMarkPath(&java.env, FakeJava::Of(empty));
    EXPECT_STREQ(BGetBookmarkPath(), "/data/x/vellinfo.dat");

    // A folder that leaves no room for the file name keeps the old path, as an empty one does;
    // one that just leaves room is taken whole.
    const std::string tooDeep(BPATH_CAPACITY - std::strlen("vellinfo.dat"), 'd');
    impNativeSetBookMarkPath(&java.env, FakeJava::Of(tooDeep));
    EXPECT_STREQ(BGetBookmarkPath(), "/data/x/vellinfo.dat");
    const std::string deepest = tooDeep.substr(1);
    impNativeSetBookMarkPath(&java.env, FakeJava::Of(deepest));
    EXPECT_EQ(std::string(BGetBookmarkPath()), deepest + "vellinfo.dat");

    const std::string keptTemp = settings.tempPath, longTemp(BPATH_CAPACITY, 't');
    impNativeSetTempPath(&java.env, FakeJava::Of(longTemp));
    EXPECT_EQ(std::string(BGetTempPath()), keptTemp);

    kx::port::SetPath(settings.bookmarkPath, keptInfo.c_str());
    kx::port::SetPath(settings.bookclipPath, keptClip.c_str());
}

TEST(HostNatives, APositiveMarginIsCarriedInThePrintOptions) {
    const struct {
        int32_t options, margin, posted;
    } cases[] = {{1, 12, 0x000C0011}, {1, 0, 1}, {1, -3, 1}, {2, 1, 0x00010012}};
    for (const auto& [options, margin, posted] : cases)
        EXPECT_EQ(kx::host::PrintOptionsWithMargin(options, margin), posted) << options << " " << margin;
}

}  // namespace

extern "C" JavaVM* g_jvm;

namespace {

TEST(HostLoad, AVmWithoutTheJniVersionFailsTheLoadAndIsNotKept) {
    JNIInvokeInterface_ table{};
    table.GetEnv = [](JavaVM*, void** env, jint) -> jint {
        *env = nullptr;
        return JNI_EVERSION;
    };
    JavaVM vm{};
    vm.functions = &table;
    EXPECT_EQ(JNI_OnLoad(&vm, nullptr), -1);
    EXPECT_EQ(g_jvm, nullptr);
}

}  // namespace
