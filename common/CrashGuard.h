// What a crash does: a thread that dies of an exception nobody handles (an access violation, a
// stack overflow, a C++ exception that reaches std::terminate) ends the whole process at once,
// with the exception's code as its exit code, so that nothing of it stays behind: no thread
// that keeps the COM port open, no mutex that makes the next start ask whether to go on. No
// debugger and no crash dialog is started. A fault of the processor in the program's own code
// (an access violation, an illegal instruction, a division by zero) is a crash at once, also
// where the system would catch and ignore it (a window procedure called back during window
// creation under Wine, a timer procedure).
//
// What happened is written as one line (the exception's code and name, its address with the
// module and offset, the thread) to the standard error, to the debugger's output and, when the
// program asks for it, to a log file beside the program: its file name with ".log"
// (Tamrel.exe writes Tamrel.log), appended, kept below 64 KiB (a longer log is cut to its last
// lines when the guard is installed).
//
// The report itself is written by a thread of its own, started by the install: the crashed
// thread only hands the facts over and waits, so a thread whose stack is exhausted needs next to
// no room for it. That thread also watches the installing (main) thread: when it ends while the
// process goes on (as Wine ends a thread whose stack overflowed past the room for its
// exception), the process ends as well.
#pragma once

enum class TCrashLog {
    None,           // the standard error and the debugger's output only (test programs)
    BesideProgram,  // and a line in PROGRAM.log beside the program file
};

// Installs the guard for the whole process, from the main thread, first thing at start; a second
// call does nothing. Also reserves room for the report on the calling thread's stack.
void InstallCrashGuard(TCrashLog Log);

// Reserves room for the report on the calling thread's stack (a thread that may overflow it).
void GuardThreadStack();

// The log file of the guard (empty before the install or without a log).
const wchar_t* CrashLogPath();

// The exit code that a crash with this exception code ends the process with: the code itself,
// except that a code whose lowest byte is 0 gets that byte set to 1 (under Wine a unix parent
// sees only the lowest byte, and 0 would read as success).
unsigned long CrashExitCode(unsigned long ExceptionCode);
