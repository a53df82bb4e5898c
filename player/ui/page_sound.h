#pragma once
// The sound of a stream page as the toolbar drives it: the mute button, which shows the state the
// page has confirmed, and the volume slider, whose place the page's volume field takes.

#include <optional>

class QSlider;
class QToolButton;

namespace zentavo {

class PageBridge;

class PageSound {
public:
    // The button, the slider and the bridge must outlive this.
    PageSound(QToolButton& mute, QSlider& volume, PageBridge& bridge);

    // The sound state the page has confirmed.
    bool On() const { return on_; }
    // Whether the last mute click asked for silence.
    bool MuteWanted() const { return !wanted_; }
    // Sound on, the button up, as at the first show.
    void Reset();
    // The remembered slider place and mute, before any stream page shows.
    void Restore(std::optional<int> volume, bool muted);
    // A click of the mute button: each click turns the state that the click before asked for, not
    // the one the page has confirmed so far, so two quick clicks come back to sound on whenever the
    // page answers.
    void ToggleMute();
    // The slider's place, as the page's volume field of that media kind takes it.
    void SendVolume(int position, int mediaKind);
    // A new stream page starts at full volume with sound: it takes the slider and the mute.
    void GiveToNewPage(int mediaKind);

private:
    void ShowMuted(bool muted);

    QToolButton& mute_;
    QSlider& volume_;
    PageBridge& bridge_;
    bool on_ = true; // the sound state the page has confirmed
    bool wanted_ = true; // the sound state the last mute click asked for
};

} // namespace zentavo
