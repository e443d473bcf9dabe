// Opens a deck built in memory, keeping its bytes alive with it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "base/ole_file.h"
#include "deck_builder.h"
#include "present/ppt/presentation.h"

namespace kx::test {

// The deck reads from the bytes in `file`, so `file` is declared first and destroyed last. Holding
// it by pointer keeps the bytes in place when the struct is moved.
struct OpenedDeck {
    std::unique_ptr<CompoundFile> file = {};
    std::unique_ptr<PptPresentation> deck = {};
    bool readOk = false;
    uint16_t slide = 1;

    PptResult result() const { return readOk ? PptResult::Ok : deck->status(); }
};

inline OpenedDeck OpenDeck(const CompoundFile& built, uint16_t slide = 1) {
    OpenedDeck opened{.file = std::make_unique<CompoundFile>(built), .slide = slide};
    auto ole = std::make_unique<OleFile>();
    ole->OpenMemory(opened.file->bytes);
    opened.deck = std::make_unique<PptPresentation>(std::move(ole));
    if (opened.deck->status() == PptResult::Ok && opened.deck->hasDocumentStream())
        opened.readOk = opened.deck->read(opened.slide);
    // Without this, result() would report Ok for a deck that did not read, and a test comparing
    // codes would be misled.
    if (!opened.readOk && opened.deck->status() == PptResult::Ok && opened.deck->hasDocumentStream())
        ADD_FAILURE() << "a failed read must leave a result code";
    return opened;
}

}  // namespace kx::test
