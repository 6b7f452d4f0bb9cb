// The feedback hint: a small borderless window at the bottom right of the screen.
#pragma once
#include "ui/Form.h"
#include "ui/StdCtrls.h"

class TForm2 : public ui::Form {
public:
    TForm2();
    ui::Label Label1{*this};
};

extern TForm2* Form2;
