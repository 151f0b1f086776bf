// Running out of memory ends the program with one line instead of a crash.
#pragma once

// The toolkit and the font libraries below it abort, throw through code that cannot
// unwind, or fault on a null pointer when an allocation fails: a core dump and no
// word to the user. Installed once by the program's entry, under an address-space
// limit (ulimit -v), this turns each of those into the line "<program>: out of memory"
// and exit status 1. A fault that happens with memory to spare, and any such signal
// sent by another process (kill -ABRT to get a core), is left to whoever handled it
// before (the sanitizers, or the default with its core dump).
// Under a tight limit, start-up can also stall for good inside the X library (its
// reader thread gone, the main thread waiting for a reply); from then on until
// StartUpDone, a start-up that stalls for seconds with the address space exhausted
// ends the same way.
void InstallOutOfMemoryGuard();
void StartUpDone();

// Prints "<program>: out of memory" and ends the process with status 1.
[[noreturn]] void OutOfMemory();

// Whether the address-space limit leaves less room than a library's larger
// allocations (a thread's malloc arena, its stack, a font file's mapping) need.
// Async-signal-safe once the guard is installed.
bool AddressSpaceExhausted();
