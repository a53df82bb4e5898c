#pragma once
// What the main window remembers from one run to the next: its place and size, the volume and
// mute, and the channel played last (with the list it came from). Read once when the window is
// made, written quietly whenever the window closes or a channel starts.

#include "option_store.h"

#include "player/now_playing/channel_steps.h"
#include "player/session/play_request.h"

#include <functional>
#include <optional>
#include <string>

class QMainWindow;

namespace zentavo {

class WindowMemory {
public:
    // Reads what the store remembers; the store must outlive this.
    explicit WindowMemory(OptionStore& options);

    // Puts the window where it was, as large as it was, maximized when it was; not when no screen
    // shows that place any more (a screen gone, a smaller resolution): it stays centred then.
    void RestorePlace(QMainWindow& window) const;
    std::optional<int> Volume() const { return remembered_.volume; }
    bool Muted() const { return remembered_.muted.value_or(false); }

    // The play of the channel played last, when "Play the last channel at start-up" is on and the
    // lists still show it: on the list it was played from, else on the first list that has it.
    // findCaption gives the caption of the row with that id in a list, or none.
    using FindCaption = std::function<std::optional<QString>(ChannelTab tab, const QString& id)>;
    std::optional<PlayRequest> LastChannelPlay(const FindCaption& findCaption) const;
    // Whether there is a last channel to play at start-up ("Play the last channel at start-up" on).
    bool PlaysLastChannel() const;

    // Stores the window's place, the sound and the channel played last. Never throws: remembering is
    // a convenience, and a store that fails costs the next start its old place.
    void Save(const QMainWindow& window, int volume, bool muted, const std::optional<PlayedChannel>& lastChannel);

private:
    OptionStore& options_;
    RememberedState remembered_; // as read at construction
};

} // namespace zentavo
