// Services of the exported set that this platform answers with nothing: the engine runs
// on one thread, notifies no one this way and traces nowhere.
#include "port/porting.h"

extern "C" {

int BGetThreadsEnter(int x) {
    return x;
}
void BGetThreadsLeave(void) {}
void BVellNotify(void) {}
void BTrace(const char*, ...) {}

}  // extern "C"
