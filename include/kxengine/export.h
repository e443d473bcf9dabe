/* Marks the functions that libkxengine.so exports; everything else stays hidden. */
#ifndef KXENGINE_EXPORT_H
#define KXENGINE_EXPORT_H

#define KX_EXPORT __attribute__((visibility("default")))

#endif
