/*
 * Defines the global pointer to the notice form, initially null.
 */
#include "installer/important.h"

Timportantmsg* importantmsg = nullptr;
