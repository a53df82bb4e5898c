#pragma once
// The toolbar's image list: the pictures of the player's buttons, in the order of their indexes.

#include <QIcon>

namespace zentavo {

// The toolbar's image list, in its order: the index is what the mute button shows as "imageIndex".
enum ToolbarImage {
    kPlayImage,
    kPauseImage,
    kStopImage,
    kArrowLeftImage,
    kArrowRightImage,
    kMonitorImage,
    kSpeakerSilentImage,
    kSpeakerSoundImage,
    kFramedPictureImage,
    kSpeakerGreyImage,
    kWindowPictureImage,
    kHeartImage
};

// The picture at that index of the list.
inline QIcon ImageListIcon(int index)
{
    static const char* const kFiles[] = {"00-play",           "01-pause",          "02-stop",
                                         "03-arrow-left",     "04-arrow-right",    "05-monitor",
                                         "06-speaker-silent", "07-speaker-sound",  "08-framed-picture",
                                         "09-speaker-grey",   "10-window-picture", "11-heart"};
    return QIcon(QStringLiteral(":/zentavo/icons/%1.svg").arg(QLatin1String(kFiles[index])));
}

} // namespace zentavo
