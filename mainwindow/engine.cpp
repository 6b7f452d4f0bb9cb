// The run-time engine: a recognised button's function resolved and carried out.
#include "mainwindow/IRUnit.h"

void TForm1::ExecuteFunction(const TFunctionRecord&) {}
