#include "pdf/PdfSpool.h"

#include "core/Errors.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace kestrova::pdf {

namespace fs = std::filesystem;

namespace {

// The piece size of a copy out of the file.
constexpr std::size_t kCopyBlock = 64 * 1024;
// The name pattern of the temporary file; mkstemp fills in the X.
constexpr const char* kFileName = ".kestrova-pdf-XXXXXX";

} // namespace

TPdfSpool::TPdfSpool(fs::path directory, std::size_t memoryLimit)
    : directory_(std::move(directory)), memoryLimit_(memoryLimit) {}

TPdfSpool::~TPdfSpool() = default;

void TPdfSpool::Fail(const std::string& action) {
    try {
        throw makeIoError(action, filePath_);
    } catch (...) {
        failure_ = std::current_exception();
        file_.reset();
        tail_.clear();
        throw;
    }
}

void TPdfSpool::OpenFile() {
    fs::path directory = directory_;
    if (directory.empty()) {
        try {
            directory = fs::temp_directory_path();
        } catch (const fs::filesystem_error& error) {
            // Named as the file would have been, in the directory that is not there.
            filePath_ = error.path1() / kFileName;
            errno = error.code().value();
            Fail("create");
        }
    }
    filePath_ = directory / kFileName;
    std::string name = filePath_.string();
    std::vector<char> writable(name.begin(), name.end());
    writable.push_back('\0');
    errno = 0;
    const int fd = ::mkstemp(writable.data());
    if (fd < 0)
        Fail("create");
    filePath_ = fs::path(writable.data());
    file_.reset(::fdopen(fd, "w+b"));
    if (!file_) {
        ::close(fd);
        Fail("create");
    }
    // Nameless from now on: the bytes live as long as the spool, and no crash leaves them.
    std::error_code ignored;
    fs::remove(filePath_, ignored);
}

void TPdfSpool::WriteToFile(std::string_view bytes) {
    if (!file_)
        OpenFile();
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size())
        Fail("write");
    fileBytes_ += bytes.size();
}

void TPdfSpool::Settle() {
    if (failure_) {
        tail_.clear();
        std::rethrow_exception(failure_);
    }
    if (tail_.size() < memoryLimit_)
        return;
    WriteToFile(tail_);
    tail_.clear();
}

void TPdfSpool::CopyTo(const std::function<void(std::string_view)>& sink) {
    if (failure_)
        std::rethrow_exception(failure_);
    if (file_) {
        errno = 0;
        if (std::fflush(file_.get()) != 0 || std::fseek(file_.get(), 0, SEEK_SET) != 0)
            Fail("read");
        std::array<char, kCopyBlock> block;
        std::uint64_t left = fileBytes_;
        while (left > 0) {
            const std::size_t want =
                left < block.size() ? static_cast<std::size_t>(left) : block.size();
            errno = 0;
            if (std::fread(block.data(), 1, want, file_.get()) != want)
                Fail("read");
            sink(std::string_view(block.data(), want));
            left -= want;
        }
        // Later objects are appended behind the ones just copied.
        if (std::fseek(file_.get(), 0, SEEK_END) != 0)
            Fail("read");
    }
    if (!tail_.empty())
        sink(tail_);
}

} // namespace kestrova::pdf
