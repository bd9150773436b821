// Writing a request file or a bucket line by line, with CR LF line ends and without holding
// the whole file in memory: a year of clockings passes through it. Failures raise IoError.
// Standard library and core only.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace kestrova {

class LineWriter {
public:
    // Creates the file anew (its previous content is lost).
    explicit LineWriter(std::filesystem::path file);
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;
    ~LineWriter();
    // Lines gather in a block that goes out whole, so that a year of lines costs a few hundred
    // writes rather than two per line.
    void write(std::string_view line);
    // Writes what has gathered, flushes and closes; a failure raises IoError. The destructor
    // does the same quietly.
    void close();

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    void writeBlock();

    std::filesystem::path file_;
    std::ofstream out_;
    std::string block_;
};

} // namespace kestrova
