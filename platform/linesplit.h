// Cuts a byte stream (a console program's output) into text lines.
#pragma once
#include <functional>
#include <string>
#include <string_view>

// How much of a line a delivery holds: the whole line, or the text so far of a line whose end
// has not arrived yet (it comes again, longer or whole, later).
enum TOutputType { otEntireLine, otBeginningOfLine };

namespace vk {

// A line ends at CR, at LF or at CR LF; the end is not part of the line. NUL bytes are dropped
// and empty lines are kept. The splitter only sees the bytes: the caller tells it when all that
// was available has been read (EndOfRead) and when the output has ended (Finish).
//
// A line never grows beyond kMaxLine bytes: once it holds that many, the next byte that would
// lengthen it makes it go out whole, and the bytes after it start a new line. This bounds what
// one line costs in memory and in its repeated early deliveries.
class LineSplitter {
public:
  static constexpr size_t kMaxLine = 64 * 1024;
  using Sink = std::function<void(const std::string& line, TOutputType type)>;
  explicit LineSplitter(Sink sink) : FSink(std::move(sink)) {}

  // Delivers every line that the bytes complete, as otEntireLine.
  void Feed(std::string_view bytes);
  // All available output has been read: an open line that has grown since it was last
  // delivered goes out as otBeginningOfLine with its text so far.
  void EndOfRead();
  // The output has ended: an open line with any text goes out as otEntireLine.
  void Finish();

private:
  Sink FSink;
  std::string FOpen;          // text of the line not yet ended
  size_t FDeliveredSize = 0;  // length of FOpen when it was last delivered as a beginning
  bool FAfterCR = false;      // the last byte seen was a CR: an LF right after it adds nothing
};

} // namespace vk
