#include "megabytes.h"

#include <cstdio>

namespace zentavo {

std::string MegabytesText(std::int64_t bytes)
{
    const double megabytes = static_cast<double>(bytes) / (1024.0 * 1024.0);
    char text[32];
    std::snprintf(text, sizeof text, megabytes < 100 ? "%.3g" : "%.0f", megabytes);
    return text;
}

} // namespace zentavo
