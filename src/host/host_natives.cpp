/*
 * Turns calls from the Java host into engine event records and posts them to the engine, with
 * BEventProcess as the callback for results. Each native fills a zeroed record on its stack,
 * converts strings and colours, and hands it to Post. The opening natives first store locale,
 * folders and device settings, so these are in place before the event goes out. Print requests
 * share one path that either posts the whole job or answers it as refused. FillNativeMethods
 * supplies the table that binds the natives to their Java names, and the C exports at the end hold
 * the setters, getters and colour conversions that other native code can call as well.
 */
#include "host/host_natives.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "frame/document/engine_request.h"
#include "host/java_bindings.h"
#include "host/result_delivery.h"
#include "kxengine/codes.h"
#include "kxengine/config.h"
#include "kxengine/events.h"
#include "kxengine/export.h"
#include "kxengine/kxengine.h"
#include "kxengine/porting.h"
#include "port/host_settings.h"

extern "C" int32_t gOrientation;

// The records that the natives build are the ones other native code of the application
// builds too: their byte layout is fixed.
static_assert(sizeof(KxInitializeEvent) == 40 && offsetof(KxInitializeEvent, reserved) == 4 &&
              offsetof(KxInitializeEvent, screenWidth) == 8 &&
              offsetof(KxInitializeEvent, saveInfoOnClose) == 16 &&
              offsetof(KxInitializeEvent, hostOption) == 24 &&
              offsetof(KxInitializeEvent, initOption) == 28 && offsetof(KxInitializeEvent, screenDpi) == 36);
static_assert(sizeof(KxFinalizeEvent) == 4 && offsetof(KxFinalizeEvent, closeFirst) == 2);
static_assert(sizeof(KxTimerEvent) == 8 && offsetof(KxTimerEvent, skip) == 4);
static_assert(sizeof(KxOpenEvent) == 1084 && offsetof(KxOpenEvent, path) == 2 &&
              offsetof(KxOpenEvent, openFlags) == 1026 && offsetof(KxOpenEvent, openWord1) == 1028 &&
              offsetof(KxOpenEvent, backgroundColour) == 1036 && offsetof(KxOpenEvent, viewPage) == 1044 &&
              offsetof(KxOpenEvent, openParameter1) == 1064 && offsetof(KxOpenEvent, orientation) == 1072 &&
              offsetof(KxOpenEvent, reserved2) == 1080);
static_assert(sizeof(KxOpenExEvent) == 2056 && offsetof(KxOpenExEvent, password) == 1026 &&
              offsetof(KxOpenExEvent, orientation) == 2052);
static_assert(sizeof(KxPrintEvent) == 2204 && offsetof(KxPrintEvent, paperSize) == 4 &&
              offsetof(KxPrintEvent, filePath) == 16 && offsetof(KxPrintEvent, printOptions) == 1040 &&
              offsetof(KxPrintEvent, pageBoundary) == 1044 && offsetof(KxPrintEvent, outputFolder) == 1172 &&
              offsetof(KxPrintEvent, imageWidth) == 2196 && offsetof(KxPrintEvent, imageHeight) == 2200);

namespace kx::host {
namespace {

constexpr char kInfoFileName[] = "vellinfo.dat";
constexpr char kBookclipFileName[] = "app_qdxbookclip.dat";
constexpr char kSdcardPrefix[] = "/sdcard/";
constexpr char kSdcardMount[] = "/mnt";
constexpr uint32_t kNoColour = 0xFFFFFFFF;
// PrintOptionsWithMargin sets this flag beside a margin placed in the upper 16 bits of the
// options.
constexpr int32_t kPrintMarginFlag = 0x10;
constexpr int kPrintMarginShift = 16;

// Copies a folder and appends `name`. A folder that leaves no room for the name keeps the old
// path, as an empty one does: cut, it would put the file in another folder.
void SetFolderPath(JNIEnv* env, char (&buffer)[BPATH_CAPACITY], jstring folder, const char* name) {
    const size_t nameBytes = std::strlen(name);
    char copy[BPATH_CAPACITY];
    // The terminator needs a byte too: with the 12 bytes of "vellinfo.dat", a folder may have at
    // most BPATH_CAPACITY - 13 bytes.
    if (Utf8Length(env, folder) + nameBytes >= sizeof copy) return;
    const int copied = CopyJstring2Utf8(env, copy, folder, sizeof copy - nameBytes);
    // Covers a null or empty folder and a failed string access. The path is built in a local copy,
    // so the stored one changes only when the new one is complete.
    if (copied <= 0) return;
    // The name follows the folder directly, with no separator added, so the folder string must end
    // with its own. The extra byte is the terminator.
    std::memcpy(copy + copied, name, nameBytes + 1);
    std::memcpy(buffer, copy, static_cast<size_t>(copied) + nameBytes + 1);
}

void SetOpenPaths(JNIEnv* env, jstring tempDir, jstring bookmarkDir, jstring bookclipDir) {
    impNativeSetTempPath(env, tempDir);
    impNativeSetBookMarkPath(env, bookmarkDir);
    impNativeSetBookClipPath(env, bookclipDir);
}

// Takes any record that starts with its 16-bit event type. The records live on the callers'
// stacks, so the pointer is good only for the duration of this call.
void Post(const void* event) {
    DvSetGUIEvent(event, &BEventProcess);
}

void JNICALL ISetHeapSize(JNIEnv*, jobject, jint megabytes) {
    impNativeSetHeapSize(megabytes);
}

void JNICALL ISetLocale(JNIEnv*, jobject, jint id) {
    impNativeSetLocale(id);
}

// The argument order differs from the field order of the record, so each value is assigned by
// name. Only the low 16 bits of the host option are kept.
void JNICALL IInitialize(JNIEnv*, jobject, jint width, jint height, jint hostOption, jint viewOptions,
                         jint saveInfo, jint reserved, jint initOption, jint dpi) {
    KxInitializeEvent event{};
    event.type = KX_EVENT_INITIALIZE;
    event.reserved = reserved;
    event.screenWidth = width;
    event.screenHeight = height;
    event.saveInfoOnClose = saveInfo;
    event.viewOptions = viewOptions;
    event.hostOption = static_cast<uint16_t>(hostOption);
    event.initOption = initOption;
    event.screenDpi = dpi;
    Post(&event);
}

void JNICALL IFinalize(JNIEnv*, jobject) {
    KxFinalizeEvent event{.type = KX_EVENT_FINALIZE, .closeFirst = 1};
    Post(&event);
}

void JNICALL IOpen(JNIEnv* env, jobject, jstring path, jint parameter1, jint parameter2, jint flags,
                   jint background, jint text, jint page, jint zoom, jint rotation, jint x, jint y,
                   jint locale, jint orientation, jstring tempDir, jstring bookmarkDir, jstring bookclipDir) {
    impNativeSetLocale(locale);
    SetOpenPaths(env, tempDir, bookmarkDir, bookclipDir);
    // The global flag is reduced to 0 or 1, while the event below carries the orientation value as
    // given.
    setOrientation(orientation != 0 ? 1 : 0);
    SetDeviceSettings(env);
    KxOpenEvent event{};
    event.type = KX_EVENT_OPEN;
    // An over-long path is sent empty, which fails the open as naming no file.
    if (!CopyDocumentPath(env, event.path, path)) event.path[0] = '\0';
    event.openFlags = static_cast<uint16_t>(flags);
    // Swaps red and blue. A colour of 0 means none was given and becomes kNoColour, whereas opaque
    // black, 0xFF000000, becomes 0.
    event.backgroundColour = changeBGRColor(static_cast<uint32_t>(background));
    event.textColour = changeBGRColor(static_cast<uint32_t>(text));
    event.viewPage = page;
    event.viewZoom = zoom;
    event.viewRotation = rotation;
    event.viewX = x;
    event.viewY = y;
    event.openParameter1 = parameter1;
    event.openParameter2 = parameter2;
    event.orientation = orientation;
    Post(&event);
}

// The orientation travels only in the record here; the global flag keeps its value.
void JNICALL IOpenEx(JNIEnv* env, jobject, jstring path, jstring password, jint locale, jint orientation,
                     jstring tempDir, jstring bookmarkDir, jstring bookclipDir) {
    impNativeSetLocale(locale);
    SetOpenPaths(env, tempDir, bookmarkDir, bookclipDir);
    SetDeviceSettings(env);
    KxOpenExEvent event{};
    event.type = KX_EVENT_OPEN_EX;
    // A path that fails only after the mount prefix is considered has already been copied, so the
    // field must be emptied explicitly.
    if (!CopyDocumentPath(env, event.path, path)) event.path[0] = '\0';
    CopyJstring2Utf8(env, event.password, password, sizeof event.password);
    event.orientation = orientation;
    Post(&event);
    // Clears the password from this stack record. It has to come after Post, which reads the
    // record.
    WipeSecret(event.password, sizeof event.password);
}

void JNICALL IClose(JNIEnv*, jobject) {
    // This event has no fields beyond its type, so the type alone is the record.
    const uint16_t type = KX_EVENT_CLOSE;
    Post(&type);
}

void JNICALL ICancel(JNIEnv*, jobject) {
    const uint16_t type = KX_EVENT_CANCEL;
    Post(&type);
}

void JNICALL ITimer(JNIEnv*, jobject) {
    KxTimerEvent event{.type = KX_EVENT_TIMER, .skip = 0};
    Post(&event);
}

// The variant of its kind that the last failed open met and the engine does not read, in words;
// null when there was none.
jstring JNICALL IGetUnreadVariant(JNIEnv* env, jobject) {
    const char* variant = DvGetUnreadVariant();
    if (!variant) return nullptr;
    jstring words = env->NewStringUTF(variant);
    // A failed allocation leaves a Java exception pending. Clearing it makes the caller see null
    // instead of an exception.
    if (!words) ClearPendingException(env);
    return words;
}

// The strings of one print request; a null one leaves its record field empty.
struct PrintStrings {
    jstring file;
    jstring boundary;
    jstring output;
};

// Copies a print string into its field; false when it does not fit. Cut, a path would name
// another file or folder, and a page list other pages.
template <size_t N>
bool CopyPrintString(JNIEnv* env, char (&field)[N], jstring string) {
    // A length of N is refused as well, since the terminator needs the last byte. A null string
    // has length 0 and passes, leaving the zeroed field as it is.
    if (Utf8Length(env, string) >= N) return false;
    CopyJstring2Utf8(env, field, string, N);
    return true;
}

// Answers a print that was not posted as a job that printed no page.
void RefusePrint() {
    constexpr uint32_t kPrintedCountReport = 0x10u << KX_PRINT_REPORT_SHIFT;
    // The report kind sits above the shift and the bits below it stay 0, which is the count of
    // printed pages.
    _tagVELLPRINTRESULT printed{.status = static_cast<int32_t>(kPrintedCountReport), .name = nullptr};
    const KxResultEvent result{
        .source = KX_EVENT_PRINT, .nType = KX_RESULT_PRINT, .detail = 0, .payload = &printed};
    // Goes straight to the callback rather than through the engine, so the host receives the
    // answer before the print native returns. The records may therefore live on this stack.
    BEventProcess(&result);
}

void PostPrint(JNIEnv* env, KxPrintEvent& event, const PrintStrings& strings) {
    event.type = KX_EVENT_PRINT;
    // All three strings must fit before anything is posted; the first that does not ends the
    // request with a refusal.
    if (!CopyPrintString(env, event.filePath, strings.file) ||
        !CopyPrintString(env, event.pageBoundary, strings.boundary) ||
        !CopyPrintString(env, event.outputFolder, strings.output)) {
        RefusePrint();
        return;
    }
    Post(&event);
}

void JNICALL ISetPrint(JNIEnv* env, jobject, jint paper, jint first, jint last, jstring file, jint options) {
    KxPrintEvent event{};
    event.paperSize = paper;
    event.firstPage = first;
    event.lastPage = last;
    event.printOptions = options;
    PostPrint(env, event, {.file = file, .boundary = nullptr, .output = nullptr});
}

void JNICALL ISetPrintEx(JNIEnv* env, jobject, jint paper, jint first, jint last, jstring file, jint options,
                         jint margin, jstring boundary, jstring output) {
    KxPrintEvent event{};
    event.paperSize = paper;
    event.firstPage = first;
    event.lastPage = last;
    event.printOptions = options;
    event.printOptions = PrintOptionsWithMargin(options, margin);
    PostPrint(env, event, {.file = file, .boundary = boundary, .output = output});
}

// Takes no paper size, so that field stays 0, and the image size fills the last two fields of the
// record.
void JNICALL ISetThumbnailByPrint(JNIEnv* env, jobject, jint first, jint last, jstring file, jint options,
                                  jstring boundary, jstring output, jint width, jint height) {
    KxPrintEvent event{};
    event.firstPage = first;
    event.lastPage = last;
    event.printOptions = options;
    event.imageWidth = width;
    event.imageHeight = height;
    PostPrint(env, event, {.file = file, .boundary = boundary, .output = output});
}

// The configuration fields of the host's record, in the order they are set.
struct ConfigField {
    const char* name;
    int word;  // 1-based word of the configuration record
};
// Words 5, 8 and 11 are not passed to the host. Word 6 is left out because its bits go to the
// nested scroll object.
constexpr ConfigField kConfigInts[] = {
    {"nCurPage", 1},         {"nTotalPages", 2},           {"bBGLoad", 3},
    {"nZoomRatio", 4},       {"nRotateAngle", 7},          {"nMinZoom", 9},
    {"nMaxZoom", 10},        {"nReflowState", 12},         {"nZoomLevel", 13},
    {"bContinuousMode", 14}, {"nFitToWidthZoomValue", 15}, {"nFitToHeightZoomValue", 16},
    {"nDocExtType", 17},     {"nOnlyOnePage", 18},
};
// The position in this list is the bit number, so the order matters: a word of 5 has bits 0 and 2
// set and turns on possibleScrollLeft and possibleScrollRight.
constexpr const char* kScrollFields[] = {"possibleScrollLeft",     "possibleScrollUp",
                                         "possibleScrollRight",    "possibleScrollDown",
                                         "possibleScrollPrevPage", "possibleScrollNextPage"};
constexpr int kScrollWord = 6;
constexpr char kScrollInfoSignature[] = "Lcom/meridel/office/kxengine/KX$CONFIG_INFO$SCROLLINFO;";

// Copies the record into an array of words so that it can be read by number without aliasing
// trouble. `word` starts at 1 and isn't checked, so it must lie within the record.
int32_t ConfigWord(const KxConfigInfo& config, int word) {
    int32_t words[sizeof config / sizeof(int32_t)];
    std::memcpy(words, &config, sizeof config);
    return words[word - 1];
}

void SetScrollInfo(JNIEnv* env, jobject scrollInfo, int32_t bits) {
    jclass type = env->GetObjectClass(scrollInfo);
    for (size_t bit = 0; bit < std::size(kScrollFields); ++bit) {
        jfieldID field = env->GetFieldID(type, kScrollFields[bit], "Z");
        if (!field) {
            // Most JNI calls are not allowed while an exception is pending, so it is cleared
            // before going on. The remaining scroll fields are then left unset.
            ClearPendingException(env);
            break;
        }
        env->SetBooleanField(scrollInfo, field, (bits >> bit) & 1 ? JNI_TRUE : JNI_FALSE);
    }
    env->DeleteLocalRef(type);
}

// Fills the host's record in place; a null target does nothing. Fields are looked up by name, so a
// Java class that lacks one simply doesn't receive it, and the others are still set.
void JNICALL IGetConfig(JNIEnv* env, jobject, jobject target) {
    if (!target) return;
    KxConfigInfo config{};
    DvGetConfig(&config);
    jclass type = env->GetObjectClass(target);
    for (const ConfigField& field : kConfigInts) {
        jfieldID id = env->GetFieldID(type, field.name, "I");
        if (!id) {
            ClearPendingException(env);
            continue;
        }
        env->SetIntField(target, id, ConfigWord(config, field.word));
    }
    if (jfieldID scroll = env->GetFieldID(type, "scrollInfo", kScrollInfoSignature)) {
        // A host that left the nested object null gets no scroll bits; none is created for it.
        if (jobject scrollInfo = env->GetObjectField(target, scroll)) {
            SetScrollInfo(env, scrollInfo, ConfigWord(config, kScrollWord));
            env->DeleteLocalRef(scrollInfo);
        }
    } else {
        ClearPendingException(env);
    }
    env->DeleteLocalRef(type);
}

// JNINativeMethod stores a plain void pointer, so this casts a native of any signature to one.
template <class Function>
void* Native(Function* function) {
    return reinterpret_cast<void*>(function);
}

}  // namespace

// `methods` must have room for kNativeMethodCount entries. Each signature string has to match the
// C++ parameters of its function, since the compiler can't compare them: the eight I's of
// IInitialize stand for its eight jint arguments. The names and signatures are literals, so the
// copied pointers stay valid.
void FillNativeMethods(JNINativeMethod* methods) {
    const JNINativeMethod table[kNativeMethodCount] = {
        {const_cast<char*>("ISetHeapSize"), const_cast<char*>("(I)V"), Native(&ISetHeapSize)},
        {const_cast<char*>("ISetLocale"), const_cast<char*>("(I)V"), Native(&ISetLocale)},
        {const_cast<char*>("IInitialize"), const_cast<char*>("(IIIIIIII)V"), Native(&IInitialize)},
        {const_cast<char*>("IFinalize"), const_cast<char*>("()V"), Native(&IFinalize)},
        {const_cast<char*>("IOpen"),
         const_cast<char*>(
             "(Ljava/lang/String;IIIIIIIIIIIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         Native(&IOpen)},
        {const_cast<char*>("IOpenEx"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;Ljava/lang/String;"
                           "Ljava/lang/String;)V"),
         Native(&IOpenEx)},
        {const_cast<char*>("IClose"), const_cast<char*>("()V"), Native(&IClose)},
        {const_cast<char*>("ICancel"), const_cast<char*>("()V"), Native(&ICancel)},
        {const_cast<char*>("ITimer"), const_cast<char*>("()V"), Native(&ITimer)},
        {const_cast<char*>("IGetConfig"),
         const_cast<char*>("(Lcom/meridel/office/kxengine/KX$CONFIG_INFO;)V"), Native(&IGetConfig)},
        {const_cast<char*>("ISetPrint"), const_cast<char*>("(IIILjava/lang/String;I)V"), Native(&ISetPrint)},
        {const_cast<char*>("ISetPrintEx"),
         const_cast<char*>("(IIILjava/lang/String;IILjava/lang/String;Ljava/lang/String;)V"),
         Native(&ISetPrintEx)},
        {const_cast<char*>("ISetThumbnailByPrint"),
         const_cast<char*>("(IILjava/lang/String;ILjava/lang/String;Ljava/lang/String;II)V"),
         Native(&ISetThumbnailByPrint)},
        {const_cast<char*>("IGetUnreadVariant"), const_cast<char*>("()Ljava/lang/String;"),
         Native(&IGetUnreadVariant)},
    };
    std::memcpy(methods, table, sizeof table);
}

bool CopyDocumentPath(JNIEnv* env, char (&field)[KX_PATH_BYTES], jstring path) {
    const size_t length = Utf8Length(env, path);
    // A null or empty path counts as success and leaves the field untouched, so the caller must
    // have zeroed it.
    if (length == 0) return true;
    if (length >= sizeof field) return false;
    CopyJstring2Utf8(env, field, path, sizeof field);
    // The prefix ends in a slash, so a folder such as /sdcard2/ isn't rewritten.
    if (std::strncmp(field, kSdcardPrefix, sizeof kSdcardPrefix - 1) != 0) return true;
    const size_t mount = sizeof kSdcardMount - 1;
    // "/sdcard/a.doc" grows from 13 to 17 bytes as "/mnt/sdcard/a.doc", so the room is checked
    // again with the mount included.
    if (length + mount >= sizeof field) return false;
    // Source and target overlap, which memmove allows; length + 1 carries the terminator along.
    std::memmove(field + mount, field, length + 1);
    std::memcpy(field, kSdcardMount, mount);
    return true;
}

int32_t PrintOptionsWithMargin(int32_t options, int32_t margin) {
    // Without a positive margin the options pass through unchanged. Options 1 with margin 5 give
    // 0x50011. Margin bits above the low 16 are lost in the shift.
    if (margin <= 0) return options;
    return static_cast<int32_t>(static_cast<uint32_t>(options) | kPrintMarginFlag |
                                (static_cast<uint32_t>(margin) << kPrintMarginShift));
}

// Counts bytes of JNI's modified UTF-8 without the terminator, and gives 0 for a null environment
// or string.
size_t Utf8Length(JNIEnv* env, jstring string) {
    if (!env || !string) return 0;
    const jsize length = env->GetStringUTFLength(string);
    return length > 0 ? static_cast<size_t>(length) : 0;
}

// Returns the number of bytes copied, without the terminator. When it returns 0 for a null, empty
// or unreadable string, `dst` is not written, so callers start from a zeroed buffer or check the
// result.
int CopyJstring2Utf8(JNIEnv* env, char* dst, jstring string, size_t size) {
    if (!dst || size == 0) return 0;
    const size_t length = Utf8Length(env, string);
    if (length == 0) return 0;
    const char* chars = env->GetStringUTFChars(string, nullptr);
    if (!chars) {
        ClearPendingException(env);
        return 0;
    }
    // A longer string is cut to fit. Callers for which a cut would name something else compare
    // Utf8Length with their buffer first.
    const size_t copied = length < size - 1 ? length : size - 1;
    std::memcpy(dst, chars, copied);
    dst[copied] = '\0';
    env->ReleaseStringUTFChars(string, chars);
    return static_cast<int>(copied);
}

}  // namespace kx::host

extern "C" {

// Drops the top byte and swaps the outer two of the rest: 0xFF112233 becomes 0x00332211.
KX_EXPORT uint32_t changeBGRColor(uint32_t colour) {
    if (colour == 0) return kx::host::kNoColour;
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// The reverse of changeBGRColor, with full alpha put back: 0x00332211 becomes 0xFF112233, and
// kNoColour becomes 0.
KX_EXPORT uint32_t changeRGBColor(uint32_t colour) {
    if (colour == kx::host::kNoColour) return 0;
    return 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

KX_EXPORT void setOrientation(int32_t flag) {
    gOrientation = flag;
}

KX_EXPORT int32_t getOrientation(void) {
    return gOrientation;
}

KX_EXPORT void impNativeSetHeapSize(int megabytes) {
    kx::port::GetHostSettings().heapMegabytes = megabytes;
}

// A temporary folder too long for its buffer keeps the old one, as an empty one does.
KX_EXPORT void impNativeSetTempPath(JNIEnv* env, jstring path) {
    char copy[BPATH_CAPACITY];
    if (kx::host::Utf8Length(env, path) >= sizeof copy) return;
    // A result of 0 also covers a failed string access, which keeps the old folder as well.
    if (kx::host::CopyJstring2Utf8(env, copy, path, sizeof copy) > 0)
        kx::port::SetPath(kx::port::GetHostSettings().tempPath, copy);
}

KX_EXPORT void impNativeSetBookMarkPath(JNIEnv* env, jstring folder) {
    kx::host::SetFolderPath(env, kx::port::GetHostSettings().bookmarkPath, folder, kx::host::kInfoFileName);
}

KX_EXPORT void impNativeSetBookClipPath(JNIEnv* env, jstring folder) {
    kx::host::SetFolderPath(env, kx::port::GetHostSettings().bookclipPath, folder,
                            kx::host::kBookclipFileName);
}

}  // extern "C"
