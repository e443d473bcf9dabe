// The natives of the Java native class: each fills an event record on its own stack
// and hands it to the engine with the result delivery as callback; the others carry
// the host's settings into the porting layer.
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>

#include "kxengine/events.h"

namespace kx::host {

// The natives after IBeginNative, in registration order.
inline constexpr int kNativeMethodCount = 14;
void FillNativeMethods(JNINativeMethod* methods);

// Copies the modified UTF-8 form of `string` into dst of `size` bytes, cut to fit and
// terminated; returns the bytes copied. 0 with dst untouched for a null or empty string.
int CopyJstring2Utf8(JNIEnv* env, char* dst, jstring string, size_t size);
// The UTF-8 length of `string`, 0 for null.
size_t Utf8Length(JNIEnv* env, jstring string);
// Copies the document path into an open event's field, with /sdcard/ mounted under /mnt.
// False when the path, so mounted, does not fit: a cut path would name another file.
bool CopyDocumentPath(JNIEnv* env, char (&field)[KX_PATH_BYTES], jstring path);
// The print options with a margin above 0 carried in their high half, flagged by 0x10.
int32_t PrintOptionsWithMargin(int32_t options, int32_t margin);

}  // namespace kx::host

extern "C" {
// A host colour 0xAARRGGBB as the engine's 0x00BBGGRR; transparent (0) becomes none.
uint32_t changeBGRColor(uint32_t colour);
uint32_t changeRGBColor(uint32_t colour);
void setOrientation(int32_t flag);
int32_t getOrientation(void);
void impNativeSetTempPath(JNIEnv* env, jstring path);
void impNativeSetBookMarkPath(JNIEnv* env, jstring folder);
void impNativeSetBookClipPath(JNIEnv* env, jstring folder);
}
