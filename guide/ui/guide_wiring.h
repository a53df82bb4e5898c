#pragma once
// Connects the guide's windows to the main window and the play session: Channels > Guide... opens
// the guide window, a channel chosen there is a play request like any other, and the programme on
// now on the channel that plays goes to the window's title and the media controls. A template, so
// that this library depends on neither the main window's nor the player's.

#include "guide_windows.h"
#include "playing_programme.h"

namespace zentavo {

template <typename Window, typename Session>
void ConnectGuideToMainWindow(GuideWindows& guide, Window& window, Session& session)
{
    QObject::connect(&window, &Window::GuideRequested, &guide, [&guide, &window] { guide.ShowGuide(&window); });
    QObject::connect(&guide, &GuideWindows::GuideRequested, &window, [&guide, &window] { guide.ShowGuide(&window); });
    QObject::connect(&guide, &GuideWindows::PlayChannelRequested, &session,
                     [&session](const QString& id, const QString& name) {
                         session.Play({id, name, {}, {}});
                     });
    PlayingProgramme* playing = guide.Playing();
    if (!playing)
        return;
    // The channel that plays comes with the session's news of it.
    QObject::connect(&session, &Session::Started, playing,
                     [playing](const auto& channel, const auto&) { playing->Track(channel.id); });
    QObject::connect(&session, &Session::Stopped, playing, &PlayingProgramme::Stop);
    QObject::connect(playing, &PlayingProgramme::Changed, &window, &Window::ShowProgramme);
}

} // namespace zentavo
