// The small rename popup of a button node.
#pragma once
#include "ui/Form.h"

class TFormNewName : public ui::Form {
public:
    TFormNewName();
};

extern TFormNewName* FormNewName;
