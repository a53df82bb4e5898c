#pragma once
// What a catalogue item says of how to play it: the deciphered address, the media kind and the
// request headers of its play.

#include "text/request_headers.h"

#include <string>
#include <string_view>

namespace zentavo {

struct ChannelRecord;

struct ChannelSource {
    std::string address; // deciphered and trimmed
    int mediaKind = 0; // imgindex as an integer, 0 when it is not one (may be outside 0..2)
    RequestHeaders headers; // what every request of the play sends (the allowed ones of the item's)
};

// Throws the cipher's errors for a url that does not decipher.
ChannelSource ReadChannelSource(const ChannelRecord& record, std::string_view passphrase);

} // namespace zentavo
