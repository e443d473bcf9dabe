// PptPresentation: an open binary deck. It owns the compound file and holds the "PowerPoint
// Document" stream's bytes, finds the live version of every persistent object through the user-edit
// chain and the persist directory (both indexed once), and keeps the deck-wide tables that the slide,
// shape, text and picture readers consult: the slide lists, the document atom, fonts, the drawing
// group, the picture store and the hyperlinks.
//
// Everything read from the file is held against the bytes present; a damaged deck fails its read
// with a result code (PptResult) and never reads outside the stream.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "base/allocator.h"
#include "present/ppt/persist_directory.h"
#include "present/ppt/record.h"
#include "present/ppt/shape_property_table.h"
#include "present/ppt/slide_entry.h"
#include "shapes/officeart/officeart_records.h"

namespace kx {

class OleFile;
class OleStream;
class PageSource;
class SlideModel;

// The result codes of an open.
enum class PptResult : int32_t {
    Ok = 1,
    Damaged = -2,
    NotPowerPoint = -4,
    Encrypted = -5,
};

struct UserEditAtom {
    int32_t lastSlideId = 0;
    uint32_t version = 0;
    uint32_t previousEdit = 0;  // offset; 0 ends the chain
    uint32_t persistDirectory = 0;
    uint32_t documentPersistId = 0;
    uint32_t persistIdSeed = 0;
    uint16_t lastView = 0;
};

struct DocumentAtom {
    int32_t slideWidth = 0, slideHeight = 0;  // master units, 576 to the inch
    int32_t notesWidth = 0, notesHeight = 0;
    uint32_t notesMasterPersistId = 0;
    uint32_t handoutMasterPersistId = 0;
    uint16_t firstSlideNumber = 1;
    uint16_t slideSizeType = 0;
    uint8_t saveWithFonts = 0;
    uint8_t omitTitlePlace = 0;
    uint8_t rightToLeft = 0;
    uint8_t showComments = 0;
};

struct FontEntry {
    Vector<char16_t> face = {};
    uint8_t charset = 0;
    uint8_t flags = 0;
    uint8_t fontType = 0;
    uint8_t pitchAndFamily = 0;
};

// Where one picture of the deck's store is: in the "Pictures" stream, or (for a picture kept inside
// its store record) in the document stream. A store record too short to describe a picture keeps
// its slot, empty, so that the pictures after it keep their numbers.
struct BlipStoreEntry {
    enum class Place : uint8_t { None, Pictures, Document };
    Place place = Place::None;
    uint16_t blipType = 0;  // the store record's instance
    uint32_t offset = 0;
    uint32_t size = 0;
};

struct HyperlinkEntry {
    uint32_t id = 0;
    Vector<char16_t> target = {};
};

class PptPresentation : public HeapObject {
  public:
    // Opens the compound file (from the engine's memory copy of the document when there is one).
    // Check status() and hasDocumentStream() before read().
    explicit PptPresentation(const char* path);
    // A deck over a compound file already opened (tests, and documents held in memory).
    explicit PptPresentation(std::unique_ptr<OleFile> file);
    // A deck without a file, whose font list and first slide number a package reader fills.
    PptPresentation();
    ~PptPresentation();
    PptPresentation(const PptPresentation&) = delete;
    PptPresentation& operator=(const PptPresentation&) = delete;

    PptResult status() const { return status_; }
    bool hasDocumentStream() const { return !document_.empty(); }

    // Reads the deck up to its slide lists, masters and requested slide. `requestedSlide` is 1-based
    // and is clamped to the last slide. False with status() set when the deck cannot be read.
    bool read(uint16_t& requestedSlide);
    // For a later request: rebuilds the slide list for another slide and reads its records.
    bool readSlideLists(uint16_t& requestedSlide);
    bool readSlides(uint16_t requestedSlide);

    // The "PowerPoint Document" stream.
    std::span<const uint8_t> stream() const { return document_; }
    // Null for a deck without a file.
    OleFile* compoundFile() const { return file_.get(); }

    // The compound file stays loaded while the deck is open, but the file behind it is closed
    // between requests and opened again, from the deck's path, when the next one starts or a
    // picture is drawn. A deck over a file it did not open itself needs no reopening.
    bool fileIsOpen() const;
    bool reopenFile();
    void closeFile();

    std::optional<uint32_t> persistOffset(uint32_t persistId) const { return persist_.lookup(persistId); }
    const PersistDirectory& persistDirectory() const { return persist_; }
    const UserEditAtom& newestEdit() const { return newestEdit_; }
    const PptRecordHeader& documentHeader() const { return documentHeader_; }
    const DocumentAtom& documentAtom() const { return documentAtom_; }
    uint16_t firstSlideNumber() const { return documentAtom_.firstSlideNumber; }
    const RecordIndex& topLevel() const { return topLevel_; }
    const RecordIndex& documentChildren() const { return documentChildren_; }

    // The slide lists: every master, and of the slides only the one requested.
    std::span<const SlideEntry> masters() const { return masters_; }
    std::span<SlideEntry> masters() { return masters_; }
    const SlideEntry* requestedSlide() const { return slides_.empty() ? nullptr : &slides_.front(); }
    SlideEntry* requestedSlide() { return slides_.empty() ? nullptr : &slides_.front(); }
    uint32_t slideCount() const { return slideCount_; }

    // Slide selection. List 0 holds the masters, list 1 the requested slide; any other list number
    // names no list, and every question about an entry of it answers 0 or false.
    const Vector<SlideEntry>* slideList(uint32_t list) const;
    void selectEntry(size_t index, uint32_t list) { selectedIndex_ = index, selectedList_ = list; }
    const SlideEntry* selectedEntry() const;
    uint32_t entryMasterId(size_t index, uint32_t list) const;
    bool entryHasMaster(size_t index, uint32_t list) const;
    // The place of the first entry of `list` with that slide id; 0 when none has it.
    uint16_t findEntryById(uint32_t list, uint32_t slideId) const;
    // The place of the entry's master in the master list: 2 for list 2, 0 without a master.
    uint16_t masterIndexOf(size_t index, uint32_t list) const;
    // Gives the model the page id of the master its page follows (a master's own id for a master)
    // and the entry's slide flags as its page kind.
    void prepareSlideModel(size_t index, uint32_t list, SlideModel& model) const;
    uint32_t selectedSlideId() const;
    // Puts `in` (over stream()) at the selected entry's container and reads its header into
    // `header` when one is given. False when the entry cannot be found in the stream.
    bool seekSelectedEntry(ByteReader& in, PptRecordHeader* header) const;

    // The notes page of slide `slide` (1-based, in the slide list): the Notes container that the
    // notes id of the slide's SlideAtom names through the notes list and the persist directory,
    // taken only when its NotesAtom names the slide back. Nothing when the slide has no notes.
    // Reads the stream alone, so that it may run while a slide's conversion waits.
    std::optional<SlideEntry> notesPageOf(uint32_t slide) const;

    // Whether the record at the Document's offset is the Document. With a header given, the
    // header is copied and `in` stays after it; else `in` is back at the record's start (or where
    // it was, for another record).
    bool checkDocumentRecord(ByteReader& in, PptRecordHeader* header) const;
    // The n+1st record of type `a` or `b` from the reader's position up to `end`, records of other
    // types stepped over. Found: with a header given it is copied and `in` stays after it, else
    // `in` is at the record's start. Not found: `in` is back where it started.
    static bool findNthRecord(ByteReader& in, RecordType a, RecordType b, uint32_t end,
                              PptRecordHeader* header, uint32_t n);

    std::span<const FontEntry> fonts() const { return fonts_; }
    void addFont(FontEntry font) { fonts_.push_back(std::move(font)); }
    void setFirstSlideNumber(uint16_t number) { documentAtom_.firstSlideNumber = number; }
    std::span<const BlipStoreEntry> blipStore() const { return blips_; }
    std::span<const HyperlinkEntry> hyperlinks() const { return hyperlinks_; }
    std::span<const char16_t> documentText() const { return documentText_; }

    // The deck's OutlineTextProps9 containers (the "___PPT9" tag of the document's list), in order:
    // the bullet extensions of outline text.
    std::span<const PptRecordHeader> outlineTextProps9() const { return outlineTextProps9_; }

    // The drawing group.
    const ShapePropertyTable* defaultShapeProperties() const { return defaultProperties_.get(); }
    // Shape ids (id >> 10) - 1 == index belong to that cluster's drawing.
    std::span<const OfficeArtIdCluster> clusters() const { return clusters_; }
    uint32_t maxShapeId() const { return maxShapeId_; }
    uint32_t savedDrawingCount() const { return savedDrawingCount_; }
    // The DgContainer of a drawing id, once a slide holding it has been read.
    std::optional<PptRecordHeader> drawingContainer(uint32_t drawingId) const;
    void addDrawingToMap(const PptRecordHeader& dgContainer);

    // The picture sources made for this deck (each a PptPictureSource); the deck owns them.
    PageSource* pictureSources() const { return pictureSources_.get(); }
    void adoptPictureSource(std::unique_ptr<PageSource> source);

    // The "___PPT<n>" binary tag of a container: the tag's data blob.
    std::optional<PptRecordHeader> findPptTag(const PptRecordHeader& container, uint32_t number) const;

  private:
    bool indexTopLevel();
    PptResult readCurrentUserAtom(uint32_t& currentEdit);
    PptResult readUserEdits();
    bool locateDocument();
    void readDocumentText();
    void readOutlineTextProps9();
    bool readFonts();
    void readDrawingGroup();
    void readBlipStore();
    void readHyperlinks();
    std::optional<PptRecordHeader> drawingGroupContainer() const;
    bool readEntry(SlideEntry& entry);
    // The container that the persist directory gives for `persistId`, when it is a container of
    // type `type` lying within the stream.
    std::optional<PptRecordHeader> persistContainer(uint32_t persistId, RecordType type) const;
    void takeMasterStyles(SlideEntry& entry);

    std::unique_ptr<OleFile> file_;
    Vector<char> path_ = {};  // with its terminating 0; empty when the deck did not open a path
    Vector<uint8_t> document_ = {};
    PptResult status_ = PptResult::Ok;

    PersistDirectory persist_;
    UserEditAtom newestEdit_;
    PptRecordHeader documentHeader_;
    DocumentAtom documentAtom_;
    RecordIndex topLevel_;
    RecordIndex documentChildren_;

    Vector<SlideEntry> masters_ = {};
    Vector<SlideEntry> slides_ = {};
    uint32_t slideCount_ = 0;
    bool mastersRead_ = false;
    size_t selectedIndex_ = 0;
    uint32_t selectedList_ = 2;

    Vector<FontEntry> fonts_ = {};
    Vector<BlipStoreEntry> blips_ = {};
    Vector<HyperlinkEntry> hyperlinks_ = {};
    Vector<char16_t> documentText_ = {};
    Vector<PptRecordHeader> outlineTextProps9_ = {};

    std::unique_ptr<ShapePropertyTable> defaultProperties_;
    Vector<OfficeArtIdCluster> clusters_ = {};
    uint32_t maxShapeId_ = 0;
    uint32_t savedDrawingCount_ = 0;
    struct Drawing {
        uint32_t id = 0;  // the FDG's instance
        PptRecordHeader container;
    };
    Vector<Drawing> drawings_ = {};  // sorted by id

    std::unique_ptr<PageSource> pictureSources_;
};

// Opens and reads a deck for the first request of a document. On success `slot` holds the new
// deck (any previous one destroyed); on failure `slot` keeps what it held and the code says why:
// NotPowerPoint when the file holds no "PowerPoint Document" stream (the engine error signalled),
// Encrypted, or Damaged. A cancel passes through after the new deck is destroyed.
PptResult PptOpenPresentation(std::unique_ptr<PptPresentation>& slot, const char* path,
                              uint16_t& requestedSlide);

}  // namespace kx
