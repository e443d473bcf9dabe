/*
 * Holds the single shared record of Word reader makers, and closes and frees a document's readers
 * once the whole document is loaded.
 */
#include "wordproc/word_readers.h"

#include "wordproc/model/document_progress.h"

namespace kx {

namespace {

WpWordReaders gReaders;

}  // namespace

void InstallWpWordReaders(const WpWordReaders& readers) {
    gReaders = readers;
}

const WpWordReaders& InstalledWpWordReaders() {
    return gReaders;
}

bool AnyWpWordReaderInstalled() {
    return gReaders.makeDocLoader || gReaders.makeDocxLoader;
}

void ReleaseFinishedWordReaders(WpDocument& document) {
    if (!IsWholeDocument(document)) return;
    if (document.docxLoader) {
        document.docxLoader->close();
        document.docxLoader.reset();
    }
    // The cast is unchecked, so whatever is stored in docLoader must be a WpReaderStep, as the
    // plain-text reader is.
    if (document.docLoader &&
        !static_cast<const WpReaderStep&>(*document.docLoader).keepAfterWholeDocument()) {
        document.docLoader->close();
        document.docLoader.reset();
    }
}

}  // namespace kx
