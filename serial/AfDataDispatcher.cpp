/*
 * Holds the bytes a bound port delivers until Read takes them, and forwards writes to that port.
 * Store appends what fits, while MarkLoss keeps the single position where bytes went missing.
 */
#include "serial/AfDataDispatcher.h"

#include <algorithm>

TAfDataDispatcher::~TAfDataDispatcher() { SetComPort(nullptr); }

void TAfDataDispatcher::SetComPort(TAfComPort* port)
{
    if (port == port_) return;
    if (port_) port_->Unbind(this);
    port_ = port;
    if (port_) port_->Bind(this);
}

bool TAfDataDispatcher::WriteChar(char value) { return port_ && port_->WriteChar(value); }

bool TAfDataDispatcher::WriteData(const void* data, std::size_t count)
{
    return port_ && port_->WriteData(data, count);
}

std::string TAfDataDispatcher::ReadString() { return Read().Bytes; }

TAfDataDispatcher::TReceived TAfDataDispatcher::Read()
{
    TReceived read;
    read.Bytes.swap(received_);
    // The position counts within the bytes just swapped out, so it is handed over and reset with
    // them.
    read.LostAt = lostAt_;
    lostAt_ = std::string::npos;
    return read;
}

void TAfDataDispatcher::MarkLoss()
{
    // One loss at a time: what came between an earlier one and this one goes too.
    if (lostAt_ != std::string::npos) received_.resize(lostAt_);
    lostAt_ = received_.size();
}

bool TAfDataDispatcher::Store(const std::string& bytes, bool LostBefore)
{
    if (LostBefore) MarkLoss();
    // Measured after MarkLoss, which can free space. With 16380 of 16384 bytes held and 10
    // arriving, 4 are kept and the loss is marked at 16384.
    const std::size_t room = received_.size() < bufferSize_ ? bufferSize_ - received_.size() : 0;
    received_.append(bytes, 0, std::min(room, bytes.size()));
    if (bytes.size() <= room) return true;
    MarkLoss();
    return false;
}
