#pragma once
// A size as the words of a limit tell it: "0.5", "64", "99.5", "1024" (megabytes of 1024 * 1024 bytes).

#include <cstdint>
#include <string>

namespace zentavo {

// Three digits at most below 100 MB, whole megabytes above.
std::string MegabytesText(std::int64_t bytes);

} // namespace zentavo
