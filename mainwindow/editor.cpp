// The function editor of the main window.
#include "mainwindow/IRUnit.h"

void TForm1::FillCommandList() {}

void TForm1::TreeViewClick(ui::Object*) {}

void TForm1::HotKeysEnableClick(ui::Object*) { KeyName.SetReadOnly(HotKeysEnable.Checked()); }
