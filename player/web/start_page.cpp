#include "start_page.h"

#include "player_page.h"
#include "player_profile.h"

namespace zentavo {

void StartPage::Show(const QString& path)
{
    url_ = profile_.UrlForFile(path);
    tries_ = 1;
    page_.load(url_);
}

void StartPage::Keep()
{
    if (url_.isEmpty() || page_.url() == url_ || tries_ >= 2)
        return;
    ++tries_;
    page_.load(url_);
}

bool StartPage::Showing() const
{
    return !url_.isEmpty() && page_.url() == url_;
}

} // namespace zentavo
