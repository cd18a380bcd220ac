#pragma once

// Timing probes for the instrumented build that bench/window and bench/startup measure; with
// ZELGO_QUIT_AT_FIRST_FRAME set, that build ends after its first frame. In the shipped program
// they compile to nothing.
#ifdef ZELGO_INSTRUMENT
void ProbeTickStart();
void ProbePaintDone();
#else
inline void ProbeTickStart() {}
inline void ProbePaintDone() {}
#endif
