#pragma once
#include "ui/Form.h"

class TFormShutDown : public ui::Form {
public:
    TFormShutDown();
};

extern TFormShutDown* FormShutDown;
