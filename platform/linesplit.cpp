#include "platform/linesplit.h"

namespace vk {

void LineSplitter::Feed(std::string_view bytes) {
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    char c = bytes[i];
    if (c == '\0') {  // NUL bytes are dropped, as if they were not there
      ++i;
      continue;
    }
    if (c == '\n' && FAfterCR) {  // the second half of CR LF
      FAfterCR = false;
      ++i;
      continue;
    }
    FAfterCR = false;
    if (c == '\r' || c == '\n') {
      FAfterCR = c == '\r';
      FDeliveredSize = 0;
      FSink(FOpen, otEntireLine);
      FOpen.clear();
      ++i;
      continue;
    }
    // Copy the run of ordinary bytes up to the next line end in one go, as far as the line
    // may grow; a full line goes out whole before it would get longer.
    if (FOpen.size() >= kMaxLine) {
      FDeliveredSize = 0;
      FSink(FOpen, otEntireLine);
      FOpen.clear();
    }
    const size_t room = kMaxLine - FOpen.size();
    size_t j = i;
    while (j < n && j - i < room && bytes[j] != '\r' && bytes[j] != '\n' && bytes[j] != '\0')
      ++j;
    FOpen.append(bytes.data() + i, j - i);
    i = j;
  }
}

void LineSplitter::EndOfRead() {
  if (FOpen.size() > FDeliveredSize) {
    FDeliveredSize = FOpen.size();
    FSink(FOpen, otBeginningOfLine);
  }
}

void LineSplitter::Finish() {
  FAfterCR = false;
  if (FOpen.empty()) return;
  FDeliveredSize = 0;
  FSink(FOpen, otEntireLine);
  FOpen.clear();
}

} // namespace vk
