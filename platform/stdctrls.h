// The standard controls the windows are built from, in the skinned variants the layouts name,
// one family a unit: labels and link labels; buttons, speed buttons and check boxes; edits,
// combo boxes and memos; group boxes and page controls with sheets; images; the skin
// components; and the web-call marker.
#pragma once
#include "platform/antifreeze.h"
#include "platform/buttons.h"
#include "platform/edits.h"
#include "platform/forms.h"
#include "platform/image.h"
#include "platform/labels.h"
#include "platform/pages.h"
#include "platform/pictures.h"
#include "platform/skin.h"
