// COM port names, probing, and the choice of a port in a port group with a fallback.
#pragma once
#include <cstdint>
#include <string>

enum TComPortStatus : uint16_t { cpBusy = 0, cpFree = 1, cpAbsent = 2 };

// "COMn"; "\\.\COMn" above 9 on the NT family.
std::wstring ComPortName(int Port);
// Low 16 bits the port number, high 16 bits its TComPortStatus.
uint32_t ProbeComPort(int Port);
inline TComPortStatus ProbeStatus(uint32_t probe) { return static_cast<TComPortStatus>(probe >> 16); }
int FirstFreeComPort(uint8_t MaxPort);
int LastFreeComPort(uint8_t MaxPort);

// What SelectComPort needs of a port choice group: selecting a port opens it and throws when
// that fails.
class TPortChoice {
public:
    virtual ~TPortChoice() = default;
    virtual void SelectPort(int Port) = 0;
    virtual int SelectedPort() const = 0;
};

// Selects Port in Group, else the first of 1..MaxPort that opens, in one pass; copies the port
// to Mirror; returns the port selected, 0 when none could be (no error escapes).
uint8_t SelectComPort(TPortChoice& Group, TPortChoice* Mirror, uint8_t Port, uint8_t MaxPort);
