/*
 * Opens the streams of a .doc file, loads the structures of its table stream into members, and
 * then works out character, paragraph and section properties for positions in the text. open()
 * must succeed first. After that the property methods share a cursor, made of the current entry of
 * each bin table, currentPiece_ and paragraphIstd_: a caller makes a page and a piece current and
 * then asks for the properties. paragraphPap() has to run before runChp(), since it records the
 * style on which the runs of the paragraph are based. Properties are built in layers, with style
 * first, then the entry of the FKP page, then the modifier of the piece, so later layers override
 * earlier ones.
 */
#include "doc/file/doc_reader.h"

#include <algorithm>

#include "base/byte_reader.h"
#include "base/engine_state.h"
#include "base/ole_file.h"
#include "base/yield.h"
#include "doc/file/plc.h"
#include "doc/file/property_modifiers.h"

namespace kx {

namespace {

constexpr const char* kMainStreamName = "WordDocument";
constexpr const char* kDataStreamName = "Data";
// A PrcData may name further PrcData; past this depth the chain is cut.
constexpr int kMaxPrcDataNesting = 4;

// The raw u32 values of a note PLC; an absent one is empty.
std::optional<Vector<uint32_t>> ReadWords(std::span<const uint8_t> table, FcLcb pair) {
    Vector<uint32_t> words;
    if (pair.lcb == 0) return words;
    const auto bytes = PairBytes(table, pair);
    if (!bytes) return std::nullopt;
    ByteReader in(*bytes);
    words.reserve(bytes->size() / 4);
    // Bytes left over after the last whole word are ignored: 10 bytes give 2 words.
    for (size_t i = 0; i < bytes->size() / 4; ++i)
        words.push_back(in.u32());
    return words;
}

// Decides how far applyPrcToPap() reads: a sprm of a group not named here, such as Character, ends
// the walk.
bool IsParagraphSide(SprmGroup group) {
    return group == SprmGroup::Paragraph || group == SprmGroup::Picture || group == SprmGroup::Section ||
           group == SprmGroup::Table;
}

}  // namespace

DocReader::DocReader(OleFile& file) {
    setCompoundFile(file);
}
DocReader::~DocReader() = default;

// The order is fixed: readTableStream() needs the fib_ and tableBytes_ that openStreams() fills,
// and the sections also read from main_.
DocError DocReader::open() {
    if (const DocError error = openStreams(); error != DocError::None) return error;
    return readTableStream();
}

// The FIB alone is read here: the rest of "WordDocument" is read page by page as the text asks.
DocError DocReader::openStreams() {
    main_ = file_->OpenStream(kMainStreamName);
    if (!main_) return DocError::NotReadable;
    std::array<uint8_t, kFibBytes> head;
    main_->Seek(0);
    if (main_->Read(head.data(), head.size()) != head.size()) return DocError::NotReadable;
    const auto fib = ReadFib(head);
    if (!fib) return DocError::NotReadable;
    fib_ = *fib;
    // Two limits separate two refusals: an nFib below the first is not readable at all, while one
    // between them is a known older version and is reported by name.
    if (fib_.nFib < kFirstWord6Nfib) return DocError::NotReadable;
    if (fib_.nFib < kFirstWord97Nfib) {
        NameUnreadVariant("Word files older than Word 97 (version %u)", unsigned{fib_.nFib});
        return DocError::OlderVersion;
    }
    // The stream may be absent. That is no error here, and applyPrcData() checks for null before
    // it uses data_.
    data_ = file_->OpenStream(kDataStreamName);
    // The flags are set before the protected return, so they can be read even when the document is
    // refused. That return also comes before the table stream is opened.
    flags_.readOnlyRecommended = fib_.has(FibFlag::ReadOnlyRecommended);
    if (fib_.isProtected()) {
        flags_.isProtected = true;
        return DocError::Protected;
    }
    if (const DocError error = openTableStream(); error != DocError::None) return error;
    stories_ = StoryStartsOf(fib_);
    return DocError::None;
}

// The table stream the FIB names is read whole: its structures are looked up all through the load.
DocError DocReader::openTableStream() {
    table_ = file_->OpenStream(fib_.tableStreamName());
    if (!table_) return DocError::NoTableStream;
    // readTableStream() works on a span over these bytes, so the buffer must not be resized while
    // it runs.
    tableBytes_.resize(table_->length());
    table_->Seek(0);
    if (table_->Read(tableBytes_.data(), tableBytes_.size()) != tableBytes_.size())
        return DocError::Malformed;
    return DocError::None;
}

// A document without drawings is a success and leaves drawings_ as it was; false means that the
// data is named but cannot be read.
bool DocReader::readDggInfo(std::span<const uint8_t> table) {
    const auto dgg = fib_.pair(FibPair::DggInfo);
    if (dgg.lcb == 0) return true;
    const auto bytes = PairBytes(table, dgg);
    auto drawings = bytes ? OfficeArtDrawingGroup::Read(*bytes) : std::nullopt;
    if (!drawings) return false;
    drawings_ = std::move(*drawings);
    return true;
}

// Stops at the first structure that cannot be read. Members filled before that point keep their
// new values, so after an error the reader is only partly loaded.
DocError DocReader::readTableStream() {
    const std::span<const uint8_t> table(tableBytes_);
    const auto dop = ReadDop(table, fib_.pair(FibPair::Dop));
    if (!dop) return DocError::Malformed;
    dop_ = *dop;

    auto footnoteRefs = ReadWords(table, fib_.pair(FibPair::PlcffndRef));
    auto footnoteTexts = ReadWords(table, fib_.pair(FibPair::PlcffndTxt));
    auto endnoteRefs = ReadWords(table, fib_.pair(FibPair::PlcfendRef));
    auto endnoteTexts = ReadWords(table, fib_.pair(FibPair::PlcfendTxt));
    if (!footnoteRefs || !footnoteTexts || !endnoteRefs || !endnoteTexts) return DocError::Malformed;
    notes_ = {std::move(*footnoteRefs), std::move(*footnoteTexts), std::move(*endnoteRefs),
              std::move(*endnoteTexts)};

    // The table stream gives only the place of each section's properties; the bytes themselves are
    // in "WordDocument", hence the callback to readSepx().
    auto sections =
        ReadSections(table, fib_.pair(FibPair::PlcfSed), [this](uint32_t fc) { return readSepx(fc); });
    if (!sections) return DocError::Malformed;
    sections_ = std::move(*sections);
    sectionStartPages_.assign(sections_.size(), 0);
    // The first section is current before any text is read; front() requires at least one section.
    currentSep_ = sections_.front().sep;

    auto chpxBins = BinTable::Read(table, fib_.pair(FibPair::PlcfBteChpx), FkpKind::Chpx);
    auto papxBins = BinTable::Read(table, fib_.pair(FibPair::PlcfBtePapx), FkpKind::Papx);
    // BinTable::Read() answers nothing for an empty table as well as for a bad one, and without
    // both tables no properties can be found.
    if (!chpxBins || !papxBins) return DocError::NotReadable;
    chpxBins_ = std::move(*chpxBins);
    papxBins_ = std::move(*papxBins);

    auto fonts = FfnTable::Read(table, fib_.pair(FibPair::SttbfFfn));
    if (!fonts) return DocError::NotReadable;
    fonts_ = std::move(*fonts);

    auto lists = ReadLists(table, fib_.pair(FibPair::PlfLst), fib_.pair(FibPair::PlfLfo));
    if (!lists) return DocError::Malformed;
    lists_ = std::move(*lists);

    // The style sheet is given this reader, whose applyStylePapx() looks up list levels in lists_.
    // The lists therefore have to be loaded before the styles.
    auto styles = StyleSheet::Read(table, fib_.pair(FibPair::Stshf), *this);
    if (!styles) return DocError::Malformed;
    styles_ = std::move(*styles);

    auto pieces = ReadClx(table, fib_.pair(FibPair::Clx));
    if (!pieces) return DocError::NotReadable;
    pieces_ = std::move(*pieces);

    if (!readDggInfo(table)) return DocError::NotReadable;

    // The target is written only on success, and the || chain below stops at the first story whose
    // fields fail.
    const auto fields = [&](FibPair pair, Story story, Vector<FieldBegin>& into) {
        auto read = ReadFieldBegins(table, fib_.pair(pair), fib_.storyLength(story));
        if (read) into = std::move(*read);
        return read.has_value();
    };
    if (!fields(FibPair::PlcfFldMom, Story::Main, fields_.main) ||
        !fields(FibPair::PlcfFldHdr, Story::Headers, fields_.headers) ||
        !fields(FibPair::PlcfFldFtn, Story::Footnotes, fields_.footnotes) ||
        !fields(FibPair::PlcfFldEdn, Story::Endnotes, fields_.endnotes) ||
        !fields(FibPair::PlcfFldTxbx, Story::TextBoxes, fields_.textBoxes) ||
        !fields(FibPair::PlcffldHdrTxbx, Story::HeaderTextBoxes, fields_.headerTextBoxes))
        return DocError::Malformed;

    auto textBoxes = ReadTextBoxStories(table, fib_.pair(FibPair::PlcftxbxTxt));
    auto headerTextBoxes = ReadTextBoxStories(table, fib_.pair(FibPair::PlcfHdrtxbxTxt));
    auto headerStories = ReadHeaderStories(table, fib_.pair(FibPair::PlcfHdd));
    auto mainAnchors = ReadShapeAnchors(table, fib_.pair(FibPair::PlcSpaMom));
    auto headerAnchors = ReadShapeAnchors(table, fib_.pair(FibPair::PlcSpaHdr));
    // The five results are checked together before any is moved, so these members are replaced all
    // at once or not at all.
    if (!textBoxes || !headerTextBoxes || !headerStories || !mainAnchors || !headerAnchors)
        return DocError::Malformed;
    textBoxes_ = std::move(*textBoxes);
    headerTextBoxes_ = std::move(*headerTextBoxes);
    headerStories_ = std::move(*headerStories);
    mainAnchors_ = std::move(*mainAnchors);
    headerAnchors_ = std::move(*headerAnchors);

    flags_.readOnly = flags_.readOnlyRecommended || dop_.protectionEnabled() || dop_.word2000ReadOnly();
    return DocError::None;
}

std::optional<Vector<uint8_t>> DocReader::readMain(uint32_t offset, size_t length) const {
    // The room left is found by subtraction, because offset + length could wrap. In a stream of
    // 1000 bytes, offset 900 with length 200 fails, since only 100 bytes remain.
    if (offset > main_->length() || length > main_->length() - offset) return std::nullopt;
    Vector<uint8_t> bytes(length);
    main_->Seek(offset);
    if (main_->Read(bytes.data(), length) != length) return std::nullopt;
    return bytes;
}

// A 16-bit little-endian count comes first and the property bytes follow it: 0x2C 0x01 means 300
// bytes from fc + 2.
std::optional<Vector<uint8_t>> DocReader::readSepx(uint32_t fc) const {
    const auto count = readMain(fc, 2);
    if (!count) return std::nullopt;
    const size_t length = (*count)[0] | (*count)[1] << 8;
    return readMain(fc + 2, length);
}

std::optional<uint32_t> DocReader::loadChpxPage(uint32_t fc) {
    return chpxBins_.load(fc, [this](uint32_t pn, FkpPage& page) {
        // Page pn starts at pn * 512, so page 3 is at 1536. The product is made in 64 bits and
        // capped, so that a huge page number makes readMain() fail and does not wrap round to
        // another page.
        const auto bytes =
            readMain(static_cast<uint32_t>(std::min<uint64_t>(uint64_t{pn} * kFkpPageBytes, UINT32_MAX)),
                     kFkpPageBytes);
        if (bytes) std::ranges::copy(*bytes, page.begin());
        return bytes.has_value();
    });
}

std::optional<uint32_t> DocReader::loadPapxPage(uint32_t fc, size_t pieceIndex) {
    YieldPoint();
    const auto source = [this](uint32_t pn, FkpPage& page) {
        const auto bytes =
            readMain(static_cast<uint32_t>(std::min<uint64_t>(uint64_t{pn} * kFkpPageBytes, UINT32_MAX)),
                     kFkpPageBytes);
        if (bytes) std::ranges::copy(*bytes, page.begin());
        return bytes.has_value();
    };
    // An fc at or past the end of the bin table has no entry of its own, so the start of the next
    // piece is looked up in its place. The FC answered then belongs to that other place and may
    // lie before the fc asked for. In the last piece fc stays as it is and nothing is found.
    if (fc >= papxBins_.lastFc() && pieceIndex + 1 < pieces_.pieces.size())
        fc = pieces_.pieces[pieceIndex + 1].startFc();
    return papxBins_.load(fc, source);
}

// Needs the CHPX entry, the current piece and paragraphIstd_ to be set for this run. Default fonts
// come first, then the character properties of the paragraph's style, the run's own sprms, and
// last the modifier of the piece.
Chp DocReader::runChp() const {
    Chp chp;
    chp.reset(styles_.stshi().rgftcStandardChpStsh);
    if (const DocStyle* style = styles_.byIstd(paragraphIstd_); style && style->chp) {
        chp.copyFrom(*style->chp);
        chp.istd = paragraphIstd_;
    }
    for (SprmWalk walk(chpxBins_.currentProperties()); const auto sprm = walk.next();) {
        ApplyCharacterSprm(chp, *sprm);
        // The character style is applied at its place in the sequence, so the sprms after it
        // adjust the result of the style.
        if (sprm->code == kSprmCIstd) styles_.applyCharStyle(chp, chp.istd);
    }
    applyPieceChpPrm(chp);
    return chp;
}

Pap DocReader::paragraphPap() {
    Pap pap;
    const auto properties = papxBins_.currentProperties();
    // The entry starts with a 16-bit istd and the sprms follow. With fewer than two bytes there is
    // neither, and only the modifier of the piece acts on a default Pap.
    if (properties.size() >= 2) {
        const auto istd = static_cast<uint16_t>(properties[0] | properties[1] << 8);
        if (const DocStyle* style = styles_.byIstd(istd); style && style->pap) pap.copyFrom(*style->pap);
        // The index is kept even when the sheet has no such style; runChp() makes the same lookup
        // and then also goes without one.
        pap.istd = static_cast<int16_t>(istd);
        applyPapx(pap, properties.subspan(2), 0);
    }
    applyPiecePapPrm(pap);
    paragraphIstd_ = static_cast<uint16_t>(pap.istd);
    return pap;
}

Pap DocReader::paragraphPapAtMark(uint32_t fc, size_t pieceIndex, int64_t remaining) {
    // Text typed into a paragraph after it was saved goes to a piece of its own, whose FC run in the
    // bin table belongs to another paragraph; the paragraph's own PAPX is the one of its mark. A
    // paragraph broken into more pieces than this (empty ones too) takes the properties where it
    // starts.
    constexpr int kMostPiecesLookedAhead = 64;
    const size_t startPiece = pieceIndex;
    const uint32_t startFc = fc;
    std::optional<size_t> markPiece;
    for (int step = 0; step < kMostPiecesLookedAhead && pieceIndex < pieces_.pieces.size(); ++step) {
        // A piece with no text left cannot hold the mark, so it is passed over without a lookup.
        if (remaining > 0) {
            const std::optional<uint32_t> limit = loadPapxPage(fc, pieceIndex);
            const uint64_t end = fc + uint64_t(remaining) * pieces_.pieces[pieceIndex].bytesPerChar();
            // The bin table cannot say where the mark lies; or it lies in this piece.
            if (!limit) break;
            // The mark is here if the entry ends within the rest of this piece. With fc 2048, 100
            // characters left and 2 bytes each, end is 2248: a limit of 2200 settles it, while
            // 2400 sends the search to the next piece. A limit at or before fc arises only when
            // loadPapxPage() looked up the next piece's start instead, and it also ends the
            // search.
            if (*limit <= fc || *limit <= end) {
                markPiece = pieceIndex;
                break;
            }
        }
        const size_t next = pieceIndex + 1;
        // Both arrays are checked, because cps[next + 1] is read below for the length of the next
        // piece.
        if (next >= pieces_.pieces.size() || next + 1 >= pieces_.cps.size()) break;
        pieceIndex = next;
        fc = pieces_.pieces[next].startFc();
        remaining = int64_t{pieces_.cps[next + 1]} - pieces_.cps[next];
    }
    // The mark's PAPX page is current when it was found; else the start's is made current again.
    if (!markPiece) loadPapxPage(startFc, startPiece);
    // paragraphPap() applies the modifier of the current piece, so the piece of the mark must be
    // current during the call. Afterwards piece and page go back to the start, where the reading
    // of the text continues.
    setCurrentPiece(markPiece.value_or(startPiece));
    Pap pap = paragraphPap();
    setCurrentPiece(startPiece);
    loadPapxPage(startFc, startPiece);
    return pap;
}

// A PAPX: paragraph, picture, section and table sprms, list levels after sprmPIlvl and sprmPIlfo,
// and the PrcData that sprmPHugePapx and sprmPTableProps name.
void DocReader::applyPapx(Pap& pap, std::span<const uint8_t> grpprl, int depth) const {
    for (SprmWalk walk(grpprl); const auto sprm = walk.next();)
        applyPrmSprm(pap, *sprm, depth);
}

void DocReader::applyPrmSprm(Pap& pap, const Sprm& sprm, int depth) const {
    // These two sprms carry an offset into the "Data" stream and no property value, so they are
    // caught before the switch on the group.
    if (sprm.code == kSprmPHugePapx || sprm.code == kSprmPTableProps)
        return applyPrcData(pap, sprm.u32(), depth);
    switch (sprm.group()) {
        case SprmGroup::Paragraph:
            ApplyParagraphSprm(pap, sprm);
            break;
        case SprmGroup::Picture:
            ApplyPictureSprm(pap.ensurePic(), sprm);
            break;
        case SprmGroup::Section:
            ApplySectionSprm(pap.ensureSep(), sprm);
            break;
        case SprmGroup::Table:
            ApplyTableSprm(pap.ensureTap(), sprm, pap);
            break;
        // A character sprm is skipped here and the walk goes on, whereas applyPrcToPap() stops at
        // one.
        default:
            break;
    }
    // Level and list can come in either order, so the properties of the list level are laid on
    // after each of them, once ilfo names a list. Paragraph sprms that follow in the same grpprl
    // still override them.
    if ((sprm.code == kSprmPIlvl || sprm.code == kSprmPIlfo) && pap.ilfo > 0) applyListLevelPapx(pap);
}

// Unlike applyPapx(), this hands each sprm straight to ApplyParagraphSprm() and does not follow
// offsets into the "Data" stream.
void DocReader::applyStylePapx(Pap& pap, std::span<const uint8_t> grpprl) const {
    for (SprmWalk walk(grpprl); const auto sprm = walk.next();) {
        ApplyParagraphSprm(pap, *sprm);
        if ((sprm->code == kSprmPIlvl || sprm->code == kSprmPIlfo) && pap.ilfo > 0) applyListLevelPapx(pap);
    }
}

// A Prc grpprl against a paragraph stops at its first sprm of another side.
void DocReader::applyPrcToPap(Pap& pap, std::span<const uint8_t> grpprl, int depth) const {
    for (SprmWalk walk(grpprl); const auto sprm = walk.next();) {
        if (!IsParagraphSide(sprm->group())) return;
        applyPrmSprm(pap, *sprm, depth);
    }
}

void DocReader::applyPrcData(Pap& pap, uint32_t offset, int depth) const {
    // Two bytes must remain for the count: in a stream of 100 bytes the last offset accepted is
    // 98. The min() keeps the subtraction from wrapping when the stream is shorter than that.
    // Depths 0 to 3 are read, so data that names itself comes to an end.
    if (!data_ || depth >= kMaxPrcDataNesting ||
        offset > data_->length() - std::min<uint32_t>(2, data_->length()))
        return;
    uint16_t length = 0;
    data_->Seek(offset);
    data_->ReadU16(length);
    if (length > data_->length() - data_->Tell()) return;
    // The bytes are copied before they are walked, because nested PrcData moves the position of
    // data_.
    Vector<uint8_t> grpprl(length);
    if (data_->Read(grpprl.data(), length) != length) return;
    applyPapx(pap, grpprl, depth + 1);
}

void DocReader::applyPieceChpPrm(Chp& chp) const {
    if (currentPiece_ >= pieces_.pieces.size()) return;
    const Pcd& piece = pieces_.pieces[currentPiece_];
    // A prm of 0 means that the piece changes nothing. Otherwise it is either one isprm with its
    // value or, when complex, the index of a grpprl stored with the pieces.
    if (piece.prm == 0) return;
    if (!piece.prmIsComplex()) return ApplyCharacterPrm(chp, piece.isprm(), piece.prmValue());
    for (SprmWalk walk(pieces_.prcGrpprl(piece.igrpprl())); const auto sprm = walk.next();)
        ApplyCharacterSprm(chp, *sprm);
}

void DocReader::applyPiecePapPrm(Pap& pap) const {
    if (currentPiece_ >= pieces_.pieces.size()) return;
    const Pcd& piece = pieces_.pieces[currentPiece_];
    if (piece.prm == 0) return;
    if (!piece.prmIsComplex()) return ApplyParagraphPrm(pap, piece.isprm(), piece.prmValue());
    // The depth starts again at 0, so PrcData named from here may nest as deep as from a PAPX.
    applyPrcToPap(pap, pieces_.prcGrpprl(piece.igrpprl()), 0);
}

// False means that there are no lists or that ilfo is out of range. True is also the answer when
// no level was applied, as when the override has no list definition.
bool DocReader::applyListLevelPapx(Pap& pap) const {
    if (lists_.lists.empty()) return false;
    if (pap.ilfo == kIlfoWord6List) return true;
    // ilfo counts the overrides from 1: the last one is lfoMac itself.
    if (pap.ilfo < 1 || static_cast<size_t>(pap.ilfo) > lists_.overrides.size()) return false;
    const ListDef* list = lists_.listForIlfo(pap.ilfo);
    if (!list) return true;
    // A simple list, or an ilvl of kListLevels or more, uses level 0.
    const size_t level = list->simple() || pap.ilvl >= kListLevels ? 0 : pap.ilvl;
    if (level >= list->levels.size()) return true;
    // The sprms go directly to ApplyParagraphSprm(), so an ilvl or ilfo among them cannot start
    // this method again.
    for (SprmWalk walk(list->levels[level].grpprlPapx); const auto sprm = walk.next();)
        ApplyParagraphSprm(pap, *sprm);
    return true;
}

// cp is the last character before a possible new section. With sections at 0, 500 and 900, cp 499
// enters the second, while 498 finds it but does not match. The search needs sections_ in CP
// order, and the 64-bit sum keeps the largest cp from wrapping to 0.
bool DocReader::enterSectionAt(uint32_t cp, int32_t pageCount) {
    // Sections follow each other in CP order: the one that starts right after cp, if any.
    const auto found = std::ranges::lower_bound(
        sections_, uint64_t{cp} + 1, {}, [](const Section& section) { return uint64_t{section.startCp}; });
    if (found == sections_.end() || found == sections_.begin() || found->startCp != uint64_t{cp} + 1)
        return false;
    const size_t index = static_cast<size_t>(found - sections_.begin());
    // The page is recorded before the test for the current section, so a call that answers false
    // can still have updated it.
    sectionStartPages_[index] = pageCount;
    if (index == currentSection_) return false;
    currentSep_ = found->sep;
    currentSection_ = index;
    return true;
}

}  // namespace kx
