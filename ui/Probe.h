#pragma once

// Timing probes for the instrumented build that bench/window measures; in the shipped
// program they compile to nothing.
#ifdef ZELGO_INSTRUMENT
void ProbeTickStart();
void ProbePaintDone();
#else
inline void ProbeTickStart() {}
inline void ProbePaintDone() {}
#endif
