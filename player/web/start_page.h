#pragma once
// The start page in the player's page: loaded when nothing plays, and loaded again once when a
// player page that was still on its way in wins the race and would play on behind a stopped player.

#include <QString>
#include <QUrl>

namespace zentavo {

class PlayerPage;
class PlayerProfile;

class StartPage {
public:
    // The page and the profile must outlive this.
    StartPage(PlayerPage& page, PlayerProfile& profile) : page_(page), profile_(profile) {}

    // Loads the start page file into the page.
    void Show(const QString& path);
    // A player page is asked for: the start page is no longer wanted.
    void Forget() { url_.clear(); }
    // After each load: when the start page is wanted but another page came, it goes in again (once;
    // a start page that cannot load is not asked for forever).
    void Keep();
    // Whether the page shows the start page that was asked for.
    bool Showing() const;

private:
    PlayerPage& page_;
    PlayerProfile& profile_;
    QUrl url_; // the start page last asked for, until a player page is
    int tries_ = 0;
};

} // namespace zentavo
