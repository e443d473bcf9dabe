/*
 * Makes documents of page objects for tests, and writes and reads them as files. FillEveryKind
 * fills a document directly with fixed, mostly non-default values: first the shared tables, then a
 * master page, then a page whose objects refer to those tables by index. QdxBuilder instead grows
 * a document through builder_, one page and one object at a time, and Write saves it.
 * ReadQdxDocument goes the other way and rebuilds a document from the records in a file, so that a
 * test can compare what went in with what came out.
 */
#include "support/qdx_builder.h"

#include "pageobj/qdx/document_record.h"
#include "pageobj/qdx/qdx_file.h"

namespace kx::test {

namespace {

// Replaces whatever the vector held, and adds no terminator.
void SetUnits(Vector<char16_t>& units, std::u16string_view text) {
    units.assign(text.begin(), text.end());
}

WString Text(std::u16string_view text) {
    return WString::FromUnits(text.data(), text.size());
}

// T must be the class that the factory makes for this code, as the result of ObjectAs is
// dereferenced at once.
template <class T>
T& Add(PageObjectPage& page, uint32_t code) {
    return *ObjectAs<T>(page.Append(PageObjectFactory(code)));
}

// Expects a shape that has no properties yet, because the records are looked up by position
// afterwards.
void FillShapeProperties(PageShape& shape) {
    using K = ShapePropertyKind;
    // Adding the kinds in numeric order makes each record's index equal to its kind, which the
    // lookup below relies on. Kinds that get no value below still have a record, with its initial
    // contents.
    for (uint16_t kind = 0; kind < kShapePropertyKinds; ++kind)
        shape.AddProperty(kind);
    auto prop = [&](K kind) -> ShapePropertyRecord& { return *shape.properties[size_t(kind)]; };
    prop(K::Rotation).As<K::Rotation>().value = 30;
    prop(K::FillType).As<K::FillType>().value = 1;
    prop(K::FillColor).As<K::FillColor>().value = 0x0000FF;
    prop(K::Picture).As<K::Picture>().index = 0;
    prop(K::Shadow).As<K::Shadow>().type = 1;
    prop(K::Shadow).As<K::Shadow>().offsetX = 40;
    prop(K::Adjust).As<K::Adjust>() = {.slot = 2, .value = 5400};
    prop(K::LineColor).As<K::LineColor>().value = 0x112233;
    prop(K::LineWidth).As<K::LineWidth>().value = 30;
    prop(K::EndArrow).As<K::EndArrow>() = {2, 1};
    auto& points = prop(K::PathPoints).As<K::PathPoints>();
    points.closed = 1;
    // Three points with the closed flag make a triangle.
    points.points = {{0, 0}, {100, 0}, {100, 100}};
    auto& effect = prop(K::TextEffect).As<K::TextEffect>();
    effect.face[0] = u'A';
    effect.pointSize = 36;
    effect.text = {u'W', u'o', u'w'};
    prop(K::SegmentWords).As<K::SegmentWords>().words = {1, 2, 3};
    prop(K::ColorMode).As<K::ColorMode>() = {.mode = 2, .color = 0x445566, .extra = 7};
    auto& geometry = prop(K::CustomGeometry).As<K::CustomGeometry>();
    geometry.box = {{0, 0, 21600, 21600}};
    geometry.guides = Vector<GuideFormula>{{0x2001, {1, 2, 3}}};
    geometry.vertices = Vector<PathVertex>{{{ValueKind::Coordinate, 0}, {ValueKind::Coordinate, 21600}}};
    geometry.segments = Vector<PathSegment>{{PathCommand::MoveTo, 1, 0}, {PathCommand::LineTo, 1, 0}};
    // Half of the 21600 by 21600 box set above, so the stretch point is its centre.
    geometry.stretchX = 10800;
    geometry.stretchY = 10800;
    geometry.shades = Vector<SubpathShade>{SubpathShade::Darken};
}

void FillGrid(PageGridInfo& grid) {
    grid.defaultColumnWidth = 900;
    grid.defaultRowHeight = 300;
    grid.cellListCount = 2;
    grid.runFormatMode = 1;
    grid.insets = {10, 20, 30, 40};
    grid.title = Text(u"Sheet");
    auto run = std::make_unique<GridRun>();
    // The size is held in two fields, size16 and size, and both are given the same 400.
    run->axis = uint8_t(GridAxis::Rows), run->first = 0, run->last = 3, run->size16 = 400, run->format = 2;
    run->size = 400;
    grid.runs.push_back(std::move(run));
    auto list = std::make_unique<GridCellList>();
    auto cell = std::make_unique<GridCell>();
    cell->formatWord = 1;
    cell->text = Text(u"A1");
    cell->pairs = std::make_unique<Vector<std::array<int16_t, 2>>>(Vector<std::array<int16_t, 2>>{{1, 2}});
    list->cells.push_back(std::move(cell));
    // A null entry beside a filled one, so that a list with a gap in it is covered as well.
    list->cells.push_back(nullptr);
    grid.cellLists.push_back(std::move(list));
    auto merged = std::make_unique<MergedCell>();
    merged->firstColumn = 0, merged->firstRow = 1, merged->lastColumn = 2, merged->lastRow = 1;
    grid.mergedCells.Add(std::move(merged));
    // Called once the merged cell, columns 0 to 2 of row 1, has been added.
    grid.mergedCells.Build();
}

// FillPage refers to the hyperlink and line format added here as number 0, so the document should
// come with empty tables; entries already there would take those places.
void FillTables(PageObjectDocument& d) {
    d.info = {.sourceKind = uint8_t(SourceKind::Pptx),
              .pageCount = 1,
              .resolution = 96,
              .firstSlideNumber = 1,
              .charset = Text(u"UNICODE")};
    CharFormatRecord format;
    format.faceName[0] = u'A', format.faceName[1] = u'r', format.faceName[2] = u'i';
    format.size = 240, format.bold = 1, format.color = 0x00FF00, format.verticalPosition = 1;
    d.FindOrAddCharFormat(format);
    d.FindOrAddLineFormat(
        {.width = 20, .lineStyle = 1, .penColor = 0xFF, .fillColor = -1, .extra = 3, .penStyle = 0});
    GridCellFormat cellFormat;
    cellFormat.fillPattern = 1, cellFormat.backColor = 0xABCDEF, cellFormat.protection = 1;
    d.gridFormats.push_back(cellFormat);
    // The length is the number of units in the target: 8 up to the host and 11 for the host, 19 in
    // all.
    d.FindOrAddHyperlink(
        {.target = Text(u"https://example.org"), .targetLength = 19, .linkType = 1, .linkValue = 4});
    d.wordPairs.push_back({3, 4});
    // One bit for each pixel: 8 by 2 pixels make 16 bits, a byte for each row.
    PageGlyph glyph{.width = 8, .height = 2, .bits = {0xF0, 0x0F}};
    d.glyphs.push_back(glyph);
    auto picture = std::make_unique<PageImage>();
    const uint8_t bytes[] = {1, 2, 3};
    picture->CopyData(bytes);
    picture->imageWord = 9;
    d.pictures.push_back(std::move(picture));
}

// Sets every object up by hand, so counts, flags and parallel arrays have to be kept in agreement
// here. The character codes passed to Add choose the kind of object.
void FillPage(PageObjectPage& page) {
    // In twips, 1440 to the inch, the page is 10 by 7.5 inches. The master id is the one that
    // FillEveryKind gives its master page.
    page.header = {.width = 14400, .height = 10800, .pageFlags = 6, .headerWord = 5, .masterId = 2};
    auto& box = Add<PageTextBox>(page, '7');
    box.bounds = {100, 200, 3000, 400};
    box.alignment = uint8_t(TextAlignment::Justified);
    PageTextLine& run = *box.AddRun();
    SetUnits(run.chars, u"Hello");
    // One position for each of the five characters.
    run.positions = {0, 100, 200, 300, 400};
    run.hyperlink = 0;
    // Follows the characters, as in AddText, since the arrays are brought into step with what the
    // run holds at this moment.
    run.SyncArrays();
    box.AddDirectionRun(1, 0, 4);
    box.rotation = 90, box.rotationCenterX = 5, box.touchable = 1, box.layout = {1, 2, 3, 4, 5, 6, 7};

    auto& picture = Add<PagePicture>(page, '8');
    picture.bounds = {0, 0, 500, 500}, picture.imageIndex = 0, picture.flipHorizontal = 1;
    auto& primitive = Add<PagePrimitive>(page, '9');
    primitive.bounds = {10, 10, 900, 10}, primitive.lineFormat = 0,
    primitive.type = uint8_t(PrimitiveType::Line);
    primitive.opacity = 100;
    FillGrid(Add<PageGridInfo>(page, ':'));
    auto& path = Add<PagePathCommand>(page, '@');
    // The single count of 3 covers the three points given on the next line.
    path.lineFormat = 0, path.command = uint8_t(PathOperation::Paint), path.pointCounts = {3};
    path.points = {{0, 0}, {100, 0}, {0, 100}};
    auto& anchor = Add<PageAnchor>(page, 'N');
    anchor.bounds.left = 7, anchor.bounds.top = 8, anchor.name = Text(u"here");
    Add<PageLinkArea>(page, 'O').hyperlink = 0;
    auto& text = Add<PageTextString>(page, '^');
    auto segment = std::make_unique<PageTextSegment>();
    // Glyphs, positions, offsets and characters run in parallel, one entry each; the marks are
    // synced once they are all in.
    segment->color = 0x808080, segment->glyphs = {0}, segment->glyphPositions = {{1, 2}};
    segment->glyphOffsets = {{0, 0}}, segment->chars = {u'x'};
    segment->SyncMarks();
    text.segments.push_back(std::move(segment));
    auto& listPicture = Add<PagePicture>(page, '`');
    listPicture.imageIndex = 0, listPicture.listExtra1 = 3;
    Add<PagePicture>(page, 'b').imageIndex = 0;
    FillShapeProperties(Add<PageShape>(page, 'e'));
    auto& group = Add<PageShapeGroup>(page, 'f');
    group.bounds.width = 1000, group.bounds.height = 800;
    // Children belong to the group's own list and are made directly, without going through Add or
    // the page.
    group.children.push_back(std::make_unique<PageShape>());
    group.children.back()->type = 1;
    Add<PdfContentObject>(page, 'i').pdfPage = 3;
    auto& data = Add<PageDataObject>(page, 'j');
    data.key = 42, data.bytes = {9, 8, 7};
    auto& value = Add<PageValueObject>(page, 'k');
    value.type = uint32_t(ValueType::Blob), value.bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    auto& region = Add<PageRegionObject>(page, 'l');
    // The flag and the detail object are separate, so setting one means setting the other.
    region.regionKind = uint32_t(RegionKind::OpenList), region.hasDetail = 1;
    region.detail = std::make_unique<RegionListDetail>();
    region.detail->level = 2;
    auto& label = Add<PageLabelObject>(page, 'm');
    label.labelKind = 1, label.text = Text(u"Title");

    // Just the first four bytes of a PNG signature: enough to carry data through, but not an image
    // that can be decoded.
    const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    // Each of the three lists gets an image of its own. The pictures above already name index 0;
    // that is only a stored number, so the lists can be filled afterwards.
    for (auto* list : {&page.images, &page.listImages, &page.extraImages}) {
        list->push_back(std::make_unique<PageImage>());
        list->back()->CopyData(png);
    }
    // Left without data, which covers an image that is present but empty.
    page.background = std::make_unique<PageImage>();
}

}  // namespace

// The tables come first and the page last, because the page's objects refer to table entries and
// its header to the master with id 2.
void FillEveryKind(PageObjectDocument& document) {
    FillTables(document);
    auto master = std::make_unique<PageObjectPage>();
    master->header.masterId = 2;
    Add<PagePrimitive>(*master, '9').type = uint8_t(PrimitiveType::Rectangle);
    document.AddMasterPage(master);
    FillPage(*document.AddPage());
}

QdxBuilder::QdxBuilder(SourceKind source) {
    Document().info.sourceKind = uint8_t(source);
    Document().info.resolution = 96;
    Document().info.charset = WString::FromCStr("UNICODE");
}

// The count is taken again from the page list after each addition, so it stays right however many
// pages are added through this method.
PageObjectPage& QdxBuilder::AddPage(int32_t widthTwips, int32_t heightTwips) {
    PageObjectPage& page = *builder_.AddPage();
    page.header.width = widthTwips;
    page.header.height = heightTwips;
    Document().info.pageCount = static_cast<int32_t>(Document().pages.size());
    return page;
}

// A format equal to an earlier one can share its index. If the format cannot be had, the run falls
// back to index 0. Unlike FillPage, this sets no character positions; it leaves the arrays to
// SyncArrays, which must come after the characters.
PageTextBox& QdxBuilder::AddText(PageObjectPage& page, ObjectBounds bounds, std::u16string_view text,
                                 std::u16string_view face, int16_t size, int32_t color) {
    auto& box = *ObjectAs<PageTextBox>(builder_.AddObject(&page, '7'));
    box.bounds = bounds;
    box.touchable = 1;
    PageTextLine& run = *builder_.AddTextLine(box);
    run.formatIndex =
        builder_.FindOrAddCharFormat({.size = size, .faceName = {face.data(), face.size()}, .color = color})
            .value_or(0);
    SetUnits(run.chars, text);
    run.SyncArrays();
    return box;
}

// A negative pen colour changes the third argument of the line format to 255, while 0 or above
// passes 0 there; so -1 gives 255 and black, 0, gives 0. The colour itself is passed on unchanged
// in both cases.
PagePrimitive& QdxBuilder::AddPrimitive(PageObjectPage& page, ObjectBounds bounds, PrimitiveType type,
                                        int32_t penColor, int32_t fillColor, uint16_t penWidth) {
    auto& primitive = *ObjectAs<PagePrimitive>(builder_.AddObject(&page, '9'));
    primitive.bounds = bounds;
    primitive.type = uint8_t(type);
    primitive.lineFormat = static_cast<int16_t>(
        builder_.FindOrAddLineFormat(penWidth, 0, penColor < 0 ? 255 : 0, penColor, fillColor, 0)
            .value_or(0));
    return primitive;
}

// Adds only the two fill properties. They are reached through the pointer that AddProperty
// returns, not by position as in FillShapeProperties, since here a kind's number is not its index.
PageShape& QdxBuilder::AddShape(PageObjectPage& page, ObjectBounds bounds, uint16_t shapeType,
                                int32_t fillColor) {
    auto& shape = *ObjectAs<PageShape>(builder_.AddObject(&page, 'e'));
    shape.bounds = bounds;
    shape.type = shapeType;
    shape.AddProperty(uint16_t(ShapePropertyKind::FillType))->As<ShapePropertyKind::FillType>().value = 1;
    shape.AddProperty(uint16_t(ShapePropertyKind::FillColor))->As<ShapePropertyKind::FillColor>().value =
        fillColor;
    return shape;
}

// The image goes in before the picture, so the last index of the page's images is the one just
// added: with two images already there, the picture gets 2. Each call adds an image, even for the
// same bytes.
PagePicture& QdxBuilder::AddPicture(PageObjectPage& page, ObjectBounds bounds,
                                    std::span<const uint8_t> imageFile) {
    PageImage& image = *builder_.AddPageImage(page);
    image.CopyData(imageFile);
    auto& picture = *ObjectAs<PagePicture>(builder_.AddObject(&page, '8'));
    picture.bounds = bounds;
    picture.imageIndex = static_cast<int16_t>(page.images.size() - 1);
    return picture;
}

// Returns null when the file cannot be opened or has no document record. A file without pages is
// no failure and gives a document with none.
std::unique_ptr<PageObjectDocument> ReadQdxDocument(const std::filesystem::path& path) {
    QdxFile file;
    if (!file.OpenRead(WString::FromCStr(path.c_str()), -1)) return nullptr;
    const auto record = file.ReadDocumentRecord();
    if (!record) return nullptr;
    auto document = std::make_unique<PageObjectDocument>();
    // Comes before the pages, which are loaded with this document as their context.
    LoadDocumentRecord(*document, ByteReader(*record));
    for (const RecordBlock& block : file.ReadMasterRecords()) {
        auto page = std::make_unique<PageObjectPage>();
        LoadPageRecord(*page, ByteReader(block), {*document, nullptr});
        document->AddMasterPage(page);
    }
    // Page ids count from 1 with no gaps, and the first id without a record ends the reading:
    // records 1, 2 and 4 would give two pages.
    for (uint32_t id = 1;; ++id) {
        const auto block = file.ReadPageRecord(id);
        if (!block) break;
        LoadPageRecord(*document->AddPage(), ByteReader(*block), {*document, nullptr});
    }
    return document;
}

// Saves the document as it stands at the call, so pages and objects must be added before; the
// result tells whether the write succeeded.
bool QdxBuilder::Write(const std::filesystem::path& path) {
    return QdxFile::WriteDocument(Document(), WString::FromCStr(path.c_str()));
}

}  // namespace kx::test
