#pragma once
#include "ui/Form.h"

class TFormAudio : public ui::Form {
public:
    TFormAudio();
    // The window's texts in the current language.
    void ApplyLanguage();
};

extern TFormAudio* FormAudio;
