/*
 * Defines the twelve standard Type 1 fonts the writer offers and finds them by the names a caller
 * asks for. Each font constructor builds a font dictionary with a base font name, WinAnsi encoding
 * and the character range 32 to 255, and registers it with the cross-reference. It then reads the
 * widths back out of that dictionary into a table that GetCharWidth indexes by byte. Width arrays
 * are built once per standard table and shared between fonts. Callers find a factory by name in
 * Registry through FindPdfFontClass, and PdfFontClasses lists the same names with their class and
 * base font names.
 */
#include "pdf/PdfFonts.h"

#include <map>

namespace kestrova::pdf {

namespace {

// The character range written as FirstChar and LastChar. The width array holds one entry per code
// in it, 224 entries for 32 to 255, and codes below 32 get no width.
constexpr int kFirstChar = 32;
constexpr int kLastChar = 255;

// Copies the entries for codes 32 to 255 out of a table indexed by character code, so item i of
// the array is the width of code 32 + i.
std::shared_ptr<TPdfArray> BuildWidthArray(const TPdfWidthTable& widths) {
    auto array = std::make_shared<TPdfArray>();
    for (int code = kFirstChar; code <= kLastChar; ++code)
        array->AddItem(std::make_shared<TPdfNumber>(widths[static_cast<std::size_t>(code)]));
    return array;
}

// The width table as the internal array of a font dictionary: built once per table and shared
// by the fonts of every document, as nothing changes it (a font of each document would
// otherwise cost some two hundred objects).
std::shared_ptr<TPdfArray> WidthArray(const TPdfWidthTable& widths) {
    // Built once, on the first call, for the twelve standard tables and keyed by each table's
    // address, so only these exact table objects are found.
    static const auto arrays = [] {
        std::map<const TPdfWidthTable*, std::shared_ptr<TPdfArray>> built;
        for (const TPdfWidthTable* table :
             {&kCourierWidths, &kCourierBoldWidths, &kCourierObliqueWidths,
              &kCourierBoldObliqueWidths, &kHelveticaWidths, &kHelveticaBoldWidths,
              &kHelveticaObliqueWidths, &kHelveticaBoldObliqueWidths, &kTimesRomanWidths,
              &kTimesBoldWidths, &kTimesItalicWidths, &kTimesBoldItalicWidths})
            built.emplace(table, BuildWidthArray(*table));
        return built;
    }();
    const auto it = arrays.find(&widths);
    // A table that is not one of the twelve gets a new, unshared array on each call.
    return it != arrays.end() ? it->second : BuildWidthArray(widths);
}

std::shared_ptr<TPdfDictionary> BuildFontDictionary(const std::string& baseFont,
                                                    const TPdfWidthTable& widths) {
    // Entries are written in the order they are added: Type, Subtype, Encoding, FirstChar,
    // LastChar, BaseFont.
    auto dict = std::make_shared<TPdfDictionary>();
    dict->AddItem("Type", std::make_shared<TPdfName>("Font"));
    dict->AddItem("Subtype", std::make_shared<TPdfName>("Type1"));
    dict->AddItem("Encoding", std::make_shared<TPdfName>("WinAnsiEncoding"));
    dict->AddItem("FirstChar", std::make_shared<TPdfNumber>(kFirstChar));
    dict->AddItem("LastChar", std::make_shared<TPdfNumber>(kLastChar));
    dict->AddItem("BaseFont", std::make_shared<TPdfName>(baseFont));
    // The width table travels with the dictionary for the writer's own use; not written.
    dict->AddInternalItem("Widths", WidthArray(widths));
    return dict;
}

} // namespace

TPdfType1Font::TPdfType1Font(TPdfXref& xref, std::string name, const std::string& baseFont,
                             const TPdfWidthTable& widths)
    : TPdfFont(xref, std::move(name)) {
    // SetData reads the widths back out of the dictionary just built, so GetCharWidth and the
    // written font use the same array.
    auto dict = BuildFontDictionary(baseFont, widths);
    xref.AddObject(dict);
    TPdfType1Font::SetData(std::move(dict));
}

void TPdfType1Font::SetData(std::shared_ptr<TPdfDictionary> data) {
    // Starts from zeros, so a null dictionary, a missing Widths array or a code the array does not
    // reach leaves a width of 0.
    widths_.fill(0);
    if (data) {
        const auto* first = data->PdfNumberByName("FirstChar");
        const auto* table = data->PdfArrayByName("Widths");
        // Without a FirstChar entry, the array is taken to start at code 32.
        const int start = first ? first->Value() : kFirstChar;
        if (table) {
            for (std::size_t i = 0; i < table->ItemCount(); ++i) {
                // Item i stands for code start + i: with FirstChar 32, item 33 gives the width of
                // 'A' (65). Codes outside 0 to 255 and items that are not integers are skipped.
                const long code = start + static_cast<long>(i);
                const auto* width = dynamic_cast<const TPdfNumber*>(table->Items(i).get());
                if (code >= 0 && code < 256 && width)
                    widths_[static_cast<std::size_t>(code)] =
                        static_cast<std::uint16_t>(width->Value());
            }
        }
    }
    TPdfFont::SetData(std::move(data));
}

int TPdfType1Font::GetCharWidth(std::string_view text, std::size_t position) const {
    // A position past the end of the text counts as width 0.
    if (position >= text.size())
        return 0;
    // The byte is read as unsigned, so codes 128 to 255 index the table instead of going negative.
    return widths_[static_cast<unsigned char>(text[position])];
}

// Defines the constructor of each standard font class, passing its base font name and width table
// on to TPdfType1Font.
#define KESTROVA_PDF_FONT_DEFINE(ClassName, BaseFont, Table)                                       \
    ClassName::ClassName(TPdfXref& xref, std::string name)                                         \
        : TPdfType1Font(xref, std::move(name), BaseFont, Table) {}

KESTROVA_PDF_FONT_DEFINE(TPdfFixedWidth, "Courier", kCourierWidths)
KESTROVA_PDF_FONT_DEFINE(TPdfFixedWidthBold, "Courier-Bold", kCourierBoldWidths)
KESTROVA_PDF_FONT_DEFINE(TPdfFixedWidthItalic, "Courier-Oblique", kCourierObliqueWidths)
KESTROVA_PDF_FONT_DEFINE(TPdfFixedWidthBoldItalic, "Courier-BoldOblique", kCourierBoldObliqueWidths)
KESTROVA_PDF_FONT_DEFINE(TPdfArial, "Helvetica", kHelveticaWidths)
KESTROVA_PDF_FONT_DEFINE(TPdfArialBold, "Helvetica-Bold", kHelveticaBoldWidths)
KESTROVA_PDF_FONT_DEFINE(TPdfArialItalic, "Helvetica-Oblique", kHelveticaObliqueWidths)
KESTROVA_PDF_FONT_DEFINE(TPdfArialBoldItalic, "Helvetica-BoldOblique", kHelveticaBoldObliqueWidths)
KESTROVA_PDF_FONT_DEFINE(TPdfTimesRoman, "Times-Roman", kTimesRomanWidths)
KESTROVA_PDF_FONT_DEFINE(TPdfTimesBold, "Times-Bold", kTimesBoldWidths)
KESTROVA_PDF_FONT_DEFINE(TPdfTimesItalic, "Times-Italic", kTimesItalicWidths)
KESTROVA_PDF_FONT_DEFINE(TPdfTimesBoldItalic, "Times-BoldItalic", kTimesBoldItalicWidths)

#undef KESTROVA_PDF_FONT_DEFINE

namespace {

// A lambda with no captures that builds the class named by the template argument, so each call of
// a registry entry creates a new font object.
template <typename Font> TPdfFontFactory Factory() {
    return [](TPdfXref& xref, const std::string& name) -> std::unique_ptr<TPdfFont> {
        return std::make_unique<Font>(xref, name);
    };
}

// Maps the names callers ask for to factories. std::less<> lets find take a string_view without
// building a std::string, and names match case-sensitively.
const std::map<std::string, TPdfFontFactory, std::less<>>& Registry() {
    static const std::map<std::string, TPdfFontFactory, std::less<>> registry = {
        {"FixedWidth", Factory<TPdfFixedWidth>()},
        {"FixedWidth-Bold", Factory<TPdfFixedWidthBold>()},
        {"FixedWidth-Italic", Factory<TPdfFixedWidthItalic>()},
        {"FixedWidth-BoldItalic", Factory<TPdfFixedWidthBoldItalic>()},
        {"Arial", Factory<TPdfArial>()},
        {"Arial-Bold", Factory<TPdfArialBold>()},
        {"Arial-Italic", Factory<TPdfArialItalic>()},
        {"Arial-BoldItalic", Factory<TPdfArialBoldItalic>()},
        {"Times-Roman", Factory<TPdfTimesRoman>()},
        {"Times-Bold", Factory<TPdfTimesBold>()},
        {"Times-Italic", Factory<TPdfTimesItalic>()},
        {"Times-BoldItalic", Factory<TPdfTimesBoldItalic>()},
    };
    return registry;
}

} // namespace

// Null for a name that is not in the registry. Otherwise it is a pointer into the static map,
// valid for the rest of the program.
const TPdfFontFactory* FindPdfFontClass(std::string_view fontName) {
    const auto& registry = Registry();
    const auto it = registry.find(fontName);
    return it == registry.end() ? nullptr : &it->second;
}

// A table separate from Registry, with the same twelve names in the same order, each paired with
// its class name and base font. A font added to one table is not added to the other.
const std::vector<TPdfFontClassInfo>& PdfFontClasses() {
    static const std::vector<TPdfFontClassInfo> classes = {
        {"FixedWidth", "TPdfFixedWidth", "Courier"},
        {"FixedWidth-Bold", "TPdfFixedWidthBold", "Courier-Bold"},
        {"FixedWidth-Italic", "TPdfFixedWidthItalic", "Courier-Oblique"},
        {"FixedWidth-BoldItalic", "TPdfFixedWidthBoldItalic", "Courier-BoldOblique"},
        {"Arial", "TPdfArial", "Helvetica"},
        {"Arial-Bold", "TPdfArialBold", "Helvetica-Bold"},
        {"Arial-Italic", "TPdfArialItalic", "Helvetica-Oblique"},
        {"Arial-BoldItalic", "TPdfArialBoldItalic", "Helvetica-BoldOblique"},
        {"Times-Roman", "TPdfTimesRoman", "Times-Roman"},
        {"Times-Bold", "TPdfTimesBold", "Times-Bold"},
        {"Times-Italic", "TPdfTimesItalic", "Times-Italic"},
        {"Times-BoldItalic", "TPdfTimesBoldItalic", "Times-BoldItalic"},
    };
    return classes;
}

} // namespace kestrova::pdf
