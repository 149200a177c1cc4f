#pragma once
// A bare client of the simulated device on its pseudo-terminal: plain POSIX
// writes, poll and reads, no event loop and no log. The time it takes for the
// same exchanges as KVL is what the line and this machine's scheduling alone
// cost, so KVL's time over it is the host's own share.

#include "device/core/CommLink.h"

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace kvl::bench {

class BareClient {
public:
    // Opens the terminal in raw mode; IsOpen() says whether it worked.
    explicit BareClient(const QString& path) : fd_(open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY))
    {
        if (fd_ < 0)
            return;
        termios raw{};
        tcgetattr(fd_, &raw);
        cfmakeraw(&raw);
        tcsetattr(fd_, TCSANOW, &raw);
    }
    ~BareClient()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    BareClient(const BareClient&) = delete;
    BareClient& operator=(const BareClient&) = delete;

    bool IsOpen() const { return fd_ >= 0; }

    // The wake command and its identity reply.
    bool Wake()
    {
        const char frame[2] = {char(CmdWake), 0};
        return Exchange(frame, sizeof frame, WakeReplySize);
    }

    // One page read and its 18-byte reply.
    bool ReadPage(int page, QByteArray* reply = nullptr)
    {
        const char frame[6] = {char(CmdReadPage), char(page % 256), char(page / 256), char(page % 256),
                               char(page / 256), 0};
        return Exchange(frame, sizeof frame, PageReplySize, reply);
    }

    // A page of the log read as KVL reads it: again until two reads in a row
    // agree, at most MaxAgreementReads times.
    bool ReadPageAgreed(int page)
    {
        QByteArray last;
        for (int reads = 0; reads < LinkTiming::MaxAgreementReads; ++reads) {
            QByteArray reply;
            if (!ReadPage(page, &reply))
                return false;
            if (reads > 0 && reply == last)
                return true;
            last = reply;
        }
        return false;
    }

private:
    bool Exchange(const char* frame, int size, int replyBytes, QByteArray* reply = nullptr)
    {
        if (write(fd_, frame, size_t(size)) != size)
            return false;
        QByteArray got;
        while (got.size() < replyBytes) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0)
                return false;
            char chunk[64];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0)
                return false;
            got.append(chunk, qsizetype(n));
        }
        if (reply)
            *reply = got;
        return true;
    }

    int fd_ = -1;
};

} // namespace kvl::bench
