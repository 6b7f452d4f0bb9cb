// The start-up timeline: with the command-line switch /timeline (or --timeline) every step of
// the start-up writes one line with its time since the process started, to the standard error
// when the program has one and to the debugger's output. Off by default: a step then costs one
// test of a flag.
#pragma once

// Reads the switch from the command line (the program's own words, not its file name).
void TimelineInit(const wchar_t* CommandLine);
bool TimelineOn();
// "    123.4 ms  Step"; nothing when the timeline is off.
void TimelineStep(const wchar_t* Step);
