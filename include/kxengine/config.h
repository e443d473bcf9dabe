/* The host's direct queries of the engine: the state of the view and the engine's view
   settings. Both records are exchanged with the host and keep their byte layout.
   This header compiles alone as C and as C++. */
#ifndef KXENGINE_CONFIG_H
#define KXENGINE_CONFIG_H

#include <stdint.h>

#include "kxengine/export.h"
#include "kxengine/results.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Scroll possibilities of KxConfigInfo.scrollFlags. */
enum KxScrollFlag {
    KX_SCROLL_LEFT = 1,
    KX_SCROLL_UP = 2,
    KX_SCROLL_RIGHT = 4,
    KX_SCROLL_DOWN = 8,
    KX_SCROLL_PREVIOUS_PAGE = 16,
    KX_SCROLL_NEXT_PAGE = 32
};

typedef struct KxConfigInfo {
    int32_t currentPage; /* 1-based */
    int32_t totalPages;
    int32_t backgroundLoad;
    int32_t zoomRatio; /* percent */
    int32_t position;
    int32_t scrollFlags; /* KxScrollFlag bits */
    int32_t rotateAngle; /* degrees */
    int32_t unrotatedPage;
    int32_t minZoom;
    int32_t maxZoom;
    int32_t slideShowBits;
    int32_t reflowState; /* 2 reflow not available, else 0 or 1 */
    int32_t zoomLevel;
    int32_t continuousMode;
    int32_t fitToWidthZoom;
    int32_t fitToHeightZoom;
    int32_t documentType;
    int32_t onlyOnePage;
    int32_t extra;
} KxConfigInfo;

/* The engine's view settings as the host reads and writes them: 136 bytes. Writing applies
   the set rule in each field's comment; fields marked read-only are the engine's to fill. */
typedef struct KxViewerProperties {
    uint8_t pageShadowWidth; /* 0 stays 0; 1 and 2 become 2; 3 and more become 4 */
    uint8_t pageShadowStyle; /* at most 3 */
    uint8_t shadowOption;
    uint8_t unused3;
    uint32_t colours[5]; /* 0x00BBGGRR; a value with any of its top four bits set takes the default */
    uint8_t saveInfoOnClose;
    uint8_t viewOptions;
    uint16_t hostOption;
    uint8_t initOption;        /* non-zero: pixels go to the host byte-swapped */
    uint8_t thumbnailsEnabled; /* lets thumbnail events act */
    uint8_t unused30[2];
    uint32_t maxThumbnails;   /* at most 100 */
    uint32_t loadResult;      /* read-only */
    uint8_t optionFlags40[2]; /* 1 only when written as 1 */
    uint8_t unused42[2];
    int32_t optionPercent;   /* 1 to 99, else 25 */
    int32_t optionSwitch48;  /* 1 when not 0 */
    uint8_t sendViewBitmaps; /* 1 when not 0 */
    uint8_t unused53[3];
    uint32_t optionBytes56[2]; /* the low byte is kept */
    uint32_t optionWords64[2]; /* the low 16 bits are kept */
    uint8_t engineNotice;      /* read-only; writing clears it */
    uint8_t unused73[3];
    int32_t zoomStepCount; /* fixed zoom steps when not 0 */
    uint16_t printLayoutWords[5];
    uint8_t unused90[2];
    uint32_t layoutWord92;
    uint16_t layoutWords96[4];
    uint16_t maxBookclips;
    uint8_t unused106[2];
    int32_t fitMargin;         /* taken only from 0 to below half the smaller screen side */
    uint8_t optionFlags112[3]; /* 1 only when written as 1 */
    uint8_t unused115[5];
    uint8_t optionBytes120[2];
    uint8_t unused122[2];
    uint32_t frameWord;        /* read-only */
    int32_t deviceModelOption; /* 1 only when written as 1 */
    uint8_t option132;
    uint8_t unused133[3];
} KxViewerProperties;

/* Fill the record; 1 when filled. */
KX_EXPORT int DvGetConfig(KxConfigInfo* config);
/* Copy the settings out and in; nothing happens before initialisation or for null. */
KX_EXPORT void DvGetViewerProperties(KxViewerProperties* properties);
KX_EXPORT void DvSetViewerProperties(const KxViewerProperties* properties);

/* The host's screen turned to `orientation` or changed to *width x *height: the pixels of the
   redrawn screen, or null (also without a document, whose next open takes the new size). */
KX_EXPORT const void* DvPivotScreen(int orientation, int* width, int* height, KxResultCallback callback);
/* Shows (1) or hides master pages under slides; 1 when a redraw was queued. */
KX_EXPORT int DvShowMasterPage(int show, KxResultCallback callback);
/* Kept for hosts that call it after a screen change; it does nothing. */
KX_EXPORT void DvPenCommintForChangeScreen(void);

#ifdef __cplusplus
}
#endif

#endif
