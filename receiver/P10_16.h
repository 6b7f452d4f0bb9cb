#pragma once
#include "ui/Form.h"

class TForm3 : public ui::Form {
public:
    TForm3();
};

extern TForm3* Form3;
