/*
 * Builds the dialog's widgets in the constructor from a copy of the release, and later answers
 * from those widgets and that copy. showUpdateDialog() is the way in: it checks the page, then
 * constructs, opens and returns the dialog. A click on the update button runs updateNow(), which
 * takes its target from updateAddress() and hands it to the system. Links in the notes follow a
 * separate path, through the view's anchorClicked signal.
 */
#include "ui/update/UpdateDialog.h"

#include "core/Config.h"
#include "core/Log.h"
#include "core/text/RichText.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/text/RichTextDocument.h"
#include "ui/Theme.h"
#include "ui/platform/UrlLauncher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace brackenloft {

namespace {

constexpr int kContentWidth = 550;
constexpr int kContentHeight = 300;
constexpr int kCardMargins = 48; // the dialog card's left and right margins together

// A title of nothing but spaces counts as absent, but a usable one is returned untrimmed: "  "
// gives the default, " v2 " keeps its spaces.
QString titleFor(const SystemUpdateRelease& release)
{
    if (release.title && !release.title->trimmed().isEmpty())
        return *release.title;
    return QStringLiteral("New Update Available");
}

} // namespace

// The base gets an empty title because the title row is built below. forced turns off both ways of
// dismissing here and also leaves out the Cancel button further down, so the three must change
// together.
UpdateDialog::UpdateDialog(QWidget* page, const SystemUpdateRelease& release, bool forced)
    : ModalDialog(page, {.title = {}, .dismissOnBarrier = !forced, .dismissOnEscape = !forced,
                         .width = kContentWidth + kCardMargins, .titleColor = {}})
    , m_release(release)
    , m_forced(forced)
{
    const QString title = titleFor(release);
    // The base was given no title, so the name that assistive tools read is set here.
    setAccessibleName(title);
    if (auto* card = findChild<QWidget*>(QStringLiteral("ModalDialogCard")))
        theme::setLook(card, "raised");

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Title row: the update icon and the release's title.
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(10);
    auto* titleIcon = new QLabel(content);
    titleIcon->setPixmap(iconPixmap(QStringLiteral("update"), theme::scheme().primary, 28));
    titleRow->addWidget(titleIcon, 0, Qt::AlignTop);
    m_titleText = new QLabel(title, content);
    m_titleText->setObjectName(QStringLiteral("UpdateDialogTitle"));
    QFont tf = m_titleText->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.5);
    tf.setBold(true);
    m_titleText->setFont(tf);
    m_titleText->setWordWrap(true);
    // QLabel guesses the format by default, so markup in a release's title would otherwise be
    // rendered.
    m_titleText->setTextFormat(Qt::PlainText);
    titleRow->addWidget(m_titleText, 1);
    column->addLayout(titleRow);

    // The notes: caption, then the formatted notes in a bordered light box that scrolls.
    auto* body = new QWidget(content);
    // A fixed height makes long notes scroll inside the view instead of stretching the dialog.
    body->setFixedHeight(kContentHeight);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(8);
    const QString caption = QStringLiteral("Release Notes & Changes Ledger");
    auto* captionLabel = new QLabel(caption, body);
    captionLabel->setTextFormat(Qt::PlainText);
    QFont cf = captionLabel->font();
    cf.setBold(true);
    captionLabel->setFont(cf);
    bodyColumn->addWidget(captionLabel);

    m_notesView = new QTextBrowser(body);
    m_notesView->setObjectName(QStringLiteral("UpdateDialogNotes"));
    m_notesView->setAccessibleName(caption);
    // Links are opened here, and only web addresses; the view itself never navigates.
    m_notesView->setOpenLinks(false);
    m_notesView->setOpenExternalLinks(false);
    auto* document = new richtext::SafeTextDocument(m_notesView);
    richtext::loadDocument(document, richtext::safeDecodeReleaseNotes(release.message));
    m_notesView->setDocument(document);
    // With this as the context object, the connection ends with the dialog. A link that isWebUrl()
    // refuses is dropped silently.
    connect(m_notesView, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (isWebUrl(url))
            openExternalUrl(url);
    });
    bodyColumn->addWidget(m_notesView, 1);
    column->addWidget(body);

    setContent(content);

    if (!forced)
        addButton(QStringLiteral("Cancel"), Rejected, ButtonStyle::Text);
    QPushButton* update = addButton(QStringLiteral("Update Now"), -1, ButtonStyle::Filled);
    update->setIcon(icon(QStringLiteral("update"), theme::scheme().onPrimary, 18));
    // updateNow() does not close the dialog, so the button can be pressed again after a failed
    // launch.
    connect(update, &QPushButton::clicked, this, &UpdateDialog::updateNow);
}

QString UpdateDialog::titleText() const
{
    return m_titleText->text();
}

QTextDocument* UpdateDialog::notes() const
{
    return m_notesView->document();
}

QUrl UpdateDialog::updateAddress() const
{
    // Strict parsing makes a malformed address invalid instead of letting Qt repair it, so it
    // falls through to the configured page.
    const QUrl redirect(m_release.redirectUrl.trimmed(), QUrl::StrictMode);
    if (isWebUrl(redirect))
        return redirect;
    // Read at each call rather than when the dialog is built. This fallback needs a scheme:
    // "example.com/get" parses as a relative path without one and gives an empty URL.
    const QString page = config().downloadUrl.trimmed();
    const QUrl download(page, QUrl::StrictMode);
    if (page.isEmpty() || !download.isValid() || download.scheme().isEmpty())
        return {};
    return download;
}

void UpdateDialog::updateNow()
{
    const QUrl address = updateAddress();
    if (address.isEmpty())
        return;
    // A failed launch is only logged; the user sees no message from here.
    if (!openExternalUrl(address))
        log::line(QStringLiteral("Launch executable update process dropped error pipeline: could not open %1")
                      .arg(address.toString()));
}

UpdateDialog* showUpdateDialog(QWidget* page, const SystemUpdateRelease& release, bool forced)
{
    // The null test must come first, so that isMounted() is asked only about a real page.
    if (!page || !Navigator::isMounted(page))
        return nullptr;
    auto* dialog = new UpdateDialog(page, release, forced);
    dialog->open();
    return dialog;
}

} // namespace brackenloft
