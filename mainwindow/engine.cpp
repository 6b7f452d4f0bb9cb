// The run-time engine: a recognised button's function resolved and carried out.
#include "mainwindow/IRUnit.h"

void TForm1::ResolveFunction(int, const std::wstring&, std::wstring&, TFunctionRecord& Func) { Func.Kind = fkNone; }
void TForm1::ExecuteFunction(const TFunctionRecord&) {}
