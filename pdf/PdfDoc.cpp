/*
 * Builds a PDF document in memory and writes it out. TPdfXref numbers every registered object,
 * TPdfCanvas appends operator lines to the current page's content stream, and TPdfDoc ties these
 * together. StartDocument must come first, then AddPage before any drawing, and a save needs a
 * current page. Each AddPage first writes every object registered since the previous page into a
 * spool and frees it. A save writes the catalog, information and page tree, copies the spool, then
 * writes the objects still held, the cross-reference table and the trailer.
 */
#include "pdf/PdfDoc.h"

#include "pdf/PdfFonts.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace kestrova::pdf {

namespace {

// The pieces a save hands to its stream.
constexpr std::size_t kSaveChunk = 32 * 1024;

// One operator line put together before it is appended to a content stream in one piece: a
// report draws hundreds of thousands of them.
class OperatorLine {
public:
    // The reference is held for the line's short life only; each drawing call builds a fresh line
    // on the stack.
    explicit OperatorLine(TPdfOperandCache& operands) : operands_(operands) {}
    OperatorLine& Operand(float value) {
        // The view points into a cache slot that a later value may overwrite, so it is copied at
        // once.
        const std::string_view text = operands_.Text(value);
        std::memcpy(end_, text.data(), text.size());
        end_ += text.size();
        *end_++ = ' ';
        return *this;
    }
    OperatorLine& Colour(std::int32_t colour);
    // The operator with its LF; appends the line.
    void Finish(std::string& out, std::string_view op) {
        std::memcpy(end_, op.data(), op.size());
        end_ += op.size();
        *end_++ = '\n';
        // Appends everything from the buffer's start to the operator's LF, so every operand and
        // the operator reach the stream in one call.
        out.append(buffer_.data(), end_);
    }

private:
    // Four operands, or three colour components, and the longest operator.
    TPdfOperandCache& operands_;
    // The longest operand text plus its space, four times, plus room for the operator and its LF.
    std::array<char, 4 * (kPdfNumberMaxChars + 1) + 8> buffer_;
    char* end_ = buffer_.data();
};

// A colour byte's component (byte / 255 in the number form), for each byte value, computed once.
struct ColourComponents {
    // Byte 0 gives 0/255, byte 128 gives 128/255 and byte 255 gives 255/255, each formatted once
    // by WritePdfNumber.
    ColourComponents() {
        for (std::size_t byte = 0; byte < texts.size(); ++byte) {
            const float component = static_cast<float>(byte) / 255.0f;
            texts[byte].length = static_cast<std::uint8_t>(
                WritePdfNumber(texts[byte].text, static_cast<double>(component)) -
                texts[byte].text);
        }
    }
    // The formatted text is not null-terminated; `length` says how much of it to copy.
    struct Text {
        char text[kPdfNumberMaxChars];
        std::uint8_t length;
    };
    std::array<Text, 256> texts{};
};

// The function-local static builds the 256-entry table on first use, and C++ makes that first
// construction happen once even across threads.
const ColourComponents& colourComponents() {
    static const ColourComponents components;
    return components;
}

// Negative colours are black.
OperatorLine& OperatorLine::Colour(std::int32_t colour) {
    // Clamping keeps the shifts below on a non-negative value; bits above the low 24 are masked
    // away.
    if (colour < 0)
        colour = 0;
    const ColourComponents& components = colourComponents();
    // The low byte is written first; for example 0x0000FF gives the components 255/255, 0/255,
    // 0/255.
    for (const int shift : {0, 8, 16}) {
        const auto& component =
            components.texts[static_cast<std::size_t>((colour >> shift) & 0xFF)];
        std::memcpy(end_, component.text, component.length);
        end_ += component.length;
        *end_++ = ' ';
    }
    return *this;
}

// An offset or generation of the cross-reference: `digits` decimal digits with leading zeros.
void appendPadded(std::string& out, std::uint64_t value, std::size_t digits) {
    // Large enough for any 64-bit unsigned value in decimal.
    char buffer[24];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    const auto length = static_cast<std::size_t>(end - buffer);
    // For example 1234 with 10 digits becomes 0000001234; a value longer than `digits` is written
    // whole, without truncation.
    if (length < digits)
        out.append(digits - length, '0');
    out.append(buffer, end);
}

} // namespace

// Formatting is cached by the float's exact bit pattern, so repeated coordinates such as a margin
// are formatted only once.
std::string_view TPdfOperandCache::Text(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // The top 6 bits of the 32-bit product pick the slot, so two values that land on the same slot
    // evict each other.
    Entry& entry = entries_[(bits * 2654435761u) >> 26]; // 64 entries by a multiplicative hash
    // A length of 0 marks a slot never filled; an occupied slot holding other bits is reformatted
    // for this value.
    if (entry.length == 0 || entry.bits != bits) {
        entry.bits = bits;
        entry.length = static_cast<std::uint8_t>(
            WritePdfNumber(entry.text, static_cast<double>(value)) - entry.text);
    }
    return {entry.text, entry.length};
}

// --- cross-reference and trailer -------------------------------------------------------------

TPdfXref::TPdfXref() {
    // Object 0 is the head of the free list, generation 65535, and never holds an object, so
    // object numbers start at 1.
    entries_.push_back({0, 65535, 'f', nullptr});
}

void TPdfXref::AddObject(const TPdfObjectPtr& object) {
    if (!object || object->ObjectType() != TPdfObjectType::otDirectObject)
        throw EPdfInvalidOperation("AddObject --wrong object type.");
    // The object's number is its index in the table, which the cross-reference written by the save
    // relies on.
    object->SetObjectNumber(static_cast<int>(entries_.size()), 0);
    entries_.push_back({0, 0, 'n', object});
}

TPdfObjectPtr TPdfXref::GetObject(int number) const {
    // Number 0 and numbers past the end give null, as does an object already released after being
    // spooled.
    if (number <= 0 || static_cast<std::size_t>(number) >= entries_.size())
        return nullptr;
    return entries_[static_cast<std::size_t>(number)].value;
}

TPdfTrailer::TPdfTrailer() : attributes_(std::make_shared<TPdfDictionary>()) {
    // Size starts at 0 and is set to the entry count just before the trailer is written.
    attributes_->AddItem("Size", std::make_shared<TPdfNumber>(0));
}

void TPdfTrailer::WriteToStream(TPdfOutput& out) const {
    out += "trailer\r\n";
    attributes_->WriteValueToStream(out);
    out += "\r\nstartxref\r\n";
    // The xref address must have been set first; the save does this when it starts the
    // cross-reference table.
    AppendPdfInteger(out, xrefAddress_);
    out += "\r\n%%EOF\r\n";
}

// --- dictionary wrappers and fonts -----------------------------------------------------------

void TPdfDictionaryWrapper::SetData(std::shared_ptr<TPdfDictionary> data) {
    data_ = std::move(data);
}

TPdfFont::TPdfFont(TPdfXref&, std::string name) : name_(std::move(name)) {}

std::string TPdfFont::ResourceName() const {
    // Empty when the font has no dictionary or no Name entry; CreateFont gives every font a name
    // such as F0 or F1.
    if (const auto* name = Data() ? Data()->PdfNameByName("Name") : nullptr)
        return name->Value();
    return {};
}

void TPdfCanvasAttribute::SetFontSize(float size) {
    if (size < 0 || size > 300)
        throw EPdfInvalidValue("SetCharSpace --invalid font size");
    fontSize_ = size;
}

// --- drawing surface -------------------------------------------------------------------------

void TPdfCanvas::SetPage(std::shared_ptr<TPdfDictionary> page,
                         std::shared_ptr<TPdfStream> contents) {
    // Reuse happens only when the canvas holds the last reference to the old stream and the new
    // stream is still empty.
    if (contents && contents_ && contents_.use_count() == 1 && contents->Data().empty()) {
        // The previous page has been written out: its room serves the next page, so a report
        // of many pages does not grow a buffer again for every page.
        std::string room = std::move(contents_->Buffer());
        // clear keeps the string's capacity, so the next page writes into memory already reserved.
        room.clear();
        contents->Buffer() = std::move(room);
    }
    page_ = std::move(page);
    contents_ = std::move(contents);
    // Resetting the attributes makes the first SelectFont on a new page write its Tf line again.
    attribute_.Reset();
}

void TPdfCanvas::RequirePage() const {
    // Every drawing call reaches this through Out, so drawing before AddPage or after FreeDoc
    // throws.
    if (!page_ || !contents_)
        throw EPdfInvalidOperation("GetPage --the Page is nil");
}

std::string& TPdfCanvas::Out() {
    RequirePage();
    return contents_->Buffer();
}

void TPdfCanvas::SetStrokeRgb(std::int32_t colour) {
    OperatorLine(operands_).Colour(colour).Finish(Out(), "RG");
}

void TPdfCanvas::SetFillRgb(std::int32_t colour) {
    OperatorLine(operands_).Colour(colour).Finish(Out(), "rg");
}

void TPdfCanvas::SetPenWidth(float width) {
    OperatorLine(operands_).Operand(width).Finish(Out(), "w");
}

void TPdfCanvas::PathMove(float x, float y) {
    OperatorLine(operands_).Operand(x).Operand(y).Finish(Out(), "m");
}

void TPdfCanvas::PathLine(float x, float y) {
    OperatorLine(operands_).Operand(x).Operand(y).Finish(Out(), "l");
}

void TPdfCanvas::PathRect(float x, float y, float width, float height) {
    OperatorLine(operands_).Operand(x).Operand(y).Operand(width).Operand(height).Finish(Out(),
                                                                                        "re");
}

void TPdfCanvas::StrokePath() {
    Out() += "S\n";
}

void TPdfCanvas::FillPath() {
    Out() += "f\n";
}

// Looking up the font may create it, and creating it throws for a name with no registered font
// class.
void TPdfCanvas::SelectFont(std::string_view fontName, float size) {
    RequirePage();
    TPdfFont& font = doc_.GetFont(fontName);
    // A repeat of the current font and size writes nothing, which keeps the content stream short.
    if (attribute_.Font() == &font && attribute_.FontSize() == size)
        return;
    const std::string resourceName = font.ResourceName();
    auto* resources = page_->PdfDictionaryByName("Resources");
    auto* fonts = resources ? resources->PdfDictionaryByName("Font") : nullptr;
    // The font's dictionary is added to the page's Font resources once per resource name; a page
    // without a Font dictionary gets no entry.
    if (fonts && !fonts->ValueByName(resourceName))
        fonts->AddItem(resourceName, font.Data());
    std::string& out = Out();
    AppendPdfName(out, resourceName);
    out += ' ';
    OperatorLine(operands_).Operand(size).Finish(out, "Tf");
    attribute_.SetFont(&font);
    attribute_.SetFontSize(size);
}

void TPdfCanvas::PlaceText(float x, float y, std::string_view text) {
    std::string& out = Out();
    // Each string gets its own BT/ET text object, so Td positions it from the text origin and not
    // from the previous string.
    out += "BT\n";
    OperatorLine(operands_).Operand(x).Operand(y).Finish(out, "Td");
    AppendPdfText(out, text);
    out += " Tj\nET\n";
}

float TPdfCanvas::MeasureText(std::string_view text) const {
    const TPdfFont* font = attribute_.Font();
    if (!font)
        return 0;
    const float size = attribute_.FontSize();
    float width = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        width += static_cast<float>(font->GetCharWidth(text, i)) * size / 1000.0f;
    return width;
}

float TPdfCanvas::CurrentPageWidth() const {
    RequirePage();
    // The MediaBox is [0 0 width height], so the third item is the width; the result is 0 when the
    // box is short or that item is not a number.
    const auto* box = page_->PdfArrayByName("MediaBox");
    if (!box || box->ItemCount() < 4)
        return 0;
    const auto* width = dynamic_cast<const TPdfNumber*>(box->Items(2).get());
    return width ? static_cast<float>(width->Value()) : 0;
}

// --- document --------------------------------------------------------------------------------

TPdfDoc::TPdfDoc(const kestrova::Clock& clock) : clock_(clock), canvas_(*this) {}

TPdfDoc::~TPdfDoc() {
    FreeDoc();
}

void TPdfDoc::FreeDoc() {
    // The canvas goes first so that it drops its references to the page and the content stream.
    canvas_.SetPage(nullptr, nullptr);
    fonts_.clear();
    pages_.reset();
    catalog_.SetData(nullptr);
    info_.SetData(nullptr);
    trailer_.reset();
    xref_.reset();
    spool_.reset();
    spoolOffsets_.clear();
    firstSpooled_ = nextToSpool_ = 0;
    spoolFailure_ = nullptr;
    hasDoc_ = false;
}

// Formats the clock's time as D:YYYYMMDDHHmmSS.
std::string TPdfDoc::DateText() const {
    const LocalDateTime t = clock_.now();
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "D:%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buffer;
}

// Starting over discards any previous document together with its spool and any recorded spool
// failure.
void TPdfDoc::StartDocument() {
    FreeDoc();
    xref_ = std::make_unique<TPdfXref>();
    trailer_ = std::make_unique<TPdfTrailer>();

    // The catalog, the information dictionary and the page tree become objects 1, 2 and 3. They
    // stay in memory because the save still changes them: ModDate, OpenAction and the page count.
    auto catalog = std::make_shared<TPdfDictionary>();
    xref_->AddObject(catalog);
    catalog->AddItem("Type", std::make_shared<TPdfName>("Catalog"));
    catalog_.SetData(catalog);
    trailer_->Attributes().AddItem("Root", catalog);

    auto info = std::make_shared<TPdfDictionary>();
    xref_->AddObject(info);
    info->AddItem("Producer", std::make_shared<TPdfText>("KestrovaPdf version 0.9"));
    info_.SetData(info);
    trailer_->Attributes().AddItem("Info", info);
    info->AddItem("CreationDate", std::make_shared<TPdfText>(DateText()));

    pages_ = std::make_shared<TPdfDictionary>();
    xref_->AddObject(pages_);
    pages_->AddItem("Type", std::make_shared<TPdfName>("Pages"));
    pages_->AddItem("Kids", std::make_shared<TPdfArray>());
    pages_->AddItem("Count", std::make_shared<TPdfNumber>(0));
    catalog->AddItem("Pages", pages_);

    // Everything registered from here on is finished once the page it belongs to is.
    spool_ = std::make_unique<TPdfSpool>(spoolDirectory_, spoolMemoryLimit_);
    // With those three objects and the free entry, 4 is the first number that may be spooled.
    firstSpooled_ = nextToSpool_ = xref_->ItemCount();
    hasDoc_ = true;
}

void TPdfDoc::WriteIndirectObject(TPdfOutput& out, std::size_t k) const {
    const TPdfXrefEntry& entry = xref_->Items(k);
    // Only an entry still holding an object that reports itself as indirect can be written; an
    // object that was spooled and released fails here.
    if (!entry.value || entry.value->ObjectType() != TPdfObjectType::otIndirectObject)
        throw EPdfInvalidOperation("internal error wrong object type");
    AppendPdfInteger(out, static_cast<std::int64_t>(k));
    out += ' ';
    AppendPdfInteger(out, entry.generationNumber);
    out += " obj\r\n";
    entry.value->WriteValueToStream(out);
    out += "\r\nendobj\r\n";
}

void TPdfDoc::SpoolFinishedObjects() {
    if (spoolFailure_) {
        // The save will fail anyway: the objects are dropped unwritten, so memory stays flat.
        for (; nextToSpool_ < xref_->ItemCount(); ++nextToSpool_)
            xref_->Items(nextToSpool_).value.reset();
        return;
    }
    try {
        for (; nextToSpool_ < xref_->ItemCount(); ++nextToSpool_) {
            // Each offset is relative to the start of the spool; the save later turns it into an
            // offset in the file.
            spoolOffsets_.push_back(spool_->Size());
            WriteIndirectObject(spool_->Tail(), nextToSpool_);
            xref_->Items(nextToSpool_).value.reset();
        }
        spool_->Settle();
    } catch (const std::exception&) {
        // Raised by the save, the operation that writes the document: adding a page does not
        // fail for it, as it did not when every object waited for the save.
        spoolFailure_ = std::current_exception();
        // This runs again with the failure now recorded, so the first branch releases what the
        // failed attempt left behind.
        SpoolFinishedObjects();
    }
}

void TPdfDoc::AddPage() {
    if (!hasDoc_ || !pages_)
        throw EPdfInvalidOperation("AddPage --current pages null.");
    // Everything registered for the previous page is finished by now and leaves memory before the
    // new page is built.
    SpoolFinishedObjects();

    auto page = std::make_shared<TPdfDictionary>();
    xref_->AddObject(page);
    auto* kids = pages_->PdfArrayByName("Kids");
    kids->AddItem(page);
    // Count always equals the number of entries in Kids.
    pages_->PdfNumberByName("Count")->SetValue(static_cast<std::int32_t>(kids->ItemCount()));

    page->AddItem("Type", std::make_shared<TPdfName>("Page"));
    page->AddItem("Parent", pages_);
    auto mediaBox = std::make_shared<TPdfArray>();
    mediaBox->AddItem(std::make_shared<TPdfNumber>(0));
    mediaBox->AddItem(std::make_shared<TPdfNumber>(0));
    mediaBox->AddItem(std::make_shared<TPdfNumber>(pageWidth_));
    mediaBox->AddItem(std::make_shared<TPdfNumber>(pageHeight_));
    page->AddItem("MediaBox", mediaBox);

    auto resources = std::make_shared<TPdfDictionary>();
    resources->AddItem("Font", std::make_shared<TPdfDictionary>());
    resources->AddItem("XObject", std::make_shared<TPdfDictionary>());
    auto procSet = std::make_shared<TPdfArray>();
    procSet->AddItem(std::make_shared<TPdfName>("PDF"));
    procSet->AddItem(std::make_shared<TPdfName>("Text"));
    procSet->AddItem(std::make_shared<TPdfName>("ImageC"));
    resources->AddItem("ProcSet", procSet);
    page->AddItem("Resources", resources);

    auto contents = std::make_shared<TPdfStream>();
    xref_->AddObject(contents);
    page->AddItem("Contents", contents);

    canvas_.SetPage(page, contents);
    // Every page starts with Arial at size 10, so a report can draw text before it selects a font.
    canvas_.SelectFont("Arial", 10);
}

TPdfCanvas& TPdfDoc::GetCanvas() {
    if (!hasDoc_)
        throw EPdfInvalidOperation("GetCanvas --Document is null");
    return canvas_;
}

TPdfFont& TPdfDoc::GetFont(std::string_view fontName) {
    if (!hasDoc_)
        throw EPdfInvalidOperation("GetFont --document is null.");
    // A linear search by name; a name not seen before creates the font and appends it.
    for (const auto& font : fonts_)
        if (font->Name() == fontName)
            return *font;
    return CreateFont(fontName);
}

TPdfFont& TPdfDoc::CreateFont(std::string_view fontName) {
    const TPdfFontFactory* factory = FindPdfFontClass(fontName);
    if (!factory)
        throw EPdfInvalidOperation("Class " + std::string(fontName) + " not found");
    std::unique_ptr<TPdfFont> font = (*factory)(*xref_, std::string(fontName));
    // The resource name comes from the font's position in the list, so the first font is F0 and
    // the third is F2.
    font->Data()->AddItem("Name", std::make_shared<TPdfName>("F" + std::to_string(fonts_.size())));
    fonts_.push_back(std::move(font));
    return *fonts_.back();
}

void TPdfDoc::SaveInPieces(const std::function<void(std::string_view)>& sink) {
    if (!hasDoc_)
        throw EPdfInvalidOperation("SaveToStream --there is no document to save.");
    if (!canvas_.HasPage())
        throw EPdfInvalidOperation("GetPage --the Page is nil");
    // A failure met while spooling during AddPage is raised here, by the save.
    if (spoolFailure_)
        std::rethrow_exception(spoolFailure_);

    info_.Data()->AddItem("ModDate", std::make_shared<TPdfText>(DateText()));
    // ModDate is set from the clock at every save, and any OpenAction entry is removed before
    // writing.
    catalog_.Data()->RemoveItem("OpenAction");

    // Bytes go to the sink in pieces; `handed` counts those already handed over, so that an
    // offset is `handed` plus what waits in `out`.
    std::uint64_t handed = 0;
    TPdfOutput out;
    out.reserve(2 * kSaveChunk);
    const auto handOver = [&] {
        sink(out);
        handed += out.size();
        out.clear();
    };
    const auto writeObjects = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            xref_->Items(k).byteOffset = static_cast<std::int64_t>(handed + out.size());
            WriteIndirectObject(out, k);
            if (out.size() >= kSaveChunk)
                handOver();
        }
    };

    // The header is 11 bytes, so object 1 starts at offset 11.
    out += "%PDF-1.2 \r\n";
    // The catalog, the information dictionary and the page tree, then the finished objects
    // from the spool, then the current page and what came with it.
    writeObjects(1, firstSpooled_);
    // Handing over here makes `handed` the exact file offset at which the spool begins.
    handOver();
    const std::uint64_t spoolStart = handed;
    spool_->CopyTo([&](std::string_view bytes) {
        sink(bytes);
        handed += bytes.size();
    });
    // For example, if the spool starts at 900 and its offsets are 0 and 412, objects 4 and 5 are
    // given offsets 900 and 1312.
    for (std::size_t k = firstSpooled_; k < nextToSpool_; ++k)
        xref_->Items(k).byteOffset =
            static_cast<std::int64_t>(spoolStart + spoolOffsets_[k - firstSpooled_]);
    // The objects of the current page have not been spooled, so they are written from memory at
    // the end.
    writeObjects(nextToSpool_, xref_->ItemCount());

    trailer_->SetXrefAddress(static_cast<std::int64_t>(handed + out.size()));
    out += "xref\r\n0 ";
    AppendPdfInteger(out, static_cast<std::int64_t>(xref_->ItemCount()));
    out += "\r\n";
    // Each entry is a 10-digit offset, a 5-digit generation, the type letter and CRLF, which keeps
    // every entry at 20 bytes.
    for (std::size_t k = 0; k < xref_->ItemCount(); ++k) {
        const TPdfXrefEntry& entry = xref_->Items(k);
        appendPadded(out, static_cast<std::uint64_t>(entry.byteOffset), 10);
        out += ' ';
        appendPadded(out, static_cast<std::uint64_t>(entry.generationNumber), 5);
        out += ' ';
        out += entry.entryType;
        out += "\r\n";
        if (out.size() >= kSaveChunk)
            handOver();
    }

    trailer_->Attributes().PdfNumberByName("Size")->SetValue(
        static_cast<std::int32_t>(xref_->ItemCount()));
    trailer_->WriteToStream(out);
    // The trailer and any xref entries still waiting in the buffer go out in this final piece.
    handOver();
}

std::string TPdfDoc::SaveToString() {
    std::string bytes;
    // Gathers every piece into one string; a save that throws returns nothing.
    SaveInPieces([&](std::string_view piece) { bytes.append(piece); });
    return bytes;
}

void TPdfDoc::SaveToStream(std::ostream& stream) {
    bool failed = false;
    // The save always runs to its end; the caller learns of a write failure from the stream's own
    // state.
    SaveInPieces([&](std::string_view piece) {
        if (failed)
            return; // a stream that failed once takes nothing more
        stream.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        failed = !stream;
    });
}

} // namespace kestrova::pdf
