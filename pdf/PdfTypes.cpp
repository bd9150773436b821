/*
 * Serializes the writer's object model to PDF syntax: numbers with at most two decimals, escaped
 * literal and hex strings, names with # escapes, arrays, dictionaries, streams and indirect
 * references. Each object appends its text to a TPdfOutput through WriteValueToStream, and
 * containers recurse into their items. An object numbered by SetObjectNumber becomes indirect.
 * When it is later added to an array or dictionary, ReferenceOrSelf stores an "n g R" reference in
 * its place. Dictionaries keep their entries in insertion order and may carry internal entries
 * that can be looked up but are never written.
 */
#include "pdf/PdfTypes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace kestrova::pdf {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// High nibble first: byte 0x2F gives "2F".
void appendHexByte(std::string& out, unsigned char byte) {
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

} // namespace

void AppendPdfInteger(std::string& out, std::int64_t value) {
    // 24 chars hold any int64 in decimal with its sign (at most 20), so to_chars cannot run out of
    // room.
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

char* WritePdfNumber(char* buffer, double value) {
    // Rounded down rather than truncated towards zero: truncation would write -20 as -19.99.
    // For the non-negative operands of the reports both are the same.
    // Far beyond any coordinate, still exact in a double; NaN counts as 0.
    constexpr double limit = 9.0e15;
    // Adding 0.5 before the floor rounds to the nearest hundredth: 12.346 gives 1235.1, floored to
    // 1235, and is written "12.35".
    const double scaled = value * 100.0 + 0.5;
    long long n = 0;
    if (scaled >= -limit && scaled <= limit) {
        // The floor without a call to the library: truncation, one lower below zero.
        n = static_cast<long long>(scaled);
        if (static_cast<double>(n) > scaled)
            --n;
    } else if (!std::isnan(scaled)) {
        // Values past the limit are clamped to it, so the digits always fit the buffer. NaN skips
        // both branches and keeps n at 0, written "0".
        n = static_cast<long long>(scaled < 0 ? -limit : limit);
    }
    const unsigned long long magnitude =
        n < 0 ? static_cast<unsigned long long>(-n) : static_cast<unsigned long long>(n);
    char* p = buffer;
    if (n < 0)
        *p++ = '-';
    // n counts hundredths: whole is the integer part and fraction the two decimals.
    const unsigned long long whole = magnitude / 100;
    if (whole < 1000) {
        // Page coordinates: up to three digits, written without a conversion call.
        const auto digits = static_cast<unsigned>(whole);
        // Each digit is written only when the number reaches it, so no leading zeros appear: 305
        // writes '3', then 305 / 10 % 10 = '0', then '5'.
        if (digits >= 100)
            *p++ = static_cast<char>('0' + digits / 100);
        if (digits >= 10)
            *p++ = static_cast<char>('0' + digits / 10 % 10);
        *p++ = static_cast<char>('0' + digits % 10);
    } else {
        p = std::to_chars(p, buffer + kPdfNumberMaxChars, whole).ptr;
    }
    const auto fraction = static_cast<unsigned>(magnitude % 100);
    // A zero fraction writes no point, and a trailing zero is dropped: 1.5 becomes 150 hundredths
    // and "1.5", 0.05 becomes "0.05". Tiny negatives such as -0.001 round to 0 and lose their
    // sign.
    if (fraction != 0) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            *p++ = static_cast<char>('0' + fraction % 10);
    }
    return p;
}

void AppendPdfNumber(std::string& out, double value) {
    char digits[kPdfNumberMaxChars];
    out.append(digits, WritePdfNumber(digits, value));
}

std::string FormatPdfNumber(double value) {
    std::string text;
    AppendPdfNumber(text, value);
    return text;
}

bool IsDbcsLeadByte(unsigned char) {
    return false; // Windows-1252 is a single-byte code page
}

namespace {

// The escape a character of a string needs; none for most.
std::string_view escapeOf(char c) {
    // Parentheses and backslash must be escaped inside a literal string, and the listed control
    // characters take their letter escapes. Every other byte, 128 to 255 included, goes in
    // unchanged.
    switch (c) {
    case '(':
        return "\\(";
    case ')':
        return "\\)";
    case '\\':
        return "\\\\";
    case '\r':
        return "\\r";
    case '\n':
        return "\\n";
    case '\t':
        return "\\t";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    default:
        return {};
    }
}

// Runs of characters that need no escape go in whole: a report's strings hardly ever hold one.
void appendEscaped(std::string& out, std::string_view text) {
    // plain marks the start of the pending unescaped run: for a(b the output is a, then the
    // escaped parenthesis, then b.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view escape = escapeOf(text[i]);
        if (escape.empty())
            continue;
        out.append(text.substr(plain, i - plain));
        out.append(escape);
        plain = i + 1;
    }
    out.append(text.substr(plain));
}

bool holdsLeadByte(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return IsDbcsLeadByte(static_cast<unsigned char>(c)); });
}

} // namespace

std::string EscapePdfText(std::string_view text) {
    std::string out;
    // Leaves room for a few escapes beyond the text. No parentheses are added here, unlike
    // AppendPdfText.
    out.reserve(text.size() + 8);
    appendEscaped(out, text);
    return out;
}

std::string FormatPdfHexText(std::string_view text) {
    // Two hex digits per byte: "AB" gives <4142>, and an empty text gives <>.
    std::string out = "<";
    for (const char c : text)
        appendHexByte(out, static_cast<unsigned char>(c));
    out += '>';
    return out;
}

std::string FormatPdfText(std::string_view text) {
    std::string out;
    AppendPdfText(out, text);
    return out;
}

void AppendPdfText(std::string& out, std::string_view text) {
    // A text holding any byte that IsDbcsLeadByte accepts goes out as a hex string. Every other
    // text goes out as a parenthesized literal with escapes.
    if (holdsLeadByte(text)) {
        out += FormatPdfHexText(text);
        return;
    }
    out += '(';
    appendEscaped(out, text);
    out += ')';
}

void AppendPdfName(std::string& out, std::string_view name) {
    out += '/';
    std::size_t plain = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // Bytes outside ! to ~, the delimiters and # itself are written as # plus two hex digits:
        // the space in A B gives /A#20B. An empty name writes a lone slash.
        const bool special =
            byte < '!' || byte > '~' ||
            std::string_view("#%()/<>[]{}").find(name[i]) != std::string_view::npos;
        if (!special)
            continue;
        out.append(name.substr(plain, i - plain));
        out += '#';
        appendHexByte(out, byte);
        plain = i + 1;
    }
    out.append(name.substr(plain));
}

std::string FormatPdfName(std::string_view name) {
    std::string out;
    AppendPdfName(out, name);
    return out;
}

void TPdfObject::SetObjectNumber(int number, int generation) {
    // From here on the object counts as indirect, and ReferenceOrSelf replaces it with a reference
    // in any container it is added to afterwards.
    type_ = TPdfObjectType::otIndirectObject;
    number_ = number;
    generation_ = generation;
}

TPdfObjectPtr ReferenceOrSelf(TPdfObjectPtr object) {
    // A new reference object carries the number and generation. A null or direct object passes
    // through unchanged, and a null item later makes the container's write throw.
    if (object && object->ObjectType() == TPdfObjectType::otIndirectObject)
        return std::make_shared<TPdfVirtualObject>(object->ObjectNumber(),
                                                   object->GenerationNumber());
    return object;
}

void TPdfNull::WriteValueToStream(TPdfOutput& out) const {
    out += "null";
}

void TPdfNumber::WriteValueToStream(TPdfOutput& out) const {
    AppendPdfInteger(out, value_);
}

void TPdfReal::WriteValueToStream(TPdfOutput& out) const {
    AppendPdfNumber(out, value_);
}

void TPdfText::WriteValueToStream(TPdfOutput& out) const {
    AppendPdfText(out, value_);
}

void TPdfName::WriteValueToStream(TPdfOutput& out) const {
    AppendPdfName(out, value_);
}

void TPdfArray::WriteValueToStream(TPdfOutput& out) const {
    out += '[';
    for (const auto& item : items_) {
        // Each item is followed by a space, the last one too: two numbers give [1 2 ], and an
        // empty array gives [].
        if (!item)
            throw EPdfInvalidValue("internal error. wrong object.");
        item->WriteValueToStream(out);
        out += ' ';
    }
    out += ']';
}

void TPdfArray::AddItem(TPdfObjectPtr item) {
    items_.push_back(ReferenceOrSelf(std::move(item)));
}

void TPdfDictionary::WriteValueToStream(TPdfOutput& out) const {
    out += "<<\r\n";
    // Entries go out in insertion order, one per line ended by CR LF. Internal entries are
    // skipped, and a null value throws EPdfInvalidValue.
    for (const auto& element : elements_) {
        if (element.internal)
            continue;
        if (!element.value)
            throw EPdfInvalidValue("internal error. wrong object.");
        AppendPdfName(out, element.key);
        out += ' ';
        element.value->WriteValueToStream(out);
        out += "\r\n";
    }
    out += ">>";
}

void TPdfDictionary::Set(const std::string& key, TPdfObjectPtr value, bool internal) {
    // Replacing a key removes the old entry and appends the new one, so the key moves to the end
    // of the written order.
    RemoveItem(key);
    elements_.push_back({key, ReferenceOrSelf(std::move(value)), internal});
}

void TPdfDictionary::AddItem(const std::string& key, TPdfObjectPtr value) {
    Set(key, std::move(value), false);
}

void TPdfDictionary::AddInternalItem(const std::string& key, TPdfObjectPtr value) {
    Set(key, std::move(value), true);
}

void TPdfDictionary::RemoveItem(const std::string& key) {
    // Drops every entry with that key, not just the first.
    std::erase_if(elements_, [&](const Element& e) { return e.key == key; });
}

TPdfObject* TPdfDictionary::ValueByName(std::string_view key) const {
    // Returns the first entry with the key, internal ones included. For a value that was indirect
    // when added, this is its reference object, not the object itself.
    for (const auto& element : elements_)
        if (element.key == key)
            return element.value.get();
    return nullptr;
}

TPdfStream::TPdfStream() : attributes_(std::make_shared<TPdfDictionary>()) {
    // Length comes first and Filter second; the empty Filter array is written as [].
    attributes_->AddItem("Length", std::make_shared<TPdfNumber>(0));
    attributes_->AddItem("Filter", std::make_shared<TPdfArray>());
}

void TPdfStream::WriteValueToStream(TPdfOutput& out) const {
    // The Length entry is updated where it stands, so the entry order stays.
    if (auto* length = attributes_->PdfNumberByName("Length"))
        length->SetValue(static_cast<std::int32_t>(
            std::min<std::size_t>(data_.size(), std::numeric_limits<std::int32_t>::max())));
    else
        attributes_->AddItem("Length",
                             std::make_shared<TPdfNumber>(static_cast<std::int32_t>(data_.size())));
    attributes_->WriteValueToStream(out);
    out += "\r\nstream\r\n";
    out += data_;
    // The LF written after the data is not counted in Length.
    out += "\nendstream";
}

TPdfVirtualObject::TPdfVirtualObject(int number, int generation)
    : TPdfObject(TPdfObjectType::otVirtualObject, number, generation) {}

void TPdfVirtualObject::WriteValueToStream(TPdfOutput& out) const {
    // Written as number, generation and R, for example 5 0 R.
    AppendPdfInteger(out, ObjectNumber());
    out += ' ';
    AppendPdfInteger(out, GenerationNumber());
    out += " R";
}

} // namespace kestrova::pdf
