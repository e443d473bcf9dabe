// Code-page conversion through the system's converter library, which is loaded at run
// time and found under one of the version suffixes of its symbol names.
#include <dlfcn.h>

#include <algorithm>
#include <string>

#include "port/code_page_names.h"
#include "port/porting.h"
#include "port/system_root.h"

namespace kx::port {

using OpenFn = void* (*)(const char*, int*);
using ToUCharsFn = int32_t (*)(void*, uint16_t*, int32_t, const char*, int32_t, int*);
using FromUCharsFn = int32_t (*)(void*, char*, int32_t, const uint16_t*, int32_t, int*);
using CloseFn = void (*)(void*);

namespace {

constexpr char kPhoneLibrary[] = "/system/lib/libicuuc.so";
// The suffixes of the phone's library versions, in the order they are tried.
constexpr const char* kPhoneSuffixes[] = {"_44", "_4_2", "_3_8", "_46", "_48"};
constexpr const char* kHostSuffixes[] = {KX_HOST_CONVERTER_SUFFIX};

// Error codes above zero are failures; the overflow code still leaves `capacity` units.
constexpr int kNoError = 0;
constexpr int kBufferOverflow = 15;

struct ConverterLibrary {
    void* handle = nullptr;
};

ConverterLibrary library;

}  // namespace
}  // namespace kx::port

// The four functions found in the library. They are exported under the names by which the
// host's own native code reads them; null while the library or the function is missing.
extern "C" {
KX_EXPORT kx::port::OpenFn gConverterOpen __asm__("_ucnv_open") = nullptr;
KX_EXPORT kx::port::ToUCharsFn gConverterToUChars __asm__("_ucnv_toUChars") = nullptr;
KX_EXPORT kx::port::FromUCharsFn gConverterFromUChars __asm__("_ucnv_fromUChars") = nullptr;
KX_EXPORT kx::port::CloseFn gConverterClose __asm__("_ucnv_close") = nullptr;
}

namespace kx::port {
namespace {

template <class Fn>
Fn Symbol(void* handle, const char* name, const char* suffix) {
    return reinterpret_cast<Fn>(dlsym(handle, (std::string(name) + suffix).c_str()));
}

template <size_t N>
bool BindFunctions(const char* const (&suffixes)[N]) {
    for (const char* suffix : suffixes) {
        gConverterOpen = Symbol<OpenFn>(library.handle, "ucnv_open", suffix);
        if (!gConverterOpen) continue;
        gConverterToUChars = Symbol<ToUCharsFn>(library.handle, "ucnv_toUChars", suffix);
        gConverterFromUChars = Symbol<FromUCharsFn>(library.handle, "ucnv_fromUChars", suffix);
        gConverterClose = Symbol<CloseFn>(library.handle, "ucnv_close", suffix);
        return gConverterToUChars && gConverterFromUChars && gConverterClose;
    }
    return false;
}

// The units or bytes a conversion left in a destination of `capacity`: the converter
// reports the length the whole text needs, which may be more than the destination holds.
int WrittenLength(int32_t length, int error, int capacity) {
    if (error > kNoError && error != kBufferOverflow) return 0;
    return std::clamp(length, 0, std::max(capacity, 0));
}

// Runs one conversion with a converter opened for the duration. A host that never
// loaded the library (one that drives the engine from C) gets it loaded here, once.
template <class Conversion>
int Convert(int codePage, Conversion&& convert) {
    static const bool attempted = loadUCNVlib() || true;
    (void)attempted;
    int error = kNoError;
    void* converter = ucnv_open_4_2(getCodePage(codePage), &error);
    if (!converter) return 0;
    const int written = convert(converter, error);
    ucnv_close_4_2(converter);
    return written;
}

}  // namespace
}  // namespace kx::port

using kx::port::library;

extern "C" {

int loadUCNVlib(void) {
    using namespace kx::port;
    if (library.handle) return 1;
    library.handle = dlopen(SystemPath(kPhoneLibrary).c_str(), RTLD_LAZY);
    if (library.handle) return BindFunctions(kPhoneSuffixes) ? 1 : 0;
    // The phone's library is absent: this machine's own, under its own suffix.
    library.handle = dlopen(KX_HOST_CONVERTER_LIBRARY, RTLD_LAZY);
    if (!library.handle) {
        BTrace("loadUCNVlib : load Fail %s {%s}\n", kPhoneLibrary, dlerror());
        return 0;
    }
    return BindFunctions(kHostSuffixes) ? 1 : 0;
}

void unloadUCNVlib(void) {
    if (library.handle) dlclose(library.handle);
    library = {};
    gConverterOpen = nullptr;
    gConverterToUChars = nullptr;
    gConverterFromUChars = nullptr;
    gConverterClose = nullptr;
}

void* ucnv_open_4_2(const char* name, int* error) {
    return gConverterOpen ? gConverterOpen(name, error) : nullptr;
}

int32_t ucnv_toUChars_4_2(void* converter, uint16_t* destination, int32_t capacity, const char* source,
                          int32_t sourceLength, int* error) {
    if (!gConverterToUChars) return 0;
    return gConverterToUChars(converter, destination, capacity, source, sourceLength, error);
}

int32_t ucnv_fromUChars_4_2(void* converter, char* destination, int32_t capacity, const uint16_t* source,
                            int32_t sourceLength, int* error) {
    if (!gConverterFromUChars) return 0;
    return gConverterFromUChars(converter, destination, capacity, source, sourceLength, error);
}

void ucnv_close_4_2(void* converter) {
    if (gConverterClose) gConverterClose(converter);
}

int BMultiByteToWideChar(int codePage, const char* source, int sourceLength, uint16_t* destination,
                         int destinationCapacity) {
    if (!source || !destination || destinationCapacity <= 0) return 0;
    destination[0] = 0;
    return kx::port::Convert(codePage, [&](void* converter, int& error) {
        const int32_t length =
            ucnv_toUChars_4_2(converter, destination, destinationCapacity, source, sourceLength, &error);
        return kx::port::WrittenLength(length, error, destinationCapacity);
    });
}

int BWideCharToMultiByte(int codePage, const uint16_t* source, int sourceLength, char* destination,
                         int destinationCapacity) {
    if (!source || !destination || destinationCapacity <= 0) return 0;
    destination[0] = '\0';
    return kx::port::Convert(codePage, [&](void* converter, int& error) {
        const int32_t length =
            ucnv_fromUChars_4_2(converter, destination, destinationCapacity, source, sourceLength, &error);
        return kx::port::WrittenLength(length, error, destinationCapacity);
    });
}

}  // extern "C"
