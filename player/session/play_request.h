#pragma once
// A play as every part of the player asks for one: the list and guide windows, the keys, the
// desktop's media controls and start-up all send this value to the play session.

#include "channels/ui/channel_tab.h"

#include <QString>
#include <optional>

namespace zentavo {

struct PlayRequest {
    QString channelId;
    QString name; // the caption the window's title shows
    // The list the channel is played from: channel up and down then go by that list.
    std::optional<ChannelTab> tab;
    // "Original size" (true) or "Fit to window" (false); none: the choice of the channel list window.
    std::optional<bool> originalSize;
};

} // namespace zentavo
