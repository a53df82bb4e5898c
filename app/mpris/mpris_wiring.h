#pragma once
// Connects the media controls to the player. The play session tells what plays and whether channel
// up and down can go anywhere, and takes play, pause, next and previous; the main window tells the
// volume, the stream's title and the guide's programme, and takes the desktop's volume and raise.
// Templates, so that this library depends on neither the window's library nor the player's.

#include "mpris_service.h"

namespace zentavo {

template <typename Session> void ConnectMprisToSession(MprisService& service, Session& session)
{
    QObject::connect(&session, &Session::Started, &service,
                     [&service](const auto& channel, const auto&) { service.OnChannelStarted(channel.name); });
    QObject::connect(&session, &Session::Stopped, &service, &MprisService::OnPlaybackStopped);
    QObject::connect(&session, &Session::StepsChanged, &service, &MprisService::OnCanStepChanged);
    QObject::connect(&service, &MprisService::StepRequested, &session, [&session](int step) {
        if (step > 0)
            session.Next();
        else
            session.Previous();
    });
    QObject::connect(&service, &MprisService::PlayRequested, &session, &Session::Resume);
}

template <typename Window> void ConnectMprisToWindow(MprisService& service, Window& window)
{
    QObject::connect(&window, &Window::NowPlayingChanged, &service, &MprisService::OnNowPlaying);
    QObject::connect(&window, &Window::ProgrammeChanged, &service, &MprisService::OnProgramme);
    QObject::connect(&window, &Window::VolumePositionChanged, &service, &MprisService::OnVolumePositionChanged);
    // Pause is the window's Pause command: the toolbar's stop, which also shows the start page.
    QObject::connect(&service, &MprisService::PauseRequested, &window, &Window::btn_stopClick);
    QObject::connect(&service, &MprisService::VolumeRequested, &window, &Window::SetVolumePosition);
    QObject::connect(&service, &MprisService::RaiseRequested, &window, [&window] {
        window.show();
        window.raise();
        window.activateWindow();
    });
}

} // namespace zentavo
