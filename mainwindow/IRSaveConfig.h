#pragma once
#include "ui/Form.h"

class TSaveConfig : public ui::Form {
public:
    TSaveConfig();
};

extern TSaveConfig* SaveConfig;
