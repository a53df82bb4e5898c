#include "guide_download.h"

#include "text/megabytes.h"

#include <QTimer>

namespace zentavo {
namespace {

BoundedDownloadLimits BoundsOf(const GuideDownloadLimits& limits)
{
    BoundedDownloadLimits bounds;
    bounds.totalMs = limits.totalMs;
    bounds.silenceMs = limits.silenceMs;
    bounds.maxBytes = limits.maxBytes;
    bounds.readBufferBytes = 1024 * 1024;
    bounds.bytesAsStored = true; // a .gz stays compressed on the disk and is inflated as it is read
    return bounds;
}

// Opens the part file before the download starts, so that its folder exists by then.
std::filesystem::path WithFolder(std::filesystem::path target)
{
    std::error_code ignored;
    std::filesystem::create_directories(target.parent_path(), ignored);
    return target;
}

} // namespace

GuideDownload::GuideDownload(QNetworkAccessManager& network, const QUrl& address, std::filesystem::path target,
                             GuideDownloadLimits limits, QObject* parent)
    : QObject(parent), target_(WithFolder(std::move(target))), limits_(limits),
      download_(network, address, QStringLiteral("guide"), BoundsOf(limits))
{
    part_.setFileName(QString::fromStdString(target_.string() + ".part"));
    connect(&download_, &BoundedDownload::Progress, this, &GuideDownload::Progress);
    connect(&download_, &BoundedDownload::Failed, this, [this](const QString& reason) {
        Abort();
        emit Failed(reason);
    });
    if (!part_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // Reported once the caller can hear it.
        QTimer::singleShot(0, this, [this] {
            Fail(QStringLiteral("The guide cannot be saved to %1: %2.").arg(part_.fileName(), part_.errorString()));
        });
        return;
    }
    connect(&download_, &BoundedDownload::Announced, this, [this](qint64 bytes) {
        if (!RoomFor(bytes))
            Fail(QStringLiteral("The disk has no room for the guide (%1 MB).")
                     .arg(QString::fromStdString(MegabytesText(bytes))));
    });
    connect(&download_, &BoundedDownload::Arrived, this, &GuideDownload::Write);
    connect(&download_, &BoundedDownload::Finished, this, &GuideDownload::Complete);
}

GuideDownload::~GuideDownload()
{
    Abort();
}

bool GuideDownload::RoomFor(qint64 bytes) const
{
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(target_.parent_path(), error);
    return error || static_cast<qint64>(space.available) >= bytes + limits_.freeDiskMargin;
}

void GuideDownload::Abort()
{
    download_.Abort();
    if (part_.isOpen())
        part_.close();
    part_.remove();
}

void GuideDownload::Fail(const QString& reason)
{
    // The download tells Failed, which removes the part file.
    download_.Fail(reason);
}

void GuideDownload::Write(const QByteArray& bytes)
{
    const qint64 before = received_;
    received_ += bytes.size();
    // Checked every few MB: the disk may fill while the guide comes.
    if (before / (16 << 20) != received_ / (16 << 20) && !RoomFor(0)) {
        Fail(QStringLiteral("The disk ran out of room for the guide."));
        return;
    }
    if (part_.write(bytes) != bytes.size())
        Fail(QStringLiteral("The guide cannot be saved to %1: %2.").arg(part_.fileName(), part_.errorString()));
}

void GuideDownload::Complete()
{
    QString reason;
    if (!part_.flush() || (part_.close(), part_.error() != QFileDevice::NoError)) {
        reason = QStringLiteral("The guide cannot be saved to %1: %2.").arg(part_.fileName(), part_.errorString());
    } else {
        std::error_code error;
        std::filesystem::rename(part_.fileName().toStdString(), target_, error);
        if (!error) {
            emit Finished();
            return;
        }
        reason = QStringLiteral("The guide cannot be saved to %1: %2.")
                     .arg(QString::fromStdString(target_.string()), QString::fromStdString(error.message()));
    }
    Abort();
    emit Failed(reason);
}

} // namespace zentavo
