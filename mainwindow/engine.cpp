// The run-time engine: a recognised button's function resolved and carried out.
#include "mainwindow/IRUnit.h"

void TForm1::IRCodeReceived(const std::wstring&, bool) {}
void TForm1::IRShowHint(const std::wstring&) {}
void TForm1::CloseHint() {}
