/*
 * Simulates a paged-memory serial device: Receive buffers the host's bytes, cuts them into command
 * frames each closed by a zero byte, and passes each frame to Handle. Handle records the frame
 * and, for the default family, ignores most commands unless the device is awake, with wakefulness
 * lapsing after idleSeconds. Handlers build reply bytes through WakeReply or PageReply and hand
 * them to Shape, which applies transport faults and appends chunks to the Reply. Faults are looked
 * up by command and page through Active, and Take counts down their skip and count, so the order
 * of Take calls within one frame decides which hits a fault uses up.
 */
#include "tools/devsim/sim/Device.h"

#include <QStringList>

#include <algorithm>

namespace devsim {
namespace {

constexpr int CmdReadPage = 0x20;
constexpr int CmdWritePage = 0x40;
constexpr int CmdTest = 0x55;
constexpr int CmdWake = 0x90;
constexpr int CmdKeepAwake = 0x91;
constexpr int CmdSetClock = 0x94;
constexpr int CmdWakeForWrite = 0x95;
constexpr int CmdSleep = 0x98;
constexpr char Lead = 0x5A;
constexpr int CmdACalibrate = 0x18;
constexpr int CmdAReadPage = 0x34;
constexpr int CmdARegister = 0x6A;
constexpr int CmdATest = 0xAA;
constexpr int RegWriteRam = 0x02;
constexpr int RegQuery = 0x08;
constexpr int RegWriteClock = 0x0D;
constexpr int ShortWakeSize = 10;
// A frame's bytes come together; a part of one left waiting this long is dropped,
// so that a frame cut short on the line never swallows the frames after it.
constexpr double FrameGapSeconds = 0.1;

// Both wake commands match each other when faults are looked up, so a fault set on 0x90 also hits
// 0x95.
bool IsWake(int command)
{
    return command == CmdWake || command == CmdWakeForWrite;
}

bool Writable(int page)
{
    // Only page 5 and pages 48 through 60 accept writes; a write to any other page gets no reply
    // unless WritePageFlip forces it through.
    return page == 5 || (page >= 48 && page <= 60);
}

quint8 Sum(const QByteArray& bytes, int from, int count)
{
    // Adds bytes as unsigned values, stops at the array's end and keeps the low byte: 0xF0 + 0x20
    // = 0x110 gives 0x10.
    unsigned sum = 0;
    for (int i = from; i < from + count && i < bytes.size(); ++i)
        sum += quint8(bytes[i]);
    return quint8(sum % 256);
}

} // namespace

int FrameLength(int command)
{
    // Counts include the command byte: a page read is the command, a two-byte page number and its
    // copy (5), and a write is the command, page, 16 data bytes and a checksum (20).
    switch (command) {
    case CmdWake:
    case CmdWakeForWrite:
    case CmdSleep:
    case CmdTest:
        return 1;
    case CmdReadPage:
        return 5;
    case CmdWritePage:
        return 20;
    case CmdSetClock:
        return 9;
    case CmdKeepAwake:
        return 3;
    default:
        return 0;
    }
}

int FamilyAFrameLength(int command)
{
    switch (command) {
    case CmdACalibrate:
    case CmdATest:
        return 1;
    case CmdARegister:
        return 3;
    case CmdAReadPage:
        return 5;
    default:
        return 0;
    }
}

int FrameRecord::page() const
{
    // The first family sends the page number high byte first, the default family low byte first:
    // 0x20 05 00 and 0x34 00 05 both give page 5.
    const int c = command();
    if (c == CmdAReadPage && bytes.size() >= 3)
        return quint8(bytes[1]) * 256 + quint8(bytes[2]);
    if ((c == CmdReadPage || c == CmdWritePage) && bytes.size() >= 3)
        return quint8(bytes[1]) + quint8(bytes[2]) * 256;
    return -1;
}

Device::Device() = default;

std::vector<FrameRecord> Device::FramesOf(int command, int page) const
{
    std::vector<FrameRecord> out;
    std::copy_if(frames_.begin(), frames_.end(), std::back_inserter(out), [&](const FrameRecord& f) {
        // Frames without a page report -1, so they match only when `page` is negative.
        return f.command() == command && (page < 0 || f.page() == page);
    });
    return out;
}

QByteArray Device::Dump() const
{
    QByteArray out;
    // 4096 pages of 16 bytes give a 65536-byte dump.
    out.reserve(PageCount * PageSize);
    for (const Page& p : memory_)
        out.append(reinterpret_cast<const char*>(p.data()), PageSize);
    return out;
}

void Device::AddFault(const Fault& fault)
{
    // Reseeding on each LineNoise fault makes a run with the same seed repeat the same noise from
    // this point on.
    if (fault.kind == FaultKind::LineNoise)
        noise_.seed(fault.seed);
    faults_.push_back(fault);
}

QByteArray Device::Noisy(const QByteArray& bytes)
{
    // Noisy looks the fault up with Active rather than Take, so its count is never used up; only a
    // count of 0 turns it off.
    const Fault* f = Active(FaultKind::LineNoise, -1, -1);
    if (!f || f->rate <= 0)
        return bytes;
    std::uniform_real_distribution<double> hit(0.0, 1.0);
    QByteArray out;
    for (char c : bytes) {
        if (hit(noise_) >= f->rate) {
            out.append(c);
            continue;
        }
        // A hit byte gets one of three outcomes picked by the next draw: one random bit flipped,
        // dropped, or sent twice.
        switch (noise_() % 3) {
        case 0: out.append(char(quint8(c) ^ (1u << (noise_() % 8)))); break;
        case 1: break;
        default: out.append(c).append(c); break;
        }
    }
    return out;
}

Reply Device::Receive(const QByteArray& bytes, double now)
{
    Reply reply;
    if (now - lastInputTime_ > FrameGapSeconds)
        input_.clear();
    lastInputTime_ = now;
    // Noise is applied before framing, so a dropped or garbled closing zero makes the parser drop
    // the command byte and resynchronize.
    input_.append(Noisy(bytes));
    while (!input_.isEmpty()) {
        const int command = quint8(input_[0]);
        const int length = familyA ? FamilyAFrameLength(command) : FrameLength(command);
        // An unknown command byte is dropped on its own so the parser resynchronizes on the next
        // known one.
        if (length == 0) {
            input_.remove(0, 1);
            continue;
        }
        // The frame and its closing zero must all be present; otherwise the partial frame waits
        // for the next Receive.
        if (input_.size() < length + 1)
            break;
        // When the byte after the frame is not zero, only the command byte is dropped and scanning
        // resumes one byte later, e.g. 0x20 followed by five bytes whose last is not zero.
        if (input_[length] != '\0') {
            input_.remove(0, 1);
            continue;
        }
        const QByteArray frame = input_.left(length);
        input_.remove(0, length + 1);
        // Several frames in one write are handled in order and their replies accumulate in one
        // Reply.
        Handle(frame, now, reply);
    }
    return reply;
}

Fault* Device::Active(FaultKind kind, int command, int page)
{
    for (Fault& f : faults_) {
        // A count of 0 marks an exhausted fault; the first matching fault in the order added wins,
        // so it shadows later ones until exhausted.
        if (f.kind != kind || f.count == 0)
            continue;
        if (kind == FaultKind::LineNoise)
            return &f;
        const bool commandHit = f.command == command || (IsWake(f.command) && IsWake(command));
        // A fault with page -1 matches any page, while calls with page -1 (wakes, keep-awake)
        // match only faults whose page is -1.
        if (commandHit && (f.page < 0 || f.page == page))
            return &f;
    }
    return nullptr;
}

Fault* Device::Take(FaultKind kind, int command, int page)
{
    Fault* f = Active(kind, command, page);
    if (!f)
        return nullptr;
    // Skipped hits still consume the lookup; count is decremented only when the fault acts, and -1
    // stays unlimited. With skip=1,count=1 the first hit passes, the second acts, and the third
    // finds count 0.
    if (f->skip > 0) {
        --f->skip;
        return nullptr;
    }
    if (f->count > 0)
        --f->count;
    return f;
}

bool Device::Fire(FaultKind kind, int command, int page)
{
    return Take(kind, command, page) != nullptr;
}

void Device::Handle(const QByteArray& frame, double now, Reply& reply)
{
    const int command = quint8(frame[0]);
    // The device falls asleep before handling a frame after too long an idle, so a wake after the
    // gap is not counted as repeated; lastFrameTime_ advances even for frames ignored while
    // asleep.
    if (awake_ && now - lastFrameTime_ > idleSeconds)
        awake_ = false;
    lastFrameTime_ = now;
    // Every complete frame is recorded, including those ignored or rejected below.
    frames_.push_back({now, frame});
    if (familyA) {
        HandleFamilyA(frame, reply);
        return;
    }

    if (IsWake(command)) {
        const bool repeated = awake_;
        awake_ = true;
        // wokenBy_ is set before WakeReply because the reply echoes it as its first byte.
        wokenBy_ = command;
        Shape(command, -1, WakeReply(repeated), reply);
        return;
    }
    // The test command answers even while asleep.
    if (command == CmdTest) {
        Shape(command, -1, QByteArrayLiteral("DEVSIM READY"), reply);
        return;
    }
    if (!awake_)
        return;
    switch (command) {
    case CmdSleep:
        awake_ = false;
        break;
    case CmdSetClock:
        // Clock frames are only recorded; they get no reply.
        clockFrames_.push_back({now, frame});
        break;
    case CmdKeepAwake:
        Shape(command, -1, QByteArrayLiteral("\x91\x01"), reply);
        break;
    case CmdReadPage: {
        const int page = quint8(frame[1]) + quint8(frame[2]) * 256;
        const int copy = quint8(frame[3]) + quint8(frame[4]) * 256;
        // The page and its copy must agree and be in range; otherwise there is no reply.
        if (page != copy || page >= PageCount)
            break;
        Shape(command, page, PageReply(page), reply);
        // The unplug flag is set after the reply is queued, and the OR keeps one set by an earlier
        // frame in the same Receive.
        reply.unplug = reply.unplug || Fire(FaultKind::UnplugAfterPage, command, page);
        break;
    }
    case CmdWritePage: {
        int page = quint8(frame[1]) + quint8(frame[2]) * 256;
        bool writable = Writable(page);
        if (const Fault* f = Take(FaultKind::WritePageFlip, command, page)) {
            // The flipped page wraps into range and is written whether writable or not: page 49
            // with mask 1 becomes 48. Later fault lookups use the flipped page.
            page = (page ^ f->mask) % PageCount;
            writable = true;
        }
        // The checksum covers the 16 data bytes at indices 3 to 18 and must equal the byte at
        // index 19; on a mismatch memory is untouched and nothing is sent.
        if (!writable || Sum(frame, 3, PageSize) != quint8(frame[19]))
            break;
        // NoWriteAck leaves memory unchanged as well as withholding the acknowledgement.
        if (Fire(FaultKind::NoWriteAck, command, page))
            break;
        Page& target = memory_[size_t(page)];
        for (int k = 0; k < PageSize; ++k)
            target[size_t(k)] = quint8(frame[3 + k]);
        // The low bit of the first stored byte is flipped, so a later read differs from what was
        // written.
        if (Fire(FaultKind::ReadBackDiffers, command, page))
            target[0] ^= 0x01;
        Shape(command, page, QByteArray(1, Lead), reply);
        break;
    }
    default:
        break;
    }
}

// The first family answers whenever the port is open.
void Device::HandleFamilyA(const QByteArray& frame, Reply& reply)
{
    const int command = quint8(frame[0]);
    switch (command) {
    case CmdACalibrate:
        Shape(command, -1, QByteArrayLiteral("\x18\x01"), reply);
        break;
    case CmdATest:
        Shape(command, -1, QByteArrayLiteral("DEVSIM READY"), reply);
        break;
    case CmdAReadPage: {
        // Here the page number comes high byte first.
        const int page = quint8(frame[1]) * 256 + quint8(frame[2]);
        const int copy = quint8(frame[3]) * 256 + quint8(frame[4]);
        if (page == copy && page < PageCount)
            Shape(command, page, PageReply(page, command), reply);
        break;
    }
    case CmdARegister: {
        const int op = quint8(frame[1]);
        const quint8 value = quint8(frame[2]);
        if (op == RegWriteRam)
            registers[size_t(value >> 4)] = value & 15;
        else if (op == RegWriteClock)
            clock = registers;
        // A query gets a two-byte answer; every other operation, unknown ones included, gets the
        // single lead byte.
        Shape(command, -1, op == RegQuery ? QByteArray("Z\x01", 2) : QByteArray(1, Lead), reply);
        break;
    }
    default:
        break;
    }
}

QByteArray Device::WakeReply(bool repeated)
{
    QString text = identity;
    if (const Fault* f = Take(FaultKind::WrongIdentity, CmdWake, -1))
        text = f->identity;
    QByteArray out(1, char(wokenBy_));
    // The identity is cut or zero-padded to 16 bytes, so the reply is 17 bytes with the waking
    // command first.
    out.append(text.toLatin1().leftJustified(PageSize, '\0', true));
    if (const Fault* f = Take(FaultKind::ReplyByte, CmdWake, -1); f && !f->at.empty() && f->at[0] >= 0 &&
                                                                  f->at[0] < out.size())
        out[f->at[0]] = char(f->value);
    // The ShortWakeReply fault is consulted only on repeated wakes, so its skip and count are
    // spent only there.
    if (repeated && Fire(FaultKind::ShortWakeReply, CmdWake, -1))
        out.truncate(ShortWakeSize);
    return out;
}

QByteArray Device::PageReply(int page, int command)
{
    // A copy is edited so reply faults never change memory.
    Page data = memory_[size_t(page)];
    // SerialZero uses Active and is never used up; it is keyed to command 0x20 even for family-A
    // reads.
    if (page == 0 && Active(FaultKind::SerialZero, CmdReadPage, -1))
        data[11] = data[12] = data[13] = 0;
    // ReplyByte is applied before the checksum so the sum matches; `at` counts from the lead, so 1
    // is the first data byte.
    if (const Fault* f = Take(FaultKind::ReplyByte, command, page); f && !f->at.empty() && f->at[0] >= 1 &&
                                                                    f->at[0] <= PageSize)
        data[size_t(f->at[0] - 1)] = quint8(f->value);
    QByteArray out(1, Lead);
    out.append(reinterpret_cast<const char*>(data.data()), PageSize);
    quint8 sum = Sum(out, 1, PageSize);
    // An added one wraps 255 to 0.
    if (Fire(FaultKind::BadChecksum, command, page))
        ++sum;
    out.append(char(sum));
    if (const Fault* f = Take(FaultKind::CompensatingBits, command, page); f && f->at.size() == 2) {
        // One byte gains delta and the other loses it, so the byte sum is unchanged: bit 6 gives
        // delta 64. `at` indexes the whole 18-byte reply, lead at 0 and checksum at 17.
        const int delta = 1 << (f->bit & 7);
        if (f->at[0] >= 0 && f->at[0] < out.size() && f->at[1] >= 0 && f->at[1] < out.size()) {
            out[f->at[0]] = char(quint8(out[f->at[0]]) + delta);
            out[f->at[1]] = char(quint8(out[f->at[1]]) - delta);
        }
    }
    return out;
}

// Applies the faults that change how a reply travels, and queues it.
void Device::Shape(int command, int page, QByteArray bytes, Reply& reply)
{
    // NoReply is checked first so a suppressed reply consumes no hits of the later faults.
    // Truncation runs before duplication, so `at` refers to the cut reply.
    if (Fire(FaultKind::NoReply, command, page))
        return;
    if (const Fault* f = Take(FaultKind::ShortReply, command, page))
        bytes.truncate(f->bytes);
    if (const Fault* f = Take(FaultKind::DuplicateByte, command, page); f && !f->at.empty() && f->at[0] >= 0 &&
                                                                        f->at[0] < bytes.size())
        bytes.insert(f->at[0], bytes[f->at[0]]);
    if (Fire(FaultKind::GarbageBeforeZ, command, page))
        bytes.prepend(char(0xA5));
    if (const Fault* f = Take(FaultKind::GlueExtra, command, page))
        bytes.append(f->extra.isEmpty() ? QByteArray(7, char(0x33)) : f->extra);
    bytes = Noisy(bytes);
    // Chunks take the given sizes in turn and any remainder becomes one last chunk: an 18-byte
    // reply split 5/5 gives chunks of 5, 5 and 8.
    if (const Fault* f = Take(FaultKind::SplitChunks, command, page)) {
        const std::vector<int> sizes = f->chunks;
        int at = 0;
        for (int size : sizes) {
            if (at >= bytes.size())
                break;
            reply.chunks.push_back(bytes.mid(at, size));
            at += size;
        }
        if (at < bytes.size())
            reply.chunks.push_back(bytes.mid(at));
        return;
    }
    // A reply cut to nothing queues no chunk.
    if (!bytes.isEmpty())
        reply.chunks.push_back(bytes);
}

bool ParseFault(const QString& text, Fault& fault, QString* error)
{
    static const std::vector<std::pair<QString, FaultKind>> kinds = {
        {"noreply", FaultKind::NoReply},         {"short", FaultKind::ShortReply},
        {"badsum", FaultKind::BadChecksum},      {"garbage", FaultKind::GarbageBeforeZ},
        {"split", FaultKind::SplitChunks},       {"glue", FaultKind::GlueExtra},
        {"noack", FaultKind::NoWriteAck},        {"readback", FaultKind::ReadBackDiffers},
        {"identity", FaultKind::WrongIdentity},  {"serial0", FaultKind::SerialZero},
        {"shortwake", FaultKind::ShortWakeReply}, {"unplug", FaultKind::UnplugAfterPage},
        {"dup", FaultKind::DuplicateByte},       {"twobits", FaultKind::CompensatingBits},
        {"pageflip", FaultKind::WritePageFlip},  {"byte", FaultKind::ReplyByte},
        {"noise", FaultKind::LineNoise},
    };
    // The kind is the text before the first colon, case-insensitive; the rest is comma-separated
    // key=value options, so a value cannot contain a comma.
    const QString name = text.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
    auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == name; });
    if (kind == kinds.end()) {
        if (error)
            *error = QStringLiteral("unknown fault: ") + name;
        return false;
    }
    // On an unknown kind `fault` is left as it was; on an unknown option it keeps the options
    // parsed before it.
    fault = Fault{};
    fault.kind = kind->second;
    // Wake faults default to 0x90, which also covers 0x95, and write faults to 0x40; a command
    // option can still override these.
    if (fault.kind == FaultKind::WrongIdentity || fault.kind == FaultKind::ShortWakeReply)
        fault.command = CmdWake;
    if (fault.kind == FaultKind::NoWriteAck || fault.kind == FaultKind::ReadBackDiffers ||
        fault.kind == FaultKind::WritePageFlip)
        fault.command = CmdWritePage;
    if (fault.kind == FaultKind::UnplugAfterPage)
        fault.count = 1;
    const QString options = text.section(QLatin1Char(':'), 1);
    for (const QString& option : options.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString key = option.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        const QString value = option.section(QLatin1Char('='), 1);
        if (key == "page")
            fault.page = value.toInt();
        else if (key == "count")
            fault.count = value.toInt();
        else if (key == "skip")
            fault.skip = value.toInt();
        else if (key == "bytes")
            fault.bytes = value.toInt();
        else if (key == "at")
            for (const QString& n : value.split(QLatin1Char('/'), Qt::SkipEmptyParts))
                fault.at.push_back(n.toInt());
        else if (key == "bit")
            fault.bit = value.toInt();
        else if (key == "mask")
            fault.mask = value.toInt(nullptr, 0);
        else if (key == "value")
            fault.value = value.toInt(nullptr, 0);
        else if (key == "command")
            fault.command = value.toInt(nullptr, 0);
        else if (key == "chunks")
            for (const QString& n : value.split(QLatin1Char('/'), Qt::SkipEmptyParts))
                fault.chunks.push_back(n.toInt());
        else if (key == "extra")
            fault.extra = QByteArray::fromHex(value.toLatin1());
        else if (key == "text")
            fault.identity = value;
        else if (key == "rate")
            fault.rate = value.toDouble();
        else if (key == "seed")
            fault.seed = value.toUInt();
        else {
            if (error)
                *error = QStringLiteral("unknown fault option: ") + key;
            return false;
        }
    }
    return true;
}

} // namespace devsim
