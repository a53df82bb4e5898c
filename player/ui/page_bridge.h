#pragma once
// The host's way into the loaded player page: an element found by name through the document's
// collection of all elements is clicked, or has its value written; and the calls the host makes on
// the page's player objects. The calls are asynchronous (the page runs in another process); the
// next step runs in the callback, and an element that the page does not hold is reported as an
// error, after which the next step does not run.

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class QWebEnginePage;

namespace zentavo {

class ErrorReporter;

class PageBridge : public QObject {
    Q_OBJECT
public:
    using Next = std::function<void()>;

    PageBridge(QWebEnginePage& page, const ErrorReporter& errors);
    ~PageBridge() override;

    // `missing` runs after the error report when the page holds no such element.
    void ClickPageButton(const QString& name, Next next = {}, Next missing = {});
    void SetPageElementValue(const QString& name, const QString& value, Next next = {});

    // What the page's player plays (stream facts as the page tells them), or null: a page without
    // players, or a page that is gone, answers null.
    void AskStreamFacts(std::function<void(const QVariant&)> answer);
    // Plays that sound track of what plays.
    void SelectAudioTrack(int index);
    // Shrinks a player that fills the screen back into its page.
    void LeaveFullScreen();

    // The message reported when the page holds no element of that name (or holds no document yet).
    static QString MissingElementMessage(const QString& name);

private:
    void Run(const QString& name, const QString& action, Next next, Next missing);

    QWebEnginePage& page_;
    const ErrorReporter& errors_;
};

} // namespace zentavo
