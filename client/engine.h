// The VPN engine as the client sees it: the command line that starts it, the test that guards
// the server address in it, and the marker lines of its output.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the engine's output (and the first showing of the main window) tells the main window's
// timer; 0 when nothing is pending.
enum TPendingEvent {
  peNone = 0,
  peLoginRefused = 1,
  peTunnelUp = 2,
  peServerUnreachable = 3,
  peFirstRunWelcome = 4,
  peEngineEnded = 5,  // the engine ended by itself while a connection was wanted
};

namespace vk {

// The engine's marker texts, in the order they are tested.
extern const char* const kMarkerLoginRefused;      // "AUTH: Received AUTH_FAILED control message"
extern const char* const kMarkerTunnelUp;          // "Initialization Sequence Completed"
extern const char* const kMarkerServerUnreachable; // "(check your network connectivity)"

// The server address as it goes into the engine's command line, or nothing when it is refused.
// Bytes 0x00-0x20 are trimmed at both ends; the rest must be one or more blank-separated words
// of letters, digits, ".", "-" and ":", none starting with "-", so that nothing in it can start
// an engine option of its own or end a quoted argument. "host port" passes as two words.
std::optional<std::string> CheckEngineAddress(std::string_view address);

// The whole engine command line. `programFolder` ends with a backslash; `escapedFolder` is the
// same folder with every backslash doubled (for the quoted file arguments); `address` has
// passed CheckEngineAddress.
std::string EngineCommandLine(const std::string& programFolder, const std::string& escapedFolder,
                              const std::string& address);

// The event codes that one output line carries, in test order. A marker counts when its first
// occurrence in the line has at least one character before it (engine lines start with a time
// stamp); case matters. A line may carry more than one code.
std::vector<int> EngineMarkerCodes(std::string_view line);

} // namespace vk
