#pragma once
#include "ui/Form.h"

class TFormKeys : public ui::Form {
public:
    TFormKeys();
    // The window's texts in the current language.
    void ApplyLanguage();
};

extern TFormKeys* FormKeys;
