// The shell components the layouts can create.
#include "platform/shellreg.h"
#include "platform/imagelist.h"
#include "platform/layout.h"
#include "platform/menus.h"
#include "platform/trayicon.h"
#include "platform/webview.h"

// Each string is the class name a layout uses for the type beside it. This has to run before a
// layout naming one of them is loaded.
void RegisterShellComponents() {
  RegisterComponentClass<TImageList>("TImageList");
  RegisterComponentClass<TPopupMenu>("TPopupMenu");
  RegisterComponentClass<TMenuItem>("TMenuItem");
  RegisterComponentClass<TCoolTrayIcon>("TCoolTrayIcon");
  RegisterComponentClass<TEmbeddedWB>("TEmbeddedWB");
}
