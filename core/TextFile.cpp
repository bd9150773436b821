/*
 * Reads and writes whole text files as raw bytes, splitting on CR LF, LF or CR and writing CR LF.
 * Every write goes through writeAll or FileReplacement, which call the test hook at the Open,
 * HalfWritten and Written stages in that order. A replacement writes to a hidden sibling named
 * with the process id and a counter, then renames it over the file. An append records the old size
 * instead and takes back a failed write. errno is cleared before each open or write, so a value it
 * holds afterward was set during that step.
 */
#include "core/TextFile.h"

#include "core/Errors.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace kestrova {
namespace fs = std::filesystem;

void forEachLine(std::string_view bytes, const std::function<void(std::string_view)>& line) {
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            line(bytes.substr(start, i - start));
            // A CR followed by an LF is one line end, so "a\r\n\nb" gives "a", "" and "b"; a lone
            // CR or LF each ends a line.
            i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2u : 1u;
            start = i;
        } else {
            ++i;
        }
    }
    // A last line without an end is still given; a text ending in a line end adds no empty line
    // after it.
    if (start < bytes.size())
        line(bytes.substr(start));
}

Lines splitLines(std::string_view bytes) {
    Lines lines;
    forEachLine(bytes, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::string joinLines(const Lines& lines) {
    std::string out;
    std::size_t size = 0;
    // Sizes the output once: each line plus the two bytes of CR LF.
    for (const auto& line : lines)
        size += line.size() + kLineEnd.size();
    out.reserve(size);
    for (const auto& line : lines) {
        out += line;
        out += kLineEnd;
    }
    return out;
}

bool fileExists(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

bool directoryExists(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir, ec);
}

std::string readFileBytes(const fs::path& file) {
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw makeIoError("open", file);
    std::string bytes;
    char buffer[65536];
    // A directory opens but fails its first read; every failure of a read is an IoError.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    // A read that stops short of the end of file, as on a directory, is an error rather than a
    // short text.
    if (in.bad() || !in.eof())
        throw makeIoError("read", file);
    return bytes;
}

Lines readLines(const fs::path& file) {
    return splitLines(readFileBytes(file));
}

std::size_t countLines(const fs::path& file, std::size_t atMost) {
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw makeIoError("open", file);
    std::size_t count = 0;
    bool afterCr = false; // an LF right after a CR ends no second line
    bool inLine = false;  // characters since the last line end
    char buffer[65536];
    // Stops once atMost lines are counted, so a large file is read no further than the block that
    // reached the limit.
    while (count < atMost && (in.read(buffer, sizeof buffer) || in.gcount() > 0)) {
        const auto got = static_cast<std::size_t>(in.gcount());
        for (std::size_t i = 0; i < got; ++i) {
            const char c = buffer[i];
            // afterCr carries across blocks. With 65535 bytes and then CR LF, the CR is the last
            // byte of block one, and the LF opening block two is not counted again.
            if (c == '\n' && afterCr) {
                afterCr = false;
            } else if (c == '\r' || c == '\n') {
                ++count;
                afterCr = c == '\r';
                inLine = false;
            } else {
                afterCr = false;
                inLine = true;
            }
        }
    }
    // Stopping early at the limit is not an error, even though end of file was not reached.
    if (in.bad() || (count < atMost && !in.eof()))
        throw makeIoError("read", file);
    // An unended last line counts only when the whole file was read.
    if (inLine && in.eof())
        ++count;
    // One block can carry the count past the limit, so it is cut back to atMost.
    return std::min(count, atMost);
}

namespace {

// A name for the temporary copy that no other writer in this process or another one uses.
fs::path temporarySibling(const fs::path& file) {
    // The counter is atomic, so threads writing at once each take a different number; the process
    // id keeps processes apart, and the leading dot hides the name.
    static std::atomic<unsigned> counter{0};
    const auto name = "." + file.filename().string() + "." + std::to_string(::getpid()) + "." +
                      std::to_string(counter++) + ".tmp";
    // The temporary sits in the file's own directory, so the later rename stays within that
    // directory.
    return file.parent_path() / name;
}

WriteHook& writeHook() {
    // A function-local static holds the hook; it stays empty until setWriteHookForTesting installs
    // one.
    static WriteHook hook;
    return hook;
}

void stage(WriteStage at, const fs::path& file) {
    if (const WriteHook& hook = writeHook())
        hook(at, file);
}

// Failures name `shownAs`: the user knows the file, not its temporary copy. The bytes go out in
// two halves, so that a test can stop a write in its middle.
void writeAll(const fs::path& file, std::string_view bytes, std::ios::openmode mode,
              const fs::path& shownAs) {
    stage(WriteStage::Open, shownAs);
    errno = 0;
    std::ofstream out(file, std::ios::binary | mode);
    if (!out)
        throw makeIoError("create", shownAs);
    // E.g. 13 bytes go out as 6 then 7; with no bytes both halves are empty and every stage still
    // fires.
    const std::size_t half = bytes.size() / 2;
    out.write(bytes.data(), static_cast<std::streamsize>(half));
    out.flush();
    stage(WriteStage::HalfWritten, shownAs);
    out.write(bytes.data() + half, static_cast<std::streamsize>(bytes.size() - half));
    out.flush();
    if (!out)
        throw makeIoError("write", shownAs);
    stage(WriteStage::Written, shownAs);
}

} // namespace

void setWriteHookForTesting(WriteHook hook) {
    writeHook() = std::move(hook);
}

void replaceFile(const fs::path& file, std::string_view bytes) {
    const fs::path temporary = temporarySibling(file);
    try {
        writeAll(temporary, bytes, std::ios::trunc, file);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        // Carries the rename's error code in errno before the error is made.
        errno = ec.value();
        throw makeIoError("replace", file);
    }
}

FileReplacement::FileReplacement(fs::path file)
    : file_(std::move(file)), temporary_(temporarySibling(file_)) {
    stage(WriteStage::Open, file_);
    errno = 0;
    out_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!out_)
        throw makeIoError("create", file_);
}

FileReplacement::~FileReplacement() {
    // After a commit the temporary has been renamed away; otherwise the stream is closed before
    // its file is removed.
    if (committed_)
        return;
    out_.close();
    std::error_code ignored;
    fs::remove(temporary_, ignored);
}

void FileReplacement::check() {
    if (!out_)
        throw makeIoError("write", file_);
}

void FileReplacement::write(std::string_view bytes) {
    errno = 0;
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Only the first write flushes and fires HalfWritten, so the hook sees that stage once however
    // many pieces follow.
    if (!started_) {
        // The first piece on disk is where a test stops the write in its middle.
        out_.flush();
        check();
        started_ = true;
        stage(WriteStage::HalfWritten, file_);
    }
    check();
}

void FileReplacement::commit() {
    // Fires HalfWritten even when nothing was written, so a replacement with no pieces still
    // passes all three stages in order.
    if (!started_) {
        started_ = true;
        stage(WriteStage::HalfWritten, file_);
    }
    errno = 0;
    out_.flush();
    check();
    stage(WriteStage::Written, file_);
    // The close is checked as well, since buffered bytes can fail to reach the file only at close.
    out_.close();
    check();
    std::error_code ec;
    fs::rename(temporary_, file_, ec);
    // On a failed rename committed_ stays false, so the destructor removes the temporary.
    if (ec) {
        errno = ec.value();
        throw makeIoError("replace", file_);
    }
    committed_ = true;
}

void replaceFileLines(const fs::path& file, const Lines& lines) {
    replaceFile(file, joinLines(lines));
}

void appendToFile(const fs::path& file, std::string_view bytes) {
    std::error_code ec;
    // Errors here are ignored. existed being false means the append creates the file, and a failed
    // size query leaves before empty.
    const bool existed = fs::is_regular_file(file, ec);
    std::optional<std::uintmax_t> before;
    if (existed) {
        const std::uintmax_t size = fs::file_size(file, ec);
        if (!ec)
            before = size;
    }
    try {
        writeAll(file, bytes, std::ios::app, file);
    } catch (...) {
        // Take back what reached the file: a half line would run into the next entry.
        std::error_code ignored;
        // Truncates back to the recorded size, or removes a file the append created; a file whose
        // size could not be read is left as it is.
        if (before)
            fs::resize_file(file, *before, ignored);
        else if (!existed)
            fs::remove(file, ignored);
        throw;
    }
}

void appendLine(const fs::path& file, std::string_view line) {
    std::string bytes(line);
    bytes += kLineEnd;
    appendToFile(file, bytes);
}

void createEmptyFileIfMissing(const fs::path& file) {
    if (!fileExists(file))
        writeAll(file, {}, std::ios::app, file);
}

} // namespace kestrova
