#pragma once
// One play of a channel, from its id to the page file that the window shows: the item the lists
// show for the id, read once with the catalogue that holds it (the shipped one, or the user's own
// playlist that has it), its deciphered address and media kind, the filled template, the page
// written into the scratch folder. No widgets: the window only shows the result.

#include "player/contract/page_plays.h"
#include "player/pages/page_generation.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zentavo {

struct AppContext;
class CatalogueIndexes;
class ScratchFolder;

// What the window shows for a play.
struct ChannelPlay {
    int mediaKind = 0; // imgindex as an integer (0 when it is none); outside 0..2 no bar changes
    std::filesystem::path page; // the page file written for this play
    PagePlay reach = {}; // the channel's headers and whether its address is local (PlayerProfile::UrlForFile)
};

// Where the channels of a play are looked up, and the passphrase of their addresses.
struct ChannelSources {
    std::filesystem::path shippedCatalogue;
    std::filesystem::path playlistsFolder;
    std::string passphrase;
    // Where the items of the catalogues lie, taken when the lists read them; plays read one item.
    std::shared_ptr<const CatalogueIndexes> places;
};

// The program's catalogue, the user's own playlists, the passphrase and the places of the context,
// as they are when this is called (start-up sets them before anything plays).
ChannelSources ProgramChannelSources(const AppContext& context);

class ChannelPlayback {
public:
    // The scratch folder must outlive this.
    ChannelPlayback(ChannelSources sources, ScratchFolder& scratch);

    // Plays the channel with that id. Throws ListFileError when a catalogue cannot be loaded, and
    // std::runtime_error with the reason in words when the id names no channel, its address is
    // malformed, or the scratch folder cannot take the page; nothing is written then.
    ChannelPlay Play(const std::string& channelId, const FillOptions& options) const;

private:
    ChannelSources sources_;
    ScratchFolder& scratch_;
};

// The page of a channel of one catalogue file: its item read (through the file's index when it has
// a good one) and the template filled. Throws ListFileError when the catalogue cannot be loaded and
// the cipher's errors for a malformed url; nothing when the id is not found.
std::optional<PreparedPlay> PreparePlay(const std::filesystem::path& cataloguePath, std::string_view channelId,
                                        std::string_view passphrase, const FillOptions& options,
                                        const CatalogueIndexes* indexes = nullptr);

} // namespace zentavo
