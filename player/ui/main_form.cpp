#include "main_form.h"
#include "ui_main_form.h"

#include "audio_track_menu.h"
#include "browser_launcher.h"
#include "error_report.h"
#include "full_screen_mode.h"
#include "interval_box.h"
#include "option_store.h"
#include "page_bridge.h"
#include "page_sound.h"
#include "picture_room.h"
#include "player_keys.h"
#include "splash_form.h"
#include "text_dialog.h"
#include "what_plays_dialogs.h"
#include "window_place.h"

#include "channels/app_context.h"
#include "channels/catalogue.h"
#include "channels/ui/list_form.h"
#include "channels/ui/plain_text.h"
#include "player/contract/host_names.h"
#include "player/pages/channel_playback.h"
#include "player/pages/scratch_folder.h"
#include "player/web/player_profile.h"
#include "player/web/start_page.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QShortcut>

#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>

namespace zentavo {

namespace {

// Resets a flag when the scope ends, also when an error leaves it.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

} // namespace

TMainForm::TMainForm(AppContext& context, MainFormServices services, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TMainForm>()), context_(context), services_(std::move(services)),
      Timer1(this), Timer2(this), session_(services_.session), playedPages_(services_.scratch),
      audioTracks_(AudioTrackChoices(context.AudioTrackChoicesPath().toStdString())), memory_(services_.options)
{
    ui->setupUi(this);
    audioMenu_ = new AudioTrackMenu(*ui->AudioTrack1, *ui->btn_audio);
    page_ = std::make_unique<PlayerPage>(&services_.profile, nullptr, services_.pageAlerts);
    ui->WebBrowser1->setPage(page_.get());
    bridge_ = std::make_unique<PageBridge>(*page_, services_.errors);
    startPage_ = std::make_unique<StartPage>(*page_, services_.profile);
    sound_ = std::make_unique<PageSound>(*ui->btn_mute, *ui->JvTrackBar1, *bridge_);
    connect(&services_.profile, &PlayerProfile::NowPlayingChanged, this, &TMainForm::NowPlayingChanged);

    // Client area 469 x 413 below the menu bar; narrower than 351 pixels is refused.
    resize(469, 413 + ui->MainMenu1->sizeHint().height());
    setMinimumWidth(351);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
    ui->Panel_load->raise();
    // The interval box covers the run of blanks in the check box's caption, so the bar reads
    // "Enabled auto refresh ( 30 second )" whatever the width of the font.
    PlaceOverBlanks(*ui->CheckBox1, *ui->JvSpinEdit1);
    fullScreen_ =
        std::make_unique<FullScreenMode>(*this, QList<QWidget*>{ui->MainMenu1, ui->ToolBar_player, ui->Panel_foto});
    memory_.RestorePlace(*this);

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer2.setObjectName(QStringLiteral("Timer2"));
    Timer2.setInterval(5000);

    connect(ui->V1, &QAction::triggered, this, &TMainForm::V1Click);
    connect(ui->Radio1, &QAction::triggered, this, &TMainForm::Radio1Click);
    connect(ui->Webcam1, &QAction::triggered, this, &TMainForm::Webcam1Click);
    connect(ui->MyFavorites1, &QAction::triggered, this, &TMainForm::MyFavorites1Click);
    connect(ui->AddthischanneltoMyFavorites1, &QAction::triggered, this, &TMainForm::AddthischanneltoMyFavorites1Click);
    connect(ui->AddPlaylist1, &QAction::triggered, this, &TMainForm::AddPlaylist1Click);
    connect(ui->ManagePlaylists1, &QAction::triggered, this, &TMainForm::ManagePlaylists1Click);
    connect(ui->Guide1, &QAction::triggered, this, &TMainForm::GuideRequested);
    connect(ui->Exit1, &QAction::triggered, this, &TMainForm::Exit1Click);
    connect(ui->Showcontrol1, &QAction::triggered, this, &TMainForm::Showcontrol1Click);
    connect(ui->alwaysontop1, &QAction::triggered, this, &TMainForm::alwaysontop1Click);
    connect(ui->ShowChannelswindowwhenstartup1, &QAction::triggered, this,
            &TMainForm::ShowChannelswindowwhenstartup1Click);
    connect(ui->Preferences1, &QAction::triggered, this, &TMainForm::Preferences1Click);
    connect(ui->Homepage1, &QAction::triggered, this, &TMainForm::Homepage1Click);
    connect(ui->About1, &QAction::triggered, this, &TMainForm::About1Click);
    connect(ui->Keyboard1, &QAction::triggered, this, &TMainForm::Keyboard1Click);
    connect(ui->StreamInformation1, &QAction::triggered, this, &TMainForm::StreamInformation1Click);
    connect(ui->RecentTitles1, &QAction::triggered, this, &TMainForm::RecentTitles1Click);
    connect(audioMenu_, &AudioTrackMenu::TrackChosen, this, &TMainForm::AudioTrack1Chosen);
    connect(page_.get(), &PlayerPage::AudioTracksSaid, this, &TMainForm::AudioTracksSaid);

    connect(ui->btn_play, &QToolButton::clicked, this, &TMainForm::btn_playClick);
    connect(ui->btn_stop, &QToolButton::clicked, this, &TMainForm::btn_stopClick);
    connect(ui->btn_full, &QToolButton::clicked, this, &TMainForm::btn_fullClick);
    connect(ui->btn_mute, &QToolButton::clicked, this, &TMainForm::btn_muteClick);
    connect(ui->JvTrackBar1, &QSlider::valueChanged, this, &TMainForm::JvTrackBar1Change);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TMainForm::BitBtn1Click);
    connect(ui->CheckBox1, &QCheckBox::toggled, this, &TMainForm::CheckBox1Click);
    connect(ui->JvSpinEdit1, &QSpinBox::valueChanged, this, &TMainForm::JvSpinEdit1Change);
    connect(&Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    connect(&Timer2, &QTimer::timeout, this, &TMainForm::Timer2Timer);
    // A settings load that failed is tried again once the user has been in another program.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            settingsRetryWaits_ = false;
    });

    connect(page_.get(), &QWebEnginePage::fullScreenRequested, this, &TMainForm::PageFullScreenRequested);
    connect(page_.get(), &PlayerPage::FullScreenRequested, this, &TMainForm::FullScreenRequested);
    connect(page_.get(), &PlayerPage::PictureRoomWanted, this, &TMainForm::PictureRoomWanted);
    connect(&session_, &PlaySession::Started, this, &TMainForm::ShowPlay);
    connect(&session_, &PlaySession::Stopped, this, &TMainForm::ShowStopped);
    // The page file of a play goes once the next page has loaded.
    connect(page_.get(), &QWebEnginePage::loadFinished, this, &TMainForm::PageLoaded);
    SetUpKeys();
    SetUpAccessibility();
}

void TMainForm::PageLoaded()
{
    playedPages_.Loaded(page_->url());
    startPage_->Keep();
    // The first page is the start page: the remembered channel may play once it shows.
    if (!startPageShown_ && firstShowDone_) {
        startPageShown_ = true;
        PlayRememberedChannel();
        return;
    }
    // A new stream page starts at full volume with sound: it takes the slider and mute state.
    const bool streamPage = currentMediaKind_ == static_cast<int>(MediaKind::WindowsMedia)
        || currentMediaKind_ == static_cast<int>(MediaKind::Real);
    if (ui->JvTrackBar1->isEnabled() && !snapshotMode_ && streamPage)
        sound_->GiveToNewPage(currentMediaKind_);
}

void TMainForm::SetUpAccessibility()
{
    // The player's words reach assistive technology as the description of the browser area, whose
    // name says what plays; the page holds a live region with the same words besides.
    ui->WebBrowser1->setAccessibleName(QStringLiteral("Start page"));
    connect(page_.get(), &PlayerPage::StatusSaid, this,
            [this](const QString& words) { ui->WebBrowser1->setAccessibleDescription(words); });
    connect(&services_.profile, &PlayerProfile::NowPlayingChanged, this,
            [this](const QString& title) { recentTitles_.Add(title, QDateTime::currentDateTime()); });
    // The start page's key chips open the channel list as the menu items do; no other page may.
    // Queued: the list window runs a loop of its own, which must not run inside the page's call.
    connect(
        page_.get(), &PlayerPage::ChannelListRequested, this,
        [this](int tab) {
            if (startPage_->Showing())
                OpenChannelList(static_cast<ChannelTab>(tab));
        },
        Qt::QueuedConnection);
}

void TMainForm::SetUpKeys()
{
    // Every key of the window's own is in the PlayerKeys table; the menu items keep theirs.
    QShortcut* escape = InstallPlayerKeys(*this, [this](PlayerCommand command) {
        switch (command) {
        case PlayerCommand::NextChannel:
            return session_.Next();
        case PlayerCommand::PreviousChannel:
            return session_.Previous();
        case PlayerCommand::LastChannel:
            return session_.BackToLast();
        case PlayerCommand::FullScreen:
            return ToggleFullScreen();
        case PlayerCommand::LeaveFullScreen:
            return LeaveFullScreen();
        case PlayerCommand::Mute:
            // Only a stream page has the sound buttons.
            if (ui->btn_mute->isEnabled() && !snapshotMode_)
                btn_muteClick();
            return;
        case PlayerCommand::VolumeUp:
            return StepVolume(kVolumeKeyStep);
        case PlayerCommand::VolumeDown:
            return StepVolume(-kVolumeKeyStep);
        case PlayerCommand::MenuBar:
            return OpenMenuBar();
        }
    });
    // The page's player objects shrink back too (Esc reaches the window's shortcut, not the page).
    fullScreen_->SetLeaveKeys(escape, [this] {
        bridge_->LeaveFullScreen();
        page_->triggerAction(QWebEnginePage::ExitFullScreen);
    });
}

void TMainForm::PlayRememberedChannel()
{
    // Once the start page shows and the first activation has loaded the settings (the lists were
    // filled at the first show); not when the user has played a channel meanwhile.
    if (!rememberedPlayPending_ || !startPageShown_ || firstActivationPending_)
        return;
    rememberedPlayPending_ = false;
    if (session_.LastPlayed() || !listForm_)
        return;
    const std::optional<PlayRequest> play =
        memory_.LastChannelPlay([this](ChannelTab tab, const QString& id) -> std::optional<QString> {
            if (const std::optional<ListRow> row = listForm_->FindRow(tab, id.toStdString()))
                return QString::fromStdString(row->caption);
            return std::nullopt;
        });
    if (!play)
        return;
    try {
        session_.Play(*play);
    } catch (const std::exception&) {
        // A channel that cannot play any more says nothing at start-up.
    }
}

TMainForm::~TMainForm()
{
    // The bridge goes first (the page answers pending calls while it is destroyed), and the page
    // before its profile.
    bridge_.reset();
    startPage_.reset();
    sound_.reset();
    delete ui->WebBrowser1;
    page_.reset();
}

void TMainForm::SetListForm(TListForm* listForm)
{
    if (listForm_)
        disconnect(listForm_, &TListForm::PlayChannelRequested, &session_, nullptr);
    listForm_ = listForm;
    if (!listForm_) {
        session_.SetLists({}, {});
        return;
    }
    // The list window's plays go straight to the session, from the tab they were made on; channel
    // up and down go by the rows it shows, and every play takes its picture size.
    const QPointer<TListForm> list = listForm_;
    PlaySession* session = &session_;
    connect(listForm_, &TListForm::PlayChannelRequested, session,
            [list, session](const QString& id, const QString& name) {
                session->Play({id, name, list ? std::optional(list->CurrentTab()) : std::nullopt, std::nullopt});
            });
    session_.SetLists(
        [list](ChannelTab tab) {
            std::vector<StepRow> rows;
            if (list)
                for (const ListRow& row : list->ShownRows(tab))
                    rows.push_back({QString::fromStdString(row.id), QString::fromStdString(row.caption)});
            return rows;
        },
        [list] { return list ? list->OriginalSizeChosen() : true; });
}

void TMainForm::SetSplashForm(QWidget* splash)
{
    splash_ = splash;
}

void TMainForm::SetPreferenceForm(QDialog* preferences)
{
    preferences_ = preferences;
}

bool TMainForm::ShowChannelsAtStartup() const
{
    return ui->ShowChannelswindowwhenstartup1->isChecked();
}

void TMainForm::SetShowChannelsAtStartup(bool on)
{
    ui->ShowChannelswindowwhenstartup1->setChecked(on);
}

bool TMainForm::PlayLastChannelAtStartup() const
{
    return services_.options.ReadPlayLastChannel();
}

void TMainForm::SetPlayLastChannelAtStartup(bool on)
{
    services_.options.WritePlayLastChannel(on);
}

PlayerPage* TMainForm::Page() const
{
    return page_.get();
}

bool TMainForm::SoundOn() const
{
    return sound_->On();
}

bool TMainForm::PlayerFillsScreen() const
{
    return fullScreen_->IsOn();
}

bool TMainForm::FormCanResize(const QSize& proposed)
{
    return proposed.width() > 350;
}

// ---- start-up and shutdown -------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!firstShowDone_ && !event->spontaneous()) {
        firstShowDone_ = true;
        FormShow();
    }
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !settingsRetryWaits_)
        FormActivate();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TMainForm::FormShow()
{
    // Pages that players ended by Exit, a signal or a crash left behind.
    services_.scratch.RemoveLeftovers();
    firstActivationPending_ = true;
    sound_->Reset();
    context_.CurrentChannelId.clear();
    SetPlayerControlsEnabled(false);
    sound_->Restore(memory_.Volume(), memory_.Muted());
    rememberedPlayPending_ = memory_.PlaysLastChannel();
    context_.AppFolder = services_.appFolder;
    ShowStartPage();
    if (listForm_)
        listForm_->LoadListsInBackground();
    delete splash_.data();
}

void TMainForm::FormActivate()
{
    // The modal channel list window of LoadSettings deactivates and reactivates this window:
    // that is not a new first activation.
    if (!firstActivationPending_ || loadingSettings_)
        return;
    FlagScope loading(loadingSettings_);
    // After a failure the error box itself hands the activation back to this window: trying again
    // then would show the box forever. The next try waits until the user comes back from elsewhere.
    settingsRetryWaits_ = true;
    LoadSettings();
    settingsRetryWaits_ = false;
    firstActivationPending_ = false;
    PlayRememberedChannel();
}

void TMainForm::FormClose()
{
    SaveRemembered();
    services_.scratch.Clear();
}

void TMainForm::Exit1Click()
{
    SaveRemembered();
    // Ends the loop at once: the windows are not closed, so the page stays until the next start-up.
    QCoreApplication::exit(0);
}

// ---- settings ---------------------------------------------------------------------------------

void TMainForm::LoadSettings()
{
    // Address playlists older than a day are read again in the background; the lists follow.
    if (listForm_)
        listForm_->RefreshOldPlaylists();
    services_.options.CreateKey();
    const QString stored = services_.options.ReadChannelStart();
    if (stored == QLatin1String("1")) {
        if (listForm_)
            listForm_->exec();
        ui->ShowChannelswindowwhenstartup1->setChecked(true);
    } else {
        ui->ShowChannelswindowwhenstartup1->setChecked(false);
    }
}

void TMainForm::SaveRemembered()
{
    memory_.Save(*this, ui->JvTrackBar1->value(), sound_->MuteWanted(), session_.LastPlayed());
}

void TMainForm::SaveSettings()
{
    services_.options.WriteChannelStart(ui->ShowChannelswindowwhenstartup1->isChecked());
}

void TMainForm::ShowChannelswindowwhenstartup1Click()
{
    // The menu item has already inverted its check mark. When the value cannot be stored, the
    // mark goes back to what the file says before the error is shown.
    try {
        SaveSettings();
    } catch (...) {
        bool stored = false;
        try {
            stored = services_.options.ReadChannelStart() == QLatin1String("1");
        } catch (...) {
            // An unreadable value counts as off, as at start-up.
        }
        ui->ShowChannelswindowwhenstartup1->setChecked(stored);
        throw;
    }
}

void TMainForm::Preferences1Click()
{
    if (preferences_)
        preferences_->exec();
}

// ---- window commands ----------------------------------------------------------------------------

void TMainForm::SetPlayerControlsEnabled(bool enabled)
{
    ui->btn_play->setChecked(false);
    ui->btn_stop->setChecked(false);
    for (QWidget* control :
         {static_cast<QWidget*>(ui->btn_play), static_cast<QWidget*>(ui->btn_stop), static_cast<QWidget*>(ui->btn_full),
          static_cast<QWidget*>(ui->btn_mute), static_cast<QWidget*>(ui->JvTrackBar1)})
        control->setEnabled(enabled);
    Timer1.stop();
}

void TMainForm::Showcontrol1Click()
{
    // The item has already inverted its check mark: unchecked now means it was checked.
    QWidget* bar = snapshotMode_ ? static_cast<QWidget*>(ui->Panel_foto) : static_cast<QWidget*>(ui->ToolBar_player);
    bar->setVisible(ui->Showcontrol1->isChecked());
}

void TMainForm::alwaysontop1Click()
{
    QList<QWidget*> windows{this};
    if (listForm_)
        windows.append(listForm_);
    if (preferences_)
        windows.append(preferences_);
    KeepOnTop(windows, ui->alwaysontop1->isChecked());
}

void TMainForm::Homepage1Click()
{
    OpenInBrowser(QString::fromLatin1(kHomePageUrl), services_.browser);
}

void TMainForm::About1Click()
{
    TSplashForm about;
    about.SetStatusText(QStringLiteral("About ..."));
    about.exec();
}

void TMainForm::Keyboard1Click()
{
    QList<QAction*> items;
    for (const QAction* menu : ui->MainMenu1->actions()) {
        if (menu->menu())
            items << menu->menu()->actions();
    }
    ShowKeyboardDialog(this, KeyboardListText(items));
}

void TMainForm::StreamInformation1Click()
{
    if (snapshotMode_)
        ShowWebcamInformation(*this, ui->CheckBox1->isChecked() ? ui->JvSpinEdit1->value() : 0);
    else
        ShowStreamInformation(*this, *bridge_, services_.profile);
}

void TMainForm::RecentTitles1Click()
{
    ShowRecentTitles(*this, recentTitles_);
}

void TMainForm::AudioTracksSaid(const AudioTracks& tracks)
{
    const std::optional<int> kept = audioTracks_.Told(tracks);
    audioMenu_->Show(tracks);
    if (kept)
        bridge_->SelectAudioTrack(*kept);
}

void TMainForm::AudioTrack1Chosen(int index)
{
    bridge_->SelectAudioTrack(index);
    audioTracks_.Choose(index);
}

void TMainForm::OpenMenuBar()
{
    // The menu bar is hidden while the player fills the screen.
    LeaveFullScreen();
    const QList<QAction*> menus = ui->MainMenu1->actions();
    if (!menus.isEmpty())
        ui->MainMenu1->setActiveAction(menus.first());
}

void TMainForm::StepVolume(int positions)
{
    // As the slider itself: only while a stream page shows.
    if (ui->JvTrackBar1->isEnabled())
        ui->JvTrackBar1->setValue(ui->JvTrackBar1->value() + positions);
}

void TMainForm::ToggleFullScreen()
{
    if (fullScreen_->IsOn()) {
        LeaveFullScreen();
        return;
    }
    // A stream page's player fills the screen through its own button, as the toolbar's does; a
    // picture or the start page fill it as they are.
    if (ui->btn_full->isEnabled() && !snapshotMode_)
        btn_fullClick();
    else
        FullScreenRequested(true);
}

void TMainForm::OpenChannelList(ChannelTab tab)
{
    if (listForm_)
        listForm_->ShowOnTab(tab);
}

void TMainForm::V1Click()
{
    OpenChannelList(ChannelTab::Tv);
}
void TMainForm::Radio1Click()
{
    OpenChannelList(ChannelTab::Radio);
}
void TMainForm::Webcam1Click()
{
    OpenChannelList(ChannelTab::Webcams);
}
void TMainForm::MyFavorites1Click()
{
    OpenChannelList(ChannelTab::Favourites);
}

void TMainForm::AddthischanneltoMyFavorites1Click()
{
    // The channel that plays, whatever the list window has selected since.
    const std::optional<PlayedChannel> playing = session_.Playing();
    if (listForm_ && playing)
        listForm_->EditFavourites(FavouritesCommand::Add, playing->id);
}

void TMainForm::AddPlaylist1Click()
{
    if (listForm_)
        listForm_->AddPlaylist(this);
}

void TMainForm::ManagePlaylists1Click()
{
    if (listForm_)
        listForm_->ManagePlaylists(this);
}

// ---- playback ---------------------------------------------------------------------------------

void TMainForm::ShowStartPage()
{
    ui->WebBrowser1->setAccessibleName(QStringLiteral("Start page"));
    ui->WebBrowser1->setAccessibleDescription(QString());
    startPage_->Show(context_.StartPagePath());
}

void TMainForm::PlayChannel()
{
    try {
        session_.Play({context_.CurrentChannelId, context_.CurrentChannelName, std::nullopt, std::nullopt});
    } catch (const ListFileError&) {
        // A play that fails leaves the window as it was, with the reason in words.
        ShowPlainMessage(nullptr, QMessageBox::Critical, QStringLiteral("Zentavo Player"),
                         QString::fromLatin1(kListFileMessage));
    }
}

void TMainForm::ShowPlay(const PlayedChannel& channel, const ChannelPlay& play)
{
    LeaveFullScreen();
    audioTracks_.Playing(channel.id);
    audioMenu_->Show({});
    snapshotMode_ = false;
    currentMediaKind_ = play.mediaKind;
    switch (currentMediaKind_) {
    case static_cast<int>(MediaKind::WindowsMedia):
    case static_cast<int>(MediaKind::Real):
        ui->Panel_foto->hide();
        Timer1.stop();
        ui->ToolBar_player->show();
        SetPlayerControlsEnabled(true);
        ui->btn_play->setChecked(true);
        RestartLoadingIndicator();
        break;
    case static_cast<int>(MediaKind::Snapshot):
        ui->Panel_foto->show();
        ui->ToolBar_player->hide();
        Timer1.setInterval(ui->JvSpinEdit1->value() * 1000);
        Timer1.start();
        snapshotMode_ = true;
        RestartLoadingIndicator();
        break;
    default:
        break;
    }
    ShowPlayerPage(play.page, play.reach);
    ui->WebBrowser1->setAccessibleName(QStringLiteral("Player: ") + channel.name);
    ui->WebBrowser1->setAccessibleDescription(QString());
    // The name comes from a catalogue or a playlist.
    channelTitle_ = PlainWindowTitle(QStringLiteral("Zentavo Player - [ ") + channel.name + QStringLiteral(" ]"));
    setWindowTitle(channelTitle_);
    SaveRemembered();
}

void TMainForm::ShowProgramme(const QString& title, const QString& note)
{
    if (!channelTitle_.isEmpty())
        setWindowTitle(note.isEmpty() ? channelTitle_ : channelTitle_ + QStringLiteral(" - ") + PlainWindowTitle(note));
    emit ProgrammeChanged(title);
}

void TMainForm::ShowPlayerPage(const std::filesystem::path& file, const PagePlay& reach)
{
    startPage_->Forget();
    const QUrl url = services_.profile.UrlForFile(QFile::decodeName(file.string().c_str()), reach);
    playedPages_.Add(url, file);
    page_->load(url);
    ui->AddthischanneltoMyFavorites1->setEnabled(true);
}

void TMainForm::RestartLoadingIndicator()
{
    ui->Panel_load->show();
    ui->Panel_load->raise();
    Timer2.stop();
    Timer2.start();
}

void TMainForm::Timer2Timer()
{
    ui->Panel_load->hide();
    Timer2.stop();
}

// ---- player control bridge --------------------------------------------------------------------

void TMainForm::btn_playClick()
{
    ui->btn_play->setChecked(true);
    ui->btn_stop->setChecked(false);
}

void TMainForm::btn_stopClick()
{
    session_.Stop();
}

void TMainForm::ShowStopped()
{
    LeaveFullScreen();
    SetPlayerControlsEnabled(false);
    ShowStartPage();
    ui->AddthischanneltoMyFavorites1->setEnabled(false);
    ui->Panel_foto->hide();
    ui->ToolBar_player->show();
    audioTracks_.Playing({});
    audioMenu_->Show({});
}

void TMainForm::btn_fullClick()
{
    bridge_->ClickPageButton(QString::fromLatin1(page_elements::kFullScreen));
}

void TMainForm::btn_muteClick()
{
    sound_->ToggleMute();
}

void TMainForm::SetVolumePosition(int position)
{
    ui->JvTrackBar1->setValue(position);
}

void TMainForm::JvTrackBar1Change(int position)
{
    emit VolumePositionChanged(position);
    // Only a loaded stream page has the volume element (the slider is off on the start page).
    if (!ui->JvTrackBar1->isEnabled() || snapshotMode_)
        return;
    sound_->SendVolume(position, currentMediaKind_);
}

void TMainForm::BitBtn1Click()
{
    page_->RefreshPage();
}

void TMainForm::CheckBox1Click()
{
    const bool on = ui->CheckBox1->isChecked();
    Timer1.setInterval(ui->JvSpinEdit1->value() * 1000);
    if (on)
        Timer1.start();
    else
        Timer1.stop();
    ui->JvSpinEdit1->setEnabled(on);
}

void TMainForm::JvSpinEdit1Change(int seconds)
{
    Timer1.setInterval(seconds * 1000);
}

void TMainForm::Timer1Timer()
{
    ui->BitBtn1->click();
}

// ---- full screen ----------------------------------------------------------------------------------

void TMainForm::PageFullScreenRequested(QWebEngineFullScreenRequest request)
{
    request.accept();
    FullScreenRequested(request.toggleOn());
}

void TMainForm::FullScreenRequested(bool on)
{
    fullScreen_->Set(on);
}

void TMainForm::PictureRoomWanted(QSize room)
{
    const QScreen* screen = this->screen();
    if (fullScreen_->IsOn() || isMaximized() || isFullScreen() || !screen)
        return;
    const auto frame = FrameForPictureRoom(frameGeometry(), ui->WebBrowser1->size(), room, screen->availableGeometry());
    if (!frame)
        return;
    resize(size() + (frame->size() - frameGeometry().size()));
    move(frame->topLeft());
}

void TMainForm::LeaveFullScreen()
{
    fullScreen_->LeaveWithPage();
}

} // namespace zentavo
