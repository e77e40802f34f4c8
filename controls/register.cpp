/*
 * Ties the status controls' class names to their types, before layouts naming them are loaded.
 */
#include "controls/register.h"

#include "controls/MarqueeBar.h"
#include "controls/viArrow.h"
#include "platform/layout.h"

void RegisterStatusControls() {
  RegisterComponentClass<TviArrow>("TviArrow");
  RegisterComponentClass<TviArrowEx>("TviArrowEx");
  RegisterComponentClass<TMarqueeBar>("TMarqueeBar");
}
