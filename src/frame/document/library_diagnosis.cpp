/*
 * Exercises the platform's porting functions one after another and reports what it finds as text
 * lines, and separately maps a file's extension to a category number. A run builds one Diagnosis
 * object, whose checks send each line through Trace to the caller's sink. A failed check only
 * produces a line, and the run goes on to the next. The checks share a small probe buffer, so the
 * reading check has to come before the writing check.
 */
#include "frame/document/library_diagnosis.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "frame/document/document_kind.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/viewer_document.h"
#include "kxengine/kxengine.h"
#include "kxengine/porting.h"

namespace kx {

namespace {

constexpr int kVersionMajor = 3, kVersionMinor = 51;
// 0x300000 is 3145728 bytes, the 3 MB named in the message. Falling below it is reported but stops
// nothing.
constexpr uint32_t kMinAvailableMemory = 0x300000;
constexpr size_t kProbeBytes = 8;
constexpr size_t kTimedBlock = 1024;
constexpr uint32_t kOneSecondTicks = 1000;
constexpr int kWideUnits = 33, kNarrowBytes = 198;
constexpr int kDefaultCodePage = 0;
constexpr char kScratchName[] = "kx_diagnosis.tmp";
// "Test English, " and a Korean word in code page 949.
constexpr char kCodePageText[] = "Test English, \xC7\xD1\xB1\xB9\xBE\xEE";

// Lives for one run. The sink is called without a null test, so it must be a real function; the
// context goes back to it unchanged.
class Diagnosis {
  public:
    Diagnosis(DiagnosisSink sink, void* context) : sink_(sink), context_(context) {}

    // The format is argument 2 because the implicit this counts as argument 1. With the attribute
    // the compiler checks the values against the format at each call.
    __attribute__((format(printf, 2, 3))) void Trace(const char* format, ...) const {
        // Leaves room for a full path plus 128 bytes of message; vsnprintf cuts off anything
        // longer. The line is on the stack, so a sink that keeps the text must copy it before
        // returning.
        char line[BPATH_CAPACITY + 128];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        sink_(line, context_);
    }

    void CheckMemory() const {
        const uint32_t available = BGetAvailableMemSize();
        if (available < kMinAvailableMemory) Trace("Setting error : BGetAvailableMemSize - min 3MB");
        if (void* p = BMalloc(1)) {
            BFree(p);
            // Asks for the whole reported amount in one block, which tests whether the reported
            // number can really be had. The block is given back at once so that later checks have
            // memory.
            if (void* all = BMalloc(available))
                BFree(all);
            else
                Trace("Function check : BMalloc - can't alloc BGetAvailableMemSize");
        } else {
            Trace("Function error : BMalloc");
        }
        if (void* p = BMallocEx(1)) {
            BFreeEx(p);
            if (void* mapped = BFileMapMalloc(1))
                BFileMapFree(mapped);
            else
                Trace("Function error : BFileMapMalloc");
        } else {
            Trace("Function error : BMallocEx");
        }
        const char text[] = "move me";
        char moved[sizeof text] = {};
        // Checks the returned pointer as well as the bytes, since memmove returns its destination.
        // The 8 bytes compared include the terminator.
        if (BMmemmove(moved, text, sizeof text) != moved || std::memcmp(moved, text, sizeof text) != 0)
            Trace("Function error : BMmemmove");
        void* block = BMalloc(kProbeBytes);
        void* grown = block ? BRealloc(block, kProbeBytes + 2) : nullptr;
        if (!grown) Trace("Function error : BRealloc");
        // After a successful BRealloc the old pointer is no longer ours, while after a failed one
        // the old block still has to be freed. Exactly one of the two is therefore released.
        BFree(grown ? grown : block);
    }

    // Reads the probe bytes of the test file into probe_; false when it could not be read.
    void CheckFileReading(const char* testFile) {
        if (!testFile) {
            Trace("Fail : File Open Test");
            return;
        }
        void* file = BFopen(testFile, "rb");
        if (!file) {
            Trace("Function error : BFopen[%s]", testFile);
            return;
        }
        BFseek(file, 0, SEEK_END);
        // The position after seeking to the end is the file's length, so an empty test file is
        // reported here too.
        if (BFtell(file) <= 0) Trace("Function error : BFseek, BFtell");
        BFseek(file, 0, SEEK_SET);
        // Passing needs a test file of at least 8 bytes. The bytes replace the initial letters of
        // probe_ and are what CheckFileWriting writes later.
        if (BFread(probe_, 1, kProbeBytes, file) != kProbeBytes) Trace("Function error : BFread");
        BFclose(file);
    }

    // The scratch file lives beside the info file and is never one of the host's files.
    void CheckFileWriting() const {
        const char* infoPath = BGetBookmarkPath();
        if (!infoPath || !*infoPath) return;
        char scratch[BPATH_CAPACITY];
        const char* slash = std::strrchr(infoPath, '/');
        // Counts the slash in: for "/data/kx/info.dat" the last slash is at index 8, folder is 9
        // and the result is "/data/kx/kx_diagnosis.tmp". Without a slash folder is 0 and the bare
        // scratch name is used.
        const int folder = slash ? static_cast<int>(slash - infoPath + 1) : 0;
        // snprintf returns the length the full text needs, so a value of at least the buffer size
        // means the path was cut. Opening a cut path could create a file under some other name.
        if (std::snprintf(scratch, sizeof scratch, "%.*s%s", folder, infoPath, kScratchName) >=
            static_cast<int>(sizeof scratch)) {
            Trace("Function error : BFopen - can't create file");
            return;
        }
        void* file = BFopen(scratch, "wb+");
        if (!file) {
            Trace("Function error : BFopen - can't create file");
            return;
        }
        if (BFwrite(probe_, 1, kProbeBytes, file) != kProbeBytes) Trace("Function error : BFwrite");
        BFclose(file);
        // Runs after a failed write as well, so no partial scratch file stays behind.
        BRemove(scratch);
    }

    void CheckDirectories() const {
        const char* temp = BGetTempPath();
        if (!temp || !*temp) return;
        if (!BMakeDirectory(temp)) Trace("Function error : BMakeDirectory %s", temp);
        if (!BDeleteDirectory(temp)) Trace("Function error : BDeleteDirectory %s", temp);
    }

    void CheckTime() const {
        const uint32_t tick = BGetTickCount();
        if (tick == 0) Trace("Function error : BGetTickCount");
        // Moves the start 1000 ticks back, so a nonzero elapsed time is expected without waiting.
        // The unsigned subtraction wraps when tick is small: 400 becomes 4294966696.
        if (BGetElapsedTime(tick - kOneSecondTicks) == 0) Trace("Function error : BGetElapsedTime");
    }

    void CheckCodePages() const {
        uint16_t wide[kWideUnits] = {};
        char narrow[kNarrowBytes] = {};
        // Passes 20 bytes, 14 of ASCII and 6 of Korean, without the terminator. Read as code page
        // 949 they make 17 units, well within the 33 available.
        const int units = BMultiByteToWideChar(kDefaultCodePage, kCodePageText,
                                               static_cast<int>(sizeof kCodePageText - 1), wide, kWideUnits);
        if (units <= 0) Trace("Function error : BMultiByteToWideChar");
        // The unit count is passed explicitly, so wide needs no terminator; a negative count from
        // a failed conversion is replaced by 0.
        if (BWideCharToMultiByte(kDefaultCodePage, wide, units > 0 ? units : 0, narrow, kNarrowBytes) <= 0)
            Trace("Function error : BWideCharToMultiByte");
    }

    void CheckFileInfoAndClock() const {
        uint32_t size = 0;
        int64_t time = 0;
        const char* font = BGetFontFilePath();
        // The order matters: a null font path ends the test before BGetFileInfo is called. A
        // result of 0 counts as success, but a time left at 0 is still reported.
        if (!font || BGetFileInfo(font, &size, &time) != 0 || time == 0)
            Trace("Function check : BGetFileInfo");
        int year = 0;
        if (!BGetSystemTime(&year, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) || year == 0)
            Trace("Function check : BGetSystemTime");
    }

    void TraceSettings() const {
        Trace("BUseZeroFileID : %d, Platform is zero File ID: %s", BUseZeroFileID(), "no");
        const struct {
            const char* name;
            const char* value;
        } paths[] = {{"BGetFontFilePath", BGetFontFilePath()},
                     {"BGetPDFFontFilePath", BGetPDFFontFilePath()},
                     {"BGetBookmarkPath", BGetBookmarkPath()},
                     {"BGetTempPath", BGetTempPath()}};
        // Null and empty paths both print as "empty", so %s is never handed a null pointer.
        for (const auto& [name, value] : paths)
            Trace("%s : %s", name, value && *value ? value : "empty");
        const char* password = BGetDocPassword();
        // Whether a password is set, never the password.
        Trace("BGetDocPassword : %s", password && *password ? "set" : "empty");
        Trace("BGetFontDataAddress : 0x%x, %d",
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(BGetFontDataAddress())),
              static_cast<int>(BGetFontDataSize()));
    }

    // Runs synchronously through 1010100 allocation pairs and up to 100100 reads more, so this is
    // the long part of a diagnosis. Each figure is the total for its whole loop, not the time of
    // one call.
    void TraceTimings(const char* testFile) const {
        Trace("\nCheck Function Time");
        const struct {
            int number;
            uint32_t count;
        } allocations[] = {{1, 100}, {2, 10000}, {3, 1000000}};
        for (const auto& [number, count] : allocations) {
            const uint32_t start = BGetTickCount();
            for (uint32_t i = 0; i < count; ++i)
                BFree(BMalloc(kTimedBlock));
            Trace("%d. BMalloc, BFree time(%u count) : %d msec", number, static_cast<unsigned>(count),
                  static_cast<int>(BGetElapsedTime(start)));
        }
        // Silent, because CheckFileReading has already reported a missing or unopenable test file.
        if (!testFile) return;
        void* file = BFopen(testFile, "rb");
        if (!file) return;
        char block[kTimedBlock];
        const struct {
            int number;
            uint32_t count;
        } reads[] = {{4, 100}, {5, 10000}, {6, 100000}};
        for (const auto& [number, count] : reads) {
            const uint32_t start = BGetTickCount();
            for (uint32_t i = 0; i < count; ++i) {
                BFread(block, 1, sizeof block, file);
                // Rewinds so that every turn reads the same first block; otherwise later turns
                // would run into the end of the file. The seek is part of the measured time.
                BFseek(file, 0, SEEK_SET);
            }
            Trace("%d. File read (1024byte * %u) : %d msec", number, static_cast<unsigned>(count),
                  static_cast<int>(BGetElapsedTime(start)));
        }
        BFclose(file);
    }

  private:
    DiagnosisSink sink_;
    void* context_;
    // Exactly 8 letters with no terminator, so it must be handled by count and not as a string.
    // They are what gets written when no test file could be opened.
    char probe_[kProbeBytes] = {'d', 'i', 'a', 'g', 'n', 'o', 's', 'e'};
};

// Adds the line break, which Trace leaves out; other sinks must separate lines themselves.
void TraceLine(const char* line, void*) {
    BTrace("%s\n", line);
}

}  // namespace

void RunLibraryDiagnosis(const char* testFile, DiagnosisSink sink, void* context) {
    Diagnosis diagnosis(sink, context);
    // The bracket holds the time this file was compiled, not the time of the run. %02d pads the
    // minor number, so 51 gives V3.51 and 5 would give V3.05.
    diagnosis.Trace("Vantor Leafview V%d.%02d Diagnosis Start[%s %s]", kVersionMajor, kVersionMinor, __DATE__,
                    __TIME__);
    diagnosis.CheckMemory();
    diagnosis.CheckFileReading(testFile);
    diagnosis.CheckFileWriting();
    diagnosis.CheckDirectories();
    diagnosis.CheckTime();
    diagnosis.CheckCodePages();
    diagnosis.CheckFileInfoAndClock();
    diagnosis.TraceSettings();
    diagnosis.TraceTimings(testFile);
    diagnosis.Trace("Diagnosis End");
}

// A null path asks about the open document instead and gives 0 while none is ready. For a path, 0
// stands for an unknown or missing extension as well as for ".qdx", so callers cannot tell these
// apart.
int GetFileCategory(const char* path) {
    if (!path) return IsDocumentReady() ? GetContentLayoutKind() : 0;
    char extension[kExtensionBytes];
    if (!GetLowerExtension(path, extension)) return 0;
    // Entries carry the leading dot and must be lower case, because strcmp compares exactly. The
    // whole extension has to match, so ".htm" and ".html" each need an entry. 4100 is 4096 + 4,
    // which includes the value of ".ppt".
    static constexpr struct {
        const char* extension;
        int category;
    } kCategories[] = {
        {".qdx", 0},   {".ppt", 4},  {".sms", 1},   {".htm", 1},  {".html", 1},    {".mht", 1},
        {".mhtml", 1}, {".doc", 1},  {".docx", 1},  {".pdf", 8},  {".pptx", 4100}, {".jpg", 16},
        {".jpeg", 16}, {".bmp", 16}, {".gif", 16},  {".png", 16}, {".tif", 16},    {".tiff", 16},
        {".wmf", 16},  {".emf", 16}, {".wbmp", 16}, {".pcx", 16}, {".txt", 32},    {".asc", 32},
        {".vcf", 32},  {".vcd", 32}, {".vcs", 32},  {".vmg", 32}, {".vnt", 32},
    };
    for (const auto& [name, category] : kCategories)
        if (std::strcmp(extension, name) == 0) return category;
    return 0;
}

}  // namespace kx

// Has C linkage, so callers find it by its plain name. The context is null because TraceLine
// ignores it.
extern "C" void DvLibraryDiagnosis(const char* testFile) {
    kx::RunLibraryDiagnosis(testFile, &kx::TraceLine, nullptr);
}
