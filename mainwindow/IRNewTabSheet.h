#pragma once
#include "ui/Form.h"

class TFormNewTab : public ui::Form {
public:
    TFormNewTab();
};

extern TFormNewTab* FormNewTab;
