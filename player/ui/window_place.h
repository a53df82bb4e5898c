#pragma once
// Where the program's windows stand: whether a stored window rectangle may be used again (a screen
// that is gone, or a resolution that shrank, must not leave the window where nobody can reach it),
// and windows kept above the others.

#include <QList>
#include <QRect>
#include <QWidget>
#include <algorithm>

namespace zentavo {

// True when at least a grip's worth of the rectangle (100 x 40 pixels, or all of a smaller
// rectangle) lies on one of the screens' available areas.
inline bool ReachableOnScreens(const QRect& window, const QList<QRect>& screens)
{
    if (!window.isValid())
        return false;
    for (const QRect& screen : screens) {
        const QRect shared = window.intersected(screen);
        if (shared.width() >= std::min(100, window.width()) && shared.height() >= std::min(40, window.height()))
            return true;
    }
    return false;
}

// Puts the windows above all others, or back among them, where they are; a shown window stays shown
// (a window whose flags change is hidden by Qt).
inline void KeepOnTop(const QList<QWidget*>& windows, bool onTop)
{
    for (QWidget* window : windows) {
        const bool visible = window->isVisible();
        const QPoint position = window->pos();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        if (visible) {
            window->move(position);
            window->show();
        }
    }
}

} // namespace zentavo
