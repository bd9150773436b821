// termios back end of the serial port.
#include "link/TermiosPort.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace kestrova {

namespace {

// The line settings as the port sets them: raw 9600 8N2, no flow control of either kind.
termios lineSettings(termios tio) {
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    // Clears the character size, parity, RTS/CTS flow control and hang-up on close; with HUPCL
    // off, closing the descriptor leaves the modem lines as they were.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CRTSCTS | HUPCL);
    // CS8 and CSTOPB give eight data bits and two stop bits; CLOCAL ignores the modem status lines
    // and CREAD enables the receiver.
    tio.c_cflag |= static_cast<tcflag_t>(CS8 | CSTOPB | CLOCAL | CREAD);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With VMIN and VTIME both zero, a read returns at once with whatever is waiting, which is
    // what read() promises.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return tio;
}

// Whether the device holds what was asked of it, in the fields the link depends on.
bool settingsHold(const termios& wanted, const termios& got) {
    // Only these bits are compared; the driver may change any other field without the open
    // failing.
    constexpr tcflag_t kControl = CSIZE | CSTOPB | PARENB | CRTSCTS | CLOCAL | CREAD;
    constexpr tcflag_t kInput = IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP;
    constexpr tcflag_t kLocal = ICANON | ECHO | ISIG | IEXTEN;
    // OPOST is checked separately: if output processing were on, the device could alter bytes on
    // their way out.
    return ::cfgetospeed(&got) == ::cfgetospeed(&wanted) &&
           ::cfgetispeed(&got) == ::cfgetispeed(&wanted) &&
           (got.c_cflag & kControl) == (wanted.c_cflag & kControl) &&
           (got.c_iflag & kInput) == (wanted.c_iflag & kInput) &&
           (got.c_lflag & kLocal) == (wanted.c_lflag & kLocal) && (got.c_oflag & OPOST) == 0 &&
           got.c_cc[VMIN] == 0 && got.c_cc[VTIME] == 0;
}

} // namespace

TermiosPort::TermiosPort(LinkClock& clock, TtyCalls& calls) : clock_(clock), calls_(calls) {}

TermiosPort::~TermiosPort() {
    close();
}

void TermiosPort::setPort(const std::string& name) {
    device_ = name;
}

bool TermiosPort::open() {
    // Opening again first releases the previous descriptor, its flock and its exclusive hold.
    close();
    if (device_.empty())
        return false;
    // O_NONBLOCK keeps the open, reads and writes from blocking; O_NOCTTY keeps the device from
    // becoming the controlling terminal.
    const int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Ours alone: an flock that another holder makes fail, and TIOCEXCL against later opens.
    termios tio{};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0 ||
        calls_.getAttributes(fd, tio) != 0) {
        ::close(fd);
        return false;
    }
    // Starts from the device's current settings, so fields outside the link's concern keep their
    // values.
    const termios wanted = lineSettings(tio);
    termios got{};
    if (calls_.setAttributes(fd, wanted) != 0 || calls_.getAttributes(fd, got) != 0 ||
        !settingsHold(wanted, got)) {
        ::close(fd);
        return false;
    }
    // Nothing drives RTS; a device without modem lines (a pseudo-terminal) refuses, which
    // changes nothing.
    calls_.setModemLine(fd, TIOCM_RTS, false);
    // Whatever the device received before the open belongs to nobody.
    ::tcflush(fd, TCIOFLUSH);
    fd_ = fd;
    return true;
}

void TermiosPort::close() {
    if (fd_ >= 0) {
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }
    fd_ = -1;
}

bool TermiosPort::isOpen() const {
    return fd_ >= 0;
}

void TermiosPort::lost() {
    close();
}

std::size_t TermiosPort::inputCount() {
    if (fd_ < 0)
        return 0;
    int count = 0;
    // A failed FIONREAD is taken as a lost device, so the port reports itself closed from now on.
    if (::ioctl(fd_, FIONREAD, &count) != 0) {
        lost();
        return 0;
    }
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

Bytes TermiosPort::read(std::size_t n) {
    Bytes bytes(n);
    if (fd_ < 0 || n == 0)
        return {};
    const ssize_t got = ::read(fd_, bytes.data(), n);
    // EAGAIN only means nothing is waiting, so the port stays open and the result is empty.
    if (got < 0) {
        if (errno != EAGAIN && errno != EINTR)
            lost();
        return {};
    }
    // The read may return fewer than n bytes; the buffer is trimmed to what came, down to empty.
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

std::size_t TermiosPort::write(ByteView bytes) {
    std::size_t done = 0;
    // The loop also ends when lost() has closed the port, so the count returned covers only the
    // bytes accepted before that.
    while (fd_ >= 0 && done < bytes.size()) {
        const ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
            continue;
        }
        // Waits up to a second for room in the output buffer; a timeout or an error closes the
        // port, and the loop then stops.
        if (put < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd out{fd_, POLLOUT, 0};
            if (::poll(&out, 1, 1000) <= 0 || (out.revents & (POLLERR | POLLHUP | POLLNVAL)))
                lost();
            continue;
        }
        lost();
    }
    return done;
}

bool TermiosPort::drain() {
    if (fd_ < 0)
        return false;
    // A signal that interrupts the wait says nothing about the device: wait again.
    int result = 0;
    do
        result = calls_.drain(fd_);
    while (result != 0 && errno == EINTR);
    // EINVAL and ENOTTY count as drained, not as a lost device, so DTR and break changes still go
    // ahead.
    if (result != 0 && errno != EINVAL && errno != ENOTTY) {
        lost();
        return false;
    }
    return true;
}

bool TermiosPort::setDtr(bool on) {
    if (!drain())
        return false;
    // A device that refuses the change (no modem lines) gives false, but the port stays open.
    return calls_.setModemLine(fd_, TIOCM_DTR, on) == 0;
}

bool TermiosPort::setBreak(bool on) {
    if (!drain())
        return false;
    return ::ioctl(fd_, on ? TIOCSBRK : TIOCCBRK) == 0;
}

void TermiosPort::paceRest(std::uint64_t deadlineMs, std::size_t bytes) {
    // Example: with 10 bytes expected and 3 here, it sleeps (10-3-1)*1145/1000 = 6 ms and then
    // looks again.
    wake_.paceRest(clock_, deadlineMs, bytes, [this]() -> std::optional<std::size_t> {
        const std::size_t have = inputCount(); // closes the port when the line has failed
        return fd_ < 0 ? std::nullopt : std::optional(have);
    });
}

void TermiosPort::waitForInput(std::uint64_t deadlineMs, std::size_t bytes, std::stop_token stop) {
    // Without a device or a stop event there is nothing to poll, so the clock alone waits, still
    // ending on a stop.
    if (fd_ < 0 || wake_.fd() < 0) {
        clock_.sleepUntil(deadlineMs, stop);
        return;
    }
    // The callback lives through the loop, so a stop makes the event readable and poll returns.
    const StopWake::Armed onStop = wake_.arm(stop);
    while (!stop.stop_requested() && fd_ >= 0) {
        const std::uint64_t now = clock_.nowMs();
        if (now >= deadlineMs)
            return;
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_.fd(), POLLIN, 0}};
        // The timeout is capped at 60 s so it fits an int; the loop then checks the clock again.
        const int ready =
            ::poll(fds, 2, static_cast<int>(std::min<std::uint64_t>(deadlineMs - now, 60000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) {
            lost();
            break;
        }
        if (fds[0].revents & POLLIN) {
            paceRest(deadlineMs, bytes);
            return;
        }
        if (fds[1].revents & POLLIN) {
            // Takes the signal back so that the next wait does not end at once.
            wake_.consume();
            return;
        }
    }
    // After a lost device the rest of the wait is slept through, so the caller sees the closed
    // port at its deadline instead of returning at once.
    if (!stop.stop_requested())
        clock_.sleepUntil(deadlineMs, stop);
}

// Input that lands meanwhile waits in the device until the answer can be complete.
void TermiosPort::waitForAnswer(std::uint64_t notBeforeMs, std::uint64_t deadlineMs,
                                std::size_t bytes, std::stop_token stop) {
    // Pauses only while fewer than `bytes` are waiting, and never past the deadline: for example,
    // with notBefore 150 and deadline 5000 it sleeps until 150, then polls.
    if (fd_ >= 0 && wake_.fd() >= 0 && inputCount() < bytes)
        wake_.pauseUntil(clock_, std::min(notBeforeMs, deadlineMs), stop);
    waitForInput(deadlineMs, bytes, stop);
}

} // namespace kestrova
