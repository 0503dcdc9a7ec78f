/*
 * Drives the release management page in a test host against a fake backend, checking both what the
 * page shows and the requests it sends. A case registers canned replies, opens the page through
 * openWith(), acts on row buttons or form fields, waits for the request to be recorded and for the
 * page to go idle, then compares toasts, table and form. Most cases share the four rows of kRows,
 * picked by row index, so a change to those rows reaches expectations throughout the suite.
 * Replies have to be registered before the action that triggers the request, and the reply for the
 * list can be replaced midway to control what a reload sees.
 */
#include "app/RouteGates.h"
#include "core/Config.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/settings/AdminSchoolSettingsPage.h"
#include "modules/admin/pages/updates/DesktopUpdateManagementPage.h"
#include "support/PageHarness.h"
#include "support/RegisterFixtures.h"
#include "support/TestMain.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Registry.h"
#include "ui/text/RichTextEditor.h"
#include "ui/Theme.h"
#include "ui/widgets/Switch.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

namespace tst_releases {

using namespace brackenloft;
using namespace testenv;

namespace {

const QString kList = QStringLiteral("/api/system-update/list");
const QString kSave = QStringLiteral("/api/system-update/save");
const QString kRoute = QStringLiteral("/admin-updates");

const char kRows[] = R"({"status":true,"data":[
 {"id":5,"platform":"desktop","version_code":12,"version_name":"v1.2","title":"Big update","message":"[{\u0022insert\u0022:\u0022Faster\\nSafer\\n\u0022}]","redirect_url":"https:\/\/dl\/1","force_update":1,"is_active":1},
 {"id":"6","platform":"mobile","version_code":"13","version_name":"v1.3","message":"Plain notes","redirect_url":"https:\/\/dl\/2","force_update":"0","is_active":"0"},
 {"id":"x7","platform":"desktop","version_code":14,"version_name":"v1.4","title":null,"is_active":"yes"},
 {"id":8,"version_code":15,"version_name":"v1.5","title":"","message":"[beta] notes","is_active":"1"}
]})";

// The action buttons of a table row, by tooltip.
QAbstractButton* rowAction(DesktopUpdateManagementPage* p, int row, const QString& tooltip)
{
    // Column 5 is the last one, "Execution Pipelines", whose cell holds a widget with the buttons.
    // A row or column without a cell widget gives null here.
    QWidget* cell = p->table()->cellWidget(row, 5);
    if (!cell)
        return nullptr;
    for (QAbstractButton* b : cell->findChildren<QAbstractButton*>())
        if (b->toolTip() == tooltip)
            return b;
    // Null also stands for a tooltip that the row doesn't carry. The tooltip depends on the row's
    // state: row 0 is live, so asking it for the broadcast tooltip finds nothing, which is why the
    // publish cases use row 1.
    return nullptr;
}

// Collects the tooltips in the order findChildren() yields the buttons, so a comparison with a
// list checks their order and number as well as their presence. A cell without a widget gives an
// empty list.
QStringList rowTooltips(DesktopUpdateManagementPage* p, int row)
{
    QStringList out;
    if (QWidget* cell = p->table()->cellWidget(row, 5))
        for (QAbstractButton* b : cell->findChildren<QAbstractButton*>())
            out << b->toolTip();
    return out;
}

// Reads the first label inside the "Status State" cell, column 4. A row without a chip gives an
// empty string, which differs from both texts the tests expect.
QString chipText(DesktopUpdateManagementPage* p, int row)
{
    QWidget* cell = p->table()->cellWidget(row, 4);
    QLabel* chip = cell ? cell->findChild<QLabel*>() : nullptr;
    return chip ? chip->text() : QString();
}

} // namespace

// The reset seeds a Global Admin, the one role that the gates() rows let into the updates page, so
// the other cases need no role setup. gates() seeds its own role on top of it.
class TestReleases : public BackendTest {
    Q_OBJECT
    void resetCase() override { seedAdmin(roleSeed(QStringLiteral("Global Admin"))); }

    // Opens the page with the given list reply and waits until its first load has ended. Null
    // means that the page didn't open or was still busy after 30 seconds; each caller has to check
    // it with QVERIFY, because that macro can only leave the function it stands in.
    DesktopUpdateManagementPage* openWith(PageHarness& w, const QByteArray& list)
    {
        // Registered before the page opens, since opening it sends the list request. The reply
        // stays in place for later reloads unless a test registers another one for the same path.
        backend.on("GET", kList, FakeReply::text(list));
        auto* p = w.open<DesktopUpdateManagementPage>(kRoute);
        if (p && !QTest::qWaitFor([p] { return !p->isBusy(); }, 30000))
            return nullptr;
        return p;
    }

private Q_SLOTS:
    // The gated roles open the two pages; the others are refused.
    void gates_data()
    {
        // The two pages have different gates: Super Admin opens the settings but not the updates,
        // and the position "administrator" doesn't help a Basic Admin with either.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("opens");
        QTest::newRow("global, updates") << "Global Admin" << "" << kRoute << true;
        QTest::newRow("global, settings") << "Global Admin" << "" << "/admin-settings" << true;
        QTest::newRow("super, settings") << "Super Admin" << "" << "/admin-settings" << true;
        QTest::newRow("super, updates") << "Super Admin" << "administrator" << kRoute << false;
        QTest::newRow("basic administrator, settings") << "Basic Admin" << "administrator" << "/admin-settings" << false;
        QTest::newRow("basic administrator, updates") << "Basic Admin" << "administrator" << kRoute << false;
    }
    void gates()
    {
        QFETCH(QString, role);
        QFETCH(QString, position);
        QFETCH(QString, route);
        QFETCH(bool, opens);
        seedAdmin(roleSeed(role, position));
        // Both pages get an answer for their first request, so the same body serves every row
        // whichever route it pushes.
        backend.on("GET", kList, FakeReply::json({{"status", true}, {"data", Json::array()}}));
        backend.on("GET", QStringLiteral("/api/getSettings"), FakeReply::json(Json::object()));
        PageHarness w;
        // The gates are installed before the route is pushed, as they have to be in place when the
        // navigation is decided.
        installRouteGates(*w.nav);
        w.nav->pushNamed(route);
        // The cast tests the type of the page on top after the push. A refused route leaves
        // something else there, so the cast gives null and opened is false.
        const bool opened = route == kRoute ? qobject_cast<DesktopUpdateManagementPage*>(w.nav->currentPage()) != nullptr
                                            : qobject_cast<AdminSchoolSettingsPage*>(w.nav->currentPage()) != nullptr;
        QCOMPARE(opened, opens);
        if (!opens)
            QCOMPARE(toastText(&w.host), QStringLiteral("Access denied: your administrator role cannot open this page."));
    }

    // The list: request, frame values, table texts, chips and the actions of each row.
    void listsTheReleases()
    {
        PageHarness w;
        DesktopUpdateManagementPage* p = openWith(w, kRows);
        QVERIFY(p);
        QVERIFY(!p->frame()->state().keyboardPassesUnderLoading); // a save clears the form
        const RecordedRequest list = backend.requestsTo("GET", kList).first();
        QVERIFY(list.rawQuery.isEmpty());
        QCOMPARE(apiHeaderNames(list), (QList<QByteArray>{"Content-Type", "Authorization"}));
        QCOMPARE(list.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(list.header("Authorization").startsWith("Bearer "));

        const FrameState& f = p->frame()->state();
        QCOMPARE(f.pageTitle, QStringLiteral("System Release Deployment Pipeline"));
        // With an empty callback the frame has no retry to offer; the load failures tested further
        // down are reported by toast instead.
        QVERIFY(!f.onRetry);
        QVERIFY(f.errorMessage.isEmpty());
        QCOMPARE(f.messageCount, 0);
        QCOMPARE(f.notificationCount, 0);
        QVERIFY(f.messageItems.isEmpty() && f.notificationItems.isEmpty());
        QVERIFY(!p->frame()->isLoadingOverlayVisible());

        QCOMPARE(p->headingLabel()->text(), QStringLiteral("Push New Release Node"));
        QCOMPARE(p->submitButton()->text(), QStringLiteral("Broadcast Deployment Version"));
        QVERIFY(!p->cancelButton()->isVisible());
        RegistryTable* t = p->table();
        QStringList headings;
        for (int c = 0; c < t->table()->columnCount(); ++c)
            headings << t->table()->horizontalHeaderItem(c)->text();
        QCOMPARE(headings, (QStringList{"Platform", "VCode", "Label", "Title Header", "Status State", "Execution Pipelines"}));
        // Platforms are shown in capitals, and row 3, which has none, stays blank.
        QCOMPARE(columnTexts(t, 0), (QStringList{"DESKTOP", "MOBILE", "DESKTOP", ""}));
        // Version codes look alike whether they arrive as a number (12) or as text ("13").
        QCOMPARE(columnTexts(t, 1), (QStringList{"12", "13", "14", "15"}));
        // A title that is absent (row 1) or null (row 2) becomes N/A, while an empty string (row
        // 3) is kept as it is.
        QCOMPARE(columnTexts(t, 3), (QStringList{"Big update", "N/A", "N/A", ""}));
        QCOMPARE(chipText(p, 0), QStringLiteral("Live Channel"));
        QCOMPARE(chipText(p, 1), QStringLiteral("Inactive Dormant"));
        QCOMPARE(chipText(p, 2), QStringLiteral("Inactive Dormant")); // "yes" is no integer
        // The text "1" counts as live just as the number 1 does in row 0.
        QCOMPARE(chipText(p, 3), QStringLiteral("Live Channel"));

        const QString view = QStringLiteral("View Payload Context Log");
        const QString edit = QStringLiteral("Hydrate Workspace Fields to Adjust");
        const QString del = QStringLiteral("Drop tracking history block records");
        // On a live row the publish button stays in its place, but with another tooltip and
        // disabled, so the row still has four buttons.
        QCOMPARE(rowTooltips(p, 0), (QStringList{view, edit, "Channel Already Active", del}));
        QVERIFY(!rowAction(p, 0, "Channel Already Active")->isEnabled());
        QCOMPARE(rowTooltips(p, 1), (QStringList{view, edit, "Broadcast live deployment tracking pipeline metrics", del}));
        QVERIFY(rowAction(p, 1, "Broadcast live deployment tracking pipeline metrics")->isEnabled());
        // A row without a whole-number id can only be viewed.
        QCOMPARE(rowTooltips(p, 2), QStringList{view});
    }

    void listRefusalsAndFailures_data()
    {
        // The expectations reveal an order of checks. The body is parsed first, so "Bad gateway"
        // with 502 still raises a toast. The HTTP status comes next, so [] with 404 is dropped
        // silently although [...] with 200 is reported. The shape of a successful reply is judged
        // last.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast"); // empty: none
        QTest::newRow("status false") << 200 << QByteArray(R"({"status":false,"data":[]})") << QString();
        // The status has to be the boolean true; the text "true" is treated as a refusal.
        QTest::newRow("status text true") << 200 << QByteArray(R"({"status":"true","data":[]})") << QString();
        QTest::newRow("forbidden") << 403 << QByteArray(R"({"status":true,"data":[]})") << QString();
        QTest::newRow("data not a list") << 200 << QByteArray(R"({"status":true,"data":{"id":1}})") << "Failed loading current tracking indexes: FormatException: \"data\" of the release list is not a list";
        QTest::newRow("a list at the top") << 200 << QByteArray(R"([{"status":true}])") << "Failed loading current tracking indexes: FormatException: the release list is not a JSON object";
        QTest::newRow("a list at the top, refused") << 404 << QByteArray(R"([])") << QString();
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "Failed loading current tracking indexes: FormatException: the reply of /api/system-update/list is not JSON";
        QTest::newRow("not JSON, refused") << 502 << QByteArray("Bad gateway") << "Failed loading current tracking indexes: FormatException: the reply of /api/system-update/list is not JSON";
        // Status 0 is a marker of this table, not an HTTP code: it tells the test to make the
        // server unreachable.
        QTest::newRow("no server") << 0 << QByteArray() << "Failed loading current tracking indexes: SocketException: Connection refused";
    }
    void listRefusalsAndFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        PageHarness w;
        // The first load succeeds with four rows, so that the end of the test can show that a
        // failed reload leaves them standing.
        DesktopUpdateManagementPage* p = openWith(w, kRows);
        QVERIFY(p);
        // Reloaded through a publish that succeeds; the list that follows fails.
        if (status == 0)
            backend.onPrefix("POST", QStringLiteral("/api/system-update/publish/"), [this](const RecordedRequest&) {
                // The address changes while the publish is being answered. That request still gets
                // its success reply, and the list request after it runs into a closed port.
                config().apiBaseUrl = FakeBackend::closedPortUrl();
                return FakeReply::json({{"status", true}});
            });
        else {
            backend.onPrefix("POST", QStringLiteral("/api/system-update/publish/"), FakeReply::json({{"status", true}}));
            backend.on("GET", kList, FakeReply::text(body, status));
        }
        // Removes toasts left from opening, so the one read below comes from the publish or its
        // reload.
        clearToasts(p);
        click(rowAction(p, 1, "Broadcast live deployment tracking pipeline metrics"));
        // The recorded request is awaited before the idle state, so that the idle check applies to
        // a page whose publish has really reached the backend.
        QTRY_COMPARE(backend.count("POST", QStringLiteral("/api/system-update/publish/6")), 1);
        QTRY_VERIFY(!p->isBusy());
        // Points the configuration back at the fake backend after the closed port. It stands
        // before the comparisons because a failed QCOMPARE leaves the function at once.
        useBackend(backend);
        if (toast.isEmpty()) {
            // A silent refusal of the list shows nothing of its own, so the success toast of the
            // publish is still the current one. In the other branch the failure toast has taken
            // its place.
            QCOMPARE(takeToast(p), QStringLiteral("Target deployment build node is now marked production live."));
        } else {
            QColor color;
            QCOMPARE(takeToast(p, &color), toast);
            QCOMPARE(color, theme::material::red800);
        }
        QCOMPARE(p->table()->rowCount(), 4);
    }

    // A new release: the body in order, the notes as delta, the toast, the form emptied
    // (its platform kept) and the list read again.
    void savesANewRelease()
    {
        PageHarness w;
        // A successful reply without "data" counts as an empty list, not as a malformed one.
        DesktopUpdateManagementPage* p = openWith(w, R"({"status":true})");
        QVERIFY(p);
        QCOMPARE(p->table()->rowCount(), 0);
        choose(p->platformChoice(), QStringLiteral("Mobile Client Build"));
        // The padding in these fields shows that values are trimmed: " 21 " goes out as the number
        // 21 and " v2.1 " as "v2.1". The title of spaces alone is replaced by "New Update
        // Available".
        p->versionCodeField()->setText(QStringLiteral(" 21 "));
        p->versionNameField()->setText(QStringLiteral(" v2.1 "));
        p->titleField()->setText(QStringLiteral("   "));
        p->redirectField()->setText(QStringLiteral(" https://dl/21 "));
        p->notesEditor()->setRichText(QStringLiteral(R"([{"insert":"New","attributes":{"bold":true}},{"insert":"\n","attributes":{"list":"bullet"}}])"));
        click(p->forceSwitch());
        // 201 is accepted here and 200 in the editing test; 202 is turned down in
        // saveRefusalsAndFailures().
        backend.on("POST", kSave, FakeReply::json({{"status", true}}, 201));
        // Replaces the empty list used for opening, so the four rows found at the end can only
        // come from the reload after the save.
        backend.on("GET", kList, FakeReply::text(kRows));
        click(p->submitButton());
        QTRY_COMPARE(backend.count("POST", kSave), 1);
        const RecordedRequest save = backend.requestsTo("POST", kSave).first();
        QCOMPARE(apiHeaderNames(save), (QList<QByteArray>{"Content-Type", "Authorization"}));
        QVERIFY(save.rawQuery.isEmpty());
        const Json expected = {{"platform", "mobile"}, {"version_code", 21}, {"version_name", "v2.1"}, {"title", "New Update Available"},
                               {"message", "[{\"insert\":\"New\",\"attributes\":{\"bold\":true}},{\"insert\":\"\\n\",\"attributes\":{\"list\":\"bullet\"}}]"},
                               {"redirect_url", "https://dl/21"}, {"force_update", 1}, {"is_active", 1}};
        // The body is compared as text, so the order of the keys and the types of the numbers
        // count, not just equal values. "message" is a string holding JSON, hence its escaped
        // quotes.
        QCOMPARE(save.body, json::dump(expected));
        QTRY_VERIFY(!p->isBusy());
        QCOMPARE(Toast::current(p)->options().fontWeight, 500);
        QCOMPARE(Toast::current(p)->options().margin, 16);
        QColor color;
        QCOMPARE(takeToast(p, &color), QStringLiteral("New deployment branch added live."));
        QCOMPARE(color, theme::material::teal700);
        QCOMPARE(p->table()->rowCount(), 4);
        // The kept platform is checked in the page's value and in the visible choice, since the
        // two could drift apart.
        QCOMPARE(p->platform(), QStringLiteral("mobile"));
        QCOMPARE(p->platformChoice()->currentText(), QStringLiteral("Mobile Client Build"));
        QVERIFY(p->versionCodeField()->text().isEmpty());
        QVERIFY(!p->forceSwitch()->isChecked());
        // The empty state of the editor is a delta with a single newline, not an empty string.
        QCOMPARE(p->notesEditor()->richText(), QStringLiteral(R"([{"insert":"\n"}])"));

        // An empty editor goes out as the delta of an empty document.
        p->versionCodeField()->setText(QStringLiteral("22"));
        // Only the three required fields are filled for the second save; the editor is left as the
        // first save emptied it.
        p->versionNameField()->setText(QStringLiteral("v2.2"));
        p->redirectField()->setText(QStringLiteral("https://dl/22"));
        click(p->submitButton());
        QTRY_COMPARE(backend.count("POST", kSave), 2);
        QCOMPARE(json::string(*backend.requestsTo("POST", kSave).last().jsonBody(), "message"), QStringLiteral(R"([{"insert":"\n"}])"));
        QTRY_VERIFY(!p->isBusy());
    }

    // Editing: the row loads into the form (its notes by the editing rule), the save sends
    // is_active 0 and the id last; cancelling keeps the platform.
    void editsARelease_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("message"); // as saved back
        QTest::addColumn<bool>("listNotes"); // the row's notes arrive as a JSON list, not text
        // Rows 0, 1 and 3 are used because row 2, without a whole-number id, has no edit button.
        QTest::newRow("delta notes, live") << 0 << "Modify Configuration Node [ID: 5]" << "Desktop Application Build" << R"([{"insert":"Faster\nSafer\n"}])" << false;
        // Plain text is wrapped into a delta and given a closing newline: "Plain notes" becomes
        // [{"insert":"Plain notes\n"}].
        QTest::newRow("plain notes, id text") << 1 << "Modify Configuration Node [ID: 6]" << "Mobile Client Build" << R"([{"insert":"Plain notes\n"}])" << false;
        // Row 3 has no platform, and the form falls back to the desktop build.
        QTest::newRow("broken notes kept") << 3 << "Modify Configuration Node [ID: 8]" << "Desktop Application Build" << R"([{"insert":"[beta] notes\n"}])" << false;
        QTest::newRow("notes not text load nothing") << 1 << "Modify Configuration Node [ID: 6]" << "Mobile Client Build" << R"([{"insert":"\n"}])" << true;
    }
    void editsARelease()
    {
        QFETCH(int, row);
        QFETCH(QString, heading);
        QFETCH(QString, platform);
        QFETCH(QString, message);
        QFETCH(bool, listNotes);
        Json rows = *json::parse(QByteArray(kRows));
        // Works on a parsed copy of kRows and swaps the notes of one row for a real JSON array.
        // The form then shows an empty document instead of the text "Listed".
        if (listNotes)
            rows["data"][row]["message"] = Json::array({Json{{"insert", "Listed\n"}}});
        PageHarness w;
        DesktopUpdateManagementPage* p = openWith(w, json::dump(rows));
        QVERIFY(p);
        click(rowAction(p, row, "Hydrate Workspace Fields to Adjust"));
        QCOMPARE(p->headingLabel()->text(), heading);
        QCOMPARE(p->submitButton()->text(), QStringLiteral("Save Adjustments Node"));
        QVERIFY(p->cancelButton()->isVisible());
        QCOMPARE(p->platformChoice()->currentText(), platform);
        QCOMPARE(p->notesEditor()->richText(), message);
        // Only row 0 has force_update set; row 1 sends the text "0" and row 3 leaves the field
        // out, and both load as off.
        QCOMPARE(p->forceSwitch()->isChecked(), row == 0);
        // Row 3 has no link, and the link is required, so without a value here the save would stop
        // at validation and no request would follow.
        if (p->redirectField()->text().isEmpty())
            p->redirectField()->setText(QStringLiteral("https://dl/8"));
        backend.on("POST", kSave, FakeReply::json({{"status", true}}));
        click(p->submitButton());
        QTRY_COMPARE(backend.count("POST", kSave), 1);
        const Json body = *backend.requestsTo("POST", kSave).last().jsonBody();
        // The keys are gathered in document order, which pins the position of "id" after the
        // fields that a new release sends as well.
        QStringList keys;
        for (auto it = body.begin(); it != body.end(); ++it)
            keys << QString::fromStdString(it.key());
        QCOMPARE(keys, (QStringList{"platform", "version_code", "version_name", "title", "message", "redirect_url", "force_update", "is_active", "id"}));
        // Holds for row 0 too, although that row was loaded as live: saving an edit does not carry
        // the 1 over.
        QVERIFY(body["is_active"] == Json(0));
        // Takes the id out of the heading: "[ID: 6]" is cut after "ID: " to "6]", loses its last
        // character and becomes 6. The id has to go out as a number even for row 1, whose id
        // arrived as the text "6".
        QVERIFY(body["id"] == Json(heading.section(QStringLiteral("ID: "), 1).chopped(1).toLongLong()));
        QCOMPARE(json::string(body, "message"), message);
        QTRY_VERIFY(!p->isBusy());
        QCOMPARE(takeToast(p), QStringLiteral("Configuration record adjusted cleanly."));
        // A successful save leaves edit mode, so the heading is that of a new release again before
        // the next edit starts.
        QCOMPARE(p->headingLabel()->text(), QStringLiteral("Push New Release Node"));

        // Cancelling an edit keeps the platform it showed.
        click(rowAction(p, 1, "Hydrate Workspace Fields to Adjust"));
        click(p->cancelButton());
        // The id is an optional, so this tests for its absence and not for a value of zero.
        QVERIFY(!p->editingId());
        QCOMPARE(p->platform(), QStringLiteral("mobile"));
        QVERIFY(p->titleField()->text().isEmpty());
        QCOMPARE(p->headingLabel()->text(), QStringLiteral("Push New Release Node"));
    }

    void requiredFieldsAndVersionCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QStringList>("messages"); // code, name, link
        // Fields holding nothing but spaces count as missing, and all three messages appear
        // together instead of stopping at the first.
        QTest::newRow("all blank") << " " << "" << "  " << QStringList{"Missing code metric", "Missing build name", "Redirect target link required"};
        QTest::newRow("decimal code") << "1.5" << "v" << "l" << QStringList{"Version code must be a whole number", "", ""};
        QTest::newRow("letters") << "v12" << "v" << "l" << QStringList{"Version code must be a whole number", "", ""};
        // Twenty digits exceed the largest signed 64-bit value, 9223372036854775807. The number is
        // rejected with the same message as letters, not wrapped or cut off.
        QTest::newRow("past 64 bits") << "99999999999999999999" << "v" << "l" << QStringList{"Version code must be a whole number", "", ""};
    }
    void requiredFieldsAndVersionCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, link);
        QFETCH(QStringList, messages);
        PageHarness w;
        DesktopUpdateManagementPage* p = openWith(w, kRows);
        QVERIFY(p);
        p->versionCodeField()->setText(code);
        p->versionNameField()->setText(name);
        p->redirectField()->setText(link);
        click(p->submitButton());
        // There is no request to wait for when validation stops the save, so a short pause gives a
        // wrongly sent one time to be recorded before the count is taken.
        QTest::qWait(50);
        QCOMPARE(backend.count("POST", kSave), 0);
        // An empty string stands for a field without a message, so this also shows that valid
        // fields aren't flagged.
        QCOMPARE((QStringList{fieldMessage(p->versionCodeField()), fieldMessage(p->versionNameField()), fieldMessage(p->redirectField())}), messages);
        QVERIFY(!p->isBusy());
    }

    void saveRefusalsAndFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        // A text message from the server is shown as it is; without one, the page's own sentence
        // appears.
        QTest::newRow("refused with message") << 422 << QByteArray(R"({"status":false,"message":"Version exists"})") << "Version exists";
        QTest::newRow("status false") << 200 << QByteArray(R"({"status":false})") << "Mutation processing validation error.";
        // The body reports success, yet the save is still refused, because the status code has to
        // fit as well.
        QTest::newRow("accepted") << 202 << QByteArray(R"({"status":true})") << "Mutation processing validation error.";
        // A message of another type isn't turned into text. It raises a format error, which comes
        // with the prefix used for exceptions.
        QTest::newRow("message not text") << 400 << QByteArray(R"({"status":false,"message":{"code":1}})") << "Network pipe drop execution block exception: FormatException: \"message\" of the reply is not text";
        QTest::newRow("not JSON") << 500 << QByteArray("Internal error") << "Network pipe drop execution block exception: FormatException: the reply of /api/system-update/save is not JSON";
    }
    void saveRefusalsAndFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        PageHarness w;
        DesktopUpdateManagementPage* p = openWith(w, kRows);
        QVERIFY(p);
        click(rowAction(p, 0, "Hydrate Workspace Fields to Adjust"));
        // Differs from the loaded "v1.2", so the check at the end can tell kept input from a form
        // that was filled again from the row.
        p->versionNameField()->setText(QStringLiteral("typed"));
        backend.on("POST", kSave, FakeReply::text(body, status));
        click(p->submitButton());
        QTRY_COMPARE(backend.count("POST", kSave), 1);
        QTRY_VERIFY(!p->isBusy());
        QColor color;
        QCOMPARE(takeToast(p, &color), toast);
        QCOMPARE(color, theme::material::red800);
        // After a failure the page still edits release 5 with the typed text, so the user can try
        // again. The list was read once, at opening, and not again.
        QCOMPARE(p->editingId(), std::optional<qint64>(5));
        QCOMPARE(p->versionNameField()->text(), QStringLiteral("typed"));
        QCOMPARE(backend.count("GET", kList), 1);
    }

    // Publish and delete act at once, then read the list again.
    void publishAndDelete_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("reloads");
        const QString publish = QStringLiteral("Broadcast live deployment tracking pipeline metrics");
        const QString drop = QStringLiteral("Drop tracking history block records");
        QTest::newRow("publish") << QByteArray("POST") << publish << 200 << QByteArray(R"({"status":true})") << "Target deployment build node is now marked production live." << true;
        QTest::newRow("publish refused") << QByteArray("POST") << publish << 409 << QByteArray(R"({"status":false,"message":"Already live"})") << "Already live" << false;
        // The text "ok" is no boolean true, so this reply is a refusal even with HTTP 200.
        QTest::newRow("publish refused, no message") << QByteArray("POST") << publish << 200 << QByteArray(R"({"status":"ok"})") << "Toggle execution pipeline error." << false;
        // The code 200 doesn't help when the body can't be parsed; the toast names the path,
        // including the id of the row.
        QTest::newRow("publish unreadable") << QByteArray("POST") << publish << 200 << QByteArray("done") << "Error executing state publish trigger: FormatException: the reply of /api/system-update/publish/6 is not JSON" << false;
        QTest::newRow("delete") << QByteArray("DELETE") << drop << 200 << QByteArray(R"({"status":true})") << "System build release removed from log matrix history cleanly." << true;
        QTest::newRow("delete refused") << QByteArray("DELETE") << drop << 404 << QByteArray(R"({"status":false})") << "Failed removal parsing routine." << false;
        // The type of "message" matters even when "status" is absent: the number 7 leads to the
        // format error, not to the general refusal text.
        QTest::newRow("delete message not text") << QByteArray("DELETE") << drop << 404 << QByteArray(R"({"message":7})") << "Error dropping deployment matrix row entry: FormatException: \"message\" of the reply is not text" << false;
    }
    void publishAndDelete()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, tooltip);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        QFETCH(bool, reloads);
        PageHarness w;
        DesktopUpdateManagementPage* p = openWith(w, kRows);
        QVERIFY(p);
        // Row 1 has the id "6" in its data, so both paths end in 6. Publish is a POST and delete a
        // DELETE, which is enough to choose the path.
        const QString path = method == "POST" ? QStringLiteral("/api/system-update/publish/6") : QStringLiteral("/api/system-update/delete/6");
        backend.on(method, path, FakeReply::text(reply, status));
        clearToasts(p);
        click(rowAction(p, 1, tooltip));
        QTRY_COMPARE(backend.count(method, path), 1);
        QTRY_VERIFY(!p->isBusy());
        const RecordedRequest r = backend.requestsTo(method, path).first();
        // The release is identified by the path alone; neither a body nor a query goes along.
        QVERIFY(r.body.isEmpty());
        QVERIFY(r.rawQuery.isEmpty());
        QCOMPARE(apiHeaderNames(r), (QList<QByteArray>{"Content-Type", "Authorization"}));
        QColor color;
        QCOMPARE(takeToast(p, &color), toast);
        QCOMPARE(color, reloads ? theme::material::teal700 : theme::material::red800);
        // Two list requests are the one at opening plus the reload after a success; a refusal
        // leaves it at one.
        QCOMPARE(backend.count("GET", kList), reloads ? 2 : 1);
    }

    // The notes as plain text and the download link, in the view dialog.
    void viewDialog_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("link");
        // Line breaks in the notes become spaces and the closing one is dropped: "Faster\nSafer\n"
        // is shown as "Faster Safer".
        QTest::newRow("delta notes") << 0 << "DESKTOP - Payload Properties Metric Summary" << "Release Log Message Summary:\nFaster Safer" << "Package Target Destination Endpoint CDN Link:\nhttps://dl/1";
        QTest::newRow("plain notes") << 1 << "MOBILE - Payload Properties Metric Summary" << "Release Log Message Summary:\nPlain notes" << "Package Target Destination Endpoint CDN Link:\nhttps://dl/2";
        // Without a platform the title starts at the separator. Notes that look like JSON but
        // don't parse appear as written, and an absent link leaves its caption standing alone.
        QTest::newRow("broken and no link") << 3 << " - Payload Properties Metric Summary" << "Release Log Message Summary:\n[beta] notes" << "Package Target Destination Endpoint CDN Link:\n";
        // Row 2 can't be edited or published, yet its view button works, and absent notes give an
        // empty text under the caption.
        QTest::newRow("no notes") << 2 << "DESKTOP - Payload Properties Metric Summary" << "Release Log Message Summary:\n" << "Package Target Destination Endpoint CDN Link:\n";
    }
    void viewDialog()
    {
        QFETCH(int, row);
        QFETCH(QString, title);
        QFETCH(QString, notes);
        QFETCH(QString, link);
        PageHarness w;
        DesktopUpdateManagementPage* p = openWith(w, kRows);
        QVERIFY(p);
        click(rowAction(p, row, "View Payload Context Log"));
        ModalDialog* d = ModalDialog::topDialog(&w.host);
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), title);
        QCOMPARE(d->findChild<QLabel*>("ReleaseNotes")->text(), notes);
        QCOMPARE(d->findChild<QLabel*>("ReleaseLink")->text(), link);
        QCOMPARE(d->buttons().size(), 1);
        click(d->button(QStringLiteral("Dismiss Log Properties")));
        // Closing is awaited instead of checked at once, as the dialog need not be gone when the
        // click returns.
        QTRY_VERIFY(!ModalDialog::topDialog(&w.host));
        QStringList sent;
        for (const RecordedRequest& r : backend.requests())
            if (r.path.startsWith(QLatin1String("/api/"))) // the header fetches its pictures too
                sent << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
        // The full list of API calls is the single GET from opening, so the dialog is filled from
        // the row already loaded and sends nothing of its own.
        QCOMPARE(sent, QStringList{QStringLiteral("GET ") + kList});
    }

    // Runs only when BRACKENLOFT_SCREENSHOT names an output path and is otherwise reported as
    // skipped. With BRACKENLOFT_SCREENSHOT_STATE set to "edit", row 0 is loaded into the form
    // before the picture is taken; other values leave the page as opened.
    void screenshot()
    {
        const QString path = qEnvironmentVariable("BRACKENLOFT_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("BRACKENLOFT_SCREENSHOT is not set");
        PageHarness w;
        DesktopUpdateManagementPage* p = openWith(w, kRows);
        QVERIFY(p);
        if (qEnvironmentVariable("BRACKENLOFT_SCREENSHOT_STATE") == QLatin1String("edit"))
            click(rowAction(p, 0, "Hydrate Workspace Fields to Adjust"));
        QVERIFY(w.grabTo(path, 300));
    }
};

} // namespace tst_releases

// The class with Q_OBJECT is defined in a .cpp, so its generated moc code has to be included
// below, after the full class definition.
BRACKENLOFT_TEST_MAIN(tst_releases, TestReleases)
#include "tst_releases.moc"
