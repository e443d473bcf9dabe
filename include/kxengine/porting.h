/* The porting services: the only way the engine reaches memory, files, directories,
   time, paths, fonts and code-page conversion. They are exported so that other native
   code of the application can use them and so that the engine can be linked against
   another platform's layer. Failures are reported only through results (null, 0, -1);
   errno is not kept. Everything here runs on the host's thread. */
#ifndef KXENGINE_PORTING_H
#define KXENGINE_PORTING_H

#include <stddef.h>
#include <stdint.h>

#include "kxengine/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Memory. BMallocEx serves the engine heap's segments, large blocks and pools. */
KX_EXPORT void* BMalloc(size_t size);
KX_EXPORT void* BMallocEx(size_t size);
KX_EXPORT void* BFileMapMalloc(size_t size);
KX_EXPORT void BFree(void* p);
KX_EXPORT void BFreeEx(void* p);
KX_EXPORT void BFileMapFree(void* p);
KX_EXPORT void* BRealloc(void* p, size_t size);
KX_EXPORT void* BMmemmove(void* destination, const void* source, size_t n);
/* The host's heap size in bytes: 60 MB until the host sets another. */
KX_EXPORT uint32_t BGetAvailableMemSize(void);
KX_EXPORT void* BGetStackAddress(void);

/* Files: the handles are stdio streams, opaque to callers. */
KX_EXPORT void* BFopen(const char* path, const char* mode);
KX_EXPORT int BFclose(void* file);
/* Elements read. */
KX_EXPORT size_t BFread(void* buffer, size_t size, size_t count, void* file);
/* Bytes written and flushed: the whole count x size, the part that reached the file
   on a short write, 0 when nothing was written or the flush failed. */
KX_EXPORT size_t BFwrite(const void* buffer, size_t count, size_t size, void* file);
/* 0 on success, -1 on failure. */
KX_EXPORT int BFseek(void* file, long offset, int origin);
KX_EXPORT long BFtell(void* file);
KX_EXPORT int BFileExist(const char* path);
KX_EXPORT int BRemove(const char* path);
KX_EXPORT int BRename(const char* oldPath, const char* newPath);
/* 0 with the size (low 32 bits) and modification time stored; stat's failure result
   otherwise, with nothing stored. */
KX_EXPORT int BGetFileInfo(const char* path, uint32_t* size, int64_t* time);

/* Kind bits of BGetFileInfoEx. */
enum { BFILE_KIND_DIRECTORY = 2, BFILE_KIND_READ_ONLY = 4 };
/* 1 with whatever is asked for stored (any pointer may be null), 0 on failure. */
KX_EXPORT int BGetFileInfoEx(const char* path, int* kind, uint64_t* size, int64_t* time);
KX_EXPORT int BFgetc(void* file);
KX_EXPORT int BFputc(int c, void* file);
KX_EXPORT int Bungetc(int c, void* file);
KX_EXPORT int BSetFileTime(const char* path, int64_t time);
KX_EXPORT int BUseZeroFileID(void);

/* Directories: 1 on success (an existing directory counts), else 0. BDeleteDirectory
   removes nothing: the folders it is given belong to the host. */
KX_EXPORT int BMakeDirectory(const char* path);
KX_EXPORT int BDeleteDirectory(const char* path);

/* Time. The tick is a monotonic microsecond count that wraps every 2^32 us; differences
   taken as unsigned 32-bit values stay right across the wrap. */
KX_EXPORT uint32_t BGetTickCount(void);
/* Milliseconds since a BGetTickCount value. */
KX_EXPORT uint32_t BGetElapsedTime(uint32_t start);
/* Local time; any pointer may be null. Month 0..11, weekday 0 (Sunday)..6. Non-zero on
   success, 0 with nothing stored when the local time is unknown. */
KX_EXPORT int BGetSystemTime(int* year, int* month, int* day, int* weekday, int* hour, int* minute,
                             int* second);

/* Threads, notification and trace: the engine runs on one thread and traces nowhere. */
KX_EXPORT int BGetThreadsEnter(int x);
KX_EXPORT void BGetThreadsLeave(void);
KX_EXPORT void BVellNotify(void);
KX_EXPORT void BTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

/* Paths of the host's files; each points into a process-wide buffer. */
enum { BPATH_CAPACITY = 1024 };
KX_EXPORT const char* BGetFontFilePath(void);
KX_EXPORT const char* BGetFontFilePath2(void);
KX_EXPORT const char* BGetFontFilePath3(void);
KX_EXPORT const char* BGetDefaultPDFFontFilePath(void);
KX_EXPORT const char* BGetPDFFontFilePath(void);
KX_EXPORT const char* BGetBookmarkPath(void);
KX_EXPORT const char* BGetBookclipPath(void);
KX_EXPORT const char* BGetBookclipTempPath(void);
KX_EXPORT const char* BGetTempPath(void);
KX_EXPORT const char* BGetClipboardDirectory(void);
KX_EXPORT const char* BGetBlankImagePath(void);
KX_EXPORT const void* BGetFontDataAddress(void);
KX_EXPORT uint32_t BGetFontDataSize(void);
KX_EXPORT const char* BGetResString(int id);
KX_EXPORT const char* BGetDocPassword(void);
KX_EXPORT const char* BGetDocWritePassword(void);
/* The writable buffers behind the font, info-file and bookclip paths, BPATH_CAPACITY bytes. */
KX_EXPORT char* impNativeGetFontPathBuffer(void);
KX_EXPORT char* impNativeGetBookmarkPathBuffer(void);
KX_EXPORT char* impNativeGetBookclipPathBuffer(void);

KX_EXPORT extern char g_writePassword[64];
KX_EXPORT extern uint8_t gFontPaths[262144];

/* Locale: the host's locale id selects the default code page of conversions. */
KX_EXPORT void impNativeSetLocale(int id);
/* The heap the engine may use, in megabytes; it takes effect at the next initialisation. */
KX_EXPORT void impNativeSetHeapSize(int megabytes);
KX_EXPORT int BGetLocale(void);

/* System fonts: fills up to BSYSTEM_FONT_MAX entries of the three arrays and adds the
   number filled to *count. Entry i is a font file (inMemory[i] 0, sources[i] its path,
   sizes[i] 0); the paths stay valid until the next call. */
enum { BSYSTEM_FONT_MAX = 64 };
KX_EXPORT void BGetSystemFont(int* count, int* inMemory, const char** sources, int* sizes);

/* Code-page conversion through the system's converter library. Both return the units or
   bytes written, never more than the capacity; the output is terminated when room remains.
   Code page 0 is the locale's default. */
KX_EXPORT int BMultiByteToWideChar(int codePage, const char* source, int sourceLength, uint16_t* destination,
                                   int destinationCapacity);
KX_EXPORT int BWideCharToMultiByte(int codePage, const uint16_t* source, int sourceLength, char* destination,
                                   int destinationCapacity);

/* The converter library's four functions, under stable names. Each answers 0 (or does
   nothing) while the library or the function is missing. */
KX_EXPORT int loadUCNVlib(void);
KX_EXPORT void unloadUCNVlib(void);
KX_EXPORT void* ucnv_open_4_2(const char* name, int* error);
KX_EXPORT int32_t ucnv_toUChars_4_2(void* converter, uint16_t* destination, int32_t capacity,
                                    const char* source, int32_t sourceLength, int* error);
KX_EXPORT int32_t ucnv_fromUChars_4_2(void* converter, char* destination, int32_t capacity,
                                      const uint16_t* source, int32_t sourceLength, int* error);
KX_EXPORT void ucnv_close_4_2(void* converter);

/* Small helpers that the engine shares with the host's own native code. */
/* 'A'..'Z' to 'a'..'z'; every other value unchanged. */
KX_EXPORT int toLower(int c);
/* Lower-cases the ASCII letters of text in place; returns text. */
KX_EXPORT char* _Strlwr(char* text); /* NOLINT(bugprone-reserved-identifier): the host's name */
/* Screen pixels at zoom (percent) and dpi to twips, rounded to the nearest. */
KX_EXPORT int32_t device2Twips(int32_t pixels, int32_t zoom, int32_t dpi);

#ifdef __cplusplus
}
#endif

#endif
