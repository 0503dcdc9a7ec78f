/*
 * Sets up the workspace list page for the form teacher's class lists and finds out which class the
 * teacher holds. The constructor turns the derived page's texts and success test into a
 * configuration and adds the refetch button and the tiles, but loads nothing; the derived page
 * calls start() once it is ready. runLookups stores the class name, id and record, from which the
 * derived page forms its header title. Storing a name does not show it: drawHeader() has to
 * follow.
 */
#include "modules/teacher/pages/formclass/FormClassListPage.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/lookups/TeacherLookups.h"
#include "modules/teacher/layout/StaffScaffold.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"

#include <QPointer>
#include <QToolButton>

namespace brackenloft {

namespace {

// The texts and the success test vary by page; everything else is fixed here so that the lists
// behave alike. The test is a plain function pointer, so it cannot carry captured state.
WorkspaceListConfig configFor(const QString& frameTitle, const QString& icon,
                              const QString& subtitle, const QString& hint, const QString& empty, const QString& refused,
                              const QString& firstLoadFailed, bool (*succeeded)(const ApiReply&))
{
    WorkspaceListConfig c;
    c.frame = [](QWidget* body) { return new StaffScaffold(body); };
    c.frameTitle = frameTitle;
    c.displayName = QStringLiteral("Teacher");
    c.displayRole = QStringLiteral("Class Teacher");
    c.headerIcon = icon;
    c.headerSubtitle = subtitle;
    c.accent = theme::argb(0xFF1A237E);
    c.accentEnd = theme::argb(0xFF283593);
    c.searchHint = hint;
    c.searchPauseMs = config().formClassSearchPauseMs;
    c.pauseSkipsUnchangedSearch = false; // every pause reads page 1
    c.showReset = false;
    c.emptyText = empty;
    c.pageSize = 15;
    c.rowsPerPageChoices = {5, 10, 15, 25, 50};
    c.listHeaders = HeaderStyle::JsonFirst;
    c.listSucceeded = succeeded;
    c.refusedText = refused;
    c.refusalReadsMessage = true;
    c.refusalEmptiesRows = true;
    c.networkText = QStringLiteral("Error establishing network query data-stream pipeline.");
    c.firstLoadFailed = firstLoadFailed;
    c.floatingToasts = true;
    c.toastColor = theme::material::teal700;
    c.toastErrorColor = theme::material::red800;
    c.toastMedium = true;
    c.toastMs = 2000;
    return c;
}

} // namespace

FormClassListPage::FormClassListPage(const Texts& texts, bool (*listSucceeded)(const ApiReply&), const QList<Tile>& tiles,
                                     QWidget* parent)
    : WorkspaceListPage(configFor(texts.frameTitle, texts.headerIcon, texts.headerSubtitle, texts.searchHint,
                                  texts.emptyText, texts.refusedText, texts.firstLoadFailed, listSucceeded),
                        parent)
{
    m_refetch = addHeaderIconButton(QStringLiteral("refresh"), QStringLiteral("Refetch Data"));
    // This repeats the first load rather than only the list request, so the class lookup runs
    // again too.
    connect(m_refetch, &QToolButton::clicked, this, [this] { firstLoad(); });
    // The order given is kept, because tile(i) finds a tile by its position.
    for (const Tile& t : tiles)
        m_tiles.append(addMetricTile(t.color, t.iconName, t.label));
}

// Call this from the constructor of the concrete page, not from this one: drawHeader() needs
// headerTitle(), which is pure virtual and cannot reach the derived class while the base is still
// being built.
void FormClassListPage::start()
{
    drawHeader();
    install();
    startFirstLoad();
}

qint64 FormClassListPage::counter(const Json& stats, std::string_view key, qint64 fallback)
{
    const Json* value = json::find(stats, key);
    if (!value || value->is_null())
        return fallback;
    // Reading through the text form lets a number and a numeric string count alike: 12 and "12"
    // both give 12, while "n/a" gives the fallback.
    return json::parseWholeNumber(json::textForm(*value)).value_or(fallback);
}

QString FormClassListPage::pagerText(qint64 total) const
{
    return QStringLiteral("Showing page %1 of %2 (Total %3 records)").arg(currentPage()).arg(totalPages()).arg(total);
}

void FormClassListPage::drawHeader()
{
    headerCard()->setTitle(headerTitle());
}

QCoro::Task<void> FormClassListPage::runLookups()
{
    // The page may be destroyed while the request is out, so no member may be touched after the
    // co_await until this pointer has been checked.
    QPointer<FormClassListPage> self(this);
    try {
        QCoro::Task<ApiReply> request = lookups::fetchFormTeacherClass(HeaderStyle::JsonFirst, ReplyRule::DecodeFirst);
        const ApiReply reply = co_await std::move(request);
        if (!Navigator::isMounted(self))
            co_return;
        if (reply.succeeded()) {
            const Json* data = json::find(reply.body, "data");
            // A success without "data" resets the record to null instead of keeping the one from
            // an earlier lookup.
            m_formClass = data ? *data : Json();
            m_className = json::optionalText(m_formClass, "name").value_or(QStringLiteral("Assigned Form Class"));
            m_classId = json::optionalText(m_formClass, "class_id");
        } else {
            m_className = QStringLiteral("No Class Assigned");
        }
    } catch (const std::exception& e) {
        log::line(QStringLiteral("Class validation model parse discrepancy: ") + QString::fromUtf8(e.what()));
    }
    // The exception path skips the check inside the try block, so the page is checked once more
    // before it is drawn. After a failure the header is redrawn with the name it already had.
    if (!Navigator::isMounted(self))
        co_return;
    drawHeader();
    applyState();
}

} // namespace brackenloft
