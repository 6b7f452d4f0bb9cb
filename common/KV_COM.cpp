/*
 * Tests a serial port by opening it without sharing and closing it at once; the searches for a
 * free port run on that test, while the selection in a group lets the group open the port and
 * takes an exception as a refusal.
 */
#include "common/KV_COM.h"

#include <windows.h>

#include "common/KV_Func.h"

std::wstring ComPortName(int Port)
{
    if (SystemPlatformId() == 2 && Port > 9) return L"\\\\.\\COM" + std::to_wstring(Port);
    return L"COM" + std::to_wstring(Port);
}

uint32_t ProbeComPort(int Port)
{
    std::wstring name = ComPortName(Port);
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    TComPortStatus status;
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        status = cpFree;
    } else {
        // Access denied, as for a port that another program holds, counts as busy.
        status = GetLastError() == ERROR_FILE_NOT_FOUND ? cpAbsent : cpBusy;
    }
    // A free COM3 gives 0x00010003.
    return (static_cast<uint32_t>(Port) & 0xFFFF) | (static_cast<uint32_t>(status) << 16);
}

int FirstFreeComPort(uint8_t MaxPort)
{
    // The int counter can pass a MaxPort of 255, where a uint8_t would wrap to 0.
    for (int p = 1; p <= MaxPort; ++p)
        if (ProbeStatus(ProbeComPort(p)) == cpFree) return p;
    return 0;
}

int LastFreeComPort(uint8_t MaxPort)
{
    for (int p = MaxPort; p >= 1; --p)
        if (ProbeStatus(ProbeComPort(p)) == cpFree) return p;
    return 0;
}

uint8_t SelectComPort(TPortChoice& Group, TPortChoice* Mirror, uint8_t Port, uint8_t MaxPort)
{
    if (Port == 0 || MaxPort == 0 || Port > MaxPort) return 0;
    auto trySelect = [&Group](int p) {
        try {
            Group.SelectPort(p);
            return true;
        } catch (...) {
            return false;
        }
    };
    uint8_t result = trySelect(Port) ? Port : 0;
    for (int p = 1; result == 0 && p <= MaxPort; ++p)
        if (p != Port && trySelect(p)) result = static_cast<uint8_t>(p);
    if (result != 0 && Mirror) {
        try {
            // A mirror that throws does not change the result.
            Mirror->SelectPort(Group.SelectedPort());
        } catch (...) {
        }
    }
    return result;
}
