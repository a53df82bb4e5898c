#include "playlist_download.h"

namespace zentavo {
namespace {

BoundedDownloadLimits BoundsOf(const DownloadLimits& limits)
{
    BoundedDownloadLimits bounds;
    bounds.totalMs = limits.timeoutMs;
    bounds.maxBytes = limits.maxBytes;
    return bounds;
}

} // namespace

PlaylistDownload::PlaylistDownload(QNetworkAccessManager& network, const QUrl& address, DownloadLimits limits,
                                   QObject* parent)
    : QObject(parent), download_(network, address, QStringLiteral("playlist"), BoundsOf(limits))
{
    connect(&download_, &BoundedDownload::Announced, this, [this](qint64 bytes) { bytes_.reserve(bytes); });
    connect(&download_, &BoundedDownload::Arrived, this, [this](const QByteArray& bytes) { bytes_ += bytes; });
    connect(&download_, &BoundedDownload::Progress, this, &PlaylistDownload::Progress);
    connect(&download_, &BoundedDownload::Finished, this,
            [this](const QString& contentType) { emit Finished(bytes_, contentType); });
    connect(&download_, &BoundedDownload::Failed, this, &PlaylistDownload::Failed);
}

PlaylistDownload::~PlaylistDownload() = default;

void PlaylistDownload::Abort()
{
    download_.Abort();
}

} // namespace zentavo
