// COM (OLE, apartment model) for the window thread, started on first need rather than at the
// framework's start: the browser control, the picture loader and the shell calls that may reach
// COM ask for it, so a start that shows no page loads no COM libraries before its first window.
#pragma once

// Called by the framework's start on the window thread: that thread gets COM when first needed.
void ScheduleOle();
// On the window thread: starts COM there once; true when it is up. Any other thread is left
// as it is (false).
bool EnsureOle();
