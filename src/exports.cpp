// The shared library's own translation unit. Everything that libkxengine.so exports lives
// in the layers' archive, linked whole; this file only makes sure that every public header
// compiles on its own inside the library too.
#include "kxengine/export.h"
#include "kxengine/kxengine.h"
