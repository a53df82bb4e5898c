#pragma once
// One download from an http(s) address, asynchronous on the caller's thread: a limit on the whole
// download's time and, when set, on a silence of the server; a limit on its size, told by the
// server or counted; the failure in words that name what is downloaded ("The playlist is more than
// the 64 MB a playlist may have."); and an abort that nothing follows. The bytes are handed over as
// they come, about a read buffer at a time, so no read holds the caller's thread up.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace zentavo {

struct BoundedDownloadLimits {
    int totalMs = 60'000; // the whole download
    int silenceMs = 0; // no byte for this long ends the download; 0: only the whole time counts
    qint64 maxBytes = 64LL * 1024 * 1024;
    qint64 readBufferBytes = 512 * 1024; // about the most one handing over brings
    // Asks for the bytes as the server keeps them ("Accept-Encoding: identity"): a .gz stays
    // compressed instead of being inflated by the network stack into memory.
    bool bytesAsStored = false;
};

class BoundedDownload : public QObject {
    Q_OBJECT
public:
    // Starts at once; exactly one of Finished and Failed follows, unless Abort comes first. What is
    // downloaded is named in the words of a failure ("playlist", "guide").
    BoundedDownload(QNetworkAccessManager& network, const QUrl& address, QString what, BoundedDownloadLimits limits,
                    QObject* parent = nullptr);
    ~BoundedDownload() override;

    // Stops the download; no signal follows.
    void Abort();
    // Stops the download and tells Failed with the reason (the caller's own: a disk that is full).
    // Nothing when the download has ended.
    void Fail(const QString& reason);
    bool Running() const { return !reply_.isNull(); }

signals:
    // The size the server announced, within the limit.
    void Announced(qint64 bytes);
    // The next bytes; the receiver may Fail or Abort.
    void Arrived(const QByteArray& bytes);
    void Progress(qint64 received, qint64 total); // total -1 when the server does not say
    // Every byte has arrived; contentType is empty when the server sent none.
    void Finished(const QString& contentType);
    void Failed(const QString& reason);

private:
    void TakeBytes();
    void OnFinished();
    // Ends the reply and the timers; true when it was still running.
    bool End(bool abort);

    QString what_;
    BoundedDownloadLimits limits_;
    QPointer<QNetworkReply> reply_; // the network manager may go first and take its replies along
    qint64 received_ = 0;
    QTimer total_;
    QTimer silence_;
};

// "within 0.3 seconds", "within 30 minutes": a time limit in the words of a failure.
QString TimeLimitText(int milliseconds);

} // namespace zentavo
