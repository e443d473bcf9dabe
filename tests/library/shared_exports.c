/* Calls through libkxengine.so the way another native library of the application would:
   the shared helpers, the converter pointers and pixman's API under the engine's prefix. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "kxengine/porting.h"

/* pixman's own declarations, under the engine's names. */
typedef struct {
    /* x2 and y2 lie one past the last column and row: a rectangle at 20 with width 10 ends at x2 =
       30. */
    int32_t x1, y1, x2, y2;
} Box;
/* The library fills this struct through a pointer, so field order and size must match pixman's own
   region type; a smaller one would let it write past the caller's variable. */
typedef struct {
    Box extents;
    void* data;
} Region;
int vell_pixman_region32_init_rect(Region* region, int x, int y, unsigned width, unsigned height);
int vell_pixman_region32_union_rect(Region* dest, Region* source, int x, int y, unsigned width,
                                    unsigned height);
void vell_pixman_region32_fini(Region* region);

typedef void* (*OpenFn)(const char*, int*);
extern OpenFn _ucnv_open; /* NOLINT(bugprone-reserved-identifier): the host's name */

static int failures;

/* Counts a failure and carries on, so one run reports every broken export. */
static void expect(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "failed: %s\n", what);
        ++failures;
    }
}

int main(void) {
    char text[] = "MiXeD.PDF";
    /* The pointer comparison proves that no copy was made; text is an array because a string
       literal could not be written to. */
    expect(_Strlwr(text) == text && strcmp(text, "mixed.pdf") == 0, "_Strlwr lowers in place");
    expect(toLower('Q') == 'q' && toLower('[') == '[', "toLower");
    /* 96 pixels at 96 to the inch make one inch, which is 1440 twips. */
    expect(device2Twips(96, 100, 96) == 1440, "device2Twips at 100%");

    Region region;
    expect(vell_pixman_region32_init_rect(&region, 0, 0, 10, 10), "region made");
    /* Source and destination are the same region, so the union must work in place. The extents
       then reach 20 + 10 = 30 across and 5 + 10 = 15 down. */
    expect(vell_pixman_region32_union_rect(&region, &region, 20, 5, 10, 10), "region grown");
    expect(region.extents.x1 == 0 && region.extents.y1 == 0 && region.extents.x2 == 30 &&
               region.extents.y2 == 15,
           "union's extents");
    vell_pixman_region32_fini(&region);

    expect(_ucnv_open == NULL, "no converter before loading");
    /* A machine where the converter library does not load skips these checks without failing the
       run. */
    if (loadUCNVlib()) {
        expect(_ucnv_open != NULL, "converter bound after loading");
        unloadUCNVlib();
        expect(_ucnv_open == NULL, "converter cleared after unloading");
    }
    printf("%s\n", failures ? "shared exports: FAILED" : "shared exports: ok");
    /* Folds the count to 0 or 1, since an exit status keeps only the low eight bits and 256
       failures would read as success. */
    return failures != 0;
}
