/*
 * Connects the message window's button to a handler that closes it.
 */
#include "client/msgs.h"

TForm5* Form5 = nullptr;

void TForm5::BindComponents() {
  sButton1->OnClick = [this](TObject* s) { sButton1Click(s); };
}

void TForm5::sButton1Click(TObject* Sender) {
  Close();
}
