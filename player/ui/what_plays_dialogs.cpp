#include "what_plays_dialogs.h"

#include "page_bridge.h"
#include "text_dialog.h"

#include "player/now_playing/recent_titles.h"
#include "player/now_playing/stream_info.h"
#include "player/web/player_profile.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zentavo {

namespace {

void ShowStreamInformationText(QWidget* parent, const QString& text)
{
    ShowTextDialog(parent, QStringLiteral("StreamInformationDialog"), QStringLiteral("StreamInformationText"),
                   QStringLiteral("Stream information"), text);
}

} // namespace

void ShowStreamInformation(QWidget& parent, PageBridge& bridge, PlayerProfile& profile)
{
    // The page answers asynchronously; a page without players (the start page, a picture) answers
    // null, and so does a page that is gone.
    bridge.AskStreamFacts([owner = QPointer<QWidget>(&parent), &profile](const QVariant& answer) {
        if (!owner)
            return;
        std::optional<StreamFacts> facts = StreamFactsFromPage(answer);
        if (facts && !facts->gatewaySession.isEmpty())
            facts->gateway = profile.GatewayFacts(facts->gatewaySession);
        const QString text = StreamInformationText(facts);
        // Out of the page's call: the dialog runs a loop of its own.
        QTimer::singleShot(0, owner, [owner, text] { ShowStreamInformationText(owner, text); });
    });
}

void ShowWebcamInformation(QWidget& parent, int refreshSeconds)
{
    const QString refresh = refreshSeconds > 0 ? QStringLiteral("refreshed every %1 seconds").arg(refreshSeconds)
                                               : QStringLiteral("refreshed with the Refresh button");
    ShowStreamInformationText(&parent, QStringLiteral("A webcam picture, ") + refresh + QStringLiteral(".\n"));
}

void ShowRecentTitles(QWidget& parent, const RecentTitles& titles)
{
    ShowTextDialog(&parent, QStringLiteral("RecentTitlesDialog"), QStringLiteral("RecentTitlesText"),
                   QStringLiteral("Recent titles"), titles.Text());
}

} // namespace zentavo
