#pragma once
// The player filling the screen: the window goes full screen with its menu and bars hidden, and
// comes back as it was (normal or maximised, the same bars shown). Esc leaves it through a shortcut
// that is on only meanwhile; a leave of the window's own tells the page too.

#include <QList>

#include <functional>

class QShortcut;
class QWidget;

namespace zentavo {

class FullScreenMode {
public:
    FullScreenMode(QWidget& window, QList<QWidget*> hiddenWhileOn);

    // The Esc shortcut, and what the page does when the window leaves full screen on its own (its
    // player shrinks back).
    void SetLeaveKeys(QShortcut* escape, std::function<void()> leavePage);

    bool IsOn() const { return on_; }
    void Enter();
    void Leave();
    // On or off, as the page or the window asks.
    void Set(bool on);
    // The window leaves full screen and the page with it; nothing while it is off.
    void LeaveWithPage();

private:
    QWidget& window_;
    QList<QWidget*> hiddenWhileOn_;
    QList<bool> wereHidden_;
    bool on_ = false;
    bool wasMaximized_ = false;
    QShortcut* escape_ = nullptr;
    std::function<void()> leavePage_;
};

} // namespace zentavo
