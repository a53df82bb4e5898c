#pragma once
// Options > Stream information... and Options > Recent titles...: what plays, in words, in a
// dialog of its own.

class QWidget;

namespace zentavo {

class PageBridge;
class PlayerProfile;
class RecentTitles;

// Asks the page what its player plays (and the gateway, for a stream it carries) and shows it once
// the page answers; a page without players says so.
void ShowStreamInformation(QWidget& parent, PageBridge& bridge, PlayerProfile& profile);
// A webcam page shows a picture, not a stream: how it is refreshed (every that many seconds, or
// none: with the Refresh button).
void ShowWebcamInformation(QWidget& parent, int refreshSeconds);
void ShowRecentTitles(QWidget& parent, const RecentTitles& titles);

} // namespace zentavo
