#include "bounded_download.h"

#include "text/megabytes.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

namespace zentavo {
namespace {

QString Megabytes(qint64 bytes)
{
    return QString::fromStdString(MegabytesText(bytes));
}

} // namespace

QString TimeLimitText(int milliseconds)
{
    if (milliseconds >= 120'000 && milliseconds % 60'000 == 0)
        return QStringLiteral("%1 minutes").arg(milliseconds / 60'000);
    return QStringLiteral("%1 seconds").arg(milliseconds / 1000.0);
}

BoundedDownload::BoundedDownload(QNetworkAccessManager& network, const QUrl& address, QString what,
                                 BoundedDownloadLimits limits, QObject* parent)
    : QObject(parent), what_(std::move(what)), limits_(limits)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (limits_.bytesAsStored)
        request.setRawHeader("Accept-Encoding", "identity");
    reply_ = network.get(request);
    // A bounded buffer: the network thread waits while it is full, so every readyRead hands over
    // about this much at most.
    reply_->setReadBufferSize(limits_.readBufferBytes);
    total_.setSingleShot(true);
    connect(&total_, &QTimer::timeout, this, [this] {
        Fail(QStringLiteral("The server did not send the %1 within %2.").arg(what_, TimeLimitText(limits_.totalMs)));
    });
    total_.start(limits_.totalMs);
    if (limits_.silenceMs > 0) {
        silence_.setSingleShot(true);
        connect(&silence_, &QTimer::timeout, this, [this] {
            Fail(QStringLiteral("The server sent nothing of the %1 for %2.")
                     .arg(what_, TimeLimitText(limits_.silenceMs)));
        });
        silence_.start(limits_.silenceMs);
    }
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid())
            return;
        if (length.toLongLong() > limits_.maxBytes)
            Fail(QStringLiteral("The %1 is %2 MB, more than the %3 MB a %1 may have.")
                     .arg(what_, Megabytes(length.toLongLong()), Megabytes(limits_.maxBytes)));
        else
            emit Announced(length.toLongLong());
    });
    connect(reply_, &QNetworkReply::readyRead, this, &BoundedDownload::TakeBytes);
    connect(reply_, &QNetworkReply::downloadProgress, this, &BoundedDownload::Progress);
    connect(reply_, &QNetworkReply::finished, this, &BoundedDownload::OnFinished);
}

BoundedDownload::~BoundedDownload()
{
    Abort();
}

bool BoundedDownload::End(bool abort)
{
    total_.stop();
    silence_.stop();
    if (!reply_)
        return false;
    QNetworkReply* reply = std::exchange(reply_, QPointer<QNetworkReply>()).data();
    reply->disconnect(this);
    if (abort)
        reply->abort();
    reply->deleteLater();
    return true;
}

void BoundedDownload::Abort()
{
    End(true);
}

void BoundedDownload::Fail(const QString& reason)
{
    if (End(true))
        emit Failed(reason);
}

void BoundedDownload::TakeBytes()
{
    if (!reply_)
        return;
    const QByteArray bytes = reply_->readAll();
    if (bytes.isEmpty())
        return;
    if (limits_.silenceMs > 0)
        silence_.start(limits_.silenceMs);
    received_ += bytes.size();
    if (received_ > limits_.maxBytes) {
        Fail(QStringLiteral("The %1 is more than the %2 MB a %1 may have.").arg(what_, Megabytes(limits_.maxBytes)));
        return;
    }
    emit Arrived(bytes);
}

void BoundedDownload::OnFinished()
{
    if (!reply_)
        return;
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply_->error() != QNetworkReply::NoError || (status != 0 && (status < 200 || status > 299))) {
        const QString reason = status >= 300
            ? QStringLiteral("The server answered %1 %2.")
                  .arg(status)
                  .arg(reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                  .trimmed()
            : QStringLiteral("The %1 could not be downloaded: %2.").arg(what_, reply_->errorString());
        Fail(reason);
        return;
    }
    TakeBytes();
    if (!reply_)
        return; // the last bytes failed it
    const QString contentType = reply_->header(QNetworkRequest::ContentTypeHeader).toString();
    End(false);
    emit Finished(contentType);
}

} // namespace zentavo
