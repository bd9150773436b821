/*
 * Helpers for the PDF tests that read a document back and run outside tools. PageContents saves
 * the document and follows the saved cross-reference to each page's stream, so it also sees pages
 * that have left memory. Interpret splits such a stream with ContentLines and turns it into a
 * PageDrawing of texts, filled rectangles, outlined rectangles and stroked lines. RunCommand and
 * ToolOnPath run shell commands, with stderr merged into the captured output.
 */
#include "PdfTestSupport.h"

#include "pdf/PdfTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace kestrova::pdf::testing {

// Each kid is looked up in the cross-reference. If the lookup yields no object (the spool test
// sees GetObject return null for a page already written out), or an object that is not a
// dictionary, the entry is null.
std::vector<TPdfDictionary*> PageDictionaries(TPdfDoc& doc) {
    std::vector<TPdfDictionary*> pages;
    const auto* kids = doc.Pages()->PdfArrayByName("Kids");
    for (std::size_t i = 0; i < kids->ItemCount(); ++i) {
        const auto object = doc.Xref().GetObject(kids->Items(i)->ObjectNumber());
        pages.push_back(dynamic_cast<TPdfDictionary*>(object.get()));
    }
    return pages;
}

namespace {

// The number that follows `key` in the saved object starting at `offset`; -1 without one.
long NumberAfter(const std::string& bytes, std::size_t offset, const std::string& key) {
    // The search is bounded by the object's "endobj". For "7 0 obj\r\n<< /Contents 8 0 R >>" and
    // key "/Contents ", strtol stops at the space and returns 8. If "endobj" is missing, end is
    // npos, so any later match counts.
    const auto end = bytes.find("endobj", offset);
    const auto at = bytes.find(key, offset);
    if (at == std::string::npos || at > end)
        return -1;
    return std::strtol(bytes.c_str() + at + key.size(), nullptr, 10);
}

} // namespace

std::vector<std::string> PageContents(TPdfDoc& doc) {
    // Pages already written out are no longer in the object model: read them back from the
    // document as saved, through its cross-reference.
    const std::string bytes = doc.SaveToString();
    // The offsets are those of the bytes saved just above, which is why the save comes first.
    const auto offsetOf = [&](long number) {
        return static_cast<std::size_t>(
            doc.Xref().Items(static_cast<std::size_t>(number)).byteOffset);
    };
    std::vector<std::string> contents;
    const auto* kids = doc.Pages()->PdfArrayByName("Kids");
    for (std::size_t i = 0; i < kids->ItemCount(); ++i) {
        const long stream =
            NumberAfter(bytes, offsetOf(kids->Items(i)->ObjectNumber()), "/Contents ");
        if (stream < 0) {
            ADD_FAILURE() << "page " << i + 1 << " has no contents";
            contents.emplace_back();
            continue;
        }
        const std::size_t at = offsetOf(stream);
        const long length = NumberAfter(bytes, at, "/Length ");
        // The data starts 8 bytes past "stream\r\n". A missing /Length (-1) is clamped to 0, which
        // gives an empty content.
        const auto data = bytes.find("stream\r\n", at) + 8;
        contents.push_back(bytes.substr(data, static_cast<std::size_t>(std::max(length, 0L))));
    }
    return contents;
}

std::vector<std::string> ContentLines(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\nb" gives {"a","b"}. "a\n" gives only {"a"}, since a trailing newline adds no empty line.
    // Empty input gives no lines, and empty interior lines are kept.
    while (start < content.size()) {
        const auto end = content.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(content.substr(start));
            break;
        }
        lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The low byte is the first (red) component: 0x80E080 gives red 0x80, green 0xE0, blue 0x80. Each
// value is passed through FormatPdfNumber and parsed back, so it equals what Interpret reads from
// the content and RectsIn can compare exactly.
Rgb ToRgb(int colour) {
    const auto component = [](int byte) {
        return std::stod(FormatPdfNumber(static_cast<double>(static_cast<float>(byte) / 255.0f)));
    };
    return {component(colour & 0xFF), component((colour >> 8) & 0xFF),
            component((colour >> 16) & 0xFF)};
}

std::vector<PlacedText> PageDrawing::Find(const std::string& text) const {
    std::vector<PlacedText> found;
    for (const auto& t : texts)
        if (t.text == text)
            found.push_back(t);
    return found;
}

// The match is on exact equality of the colour, so callers should build `fill` with ToRgb.
std::vector<FilledRect> PageDrawing::RectsIn(const Rgb& fill) const {
    std::vector<FilledRect> found;
    for (const auto& r : rects)
        if (r.fill == fill)
            found.push_back(r);
    return found;
}

namespace {

// Undoes the text string form "( … )".
std::string Unescape(const std::string& literal) {
    std::string out;
    // The loop skips the enclosing parentheses. After a backslash, r, n, t, b and f map to control
    // characters, and any other character, such as '(' or '\\', is kept as is. So "(a\\(b\\))"
    // gives "a(b)". A backslash just before the closing parenthesis is kept literally.
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        char c = literal[i];
        if (c == '\\' && i + 2 < literal.size()) {
            c = literal[++i];
            switch (c) {
            case 'r':
                c = '\r';
                break;
            case 'n':
                c = '\n';
                break;
            case 't':
                c = '\t';
                break;
            case 'b':
                c = '\b';
                break;
            case 'f':
                c = '\f';
                break;
            default:
                break;
            }
        }
        out += c;
    }
    return out;
}

// Only the first `count` tokens are read. A missing or non-numeric token makes std::stod throw.
std::vector<double> Numbers(const std::string& line, std::size_t count) {
    std::istringstream in(line);
    std::vector<double> values;
    for (std::size_t i = 0; i < count; ++i) {
        std::string token;
        in >> token;
        values.push_back(std::stod(token));
    }
    return values;
}

} // namespace

// The parser expects one operator per line, as that line's last token. Path segments gather until
// S or f. S emits the lines with the current width and stroke colour, and the rectangles as
// outlined, with no colour. f emits the rectangles with the fill colour and drops the lines. Each
// text takes the last Td operands as its position, plus the current font and fill colour.
PageDrawing Interpret(const std::string& content) {
    PageDrawing drawing;
    Rgb fill, stroke;
    std::string font;
    double size = 0;
    double width = 1;
    double tx = 0, ty = 0;
    double px = 0, py = 0;
    std::vector<StrokedLine> pathLines;
    std::vector<FilledRect> pathRects;
    for (const auto& line : ContentLines(content)) {
        // A line with no space, such as "S", is its own operator.
        const auto space = line.rfind(' ');
        const std::string op = space == std::string::npos ? line : line.substr(space + 1);
        if (op == "rg" || op == "RG") {
            const auto v = Numbers(line, 3);
            (op == "rg" ? fill : stroke) = {v[0], v[1], v[2]};
        } else if (op == "w") {
            width = Numbers(line, 1)[0];
        } else if (op == "m") {
            const auto v = Numbers(line, 2);
            px = v[0], py = v[1];
        } else if (op == "l") {
            const auto v = Numbers(line, 2);
            pathLines.push_back({px, py, v[0], v[1], 0, {}});
            px = v[0], py = v[1];
        } else if (op == "re") {
            const auto v = Numbers(line, 4);
            pathRects.push_back({v[0], v[1], v[2], v[3], {}});
        } else if (op == "S") {
            for (auto l : pathLines) {
                l.width = width;
                l.stroke = stroke;
                drawing.lines.push_back(l);
            }
            for (const auto& r : pathRects)
                drawing.outlinedRects.push_back(r);
            pathLines.clear();
            pathRects.clear();
        } else if (op == "f") {
            for (auto r : pathRects) {
                r.fill = fill;
                drawing.rects.push_back(r);
            }
            pathLines.clear();
            pathRects.clear();
        } else if (op == "Tf") {
            std::istringstream in(line);
            in >> font >> size;
            // The leading '/' of the font name is dropped.
            font = font.substr(1);
        } else if (op == "Td") {
            const auto v = Numbers(line, 2);
            tx = v[0], ty = v[1];
        } else if (op == "Tj") {
            // Cutting at the last space keeps a literal that contains spaces whole.
            drawing.texts.push_back({tx, ty, Unescape(line.substr(0, space)), font, size, fill});
        } else if (op == "BT" || op == "ET") {
        } else {
            ADD_FAILURE() << "unknown content line: " << line;
        }
    }
    return drawing;
}

int RunCommand(const std::string& command, std::string& output) {
    output.clear();
    // Merging stderr lets ExpectRendersQuietly see the messages poppler writes there.
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int status = ::pclose(pipe);
    // The result is -1 when popen fails or the command ends by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ToolOnPath(const std::string& tool) {
    std::string ignored;
    // The output of `command -v` is discarded, and only its exit status 0 means the tool was
    // found.
    return RunCommand("command -v " + tool + " >/dev/null", ignored) == 0;
}

} // namespace kestrova::pdf::testing
