#include "window_memory.h"

#include "window_place.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <algorithm>

namespace zentavo {

WindowMemory::WindowMemory(OptionStore& options) : options_(options), remembered_(options.ReadRemembered()) {}

void WindowMemory::RestorePlace(QMainWindow& window) const
{
    if (!remembered_.geometry)
        return;
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    if (!ReachableOnScreens(*remembered_.geometry, screens))
        return;
    QRect rect = *remembered_.geometry;
    rect.setWidth(std::max(rect.width(), window.minimumWidth()));
    window.setGeometry(rect);
    if (remembered_.maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

bool WindowMemory::PlaysLastChannel() const
{
    return !remembered_.lastChannelId.isEmpty() && options_.ReadPlayLastChannel();
}

std::optional<PlayRequest> WindowMemory::LastChannelPlay(const FindCaption& findCaption) const
{
    // A channel that the lists no longer hold is skipped without a word.
    const QString& id = remembered_.lastChannelId;
    std::optional<ChannelTab> tab;
    std::optional<QString> caption;
    if (remembered_.lastChannelTab) {
        tab = static_cast<ChannelTab>(*remembered_.lastChannelTab);
        caption = findCaption(*tab, id);
    }
    for (int index = 0; !caption && index < 4; ++index)
        caption = findCaption(static_cast<ChannelTab>(index), id);
    if (!caption)
        return std::nullopt;
    return PlayRequest{id, *caption, tab, std::nullopt};
}

void WindowMemory::Save(const QMainWindow& window, int volume, bool muted,
                        const std::optional<PlayedChannel>& lastChannel)
{
    RememberedState state;
    state.volume = volume;
    state.muted = muted;
    state.maximized = window.isMaximized();
    state.geometry = window.isMaximized() || window.isFullScreen() ? window.normalGeometry() : window.geometry();
    if (lastChannel) {
        state.lastChannelId = lastChannel->id;
        state.lastChannelName = lastChannel->name;
        if (lastChannel->tab)
            state.lastChannelTab = static_cast<int>(*lastChannel->tab);
    }
    try {
        options_.WriteRemembered(state);
    } catch (...) {
        // Remembering is a convenience: a store that fails costs the next start its old place.
    }
}

} // namespace zentavo
