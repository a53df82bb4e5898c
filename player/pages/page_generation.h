#pragma once
// Turning a channel into a player page: the three templates, FillTemplate, and the page of one play
// (the channel's address and media kind -> filled template).

#include "channels/channel_source.h"
#include "channels/media_kind.h"
#include "text/request_headers.h"

#include <string>
#include <string_view>

namespace zentavo {

// The template text of a media kind (CR LF line ends, ASCII), from the program's resources:
// Label_wmp for WindowsMedia, Label_rm for Real, Label_photo for Snapshot.
std::string PlayerTemplate(MediaKind kind);

struct FillOptions {
    bool originalSize = true; // "Original size" chosen in the channel list window
    std::string channelName; // CurrentChannelName (TITLE)
};

// Replaces every "%|NAME|%" placeholder of the template in one pass: a placeholder that a value
// holds is never filled. Each value is encoded for its place (script string, attribute, text).
std::string FillTemplate(std::string_view templateText, std::string_view address, const FillOptions& options);

struct PreparedPlay {
    int mediaKind = 0; // imgindex as an integer, 0 when it is not one (may be outside 0..2)
    std::string address; // deciphered and trimmed
    std::string page; // filled template; empty for a kind outside 0..2
    RequestHeaders headers; // what every request of the play sends (the allowed ones of the item's)
};

// The page of one play of a channel source: its template filled with the source's address.
PreparedPlay PreparePage(const ChannelSource& source, const FillOptions& options);

} // namespace zentavo
