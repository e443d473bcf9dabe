/* A stand-in for the phone's converter library, exporting its four functions under the
   version suffixes named by FAKE_SUFFIX_A (and FAKE_SUFFIX_B when defined). Each
   conversion writes the suffix it was found under, so that a test sees which was used. */
#include <stdint.h>
#include <string.h>

/* Pastes its arguments exactly as written, because operands of ## are not macro-expanded first. */
#define JOIN(a, b) a##b
/* Expands the arguments before JOIN pastes them. If S is defined as _44, NAME(ucnv_open, S) gives
   ucnv_open_44, whereas JOIN(ucnv_open, S) would give ucnv_openS. */
#define NAME(function, suffix) JOIN(function, suffix)
#define TEXT(x) #x
/* The same extra step for strings: the argument is expanded before TEXT quotes it, so the result
   is the suffix and not a macro's name. */
#define QUOTE(x) TEXT(x)

/* The converter handle is the suffix string literal itself, so it needs no allocation, and both
   conversions read their output from it while ignoring the source. The handle must therefore come
   from one of these open functions; null would be dereferenced. The conversions treat a short
   buffer differently: for _44 and a capacity of 2, both write two characters, but toUChars returns
   2 and fromUChars returns the full 3. Neither writes a terminator. */
#define FAKE_FUNCTIONS(suffix)                                                                           \
    __attribute__((visibility("default"))) void* NAME(ucnv_open, suffix)(const char* name, int* error) { \
        (void)name;                                                                                      \
        (void)error;                                                                                     \
        return (void*)QUOTE(suffix);                                                                     \
    }                                                                                                    \
    __attribute__((visibility("default"))) int32_t NAME(ucnv_toUChars, suffix)(                          \
        void* converter, uint16_t* destination, int32_t capacity, const char* source, int32_t length,    \
        int* error) {                                                                                    \
        (void)source;                                                                                    \
        (void)length;                                                                                    \
        (void)error;                                                                                     \
        const char* text = (const char*)converter;                                                       \
        int32_t n = 0;                                                                                   \
        for (; text[n] && n < capacity; ++n)                                                             \
            destination[n] = (uint16_t)text[n];                                                          \
        return n;                                                                                        \
    }                                                                                                    \
    __attribute__((visibility("default"))) int32_t NAME(ucnv_fromUChars, suffix)(                        \
        void* converter, char* destination, int32_t capacity, const uint16_t* source, int32_t length,    \
        int* error) {                                                                                    \
        (void)source;                                                                                    \
        (void)length;                                                                                    \
        (void)error;                                                                                     \
        const char* text = (const char*)converter;                                                       \
        int32_t n = (int32_t)strlen(text);                                                               \
        memcpy(destination, text, (size_t)(n < capacity ? n : capacity));                                \
        return n;                                                                                        \
    }                                                                                                    \
    FAKE_CLOSE(suffix)

#ifdef FAKE_WITHOUT_CLOSE
/* Leaves the library with three of the four functions, which is the case where loading has to
   report failure. */
#define FAKE_CLOSE(suffix)
#else
/* May be defined after FAKE_FUNCTIONS, since a macro body is expanded where it is used, not where
   it is written. */
#define FAKE_CLOSE(suffix)                                                                  \
    __attribute__((visibility("default"))) void NAME(ucnv_close, suffix)(void* converter) { \
        (void)converter;                                                                    \
    }
#endif

/* FAKE_SUFFIX_A has to be defined by the build, as nothing above defines it; otherwise the
   exported names would end in the macro's own name. */
FAKE_FUNCTIONS(FAKE_SUFFIX_A)
#ifdef FAKE_SUFFIX_B
FAKE_FUNCTIONS(FAKE_SUFFIX_B)
#endif
