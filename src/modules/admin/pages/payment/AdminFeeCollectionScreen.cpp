/*
 * Runs the parent search, the card grid and the step from a card to the payment dialog. Typing,
 * paging and refreshing all go through fetchParents(), which numbers its requests so that the
 * newest one decides what the grid, the pager and the suggestions show. Fee loads fill m_fees, and
 * openParentFees() copies that list before it waits for the token. Searches and fee loads share
 * one counter of running loads, so startLoad() and endLoad() must stay paired wherever the screen
 * still exists.
 */
#include "modules/admin/pages/payment/AdminFeeCollectionScreen.h"

#include "core/Log.h"
#include "core/Session.h"
#include "modules/admin/layout/AdminScaffold.h"
#include "modules/admin/pages/payment/FeePageKit.h"
#include "modules/admin/pages/payment/FeeService.h"
#include "modules/admin/pages/payment/ParentFeeDetailDialog.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/FormField.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/Toast.h"
#include "ui/register/Pager.h"
#include "ui/register/Registry.h"
#include "ui/register/SearchField.h"

#include <QCompleter>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStringListModel>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

const QString kTitle = QStringLiteral("Fee Collection");
constexpr int kTypeAheadLength = 3;

QString parentName(const Json& parent)
{
    // The blank is put in even when one part is empty, so "Ada" without a last name gives "Ada ".
    // chooseSuggestion() compares against this same form, so cards, suggestions and that
    // comparison must keep using one function.
    return json::string(parent, "first_name").trimmed() + QLatin1Char(' ') + json::string(parent, "last_name").trimmed();
}

qint64 parentIdOf(const Json& parent)
{
    return json::wholeNumber(feekit::field(parent, "parent_id")).value_or(0);
}

} // namespace

AdminFeeCollectionScreen::AdminFeeCollectionScreen(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(kTitle);
    auto* body = new RegistryPageBody();
    m_frame = new AdminScaffold(body, this);
    fillWithFrame(this, m_frame);
    m_header = body->addSection(new RegistryHeaderCard(QStringLiteral("payments"), kTitle));
    m_header->setSubtitle(QStringLiteral("Manage and process student fee payments efficiently"));
    connect(m_header, &RegistryHeaderCard::refreshRequested, this, &AdminFeeCollectionScreen::refresh);

    auto* selector = body->addSection(new RegistryCard());
    auto* column = new QVBoxLayout(selector);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    auto* search = new SearchField(QStringLiteral("Type at least 3 characters..."));
    search->setAccessibleName(QStringLiteral("Search Parent"));
    search->setPauseMs(0); // the type-ahead follows every edit (textEdited)
    m_search = search;
    m_suggestions = new QStringListModel(this);
    m_completer = new QCompleter(m_suggestions, this);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // setWidget() only ties the popup to the field; unlike QLineEdit::setCompleter() it does not
    // let the field open it, so complete() in fetchParents() is what shows it.
    m_completer->setWidget(m_search);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
            &AdminFeeCollectionScreen::chooseSuggestion);
    // textEdited fires for the user's edits but not for setText(), so putting a chosen name into
    // the field starts no new search.
    connect(m_search, &QLineEdit::textEdited, this, &AdminFeeCollectionScreen::onTextEdited);
    column->addWidget(labelledField(QStringLiteral("Search Parent"), m_search));

    // Three cards to a row in a box 400 high that scrolls.
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedHeight(400);
    theme::setLook(scroll, "transparent");
    m_grid = new QWidget();
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(10);
    m_gridLayout->setAlignment(Qt::AlignTop);
    scroll->setWidget(m_grid);
    m_grid->setProperty("scrollBox", QVariant::fromValue<QObject*>(scroll));
    column->addWidget(scroll);

    m_pager = new NumberedPager();
    m_pager->setNumbering(&edgeAndNeighbourPageNumbers);
    // Pages go through the last query sent, not the field's text: after "Ada" is cut back to "Ad",
    // page 2 is still a page of "Ada".
    connect(m_pager, &NumberedPager::pageRequested, this, [this](int page) { fetchParents(page, m_lastQuery); });
    column->addWidget(m_pager, 0, Qt::AlignHCenter);

    // m_loading starts as true, so the overlay is up from this first call. The first load comes
    // last because a QCoro task runs at once up to its first wait, and that part already uses the
    // frame.
    applyFrame();
    drawParents();
    fetchParents(1, QString());
}

AdminFeeCollectionScreen::~AdminFeeCollectionScreen() = default;

void AdminFeeCollectionScreen::applyFrame()
{
    // "Retry" stands on the error card of a load that got no readable reply.
    FrameState s = feekit::frameState(kTitle, [this] { refresh(); });
    s.isLoading = m_loading;
    s.errorMessage = m_error;
    m_frame->setState(s);
}

void AdminFeeCollectionScreen::refresh()
{
    // Follows the type-ahead rule: "Ada" is sent as the query, while "Ad" is too short and reloads
    // the unfiltered list.
    const QString text = m_search->text();
    fetchParents(1, text.size() >= kTypeAheadLength ? text : QString());
}

void AdminFeeCollectionScreen::onTextEdited(const QString& text)
{
    // One or two characters match neither branch and leave the grid as it is; only an emptied
    // field goes back to the unfiltered list.
    if (text.isEmpty()) {
        m_suggestions->setStringList({});
        fetchParents(1, QString());
    } else if (text.size() >= kTypeAheadLength) {
        fetchParents(1, text, true);
    }
}

void AdminFeeCollectionScreen::startLoad()
{
    ++m_running;
    m_loading = true;
    applyFrame();
}

void AdminFeeCollectionScreen::endLoad()
{
    // Counts down first and compares after. A card's tap takes the count to 1 and its fee load to
    // 2; the end of the fee load brings it to 1, so the overlay stays until the tap's own
    // endLoad() reaches 0.
    m_loading = --m_running > 0; // the frame follows with the caller's next applyFrame()
}

QCoro::Task<void> AdminFeeCollectionScreen::fetchParents(int page, QString query, bool offerSuggestions)
{
    QPointer<AdminFeeCollectionScreen> self(this);
    m_lastQuery = query;
    const quint64 serial = ++m_serial;
    startLoad();
    auto call = feekit::attempt(FeeService::fetchParents(page, query), kTitle);
    feekit::Attempt outcome = co_await std::move(call);
    const std::optional<ApiReply>& reply = outcome.reply;
    QString& failure = outcome.failure;
    if (!Navigator::isMounted(self))
        co_return;
    // Comes before the serial check, since a dropped reply must still take its own load off the
    // count; otherwise the overlay would never go away.
    endLoad();
    if (serial != m_serial) { // a newer search was sent after this one: its reply decides
        applyFrame();
        co_return;
    }
    // failure refers into outcome, so an unreadable reply joins the path of a load without one.
    // The status test below reads reply directly and so relies on attempt() giving a failure text
    // whenever it gives no reply.
    if (reply && feekit::unreadable(*reply))
        failure = feekit::unreadableText(*reply);
    // A failure keeps the parents already held, as does a readable reply with a status other than
    // 200, which also leaves m_error alone.
    if (!failure.isEmpty()) {
        feekit::toastLoadFailure(this, failure);
        m_error = failure;
    } else if (reply->status == 200) {
        m_error.clear();
        m_parents.clear();
        for (const Json& p : json::array(reply->body, "data"))
            m_parents << p;
        m_pages = int(json::integer(json::object(reply->body, "pagination"), "pages", 1));
        m_page = page;
        drawParents();
        // The user may have typed on during the wait; names are offered only while the field still
        // holds the text they were fetched for.
        if (offerSuggestions && m_search->text() == query) {
            QStringList names;
            for (const Json& p : m_parents)
                names << parentName(p);
            m_suggestions->setStringList(names);
            if (!names.isEmpty() && m_search->isVisible())
                m_completer->complete();
        }
    }
    applyFrame();
}

void AdminFeeCollectionScreen::drawParents()
{
    for (QPushButton* card : m_cards)
        card->deleteLater();
    m_cards.clear();
    auto* scroll = qobject_cast<QWidget*>(m_grid->property("scrollBox").value<QObject*>());
    if (scroll)
        scroll->setVisible(!m_parents.isEmpty());
    for (int i = 0; i < m_parents.size(); ++i) {
        // A copy, which the click handler captures, so the card keeps its record after m_parents
        // is refilled.
        const Json parent = m_parents.at(i);
        const QString text = parentName(parent) + QLatin1Char('\n') + json::string(parent, "phone");
        auto* card = new QPushButton(text, m_grid);
        card->setObjectName(QStringLiteral("ParentCard"));
        card->setProperty("variant", "outlined");
        card->setAccessibleName(text);
        card->setCursor(Qt::PointingHandCursor);
        card->setMinimumHeight(64);
        connect(card, &QPushButton::clicked, this, [this, parent] { openParentFees(parent); });
        m_gridLayout->addWidget(card, i / 3, i % 3);
        m_cards << card;
    }
    m_pager->setPages(m_page, m_pages);
}

QStringList AdminFeeCollectionScreen::suggestions() const
{
    return m_suggestions->stringList();
}

void AdminFeeCollectionScreen::chooseSuggestion(const QString& text)
{
    for (const Json& p : m_parents) {
        if (parentName(p) == text) {
            m_search->setText(text);
            fetchParentFees(parentIdOf(p));
            return;
        }
    }
}

QCoro::Task<bool> AdminFeeCollectionScreen::fetchParentFees(qint64 parentId)
{
    QPointer<AdminFeeCollectionScreen> self(this);
    // Never another parent's fees: what was held goes before the load.
    m_fees.clear();
    startLoad();
    auto call = feekit::attempt(FeeService::fetchParentFees(parentId), kTitle);
    const feekit::Attempt outcome = co_await std::move(call);
    if (!Navigator::isMounted(self))
        co_return false;
    const bool loaded = outcome.reply && outcome.reply->status == 200;
    if (loaded)
        m_fees = FeeService::flattenFees(outcome.reply->body);
    endLoad();
    applyFrame();
    co_return loaded;
}

QCoro::Task<void> AdminFeeCollectionScreen::openParentFees(Json parent)
{
    if (m_loading)
        co_return; // a tap during a load does nothing
    QPointer<AdminFeeCollectionScreen> self(this);
    const qint64 parentId = parentIdOf(parent);
    // The whole opening counts as a load, up to the dialog: the fees, then the token read
    // from the secure store. A tap in between would open a second dialog over this one.
    startLoad();
    auto load = fetchParentFees(parentId);
    bool loaded = co_await std::move(load);
    if (!Navigator::isMounted(self))
        co_return;
    const QList<Json> fees = m_fees; // this parent's, whatever a later tap loads
    std::optional<QString> stored;
    if (loaded) {
        try {
            auto read = Session::token();
            stored = co_await std::move(read);
        } catch (const std::exception& e) {
            // The dialog's reads and payment would go out without the token.
            log::exception(kTitle, QString::fromUtf8(e.what()));
            loaded = false;
        }
        if (!Navigator::isMounted(self))
            co_return;
    }
    // Runs for a failed load too, so this opening is off the count before the toast or the dialog
    // appears.
    endLoad();
    applyFrame();
    if (!loaded) {
        showToast(this, QStringLiteral("Failed to load parent fees"), ToastOptions::error());
        co_return;
    }
    // A page pushed over this one meanwhile (the header's "My Profile"): the payment dialog
    // would open over it.
    if (!ModalDialog::mayOpenOver(this))
        co_return;
    const QString token = stored.value_or(QString());
    const qint64 schoolId = Session::schoolId();
    auto* dialog = new ParentFeeDetailDialog(this, fees, token, schoolId, parentId);
    dialog->open();
    Q_EMIT feeDialogOpened(dialog);
}

} // namespace brackenloft
