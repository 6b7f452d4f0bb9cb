#pragma once
#include "ui/Form.h"

class TFormAllWindows : public ui::Form {
public:
    TFormAllWindows();
    // The window's texts in the current language.
    void ApplyLanguage();
};

extern TFormAllWindows* FormAllWindows;
