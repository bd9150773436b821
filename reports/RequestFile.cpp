// Line-by-line writing of request files. Standard library and core only.
#include "reports/RequestFile.h"

#include "core/Errors.h"
#include "core/TextFile.h"

namespace kestrova {

LineWriter::LineWriter(std::filesystem::path file) : file_(std::move(file)) {
    // Binary mode writes kLineEnd unchanged, and trunc empties any earlier content.
    out_.open(file_, std::ios::binary | std::ios::trunc);
    if (!out_)
        throw makeIoError("create", file_);
}

LineWriter::~LineWriter() {
    if (!out_.is_open())
        return;
    // Writes what is left without checking the stream, so destruction never throws; the stream's
    // own destructor then closes the file.
    out_.write(block_.data(), static_cast<std::streamsize>(block_.size()));
}

void LineWriter::writeBlock() {
    out_.write(block_.data(), static_cast<std::streamsize>(block_.size()));
    // The block is emptied even when the write failed, before the error is raised.
    block_.clear();
    if (!out_)
        throw makeIoError("write", file_);
}

void LineWriter::write(std::string_view line) {
    block_ += line;
    block_ += kLineEnd;
    // A block reaching 64 KiB goes out in one write.
    if (block_.size() >= kBlock)
        writeBlock();
}

void LineWriter::close() {
    writeBlock();
    out_.close();
    if (!out_)
        throw makeIoError("write", file_);
}

} // namespace kestrova
