// The host's packed file of named CMap and ToUnicode records, for a device that has no poppler
// data of its own. The records are unpacked once into a folder laid out as poppler's data
// folder (cMap/<registry>-<ordering>/<name>), which poppler's parameters are then made over.
//
// The file is a run of records, little-endian: a reserved word, the name's length (at most 32)
// and the name, two reserved words, the data's length and the data.
#pragma once

#include <string>

namespace kx {

// Unpacks the records of `packedPath` below `folder` (which must exist). False when the file
// cannot be read or holds no record; a damaged record ends the file, keeping those before it.
bool UnpackPdfResourceFile(const char* packedPath, const std::string& folder);

}  // namespace kx
