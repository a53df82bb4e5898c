#pragma once
// The one owner of what plays. Every play, stop, channel step and replay comes here as a request;
// the page is written through ChannelPlayback, and whoever shows or remembers what plays (the main
// window, the guide's programme, the desktop's media controls, the audio-track choice) listens to
// Started and Stopped. The channel that plays travels in those signals as a value. No widgets.

#include "play_request.h"

#include "player/now_playing/channel_steps.h"
#include "player/pages/channel_playback.h"

#include <QObject>
#include <functional>
#include <optional>
#include <vector>

namespace zentavo {

class PlaySession : public QObject {
    Q_OBJECT
public:
    // The rows a list shows now (its order and search filter), for channel up and down.
    using ShownRows = std::function<std::vector<StepRow>(ChannelTab)>;
    // The picture size chosen in the channel list window: true for "Original size".
    using PictureSizeChoice = std::function<bool()>;

    // The playback must outlive the session.
    explicit PlaySession(const ChannelPlayback& playback, QObject* parent = nullptr);

    // Where channel up and down find the rows of a list, and the picture size of a request that
    // names none. Until set, lists have no rows and pictures show at their original size.
    void SetLists(ShownRows rows, PictureSizeChoice originalSize);

    // Plays the channel of the request. The page is written before anything changes: when the play
    // fails (ListFileError, or std::runtime_error with the reason in words) the exception leaves
    // and what played goes on.
    void Play(const PlayRequest& request);
    // Nothing plays any more; the channel that played stays the one to play again.
    void Stop();
    // Channel up and down: the next or previous channel of the list the one that plays came from,
    // in that list's order and filter, wrapping around. Nothing while no channel of a list plays.
    void Next() { Step(1); }
    void Previous() { Step(-1); }
    // The channel played before the one that plays; after a stop, the one that stopped.
    void BackToLast();
    // Plays the channel that stopped again; nothing while a channel plays or before the first play.
    void Resume();

    // The channel that plays; none after a stop.
    std::optional<PlayedChannel> Playing() const;
    // The channel that plays, or played last before a stop (what the next start-up plays).
    const std::optional<PlayedChannel>& LastPlayed() const { return steps_.Current(); }
    bool CanStep() const { return steps_.CanStep(); }
    // Whether Resume has a channel to play again: a channel played before and nothing plays now.
    bool CanResume() const { return !steps_.Playing() && steps_.Current().has_value(); }

signals:
    // A channel started: its page is written and the window shows it from here.
    void Started(const zentavo::PlayedChannel& channel, const zentavo::ChannelPlay& play);
    void Stopped();
    // Whether channel up and down can go anywhere (CanStep) changed.
    void StepsChanged(bool canStep);

private:
    void Step(int step);
    void NoteSteps(const std::function<void()>& change);

    const ChannelPlayback& playback_;
    ShownRows rows_;
    PictureSizeChoice originalSize_;
    ChannelSteps steps_;
};

} // namespace zentavo
