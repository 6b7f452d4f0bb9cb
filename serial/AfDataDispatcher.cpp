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

std::string TAfDataDispatcher::ReadString()
{
    std::string bytes;
    bytes.swap(received_);
    return bytes;
}

bool TAfDataDispatcher::Store(const std::string& bytes)
{
    const std::size_t room = received_.size() < bufferSize_ ? bufferSize_ - received_.size() : 0;
    received_.append(bytes, 0, std::min(room, bytes.size()));
    return bytes.size() <= room;
}
