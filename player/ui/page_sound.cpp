#include "page_sound.h"

#include "page_bridge.h"
#include "toolbar_images.h"
#include "volume_scale.h"

#include "player/contract/host_names.h"

#include <QSlider>
#include <QToolButton>

namespace zentavo {

PageSound::PageSound(QToolButton& mute, QSlider& volume, PageBridge& bridge)
    : mute_(mute), volume_(volume), bridge_(bridge)
{
    ShowMuted(false);
}

void PageSound::ShowMuted(bool muted)
{
    // Down and the silent loudspeaker while muted, up and the loudspeaker with sound waves while
    // the sound is on.
    const int image = muted ? kSpeakerSilentImage : kSpeakerSoundImage;
    mute_.setIcon(ImageListIcon(image));
    mute_.setProperty("imageIndex", image);
    mute_.setChecked(muted);
}

void PageSound::Reset()
{
    on_ = true;
    wanted_ = true;
    ShowMuted(false);
}

void PageSound::Restore(std::optional<int> volume, bool muted)
{
    // The slider is off until a stream page shows: moving it tells no page, only the desktop.
    if (volume)
        volume_.setValue(*volume);
    if (muted) {
        on_ = false;
        wanted_ = false;
        ShowMuted(true);
    }
}

void PageSound::ToggleMute()
{
    const bool mute = wanted_;
    wanted_ = !mute;
    mute_.setChecked(!on_);
    bridge_.ClickPageButton(
        QString::fromLatin1(mute ? page_elements::kSoundOff : page_elements::kSoundOn),
        [this, mute] {
            on_ = !mute;
            ShowMuted(!on_);
        },
        [this] { wanted_ = on_; });
}

void PageSound::SendVolume(int position, int mediaKind)
{
    const QString name = QString::fromLatin1(page_elements::kSound);
    bridge_.SetPageElementValue(name, PageVolumeText(position, mediaKind),
                                [this, name] { bridge_.ClickPageButton(name); });
}

void PageSound::GiveToNewPage(int mediaKind)
{
    if (volume_.value() != volume_.maximum())
        SendVolume(volume_.value(), mediaKind);
    if (!wanted_)
        bridge_.ClickPageButton(QString::fromLatin1(page_elements::kSoundOff), [this] {
            on_ = false;
            ShowMuted(true);
        });
}

} // namespace zentavo
