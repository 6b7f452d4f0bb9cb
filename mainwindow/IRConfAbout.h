#pragma once
#include "ui/Form.h"

class TAboutBox : public ui::Form {
public:
    TAboutBox();
};

extern TAboutBox* AboutBox;
