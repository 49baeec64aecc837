// The stand-in's spaces and records read cleanly through the real service clients, so that the
// client shows real content when run beside it.
#include "core/http/api_exception.h"
#include "core/http/http_client.h"
#include "features/editor/data/content_api.h"
#include "features/editor/data/focus_api.h"
#include "features/editor/data/vote_api.h"
#include "features/team/cards_disabled.h"
#include "features/team/team_api.h"
#include "features/user/user_api.h"
#include "service_fixture.h"
#include "standin.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace quarn;
using namespace quarn::test;

class TestStandinRecords : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void spacesAndMembers() {
    ServiceFixture s;
    standin::installTeamRoutes(s.fake);
    TeamApi& api = teamApiProvider(*s.scope);
    const QList<Team> teams = await(api.listTeams(true));
    QCOMPARE(teams.size(), 4);
    QVERIFY(teams[0].topicEnabled && teams[0].aiFootprintEnabled);
    // The stored setting is parsed into a set of card type codes, so order and repeats in it do
    // not matter.
    QCOMPARE(parseCardsDisabled(teams[1].cardsDisabled), (QSet<int>{13, 20}));
    QCOMPARE(parseCardsDisabled(teams[2].cardsDisabled), (QSet<int>{17, 18}));  // positions
    QCOMPARE(teams[3].name, QStringLiteral("产品周会"));
    QVERIFY(teams[3].aiFootprintEnabled);
    const Team detail = await(api.getTeamDetail("t2"));
    QVERIFY(detail.postAdminOnly);
    QVERIFY(!detail.canPost(standin::kMyUserId));
    QCOMPARE(await(api.getMembers("t1")).size(), 7);
    const QList<UserGroup> groups = await(api.listUserGroups("t1"));
    QCOMPARE(groups.size(), 2);
    // Uses the id from the list just fetched, which also checks that the group ids the client
    // returns are accepted by the member route.
    QCOMPARE(await(api.listUserGroupMemberIds(groups[0].id)).size(), 3);
    QCOMPARE(await(api.getCurrentTeamId()), QStringLiteral("t1"));
  }

  void avatarChangeShowsOnTheNextFetch() {
    ServiceFixture s;
    standin::installUserRoutes(s.fake);
    UserApi& api = userApiProvider(*s.scope);
    // Establishes the starting point. Without it, the last comparison could pass on a profile that
    // had the picture all along.
    QVERIFY(await(api.getMe()).avatar.fileName.isEmpty());
    FileInfo avatar;
    avatar.id = QStringLiteral("f9");
    avatar.fileName = QStringLiteral("avatar.jpg");
    avatar.storageFileName = QStringLiteral("u/1001/avatar.jpg");
    await(api.updateMe(avatar));
    // Asks again after the update. An answer kept from the first getMe would still have an empty
    // file name and fail here.
    QCOMPARE(await(api.getMe()).avatar.fileName, QStringLiteral("avatar.jpg"));
  }

  void recordsOfEveryKind() {
    ServiceFixture s;
    standin::installContentRoutes(s.fake);
    standin::installTeamRoutes(s.fake);
    ContentApi& api = contentApiProvider(*s.scope);
    const QList<ContentInfo> feed = await(api.listContentsWithTeam("t1"));
    QCOMPARE(feed.size(), 7);  // the latest record of each member
    QSet<int> types;
    for (const ContentInfo& c : feed) types << c.blockType;
    QVERIFY(types.contains(25));
    // The same call with the last argument set narrows the list to the one footprint record, type
    // 25.
    const QList<ContentInfo> pocket = await(api.listContentsWithTeam("t1", std::nullopt, true));
    QCOMPARE(pocket.size(), 1);
    QCOMPARE(pocket[0].blockType, 25);
    QVERIFY(pocket[0].blockData["sessions"].is_array());

    // A new record of any card type is stored and listed.
    CreateContentArgs args;
    args.teamId = "t1";
    args.content = "Today";
    args.permissions = 1;
    args.blockType = 25;
    // Block data is sent as JSON text and comes back as an object, so reading "source" further
    // down checks both directions.
    args.blockData = QStringLiteral("{\"source\":\"mcp\",\"sessions\":[]}");
    const Json created = await(api.createContent(args));
    // The id is given out by the server, so it is taken from the answer and used to find the
    // record in the reads that follow.
    const QString id = QString::fromStdString(created["id"].get<std::string>());
    QCOMPARE(await(api.getContent(id, "t1")).blockData["source"], Json("mcp"));
    // The new record must come first in today's list, not merely be somewhere in it.
    QCOMPARE(await(api.getTodayContent(true)).first().id, id);
    QCOMPARE(await(api.getMemosWithUser("t1", standin::kMyUserId, true)).size(), 1);

    const CommentPage comments = await(api.topComments("r101"));
    QCOMPARE(comments.comments.size(), 1);
    QCOMPARE(comments.comments[0].replyCount, 1);
    // The replies fetched must agree with the replyCount of 1 that the comment itself reported.
    QCOMPARE(await(api.commentReplies(comments.comments[0].id)).comments.size(), 1);
    await(api.createComment("Looks good", "r101", std::nullopt, std::nullopt, std::nullopt));
    // The new comment names no comment it replies to, so it joins the top level and the count goes
    // from 1 to 2.
    QCOMPARE(await(api.topComments("r101")).comments.size(), 2);
    QVERIFY(!await(api.activity({"r101"})).isEmpty());
  }

  void mattersAndVotes() {
    ServiceFixture s;
    standin::installContentRoutes(s.fake);
    FocusApi& focus = focusApiProvider(*s.scope);
    const QList<SpaceMatter> matters = await(focus.spaceMatters("t1"));
    QVERIFY(matters.size() >= 2);
    const QString matterId = await(focus.createFocusMatter("t1", "Deep work"));
    QVERIFY(!matterId.isEmpty());
    // Entering comes before asking who is present: the matter was created a moment ago, and the
    // one person listed is the one who entered.
    QVERIFY(await(focus.enter(matterId, 25, "Lin")));
    QCOMPARE(await(focus.present(matterId)).size(), 1);

    VoteApi& votes = voteApiProvider(*s.scope);
    await(votes.cast("r104", "o2"));
    // Read after the vote, so both the own choice and the total of 3 are those the server holds
    // once the vote is cast.
    const VoteTally tally = await(votes.tally("r104"));
    QCOMPARE(tally.mine, QStringLiteral("o2"));
    QCOMPARE(tally.total, 3);
  }

  void picturesTodayAndTeammates() {
    ServiceFixture s;
    standin::installContentRoutes(s.fake);
    standin::installMediaRoutes(s.fake);
    ContentApi& api = contentApiProvider(*s.scope);
    const ContentInfo rain = await(api.getContent("r108", "t1"));
    QVERIFY(rain.content.contains(QStringLiteral("设计稿")));
    QCOMPARE(rain.files.size(), 2);
    QCOMPARE(rain.fileType, 2);
    QCOMPARE(rain.files[0].url(), s.fake.endpoint() + "/desktop/standin/picture-1.jpg");

    // The picture is served through a signed link only.
    QNetworkAccessManager net;
    // Fetches without the service client, so no login is added. The reply is owned here and freed
    // on return. A request that does not finish in ten seconds returns status 0, which fails the
    // comparison and does not hang the test.
    const auto get = [&net](const QString& url) {
      std::unique_ptr<QNetworkReply> reply(net.get(QNetworkRequest(QUrl(url))));
      QSignalSpy finished(reply.get(), &QNetworkReply::finished);
      if (!finished.wait(10000)) return std::pair{0, QByteArray()};
      return std::pair{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    };
    // The plain address must be refused, otherwise the success further down would prove nothing
    // about the signed link.
    QCOMPARE(get(rain.files[0].url()).first, 403);
    // The base path of the file, not its address, is the key for which the signed link is
    // requested.
    const Query query{{QStringLiteral("key"), rain.files[0].basePath}};
    const Json link = await(authHttpProvider(*s.scope).get(QStringLiteral("/oss/read-url"), query));
    const auto [status, bytes] = get(QString::fromStdString(link["url"].get<std::string>()));
    QCOMPARE(status, 200);
    // Decoding the bytes shows that an actual picture arrived; an error page with status 200 would
    // give an empty size.
    QCOMPARE(QImage::fromData(bytes).size(), QSize(960, 720));

    // Today's own records hold a personal footprint.
    bool footprint = false;
    // A footprint is personal when its team id is empty, so type 25 alone is not enough.
    for (const ContentInfo& c : await(api.getTodayContent()))
      footprint = footprint || (c.blockType == 25 && c.teamId.isEmpty());
    QVERIFY(footprint);

    // A teammate's turn leaves fresh activity on a record of the first space.
    const QStringList ids{"r101", "r102", "r103", "r104", "r105", "r106", "r107", "r108", "r109"};
    const QMap<QString, qint64> before = await(api.activity(ids));
    standin::teammateActs(1);
    standin::teammateActs(2);
    const QMap<QString, qint64> after = await(api.activity(ids));
    int advanced = 0;
    // A missing id counts as 0 on both sides and each record that moved on adds 1. The check asks
    // for at least one, so it does not depend on which records the two turns touch.
    for (const QString& id : ids) advanced += after.value(id) > before.value(id);
    QVERIFY(advanced >= 1);
  }

  // Votes and matters in every state, read through the real clients (runs last: it adds records).
  void matterShowcase() {
    ServiceFixture s;
    standin::installContentRoutes(s.fake);
    // Comes after the content routes and adds the records r601 to r606 that the checks below read.
    standin::installMatterShowcase();
    VoteApi& votes = voteApiProvider(*s.scope);
    const VoteTally won = await(votes.tally("r601"));
    QVERIFY(won.closed);
    QCOMPARE(won.winners, QStringList{"o1"});
    // The own vote is for o0 while o1 won, so mine and winners cannot be mixed up unnoticed.
    QCOMPARE(won.mine, QStringLiteral("o0"));
    const VoteTally tie = await(votes.tally("r602"));
    QVERIFY(tie.closed);
    // A tie lists all leading options, and the comparison fixes their order too.
    QCOMPARE(tie.winners, (QStringList{"o0", "o2"}));
    const VoteTally nobody = await(votes.tally("r603"));
    QVERIFY(nobody.closed);
    // A vote can be closed without any votes; the total is then 0 and reading it raises no error.
    QCOMPARE(nobody.total, 0);
    QVERIFY(!await(votes.tally("r104")).closed);

    FocusApi& focus = focusApiProvider(*s.scope);
    QCOMPARE(await(focus.participants("r605")).size(), 12);
    QVERIFY(await(focus.joined("r604")));
    QVERIFY(!await(focus.joined("r606")));
    const QList<SpaceMatter> matters = await(focus.spaceMatters("t1"));
    // Both start as default values and are filled by id, so the order of the list does not matter.
    // The title check below fails if r605 was not found.
    SpaceMatter mine, theirs;
    for (const SpaceMatter& m : matters) {
      if (m.id == QLatin1String("r604")) mine = m;
      if (m.id == QLatin1String("r605")) theirs = m;
    }
    QCOMPARE(theirs.title.left(4), QStringLiteral("一起把二"));
    await(focus.closeMatter(mine));  // the initiator may wrap it up
    // Closing somebody else's matter is refused, and the refusal reaches the caller as
    // ApiException.
    QVERIFY_THROWS_EXCEPTION(ApiException, await(focus.closeMatter(theirs)));
  }
};

QTEST_MAIN(TestStandinRecords)
#include "tst_standin_records.moc"
