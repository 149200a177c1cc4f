/*
 * Sends each write to the in-process device at once and queues the reply's chunks, with a nullopt
 * marker after them when the device pulls the cable. ScheduleDelivery keeps at most one zero-delay
 * timer pending, and DeliverNext hands out one queue entry per turn of the event loop, closing the
 * port when it meets the marker. Open and Close keep the open flag and emit the port's signals.
 */
#include "platform/serial/InProcessPort.h"

#include <QTimer>

#include <algorithm>

namespace kvl {

InProcessPort::InProcessPort(InProcessDevice& device, QObject* parent) : SerialPort(parent), device_(device) {}

bool InProcessPort::Open(const QString& name)
{
    // An Open while already open fails as InUse whatever RefuseOpens set; otherwise the stored
    // refusal decides, and a successful open leaves refusal_ at None and the error text empty.
    refusal_ = open_ ? PortRefusal::InUse : refuseWith_;
    errorText_ = open_ ? QStringLiteral("The device is already in use") : refuseText_;
    if (refusal_ != PortRefusal::None)
        return false;
    name_ = name;
    open_ = true;
    emit PortOpened();
    return true;
}

void InProcessPort::RefuseOpens(PortRefusal cause, const QString& systemText)
{
    refuseWith_ = cause;
    refuseText_ = systemText;
}

void InProcessPort::Close()
{
    // The queue is emptied even when already closed, so nothing written before can arrive after a
    // later Open; a timer still pending then finds an empty queue.
    queue_.clear();
    if (!open_)
        return;
    open_ = false;
    emit PortClosed();
}

void InProcessPort::Write(const QByteArray& bytes)
{
    if (!open_)
        return;
    writes_.push_back(bytes);
    DeviceReply reply = device_.Receive(bytes);
    for (auto& chunk : reply.chunks)
        if (!chunk.isEmpty())
            queue_.emplace_back(std::move(chunk));
    // The marker goes after the chunks, so the cable is pulled only once every chunk has been
    // delivered.
    if (reply.unplug)
        queue_.emplace_back(std::nullopt);
    ScheduleDelivery();
}

void InProcessPort::DiscardInput()
{
    // A pulled cable is not input: it stays queued.
    std::erase_if(queue_, [](const std::optional<QByteArray>& c) { return c.has_value(); });
}

bool InProcessPort::InputWaiting() const
{
    return std::any_of(queue_.begin(), queue_.end(), [](const std::optional<QByteArray>& c) { return c.has_value(); });
}

void InProcessPort::SetLineState(bool on)
{
    lineStates_.push_back(on);
}

void InProcessPort::ScheduleDelivery()
{
    // While a timer is pending, further writes only lengthen the queue.
    if (scheduled_ || queue_.empty())
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] { DeliverNext(); });
}

void InProcessPort::DeliverNext()
{
    scheduled_ = false;
    if (queue_.empty())
        return;
    auto next = std::move(queue_.front());
    queue_.pop_front();
    // Close also empties the queue, so nothing queued behind the marker is delivered and no
    // further turn is scheduled.
    if (!next) {
        Close();
        return;
    }
    if (open_)
        emit DataReceived(*next);
    ScheduleDelivery();
}

} // namespace kvl
