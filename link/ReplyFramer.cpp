// The table of reply codes and the framing of the receive buffer.
#include "link/ReplyFramer.h"

#include <algorithm>
#include <array>

namespace kestrova {

namespace {

// findReplyCode searches these rows in order and takes the first whose code matches. needs is how
// many bytes must be buffered; length is how many bytes the frame takes. The F0 row's length of 1
// is replaced in front() by the length of the whole run.
constexpr std::array kTable = {
    ReplyCode{0x00, 1, 1, false, "filler"},
    ReplyCode{code::kGetInfo, 2, 2, false, "echo of Get Info, or the baton announcement"},
    ReplyCode{code::kInfo, 12, 12, true, "info"},
    ReplyCode{code::kReadClockBcd, 2, 2, false, "echo of Read Clock"},
    ReplyCode{code::kClockBcd, 10, 10, true, "clock"},
    ReplyCode{code::kSetClockBcd, 10, 10, false, "echo of Set Clock"},
    ReplyCode{code::kSetClockBcdStatus, 3, 3, true, "Set Clock status"},
    ReplyCode{code::kSetId, 6, 6, false, "echo of Set Id"},
    ReplyCode{code::kSetIdStatus, 3, 3, true, "Set Id status"},
    ReplyCode{code::kGetSize, 3, 3, false, "echo of Get Size"},
    ReplyCode{code::kSize, 4, 4, true, "memory size"},
    ReplyCode{code::kSetPointer, 6, 6, false, "echo of Set Pointer"},
    ReplyCode{code::kSetPointerStatus, 3, 3, true, "Set Pointer status"},
    ReplyCode{code::kReadNext, 3, 2, false, "echo of Read Next"},
    ReplyCode{code::kRecord, 10, 10, true, "memory record"},
    ReplyCode{code::kWriteRecord, 11, 10, false, "echo of Write Record"},
    ReplyCode{code::kWriteRecordStatus, 3, 3, true, "Write Record status"},
    ReplyCode{code::kSetEnd, 5, 5, false, "echo of Set End"},
    ReplyCode{code::kSetEndStatus, 3, 3, true, "Set End status"},
    ReplyCode{code::kVoltage, 3, 3, false, "voltage report"},
    ReplyCode{code::kIdButton, 5, 5, true, "Id button read at the station"},
    ReplyCode{code::kButtonTime, 6, 6, false, "button time report"},
    ReplyCode{code::kCharge, 3, 3, false, "charge report"},
    ReplyCode{0x2A, 3, 3, false, "report without meaning to the PC"},
    ReplyCode{0x2C, 3, 3, false, "report without meaning to the PC"},
    ReplyCode{code::kReadClockSeconds, 2, 2, false, "echo of Read Clock"},
    ReplyCode{code::kClockSeconds, 6, 6, true, "clock"},
    ReplyCode{code::kSetClockSeconds, 6, 6, false, "echo of Set Clock"},
    ReplyCode{code::kSetClockSecondsStatus, 3, 3, true, "Set Clock status"},
    // A lone 55 is the echo of a sync burst byte; 55 vv ck a calibration report.
    ReplyCode{code::kSync, 1, 1, false, "sync echo or calibration report"},
    ReplyCode{code::kReset, 1, 1, false, "reset"},
    // Any run of F0, taken whole once a byte follows it.
    ReplyCode{0xF0, 2, 1, false, "filler"},
    ReplyCode{0xFE, 2, 1, false, "filler"},
    ReplyCode{0xFF, 2, 1, false, "filler"},
};

// This is false when fewer than length bytes are there or length is 0, which keeps first(length -
// 1) in range. For length 3 with 55 vv ck, it compares Crc8(55 vv) with ck.
bool crcHolds(ByteView bytes, std::size_t length) {
    return bytes.size() >= length && length >= 1 &&
           Crc8(bytes.first(length - 1)) == bytes[length - 1];
}

} // namespace

// An unknown code yields null, and front() then treats it as a complete one-byte frame.
const ReplyCode* findReplyCode(std::uint8_t code) {
    const auto found = std::find_if(kTable.begin(), kTable.end(),
                                    [code](const ReplyCode& row) { return row.code == code; });
    return found == kTable.end() ? nullptr : &*found;
}

std::span<const ReplyCode> replyCodes() {
    return kTable;
}

std::size_t echoAndReplyBytes(ByteView frame) {
    static constexpr std::array kSleptThrough = {
        code::kGetInfo, code::kReadClockBcd,     code::kSetClockBcd,
        code::kSetId,   code::kGetSize,          code::kWriteRecord,
        code::kSetEnd,  code::kReadClockSeconds, code::kSetClockSeconds};
    // Only the listed commands qualify, so any other frame, and an empty one, gets 0 and its echo
    // is taken as it lands.
    if (frame.empty() ||
        std::find(kSleptThrough.begin(), kSleptThrough.end(), frame[0]) == kSleptThrough.end())
        return 0;
    // The echo is the frame itself; the reply carries the command's code plus one.
    const ReplyCode* echo = findReplyCode(frame[0]);
    const ReplyCode* reply = findReplyCode(static_cast<std::uint8_t>(frame[0] + 1));
    // If the frame's size differs from the echo row's length, the count would be wrong, so 0 is
    // returned. Example: a 6-byte frame whose echo row takes 6 and whose reply row needs 3 gives 6
    // + 3 = 9.
    if (echo == nullptr || reply == nullptr || echo->length != frame.size())
        return 0;
    return frame.size() + reply->needs;
}

RecordData Reply::record() const {
    RecordData data{};
    // Bytes 1 to 7, the seven data bytes after the code, fill RecordData. The caller holds a
    // complete record frame.
    std::copy(bytes.begin() + 1, bytes.begin() + 8, data.begin());
    return data;
}

std::uint8_t Reply::computedCheck() const {
    // An unknown code counts as a one-byte frame. With min, a partial frame hashes all but its
    // last present byte. Example: a 4-byte row with 10 bytes buffered hashes the first 3.
    const std::size_t frame = row != nullptr ? row->length : 1;
    return Crc8(bytes.first(std::min(bytes.size(), frame) - 1));
}

bool ReplyFramer::push(std::uint8_t byte) {
    // The buffer has one slot beyond kCapacity, so the 101st byte can be stored before the test.
    // The overflow then empties everything, including that byte.
    buffer_[size_++] = byte;
    if (size_ > kCapacity) {
        clear();
        return false;
    }
    return true;
}

bool ReplyFramer::endsWithAnnouncement() const {
    // Only the last two bytes are compared, so a check after each push catches the announcement
    // the moment its second byte lands.
    return size_ >= 2 && buffer_[size_ - 2] == kBatonAnnouncement[0] &&
           buffer_[size_ - 1] == kBatonAnnouncement[1];
}

bool ReplyFramer::holdsAnnouncement() const {
    // This scans every adjacent pair, so it finds the announcement even behind other frames.
    for (std::size_t i = 0; i + 1 < size_; ++i)
        if (buffer_[i] == kBatonAnnouncement[0] && buffer_[i + 1] == kBatonAnnouncement[1])
            return true;
    return false;
}

std::optional<Reply> ReplyFramer::front() const {
    if (size_ == 0)
        return std::nullopt;
    Reply reply;
    reply.bytes = bytes();
    reply.code = buffer_[0];
    reply.row = findReplyCode(reply.code);
    if (reply.row == nullptr) {
        reply.complete = true;
        reply.length = 1;
        return reply;
    }
    // complete is judged by needs but the bytes removed by length, so a Read Next echo (needs 3,
    // length 2) leaves the following byte in place.
    reply.complete = size_ >= reply.row->needs;
    reply.length = reply.row->length;
    // 55 followed by two bytes whose Crc8 holds is a 3-byte calibration report; anything else is a
    // lone 1-byte echo.
    if (reply.code == code::kSync && crcHolds(reply.bytes, 3))
        reply.length = 3; // a calibration report, not an echo
    // Example: F0 F0 F0 0A gives length 3, leaving 0A at the front.
    if (reply.code == 0xF0)
        reply.length =
            static_cast<std::size_t>(std::find_if(reply.bytes.begin(), reply.bytes.end(),
                                                  [](std::uint8_t b) { return b != 0xF0; }) -
                                     reply.bytes.begin());
    // An unchecked row is checkOk as soon as it is complete.
    reply.checkOk = reply.complete && (!reply.row->checked || crcHolds(reply.bytes, reply.length));
    return reply;
}

std::size_t ReplyFramer::awaited() const {
    if (size_ == 0)
        return 0;
    const ReplyCode* row = findReplyCode(buffer_[0]);
    const std::size_t needs = row != nullptr ? row->needs : 1;
    // An unknown code needs 1, which is always present, so it awaits 0.
    return needs > size_ ? needs - size_ : 0;
}

void ReplyFramer::remove(std::size_t n) {
    // Removing more than is stored is clamped, and the rest moves to the front so buffer_[0] stays
    // the next frame's code.
    n = std::min(n, size_);
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(n),
              buffer_.begin() + static_cast<std::ptrdiff_t>(size_), buffer_.begin());
    size_ -= n;
}

} // namespace kestrova
