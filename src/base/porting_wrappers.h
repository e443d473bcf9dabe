// The base library's face of the porting services: paths handed out with forward
// slashes, the temporary folder's bookkeeping, and straight passes for time and fonts.
// The normalised paths share one buffer, which each call overwrites.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx {

// Replaces every '\' of `path` by '/' in place; returns it.
char* NormalizePathSlashes(char* path);

// The porting layer's paths, normalised; null when the platform gives none.
const char* GetTempPathNormalized();
const char* GetBookmarkPathNormalized();
const char* GetPdfResourcePathNormalized();
const char* GetFontFilePath();
const char* GetFontFilePath2();
const char* GetFontFilePath3();

// Font data supplied in memory: the open document's override when the frame set one,
// else the platform's.
void SetFontDataOverride(const void* address, uint32_t size);
const void* GetFontDataAddress();
uint32_t GetFontDataSize();

// Directories; `path` is normalised in place. They keep track of whether the temporary
// folder exists.
int MakeDirectory(char* path);
int DeleteDirectory(char* path);
bool TempFolderExists();

int GetFileInfo(char* path, uint32_t* size, int64_t* time);

uint32_t GetTickCount();
uint32_t GetElapsedTime(uint32_t start);
void* MemMove(void* destination, const void* source, size_t n);
int GetSystemTime(int* year, int* month, int* day, int* weekday, int* hour, int* minute, int* second);
void GetSystemFontList(int* count, int* inMemory, const char** sources, int* sizes);

// A hook of the platform that this one leaves empty.
inline void IgnorePath(const char*) {}

}  // namespace kx
