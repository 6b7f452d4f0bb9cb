#pragma once
#include "ui/Form.h"

class TFormLoadConfig : public ui::Form {
public:
    TFormLoadConfig();
};

extern TFormLoadConfig* FormLoadConfig;
