#include "channel_playback.h"

#include "scratch_folder.h"

#include "channels/app_context.h"
#include "channels/catalogue_index.h"
#include "channels/channel_id.h"
#include "channels/channel_source.h"
#include "channels/playlists/combined_lists.h"
#include "channels/playlists/playlist_store.h"
#include "player/contract/private_addresses.h"

#include <QFile>
#include <QUrl>

#include <stdexcept>

namespace zentavo {

ChannelSources ProgramChannelSources(const AppContext& context)
{
    const auto path = [](const QString& name) { return std::filesystem::path(QFile::encodeName(name).toStdString()); };
    return ChannelSources{path(context.CataloguePath()), path(context.PlaylistsFolder()), context.StreamPassphrase,
                          context.CataloguePlaces};
}

ChannelPlayback::ChannelPlayback(ChannelSources sources, ScratchFolder& scratch)
    : sources_(std::move(sources)), scratch_(scratch)
{}

ChannelPlay ChannelPlayback::Play(const std::string& channelId, const FillOptions& options) const
{
    // A channel of the user's own playlists is played from the catalogue that holds it: the one
    // whose row the lists show for that id, never another that holds the id as well. The places
    // the lists took when they read the catalogues make this one item read, not a reading of every
    // item up to it.
    const std::optional<CatalogueItem> item = FindShownItem(
        sources_.shippedCatalogue, PlaylistStore(sources_.playlistsFolder), channelId, sources_.places.get());
    if (!item) {
        // A lookup compares ids as written: text that is not a plain number finds no channel.
        if (!IsCanonicalChannelId(channelId))
            throw std::runtime_error(
                "The channel id '" + channelId
                + "' is not a number (digits only, without leading zeros), so it names no channel");
        throw std::runtime_error("The channel " + channelId + " is not in the channel list any more");
    }
    const PreparedPlay play = PreparePage(ReadChannelSource(item->record, sources_.passphrase), options);
    const bool local = IsPrivateAddress(QUrl(QString::fromStdString(play.address)));
    return ChannelPlay{play.mediaKind, scratch_.WritePage(play.page), PagePlay{play.headers, local}};
}

std::optional<PreparedPlay> PreparePlay(const std::filesystem::path& cataloguePath, std::string_view channelId,
                                        std::string_view passphrase, const FillOptions& options,
                                        const CatalogueIndexes* indexes)
{
    // Read only the channel's item, or up to it: an own catalogue may hold a million channels.
    const std::optional<ChannelRecord> record = FindRecord(cataloguePath, channelId, indexes);
    if (!record)
        return std::nullopt;
    return PreparePage(ReadChannelSource(*record, passphrase), options);
}

} // namespace zentavo
