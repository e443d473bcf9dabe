/* The bitmap services over the platform's Java Bitmap: its pixels are a direct byte
   buffer, so a lock is the buffer's address and a flag on the bitmap. */
#include <android/bitmap.h>
#include <stddef.h>

static const char kBitmapClass[] = "android/graphics/Bitmap";

/* Field IDs are plain handles rather than references, so the record needs no release. */
typedef struct BitmapFields {
    jfieldID width, height, stride, format, pixels, locked;
} BitmapFields;

/* Answers 1 only when the object is a Bitmap and every field ID was found; on 0 the record may be
   partly filled and must not be read. The exceptions raised by a failed class or field lookup are
   cleared here, so callers see just the 0. */
static int LookUpFields(JNIEnv* env, jobject bitmap, BitmapFields* fields) {
    if (!env || !bitmap) return 0;
    jclass type = (*env)->FindClass(env, kBitmapClass);
    if (!type) {
        (*env)->ExceptionClear(env);
        return 0;
    }
    /* Field IDs may only be used on an object of their own class, so the type is tested before any
       is handed out. */
    int found = (*env)->IsInstanceOf(env, bitmap, type);
    if (found) {
        fields->width = (*env)->GetFieldID(env, type, "mWidth", "I");
        /* Each lookup runs only if the one before it succeeded, because a failed GetFieldID leaves
           an exception pending and JNI forbids further lookups until it is cleared. One test of
           the last ID therefore covers the whole chain. */
        fields->height = fields->width ? (*env)->GetFieldID(env, type, "mHeight", "I") : NULL;
        fields->stride = fields->height ? (*env)->GetFieldID(env, type, "mStride", "I") : NULL;
        fields->format = fields->stride ? (*env)->GetFieldID(env, type, "mFormat", "I") : NULL;
        fields->pixels =
            fields->format ? (*env)->GetFieldID(env, type, "mPixels", "Ljava/nio/ByteBuffer;") : NULL;
        fields->locked = fields->pixels ? (*env)->GetFieldID(env, type, "mLocked", "Z") : NULL;
        found = fields->locked != NULL;
        if (!found) (*env)->ExceptionClear(env);
    }
    (*env)->DeleteLocalRef(env, type);
    return found;
}

int AndroidBitmap_getInfo(JNIEnv* env, jobject bitmap, AndroidBitmapInfo* info) {
    BitmapFields fields;
    if (!info || !LookUpFields(env, bitmap, &fields)) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
    info->width = (uint32_t)(*env)->GetIntField(env, bitmap, fields.width);
    info->height = (uint32_t)(*env)->GetIntField(env, bitmap, fields.height);
    info->stride = (uint32_t)(*env)->GetIntField(env, bitmap, fields.stride);
    info->format = (*env)->GetIntField(env, bitmap, fields.format);
    info->flags = 0;
    return ANDROID_BITMAP_RESULT_SUCCESS;
}

int AndroidBitmap_lockPixels(JNIEnv* env, jobject bitmap, void** pixels) {
    BitmapFields fields;
    if (!pixels || !LookUpFields(env, bitmap, &fields)) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
    if ((*env)->GetBooleanField(env, bitmap, fields.locked)) return ANDROID_BITMAP_RESULT_LOCK_FAILED;
    jobject buffer = (*env)->GetObjectField(env, bitmap, fields.pixels);
    /* The address is null when the buffer is not a direct one. */
    void* address = buffer ? (*env)->GetDirectBufferAddress(env, buffer) : NULL;
    /* Dropping the local reference leaves the address usable, since the bitmap's own field still
       holds the buffer. */
    if (buffer) (*env)->DeleteLocalRef(env, buffer);
    /* The flag is set only past this point, so a failed lock leaves the bitmap unlocked and calls
       for no unlock. */
    if (!address) return ANDROID_BITMAP_RESULT_LOCK_FAILED;
    (*env)->SetBooleanField(env, bitmap, fields.locked, JNI_TRUE);
    *pixels = address;
    return ANDROID_BITMAP_RESULT_SUCCESS;
}

int AndroidBitmap_unlockPixels(JNIEnv* env, jobject bitmap) {
    BitmapFields fields;
    if (!LookUpFields(env, bitmap, &fields)) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
    /* An unlock without a matching lock is refused. */
    if (!(*env)->GetBooleanField(env, bitmap, fields.locked)) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
    (*env)->SetBooleanField(env, bitmap, fields.locked, JNI_FALSE);
    return ANDROID_BITMAP_RESULT_SUCCESS;
}
