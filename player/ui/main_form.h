#pragma once
// The main window: the browser area that shows the start page or a player page, the player toolbar,
// the snapshot bar, the loading indicator and the menus. It shows what the play session plays; the
// session, the page bridge, the window's memory, the settings store and the browser launcher are
// classes of their own that the handlers call.

#include "window_memory.h"

#include "channels/ui/channel_tab.h"
#include "player/now_playing/channel_audio_tracks.h"
#include "player/now_playing/recent_titles.h"
#include "player/pages/played_pages.h"
#include "player/session/play_session.h"
#include "player/ui/option_store.h"
#include "player/web/player_page.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TMainForm;
}

class QDialog;
class QShortcut;
class QWebEnginePage;
class QWebEngineFullScreenRequest;

namespace zentavo {

struct AppContext;
class AudioTrackMenu;
class BrowserLauncher;
class FullScreenMode;
class ErrorReporter;
class OptionStore;
class PageBridge;
class PageSound;
class PlayerProfile;
class ScratchFolder;
class StartPage;
class TListForm;

// What the main window needs from the rest of the program.
struct MainFormServices {
    OptionStore& options;
    const ErrorReporter& errors;
    BrowserLauncher& browser;
    // The web engine profile the player pages run in; it outlives the window.
    PlayerProfile& profile;
    // Where the player pages of this process are written; it outlives the window.
    ScratchFolder& scratch;
    // What plays: the window shows the session's plays and sends it the plays of its keys; it
    // outlives the window.
    PlaySession& session;
    QString appFolder; // the executable's folder with a trailing '/', set as AppFolder on first show
    PlayerPage::AlertDisplay pageAlerts = PlayerPage::AlertDisplay::Dialog;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    TMainForm(AppContext& context, MainFormServices services, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The channel list window that the Channels menu opens; its plays go to the session, which takes
    // its rows for channel up and down and its video size choice.
    void SetListForm(TListForm* listForm);
    // The start-up splash, destroyed when the main window is first shown.
    void SetSplashForm(QWidget* splash);
    // The preferences dialog that Options > Preferences... opens.
    void SetPreferenceForm(QDialog* preferences);

    bool SnapshotMode() const { return snapshotMode_; }
    bool SoundOn() const;
    int CurrentMediaKind() const { return currentMediaKind_; }
    bool FirstActivationPending() const { return firstActivationPending_; }
    bool ShowChannelsAtStartup() const;
    void SetShowChannelsAtStartup(bool on);
    bool PlayerFillsScreen() const;
    const RecentTitles& HeardTitles() const { return recentTitles_; }
    // The Preferences option "Play the last channel at start-up" as stored.
    bool PlayLastChannelAtStartup() const;
    // Stores the option; throws the store's error when it cannot.
    void SetPlayLastChannelAtStartup(bool on);
    PlayerPage* Page() const;

    // A proposed size is accepted only when its width is more than 350 pixels.
    static bool FormCanResize(const QSize& proposed);

public slots:
    // Plays CurrentChannelId under CurrentChannelName (the list window's selection).
    void PlayChannel();
    // Full screen on and off from the keyboard (F11, F).
    void ToggleFullScreen();
    // Moves the volume slider by that many positions while it is on.
    void StepVolume(int positions);
    // Opens the first menu of the menu bar (F10).
    void OpenMenuBar();
    // Stores the volume, mute, the window's place and the last channel; quietly, never throws.
    void SaveRemembered();
    void SetVolumePosition(int position);
    // The programme on now on the channel that plays, from the guide: the title for the desktop's
    // media controls, and a note ("News (until 21:00)") that the window's title shows after the
    // channel's name. Empty when the guide has nothing.
    void ShowProgramme(const QString& title, const QString& note);

    void FormShow();
    void FormActivate();
    void Exit1Click();

    void LoadSettings();
    void SaveSettings();
    void SetPlayerControlsEnabled(bool enabled);

    void V1Click();
    void Radio1Click();
    void Webcam1Click();
    void MyFavorites1Click();
    void AddthischanneltoMyFavorites1Click();
    // The user's own playlists, kept by the channel list window.
    void AddPlaylist1Click();
    void ManagePlaylists1Click();
    void Showcontrol1Click();
    void alwaysontop1Click();
    void ShowChannelswindowwhenstartup1Click();
    void Preferences1Click();
    void Homepage1Click();
    void About1Click();
    void Keyboard1Click();
    // Options > Stream information...: what plays, as the page's player and the gateway know it.
    void StreamInformation1Click();
    // Options > Recent titles...: the stream titles heard since the player started.
    void RecentTitles1Click();
    // Options > Audio track and the toolbar's Audio track button: plays that track of what plays
    // and keeps the choice for the channel.
    void AudioTrack1Chosen(int index);

    void btn_playClick();
    void btn_stopClick();
    void btn_fullClick();
    void btn_muteClick();
    void JvTrackBar1Change(int position);
    void BitBtn1Click();
    void CheckBox1Click();
    void JvSpinEdit1Change(int seconds);
    void Timer1Timer();
    void Timer2Timer();

signals:
    // The title of what the playing channel plays now ("Artist - Song"); empty when it names none.
    void NowPlayingChanged(const QString& title);
    void VolumePositionChanged(int position);
    // Channels > Guide... (Ctrl+G).
    void GuideRequested();
    // The programme on now on the channel that plays changed (ShowProgramme); empty: none.
    void ProgrammeChanged(const QString& title);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose();
    void PlaceIntervalBox();
    void ShowStartPage();
    // The session's news: a channel started, or nothing plays any more.
    void ShowPlay(const PlayedChannel& channel, const ChannelPlay& play);
    void ShowStopped();
    void ShowPlayerPage(const std::filesystem::path& file, const PagePlay& reach);
    void PageLoaded();
    void RestartLoadingIndicator();
    void OpenChannelList(ChannelTab tab);
    void FullScreenRequested(bool on);
    void PageFullScreenRequested(QWebEngineFullScreenRequest request);
    void LeaveFullScreen();
    // Grows the window so that the page's picture shows at its own size, when the screen has room.
    void PictureRoomWanted(QSize room);
    void SetUpKeys();
    void PlayRememberedChannel();
    void SetUpAccessibility();
    // The page told the sound tracks of what plays: the menu shows them, and the track kept for the
    // channel plays.
    void AudioTracksSaid(const AudioTracks& tracks);

    std::unique_ptr<Ui::TMainForm> ui;
    AppContext& context_;
    MainFormServices services_;
    std::unique_ptr<PlayerPage> page_;
    std::unique_ptr<PageBridge> bridge_;
    QPointer<TListForm> listForm_;
    QPointer<QWidget> splash_;
    QPointer<QDialog> preferences_;
    QTimer Timer1;
    QTimer Timer2;
    PlaySession& session_;
    PlayedPages playedPages_;
    std::unique_ptr<StartPage> startPage_;
    std::unique_ptr<PageSound> sound_;

    bool firstShowDone_ = false;
    bool firstActivationPending_ = false;
    bool loadingSettings_ = false;
    bool settingsRetryWaits_ = false;
    bool snapshotMode_ = false;
    int currentMediaKind_ = 0;
    std::unique_ptr<FullScreenMode> fullScreen_;
    RecentTitles recentTitles_;
    ChannelAudioTracks audioTracks_;
    AudioTrackMenu* audioMenu_ = nullptr; // owned by its menu
    WindowMemory memory_;
    bool startPageShown_ = false;
    bool rememberedPlayPending_ = false;
    QString channelTitle_; // the window's title for the channel that plays, without the programme
};

} // namespace zentavo
