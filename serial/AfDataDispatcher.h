// The data dispatcher: bound to a port, it writes bytes to it and collects the bytes it
// receives, raising OnDataReceived on the GUI thread after each arrival. The bytes are the
// receiver's wire text, never converted.
#pragma once
#include <cstddef>
#include <string>

#include "serial/AfComPort.h"
#include "ui/Object.h"

class TAfDataDispatcher : public ui::Object {
public:
    TAfDataDispatcher() = default;
    ~TAfDataDispatcher() override;

    // The port it is bound to (none at first). While a dispatcher is bound, the port's
    // received bytes go to its dispatchers and no longer to the port's own ReadString.
    TAfComPort* ComPort() const { return port_; }
    void SetComPort(TAfComPort* port);

    // How many received bytes it keeps unread (16384); more sets CE_RXOVER in the port's
    // line-error word and those bytes are lost.
    std::size_t BufferSize() const { return bufferSize_; }
    void SetBufferSize(std::size_t value) { bufferSize_ = value; }

    // Writing through the bound port; false without an open port (see TAfComPort::WriteData).
    bool WriteChar(char value);
    bool WriteData(const void* data, std::size_t count);
    bool WriteString(const std::string& bytes) { return WriteData(bytes.data(), bytes.size()); }

    // All bytes received and not read yet, as one string; the buffer is empty afterwards.
    std::string ReadString();
    std::size_t InCount() const { return received_.size(); }

    // The same, and where received bytes were dropped (the bytes from the port came faster
    // than they were read): LostAt is the position in Bytes before which some went missing,
    // Bytes.size() when they were the last ones, npos when none were. Bytes between two such
    // drops are dropped with them.
    struct TReceived {
        std::string Bytes;
        std::size_t LostAt = std::string::npos;
    };
    TReceived Read();

    ui::NotifyEvent OnDataReceived;

private:
    friend class TAfComPort;
    // false when not all of them fitted; LostBefore: the port dropped bytes before these
    bool Store(const std::string& bytes, bool LostBefore);
    void MarkLoss();

    TAfComPort* port_ = nullptr;
    std::size_t bufferSize_ = 16384;
    std::string received_;
    std::size_t lostAt_ = std::string::npos;
};
