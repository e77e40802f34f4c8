// The pointer and help properties that the framework publishes for every control, as the
// drawn controls keep them from their layouts.
#pragma once
#include "platform/controls.h"

#include <string>

enum THelpType : uint8_t { htKeyword, htContext };

struct TPublishedHelp {
  int Cursor = 0;  // crDefault; the framework's cursor numbers (crHandPoint is -21)
  THelpType HelpType = htContext;
  std::string HelpKeyword;
  int HelpContext = 0;

  // Applies "Cursor", "HelpType", "HelpKeyword" or "HelpContext"; a known cursor also becomes
  // the control's pointer. False for any other name; EPropertyError for a bad value.
  bool SetProperty(TControl& control, const std::string& name, const TPropValue& value);
};
