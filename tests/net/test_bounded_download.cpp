// The bounded download: what it hands over, and each way it ends in words naming what it fetched.

#include "net/bounded_download.h"
#include "tests/support/media_server.h"
#include "tests/support/waits.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace zentavo {

class TestBoundedDownload : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QFile file(folder_.filePath(QStringLiteral("list.m3u")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(300'000, 'x'));
        file.close();
        server_ = std::make_unique<test::MediaServer>(folder_.path());
        server_->AnswerStatus(QStringLiteral("refused.m3u"), 404, "Not Found");
        server_->Stall(QStringLiteral("stalled.m3u"));
    }

    void everyByteArrivesAndFinishedFollows()
    {
        QNetworkAccessManager network;
        BoundedDownloadLimits limits;
        limits.readBufferBytes = 64 * 1024;
        BoundedDownload download(network, server_->Url(QStringLiteral("list.m3u")), QStringLiteral("playlist"), limits);
        QByteArray bytes;
        qint64 announced = -1;
        connect(&download, &BoundedDownload::Announced, this, [&](qint64 size) { announced = size; });
        int handings = 0;
        connect(&download, &BoundedDownload::Arrived, this, [&](const QByteArray& more) {
            ++handings;
            bytes += more;
        });
        QSignalSpy finished(&download, &BoundedDownload::Finished);
        QSignalSpy failed(&download, &BoundedDownload::Failed);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, test::Limit(10000));
        QCOMPARE(failed.size(), 0);
        QCOMPARE(bytes, QByteArray(300'000, 'x'));
        QCOMPARE(announced, qint64(300'000));
        // A bounded read buffer hands the bytes over in parts, not all at the end.
        QVERIFY2(handings > 1, qPrintable(QString::number(handings)));
        QVERIFY(!download.Running());
    }

    // Each limit and each refusal ends the download once, in words that name what was fetched.
    void failuresAreToldInWords_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("totalMs");
        QTest::addColumn<int>("silenceMs");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QString>("words");
        QTest::newRow("announced too large")
            << "list.m3u"
            << "playlist" << 10000 << 0 << qint64(100'000)
            << "The playlist is 0.286 MB, more than the 0.0954 MB a playlist may have.";
        QTest::newRow("server refuses") << "refused.m3u"
                                        << "guide" << 10000 << 0 << qint64(1'000'000)
                                        << "The server answered 404 Not Found.";
        QTest::newRow("whole time") << "stalled.m3u"
                                    << "playlist" << 300 << 0 << qint64(1'000'000)
                                    << "The server did not send the playlist within 0.3 seconds.";
        QTest::newRow("silence") << "stalled.m3u"
                                 << "guide" << 60000 << 300 << qint64(1'000'000)
                                 << "The server sent nothing of the guide for 0.3 seconds.";
    }
    void failuresAreToldInWords()
    {
        QFETCH(QString, path);
        QFETCH(QString, what);
        QFETCH(int, totalMs);
        QFETCH(int, silenceMs);
        QFETCH(qint64, maxBytes);
        QFETCH(QString, words);
        QNetworkAccessManager network;
        BoundedDownloadLimits limits;
        limits.totalMs = totalMs;
        limits.silenceMs = silenceMs;
        limits.maxBytes = maxBytes;
        BoundedDownload download(network, server_->Url(path), what, limits);
        QSignalSpy finished(&download, &BoundedDownload::Finished);
        QSignalSpy failed(&download, &BoundedDownload::Failed);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, test::Limit(10000));
        QCOMPARE(failed.at(0).at(0).toString(), words);
        QCOMPARE(finished.size(), 0);
        QVERIFY(!download.Running());
    }

    // The receiver fails the download for its own reason (a full disk): told once, nothing after.
    void theReceiversOwnFailureEndsIt()
    {
        QNetworkAccessManager network;
        BoundedDownloadLimits limits;
        limits.readBufferBytes = 16 * 1024;
        BoundedDownload download(network, server_->Url(QStringLiteral("list.m3u")), QStringLiteral("guide"), limits);
        connect(&download, &BoundedDownload::Arrived, this,
                [&] { download.Fail(QStringLiteral("The disk ran out of room for the guide.")); });
        QSignalSpy finished(&download, &BoundedDownload::Finished);
        QSignalSpy failed(&download, &BoundedDownload::Failed);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, test::Limit(10000));
        QVERIFY(
            test::StaysFor(std::chrono::milliseconds(300), [&] { return failed.size() == 1 && finished.isEmpty(); }));
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("The disk ran out of room for the guide."));
    }

    // An aborted download says nothing more, also when the server would have answered in time.
    void abortTellsNothing()
    {
        QNetworkAccessManager network;
        BoundedDownload download(network, server_->Url(QStringLiteral("list.m3u")), QStringLiteral("playlist"), {});
        QSignalSpy finished(&download, &BoundedDownload::Finished);
        QSignalSpy failed(&download, &BoundedDownload::Failed);
        download.Abort();
        QVERIFY(test::StaysFor(std::chrono::milliseconds(500), [&] { return finished.isEmpty() && failed.isEmpty(); }));
    }

    void timeLimitsInWords()
    {
        QCOMPARE(TimeLimitText(300), QStringLiteral("0.3 seconds"));
        QCOMPARE(TimeLimitText(60'000), QStringLiteral("60 seconds"));
        QCOMPARE(TimeLimitText(30 * 60'000), QStringLiteral("30 minutes"));
    }

private:
    QTemporaryDir folder_;
    std::unique_ptr<test::MediaServer> server_;
};

} // namespace zentavo

QTEST_GUILESS_MAIN(zentavo::TestBoundedDownload)
#include "test_bounded_download.moc"
