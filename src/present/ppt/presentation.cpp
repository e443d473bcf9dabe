/*
 * Opens a binary deck and reads it in a fixed order. The constructor loads the whole document
 * stream; read() then indexes its top-level records, follows the chain of user edits to fill the
 * persist directory, and finds the document record through that directory before going on to slide
 * lists, fonts, pictures, hyperlinks and slides. The edits must come before the document, whose
 * place is known only from persist_ and newestEdit_. PptOpenPresentation drives these steps, turns
 * the outcome into a PptResult and hands over the deck on success.
 */
#include "present/ppt/presentation.h"

#include <algorithm>
#include <cstring>

#include "base/ole_file.h"
#include "base/zem_try.h"
#include "image/page_source.h"
#include "present/ppt/read_step.h"

namespace kx {

namespace {

constexpr std::string_view kDocumentStream = "PowerPoint Document";
constexpr std::string_view kCurrentUserStream = "Current User";
constexpr std::string_view kEncryptedSummaryStream = "EncryptedSummary";

constexpr uint32_t kCurrentUserSize = 20;
constexpr uint32_t kCurrentUserToken = 0xE391C05F;
constexpr uint32_t kEncryptedCurrentUserToken = 0xF3D1C4DF;
constexpr uint16_t kMaxUserNameLength = 256;
constexpr uint16_t kMaxLastView = 16;
// The fields parsed from this buffer take 14 bytes after the record header; a stream too short for
// them fails in ReadCurrentUserFields.
constexpr size_t kCurrentUserBytesRead = 64;

// Reads a whole stream, or nothing when it is absent.
Vector<uint8_t> ReadWholeStream(OleFile& file, std::string_view name) {
    Vector<uint8_t> bytes;
    OleStream* stream = file.OpenStream(name);
    file.TakeError();
    if (!stream) return bytes;
    bytes.resize(stream->length());
    // Trims the buffer to the bytes actually read, so a short read leaves no unread tail to be
    // parsed.
    bytes.resize(stream->Read(bytes.data(), bytes.size()));
    file.TakeError();
    return bytes;
}

struct CurrentUserFields {
    uint32_t size = 0;
    uint32_t headerToken = 0;
    uint32_t currentEdit = 0;
    uint16_t userNameLength = 0;
};

std::optional<CurrentUserFields> ReadCurrentUserFields(ByteReader in) {
    in.skip(kRecordHeaderSize);
    // Braced initialisers are evaluated left to right, so the order of the fields here is their
    // order in the record. One failed() test afterwards covers the four reads.
    CurrentUserFields fields{
        .size = in.u32(), .headerToken = in.u32(), .currentEdit = in.u32(), .userNameLength = in.u16()};
    if (in.failed()) return std::nullopt;
    return fields;
}

// The atom whose header `in` has just read.
std::optional<UserEditAtom> ReadUserEditAtom(ByteReader& in) {
    UserEditAtom edit{.lastSlideId = in.i32(),
                      .version = in.u32(),
                      .previousEdit = in.u32(),
                      .persistDirectory = in.u32(),
                      .documentPersistId = in.u32(),
                      .persistIdSeed = in.u32(),
                      .lastView = in.u16()};
    if (in.failed()) return std::nullopt;
    return edit;
}

// The reads follow the stored order; one left out or moved would shift the fields after it.
DocumentAtom ReadDocumentAtom(ByteReader body) {
    DocumentAtom atom;
    atom.slideWidth = body.i32();
    atom.slideHeight = body.i32();
    atom.notesWidth = body.i32();
    atom.notesHeight = body.i32();
    body.skip(8);  // the zoom ratio
    atom.notesMasterPersistId = body.u32();
    atom.handoutMasterPersistId = body.u32();
    atom.firstSlideNumber = body.u16();
    atom.slideSizeType = body.u16();
    atom.saveWithFonts = body.u8();
    atom.omitTitlePlace = body.u8();
    atom.rightToLeft = body.u8();
    atom.showComments = body.u8();
    return atom;
}

}  // namespace

PptPresentation::PptPresentation(const char* path) : PptPresentation(OpenDocumentCompoundFile(path)) {
    // The extra 1 keeps the terminating zero, because reopenFile() passes path_.data() on as a C
    // string. A null path leaves path_ empty, which marks a deck that cannot be reopened.
    if (path) path_.assign(path, path + std::strlen(path) + 1);
}

PptPresentation::PptPresentation(std::unique_ptr<OleFile> file) : file_(std::move(file)) {
    if (!file_) return;
    // The presence of this stream is enough to mark the deck encrypted, and its document stream is
    // then not loaded.
    if (file_->OpenStream(kEncryptedSummaryStream)) {
        status_ = PptResult::Encrypted;
        file_->TakeError();
        SignalEngineError();
        return;
    }
    file_->TakeError();
    document_ = ReadWholeStream(*file_, kDocumentStream);
}

PptPresentation::PptPresentation() = default;

PptPresentation::~PptPresentation() = default;

// A deck without a file counts as open, so FileOpenForRead neither reopens nor closes anything for
// it.
bool PptPresentation::fileIsOpen() const {
    return !file_ || file_->isFileOpen();
}

bool PptPresentation::reopenFile() {
    if (fileIsOpen()) return true;
    return !path_.empty() && file_->ReopenFile(path_.data());
}

void PptPresentation::closeFile() {
    // Without a path the file stays open, since reopenFile() could not bring it back.
    if (file_ && !path_.empty()) file_->ReleaseFile();
}

// The first source becomes the head of the list that GetPptPictureSource walks; later ones are
// appended to it.
void PptPresentation::adoptPictureSource(std::unique_ptr<PageSource> source) {
    if (!pictureSources_)
        pictureSources_ = std::move(source);
    else
        pictureSources_->append(std::move(source));
}

bool PptPresentation::read(uint16_t& requestedSlide) {
    auto fail = [this](PptResult why) {
        // The first reason is kept: a status set earlier, such as Encrypted, is not overwritten by
        // a later and vaguer one.
        if (status_ == PptResult::Ok) status_ = why;
        return false;
    };
    PptReadStep();
    if (!indexTopLevel()) return fail(PptResult::Damaged);
    PptReadStep();
    if (PptResult edits = readUserEdits(); edits != PptResult::Ok) return fail(edits);
    PptReadStep();
    if (!locateDocument()) return fail(PptResult::Damaged);
    PptReadStep();
    if (!readSlideLists(requestedSlide)) return fail(PptResult::Damaged);
    PptReadStep();
    if (!readFonts()) return fail(PptResult::Damaged);
    PptReadStep();
    // No result is checked for the drawing group, picture store and hyperlinks, so these steps do
    // not make read() return false here.
    readDrawingGroup();
    PptReadStep();
    readBlipStore();
    PptReadStep();
    readHyperlinks();
    PptReadStep();
    if (!readSlides(requestedSlide)) return fail(PptResult::Damaged);
    PptReadStep();
    return true;
}

bool PptPresentation::indexTopLevel() {
    topLevel_.build(document_, 0, static_cast<uint32_t>(document_.size()));
    return !document_.empty();
}

// Sets `currentEdit` only when the result is Ok; otherwise the caller's value is left alone.
PptResult PptPresentation::readCurrentUserAtom(uint32_t& currentEdit) {
    OleStream* stream = file_->OpenStream(kCurrentUserStream);
    file_->TakeError();
    if (!stream) return PptResult::Damaged;
    uint8_t bytes[kCurrentUserBytesRead] = {};
    const size_t got = stream->Read(bytes, sizeof bytes);
    file_->TakeError();

    const auto user = ReadCurrentUserFields(ByteReader(std::span<const uint8_t>(bytes, got)));
    if (!user) return PptResult::Damaged;
    // Tested before the general check below, which would report an encrypted deck as Damaged.
    if (user->headerToken == kEncryptedCurrentUserToken) return PptResult::Encrypted;
    if (user->size != kCurrentUserSize || user->headerToken != kCurrentUserToken ||
        user->userNameLength >= kMaxUserNameLength)
        return PptResult::Damaged;
    currentEdit = user->currentEdit;
    return PptResult::Ok;
}

PptResult PptPresentation::readUserEdits() {
    uint32_t offset = 0;
    if (PptResult user = readCurrentUserAtom(offset); user != PptResult::Ok) return user;
    // Zero is what ends the chain, so a zero start would mean a deck with no edits at all.
    if (offset == 0) return PptResult::Damaged;

    // The chain runs from the newest edit back to the first; offsets already visited mean a loop.
    Vector<uint32_t> visited;
    bool newest = true;
    while (offset != 0) {
        // `visited` is kept sorted by inserting at the position found, which the binary search
        // needs. With edits at 9000, 5000 and 9000 again, the third pass finds 9000 and stops;
        // without this test the loop would never end.
        auto seen = std::lower_bound(visited.begin(), visited.end(), offset);
        if (seen != visited.end() && *seen == offset) return PptResult::Damaged;
        visited.insert(seen, offset);
        YieldPoint();

        ByteReader in(document_);
        in.seek(offset);
        auto header = ReadPptRecordHeader(in);
        if (!header || !header->is(RecordType::UserEditAtom)) return PptResult::Damaged;
        const auto read = ReadUserEditAtom(in);
        if (!read || read->lastView > kMaxLastView) return PptResult::Damaged;
        const UserEditAtom& edit = *read;
        // The document's persist id is taken from the first edit visited; older edits add their
        // directory blocks but do not replace it.
        if (newest) newestEdit_ = edit;
        newest = false;

        ByteReader directory(document_);
        // The directory's offset counts from the start of the document stream, so it gets a reader
        // of its own.
        directory.seek(edit.persistDirectory);
        auto directoryHeader = ReadPptRecordHeader(directory);
        if (!directoryHeader || directory.failed()) return PptResult::Damaged;
        // A run that overstates its count is dropped with what follows it in that block.
        persist_.addBlock(directory.sub(directoryHeader->length));
        offset = edit.previousEdit;
    }
    return PptResult::Ok;
}

// On success `in` stands just after the record header if `header` is given, or at the record's
// start if it is null. On failure it is left as it was.
bool PptPresentation::checkDocumentRecord(ByteReader& in, PptRecordHeader* header) const {
    const auto offset = persist_.lookup(newestEdit_.documentPersistId);
    // An id that no block defines and an offset beyond the stream are both refused before anything
    // is read.
    if (!offset || *offset >= document_.size()) return false;
    const ByteReader start = in;
    in.seek(*offset);
    const auto document = ReadPptRecordHeader(in);
    if (!document || !document->is(RecordType::Document)) {
        in = start;
        return false;
    }
    if (header)
        *header = *document;
    else
        in.seek(*offset);
    return true;
}

// `n` counts from zero over matches of either type. For records a, x, b and n = 1, the first match
// lowers n to 0, x is passed over and b is returned. A failed search puts `in` back where it
// started.
bool PptPresentation::findNthRecord(ByteReader& in, RecordType a, RecordType b, uint32_t end,
                                    PptRecordHeader* header, uint32_t n) {
    const ByteReader start = in;
    while (in.position() < end) {
        const auto record = ReadPptRecordHeader(in);
        // A record that runs past `end` stops the search, so a match is always wholly inside the
        // range.
        if (!record || in.failed() || record->end() > end) break;
        if ((record->is(a) || record->is(b)) && n-- == 0) {
            if (header)
                *header = *record;
            else
                in.seek(record->position);
            return true;
        }
        // Jumps over the record's body, so records nested inside it are not searched.
        in.seek(record->end());
    }
    in = start;
    return false;
}

bool PptPresentation::locateDocument() {
    ByteReader in(document_);
    PptRecordHeader document;
    if (!checkDocumentRecord(in, &document)) return false;
    // `in` stands just after the document's header, so this is its first child, which has to be
    // the document atom and must end inside the document.
    auto atom = ReadPptRecordHeader(in);
    if (!atom || !atom->is(RecordType::DocumentAtom) || atom->end() > document.end()) return false;
    // Stored only after both checks, so a refused document leaves these members unchanged.
    documentHeader_ = document;
    documentChildren_.build(document_, document);

    documentAtom_ = ReadDocumentAtom(PptRecordBody(document_, *atom));
    readDocumentText();
    readOutlineTextProps9();
    return true;
}

// `slot` is replaced only when the result is Ok, so a failed open leaves the caller's previous
// deck in place.
PptResult PptOpenPresentation(std::unique_ptr<PptPresentation>& slot, const char* path,
                              uint16_t& requestedSlide) {
    std::unique_ptr<PptPresentation> deck;
    PptResult result = PptResult::Damaged;
    const int code = zem_try(
        [&] {
            deck = std::make_unique<PptPresentation>(path);
            // Asked first, because an encrypted deck has no document loaded and could otherwise be
            // taken for a file that is not a presentation.
            if (deck->status() == PptResult::Encrypted) {
                result = PptResult::Encrypted;
            } else if (!deck->hasDocumentStream()) {
                result = PptResult::NotPowerPoint;
                SignalEngineError();
            } else if (deck->read(requestedSlide)) {
                result = PptResult::Ok;
            } else {
                // A more specific status set while reading takes precedence over Damaged.
                result = deck->status() == PptResult::Ok ? PptResult::Damaged : deck->status();
                SignalEngineError();
            }
        },
        [&](int) {
            // The partly read deck is destroyed before the error goes on to the caller.
            deck.reset();
            Rethrow();
        });
    (void)code;
    if (result == PptResult::Ok) slot = std::move(deck);
    return result;
}

}  // namespace kx
