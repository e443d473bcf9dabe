// Parsing one zip entry of a package as an XML part.
#pragma once

#include <cstdint>

#include "ooxml/sax/sax_handler.h"

namespace kx {

class ZipArchive;
struct ZipEntryInfo;

// Inflates the entry into memory and parses it with `root`: 1 when it was parsed to its
// end or suspended, 0 otherwise. An entry whose declared size passes the heap's limit, or
// cannot be had, stores -1 as the last error and fails. With `keep`, the parse (and the
// inflated entry) stays with the root handler for OpcSuspendParse and OpcResumeParse until
// OpcFreeSuspendedParse. `info` names the part and must outlive a kept parse.
int8_t OpcParseZipEntry(ZipArchive* zip, const ZipEntryInfo& info, int32_t index, const SaxRootFrame& root,
                        bool keep);

// A kept parse belongs to its root handler.
// 1 when the running parse will stop after the current handler call; 0 when there is no
// kept parse or it is not running.
int OpcSuspendParse(SaxHandler& root);
// Continues the kept parse until its next suspension or its end: 1, or 0 when there is no
// kept parse or it has failed.
int OpcResumeParse(SaxHandler& root);
// Releases the kept parse and its input.
void OpcFreeSuspendedParse(SaxHandler& root);

}  // namespace kx
