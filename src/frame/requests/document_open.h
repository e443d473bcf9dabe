// Opening and closing documents. An open event closes what is open and queues an open
// request; the worker runs the open worker, which resets the engine state, recognises
// the kind, makes the viewer document and loads it. CloseDocument undoes all of it and
// releases the main heap.
#pragma once

#include <cstdint>

#include "frame/document/document_kind.h"
#include "frame/document/engine_request.h"
#include "kxengine/events.h"

namespace kx {

class ViewerDocument;

// Event 2 and event 3: 1 when the open request was queued, else -261.
int OpenDocumentRequest(const KxOpenEvent& event, KxResultCallback callback);
int OpenDocumentExRequest(const KxOpenExEvent& event, KxResultCallback callback);

// The open itself, on the worker: 1 when the document is loaded, 0 with lastError set.
int OpenDocumentWorker(const OpenRequest& request, KxResultCallback callback);
int OpenDocumentExWorker(const OpenExRequest& request, KxResultCallback callback);

// Opens the file in the document: its reader, or for pictures and QDX files the frame
// itself. 1, or 0 with lastError set.
int OpenDocumentContent(ViewerDocument& document, const char* path, DocumentType type);
// 1 when the document has content and its first page is ready.
int LoadViewerDocument(ViewerDocument& document, const char* path);

// Ends the tasks, destroys the document and frees the main heap. Returns 1.
int CloseDocument();
// On the main task: ends the three jobs with the close reason.
void EndAllTasks();

}  // namespace kx
