#include "client/progress.h"

#include "controls/MarqueeBar.h"

TForm6* Form6 = nullptr;

void TForm6::BindComponents() {
  MarqueeBar1 = Get<TMarqueeBar>("MarqueeBar1");
  sLabel1 = Get<TsLabel>("sLabel1");
}
