// The play session without a window: what it tells of each play, where channel up, down and back
// go, stop and play again, and that a play reads the channel's item once.

#include "channels/catalogue_index.h"
#include "channels/playlists/own_channel_id.h"
#include "channels/playlists/playlist_store.h"
#include "crypto/string_cipher.h"
#include "player/pages/channel_playback.h"
#include "player/pages/scratch_folder.h"
#include "player/session/play_session.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

Q_DECLARE_METATYPE(zentavo::PlayedChannel)
Q_DECLARE_METATYPE(zentavo::ChannelPlay)

namespace zentavo {
namespace {

constexpr char kPassphrase[] = "session test passphrase";

struct Channel {
    const char* id;
    const char* name;
};
constexpr Channel kTv[] = {{"1", "Alpha"}, {"2", "Bravo"}, {"3", "Charlie"}};

std::filesystem::path Path(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// How many times a file is opened while it is watched (inotify's IN_OPEN), by this process or any.
class OpenCounter {
public:
    explicit OpenCounter(const std::filesystem::path& file) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ < 0 || inotify_add_watch(fd_, file.c_str(), IN_OPEN) < 0)
            throw std::runtime_error("cannot watch " + file.string());
    }
    ~OpenCounter() { close(fd_); }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    // The opens since the last call.
    int Take()
    {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t size = read(fd_, buffer, sizeof buffer); size > 0; size = read(fd_, buffer, sizeof buffer)) {
            for (char* at = buffer; at < buffer + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                opens += (event->mask & IN_OPEN) ? 1 : 0;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return opens;
    }

private:
    int fd_;
};

// A program folder with a catalogue of three TV channels, a scratch folder, and a session over them
// whose TV list shows the three in their order.
struct SessionFixture {
    SessionFixture()
    {
        QByteArray items;
        for (const Channel& channel : kTv) {
            const std::string url =
                EncipherString(std::string("http://127.0.0.1:9/") + channel.id + ".mp4", kPassphrase, KeySize::Key256);
            items +=
                QStringLiteral("<item><id>%1</id><name>%2</name><country>Testland</country><bandwidth>1</bandwidth>"
                               "<type2>tv</type2><imgindex>0</imgindex><url>%3</url></item>\n")
                    .arg(QLatin1String(channel.id), QLatin1String(channel.name), QString::fromStdString(url))
                    .toUtf8();
        }
        QFile catalogue(folder.filePath(QStringLiteral("tv-all.xml")));
        if (!catalogue.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the catalogue");
        catalogue.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<items>\n" + items + "</items>\n");
        catalogue.close();
        playback = std::make_unique<ChannelPlayback>(
            ChannelSources{Shipped(), Playlists(), kPassphrase, std::make_shared<CatalogueIndexes>()}, scratch);
        session = std::make_unique<PlaySession>(*playback);
        session->SetLists(
            [](ChannelTab tab) {
                std::vector<StepRow> rows;
                if (tab == ChannelTab::Tv)
                    for (const Channel& channel : kTv)
                        rows.push_back({QLatin1String(channel.id), QLatin1String(channel.name)});
                return rows;
            },
            [] { return true; });
    }
    ~SessionFixture()
    {
        session.reset();
        scratch.Clear();
    }

    std::filesystem::path Shipped() const { return Path(folder.filePath(QStringLiteral("tv-all.xml"))); }
    std::filesystem::path Playlists() const { return Path(folder.filePath(QStringLiteral("playlists"))); }
    QString PlayingId() const { return session->Playing() ? session->Playing()->id : QString(); }

    QTemporaryDir folder;
    ScratchFolder scratch;
    std::unique_ptr<ChannelPlayback> playback;
    std::unique_ptr<PlaySession> session;
};

PlayRequest FromTv(const char* id, const char* name)
{
    return {QLatin1String(id), QLatin1String(name), ChannelTab::Tv, std::nullopt};
}

} // namespace

class TestPlaySession : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<PlayedChannel>();
        qRegisterMetaType<ChannelPlay>();
    }

    void aPlayIsToldWithItsChannelAndItsWrittenPage()
    {
        SessionFixture f;
        QSignalSpy started(f.session.get(), &PlaySession::Started);
        f.session->Play(FromTv("2", "Bravo"));
        QCOMPARE(started.size(), 1);
        const auto channel = started.at(0).at(0).value<PlayedChannel>();
        QCOMPARE(channel.id, QStringLiteral("2"));
        QCOMPARE(channel.name, QStringLiteral("Bravo"));
        QCOMPARE(channel.tab, std::optional(ChannelTab::Tv));
        const auto play = started.at(0).at(1).value<ChannelPlay>();
        QFile page(QString::fromStdString(play.page.string()));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(page.readAll().contains("127.0.0.1:9/2.mp4"));
        QCOMPARE(f.PlayingId(), QStringLiteral("2"));
    }

    // A play that fails says why and leaves what plays as it was: nothing is told, no step changes.
    void aFailedPlayThrowsAndWhatPlayedGoesOn_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("message");
        QTest::newRow("an id no list has")
            << QStringLiteral("99") << QStringLiteral("The channel 99 is not in the channel list any more");
        QTest::newRow("not a number") << QStringLiteral("0x1")
                                      << QStringLiteral("The channel id '0x1' is not a number (digits only, without "
                                                        "leading zeros), so it names no channel");
    }
    void aFailedPlayThrowsAndWhatPlayedGoesOn()
    {
        QFETCH(QString, id);
        QFETCH(QString, message);
        SessionFixture f;
        f.session->Play(FromTv("1", "Alpha"));
        QSignalSpy started(f.session.get(), &PlaySession::Started);
        try {
            f.session->Play({id, QStringLiteral("Gone"), std::nullopt, std::nullopt});
            QFAIL("the play did not fail");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
        QCOMPARE(started.size(), 0);
        QCOMPARE(f.PlayingId(), QStringLiteral("1"));
        QVERIFY(f.session->CanStep());
    }

    void aMissingCatalogueIsTheListFileError()
    {
        SessionFixture f;
        QVERIFY(QFile::remove(QString::fromStdString(f.Shipped().string())));
        QVERIFY_THROWS_EXCEPTION(ListFileError, f.session->Play(FromTv("1", "Alpha")));
        QVERIFY(!f.session->Playing());
    }

    // Channel up and down go by the list the channel came from, wrapping around at both ends; a
    // channel from elsewhere (the guide) has no list to go by.
    void channelUpAndDownGoByTheListAndWrapAround()
    {
        SessionFixture f;
        QSignalSpy steps(f.session.get(), &PlaySession::StepsChanged);
        f.session->Next();
        QCOMPARE(f.PlayingId(), QString());
        f.session->Play(FromTv("3", "Charlie"));
        QCOMPARE(steps.size(), 1);
        QCOMPARE(steps.at(0).at(0).toBool(), true);
        f.session->Next();
        QCOMPARE(f.PlayingId(), QStringLiteral("1"));
        QCOMPARE(f.session->Playing()->tab, std::optional(ChannelTab::Tv));
        f.session->Previous();
        QCOMPARE(f.PlayingId(), QStringLiteral("3"));
        f.session->Previous();
        QCOMPARE(f.PlayingId(), QStringLiteral("2"));

        f.session->Play({QStringLiteral("1"), QStringLiteral("Alpha"), std::nullopt, std::nullopt});
        QCOMPARE(steps.size(), 2);
        QCOMPARE(steps.at(1).at(0).toBool(), false);
        f.session->Next();
        QCOMPARE(f.PlayingId(), QStringLiteral("1"));
    }

    // Back goes to the channel before; after a stop, to the one that stopped. Play again (the
    // desktop's Play) plays the stopped channel, and nothing while one plays or before any played.
    void stopBackAndPlayAgain()
    {
        SessionFixture f;
        QSignalSpy started(f.session.get(), &PlaySession::Started);
        QSignalSpy stopped(f.session.get(), &PlaySession::Stopped);
        QVERIFY(!f.session->CanResume());
        f.session->Resume();
        f.session->Stop();
        QCOMPARE(started.size(), 0);
        QCOMPARE(stopped.size(), 0);

        f.session->Play(FromTv("1", "Alpha"));
        f.session->Play(FromTv("2", "Bravo"));
        f.session->BackToLast();
        QCOMPARE(f.PlayingId(), QStringLiteral("1"));
        QVERIFY(!f.session->CanResume());
        f.session->Resume();
        QCOMPARE(started.size(), 3);

        f.session->Stop();
        f.session->Stop();
        QCOMPARE(stopped.size(), 1);
        QVERIFY(!f.session->Playing());
        QVERIFY(!f.session->CanStep());
        QCOMPARE(f.session->LastPlayed()->id, QStringLiteral("1"));
        QVERIFY(f.session->CanResume());
        f.session->Resume();
        QCOMPARE(started.size(), 4);
        QCOMPARE(f.PlayingId(), QStringLiteral("1"));
        QVERIFY(f.session->CanStep());
    }

    // The item of a play is read once: the catalogue that holds it is opened once per play, for a
    // channel of the shipped catalogue and for one of an own playlist.
    void aPlayReadsItsCatalogueOnce()
    {
        SessionFixture f;
        PlaylistStore store(f.Playlists());
        ImportedChannel own;
        own.name = "Own";
        own.type2 = "tv";
        own.url = "http://127.0.0.1:9/own.mp4";
        store.Add("Mine", "mine.m3u", {own}, kPassphrase, 1);
        const QString ownId = QString::number(PreferredOwnId(own.url));

        OpenCounter shipped(f.Shipped());
        OpenCounter mine(store.CataloguePath(store.Playlists().at(0)));
        f.session->Play(FromTv("2", "Bravo"));
        QCOMPARE(shipped.Take(), 1);
        QCOMPARE(mine.Take(), 0);
        f.session->Play({ownId, QStringLiteral("Own"), std::nullopt, std::nullopt});
        QCOMPARE(f.PlayingId(), ownId);
        QCOMPARE(mine.Take(), 1);
    }
};

} // namespace zentavo

QTEST_GUILESS_MAIN(zentavo::TestPlaySession)
#include "test_play_session.moc"
