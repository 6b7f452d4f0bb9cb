// Where a decoded remote code goes: the main window, or one step of learning or correction.
#pragma once
#include <cstdint>

enum TReceiverMode : uint8_t {
    rmNormal = 0,
    rmTraining = 1,
    rmLengthTest = 2,
    rmHoldTest = 3,
    rmCorrection = 4,
    rmCorrectionHold = 5,
};
