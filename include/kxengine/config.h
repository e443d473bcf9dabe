/* The host's direct queries of the engine: the state of the view and the engine's view
   settings. Both records are exchanged with the host and keep their byte layout.
   This header compiles alone as C and as C++. */
#ifndef KXENGINE_CONFIG_H
#define KXENGINE_CONFIG_H

#include <stdint.h>

#include "kxengine/export.h"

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

/* The engine's view settings as the host reads and writes them: 136 bytes. The fields
   this engine reads are named; the others are kept as the host wrote them. */
typedef struct KxViewerProperties {
    uint8_t settings0[24];
    uint8_t saveInfoOnClose;
    uint8_t viewOptions;
    uint16_t hostOption;
    uint8_t initOption;
    uint8_t thumbnailsEnabled; /* lets thumbnail events act */
    uint8_t unused30[2];
    uint32_t maxThumbnails; /* at most 100 */
    uint8_t settings36[92];
    int32_t deviceModelOption; /* 1 on a device whose model needs it */
    uint8_t settings132[4];
} KxViewerProperties;

/* Fill the record; 1 when filled. */
KX_EXPORT int DvGetConfig(KxConfigInfo* config);
/* Copy the settings out and in; nothing happens before initialisation or for null. */
KX_EXPORT void DvGetViewerProperties(KxViewerProperties* properties);
KX_EXPORT void DvSetViewerProperties(const KxViewerProperties* properties);

#ifdef __cplusplus
}
#endif

#endif
