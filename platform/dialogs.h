// The program's yes/no question.
#pragma once
#include <string>

// Asks `text` in a modal window with a question icon and the buttons Yes and No, centred on the
// screen and owned by the main window. No is the cancel answer: Escape and closing the window
// answer No. Timers and posted messages keep running meanwhile. Returns mrYes or mrNo.
int AskYesNo(const std::string& caption, const std::string& text);
