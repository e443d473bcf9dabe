/* The public porting header as a C program sees it. */
#include "kxengine/porting.h"

int PortingHeaderHeapMegabytes(void) {
    return (int)(BGetAvailableMemSize() >> 20);
}
