#include "play_session.h"

namespace zentavo {

PlaySession::PlaySession(const ChannelPlayback& playback, QObject* parent) : QObject(parent), playback_(playback) {}

void PlaySession::SetLists(ShownRows rows, PictureSizeChoice originalSize)
{
    rows_ = std::move(rows);
    originalSize_ = std::move(originalSize);
}

void PlaySession::Play(const PlayRequest& request)
{
    FillOptions options;
    options.originalSize = request.originalSize.value_or(originalSize_ ? originalSize_() : true);
    options.channelName = request.name.toStdString();
    const ChannelPlay play = playback_.Play(request.channelId.toStdString(), options);
    const PlayedChannel channel{request.channelId, request.name, request.tab};
    NoteSteps([&] { steps_.Played(channel); });
    emit Started(channel, play);
}

void PlaySession::Stop()
{
    if (!steps_.Playing())
        return;
    NoteSteps([this] { steps_.Stopped(); });
    emit Stopped();
}

void PlaySession::Step(int step)
{
    if (!steps_.CanStep() || !rows_)
        return;
    const PlayedChannel current = *steps_.Current();
    if (const std::optional<StepRow> next = ChannelSteps::Neighbour(rows_(*current.tab), current.id, step))
        Play({next->id, next->name, current.tab, std::nullopt});
}

void PlaySession::BackToLast()
{
    if (const std::optional<PlayedChannel> last = steps_.Last())
        Play({last->id, last->name, last->tab, std::nullopt});
}

void PlaySession::Resume()
{
    if (CanResume())
        BackToLast();
}

std::optional<PlayedChannel> PlaySession::Playing() const
{
    if (!steps_.Playing())
        return std::nullopt;
    return steps_.Current();
}

void PlaySession::NoteSteps(const std::function<void()>& change)
{
    const bool before = steps_.CanStep();
    change();
    if (steps_.CanStep() != before)
        emit StepsChanged(steps_.CanStep());
}

} // namespace zentavo
