// Start-up phase marks for the start-up benchmark. Only the benchmark's timed build of the
// program (compiled with VELKMAR_PHASES) records them; in every other build a mark is nothing.
// The timed build appends "<performance counter> <phase>" lines to the file that the
// environment variable VELKMAR_PHASES_FILE names.
#pragma once

#ifdef VELKMAR_PHASES
void PhaseMark(const char* phase);
#else
inline void PhaseMark(const char*) {}
#endif
