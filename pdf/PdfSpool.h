// PDF document writer: the spool that holds the finished objects of a document (pages whose
// drawing is over, with their content streams) until the document is saved.
//
// A saved document must begin with the catalog, the information dictionary and the page tree,
// which change up to the save; the pages come after them. So the finished objects are written
// out as soon as they are finished, in object order, and copied into the saved document behind
// the first objects. The bytes wait in memory up to a limit, then go to a temporary file, so a
// report of thousands of pages holds no more than the limit and one page in memory.
//
// The temporary file is made in the spool directory when it is first needed and removed from
// the directory at once (it lives on, nameless, until the spool is closed), so nothing is left
// behind, not even by a crash. A failure of the file is kept: it is raised again by every later
// Settle and CopyTo, so a document whose spool failed can never be saved as if whole.
// Standard library and core/ (the I/O error) only; POSIX for the temporary file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kestrova::pdf {

class TPdfSpool {
public:
    // The bytes a spool keeps in memory before it moves them to its file.
    static constexpr std::size_t kDefaultMemoryLimit = std::size_t{1} << 20;

    // An empty directory path stands for the system's temporary directory.
    TPdfSpool(std::filesystem::path directory, std::size_t memoryLimit);
    ~TPdfSpool();
    TPdfSpool(const TPdfSpool&) = delete;
    TPdfSpool& operator=(const TPdfSpool&) = delete;

    // Every byte spooled so far, in the file and in memory.
    std::uint64_t Size() const { return fileBytes_ + tail_.size(); }
    // The bytes not yet moved to the file; objects are written straight onto its end.
    std::string& Tail() { return tail_; }
    // Moves the bytes in memory to the file once they have reached the limit. A failure of the
    // file (kestrova::IoError) is raised, and kept (see above); after one, what is spooled is
    // dropped, as it can no longer be saved.
    void Settle();
    // Hands every spooled byte, in order, to `sink` in pieces. Raises the kept failure before
    // handing over anything; a file that cannot be read back raises an IoError (kept too).
    void CopyTo(const std::function<void(std::string_view)>& sink);
    // Whether bytes have gone to the file (for tests).
    bool UsesFile() const { return file_ != nullptr; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    void OpenFile();
    void WriteToFile(std::string_view bytes);
    [[noreturn]] void Fail(const std::string& action);

    std::filesystem::path directory_;
    std::filesystem::path filePath_; // as shown in errors; removed from the directory
    std::size_t memoryLimit_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::uint64_t fileBytes_ = 0;
    std::string tail_;
    std::exception_ptr failure_;
};

} // namespace kestrova::pdf
