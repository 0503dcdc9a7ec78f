/*
 * Runs one timed quiz or exam from loading to hand-in. A coroutine pages in the questions, a gate
 * waits for the student to start, and a tick source then counts down while picks are stored by
 * question id. The state lives in members from which draw() derives what is shown, so code changes
 * a member first and calls draw() after. The Finish dialog and the expired clock both end in
 * commitFinalResponsesToCloud(), whose m_submitting and m_accepted flags keep two sends from
 * overlapping. Leaving a started paper goes through handleManualExitAttempt().
 */
#include "modules/students/pages/assessments/StudentAssessmentArenaPage.h"

#include "core/Log.h"
#include "core/Session.h"
#include "core/net/Http.h"
#include "core/assessments/AssessmentRecord.h"
#include "core/assessments/StudentAssessmentService.h"
#include "ui/Icons.h"
#include "ui/Navigator.h"
#include "ui/Theme.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/Toast.h"
#include "ui/frame/PendingWrites.h"
#include "ui/text/MathMarkdown.h"
#include "ui/widgets/OutlinedBox.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/TickSource.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace brackenloft {

namespace {

constexpr QColor kIndigo = theme::argb(0xFF3F51B5);
constexpr QColor kDarkIndigo = theme::argb(0xFF1A237E);
constexpr QColor kDarkRed = theme::argb(0xFFB71C1C);
constexpr QColor kAmber = theme::argb(0xFFFFA000);
constexpr QColor kGreen = theme::argb(0xFF2E7D32);
constexpr int kSidePanelWidth = 280;
// onTick() takes one second off per tick, so the countdown keeps real time only while this
// interval is one second.
constexpr int kTickMs = 1000;

// The bracketed selectors match dynamic properties: draw() sets "look" on the grid buttons and
// drawClock() sets "urgent" on the badge. The other rules hang on object names, so changing a name
// on one side alone drops the styling without an error.
const theme::PageLooks kLooks([] {
    return QStringLiteral(
        "QWidget#ArenaGround { background: #F1F5F9; }"
        "QWidget#ArenaBackdrop { background: #C5CAE9; }"
        "QWidget#ArenaSidePanel { background: white; }"
        "QLabel#ArenaBadge { background: #1A237E; color: white; border-radius: 6px; padding: 4px 10px;"
        " font-family: monospace; font-weight: 700; }"
        "QLabel#ArenaBadge[urgent=\"true\"] { background: #B71C1C; }"
        "QPushButton#ArenaGridButton { background: #F3F4F6; color: #111827; border: 1px solid #9CA3AF; border-radius: 6px; }"
        "QPushButton#ArenaGridButton[look=\"answered\"] { background: #E8EAF6; color: #1A237E; border: 1px solid #E8EAF6; }"
        "QPushButton#ArenaGridButton[look=\"current\"] { background: #3F51B5; color: white; border: 2px solid #FFA000; }"
        "QPushButton#ArenaOption { background: transparent; border: none; text-align: left; padding: 0; min-height: 0; }"
        "QPushButton#ArenaFinish { background: #2E7D32; color: white; border-radius: 8px; padding: 12px; font-weight: 700; }"
        "QLabel#ArenaBanner { background: #B71C1C; color: white; padding: 10px 16px; font-weight: 600; }"
        "QWidget#ArenaVeil { background: rgba(255, 255, 255, 200); }");
});

constexpr int kOptionGlideMs = 100;

// One option of the question: a pressable box with its ring and text. Picking glides the
// box from the plain look to the picked one (and back) over kOptionGlideMs.
class OptionTile : public QPushButton {
public:
    // Starts plain and without a parent. drawQuestion() sets the pick first and then inserts the
    // tile in its column, which gives it a parent and its sibling tiles.
    explicit OptionTile(const QString& option)
    {
        setObjectName(QStringLiteral("ArenaOption"));
        // Read out as the words shown, and as one of a set of radio buttons, the picked one
        // checked. Only the page checks it (a press may be refused: time out, a paper sent).
        setAccessibleName(mathmarkdown::plainText(option));
        setCheckable(true);
        setAutoExclusive(true);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(14);
        m_ring = new QLabel();
        // The ring and the text view lie over the button; letting mouse events through makes a
        // click on either of them a click on the tile.
        m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(m_ring, 0, Qt::AlignTop);
        m_text = new MathMarkdownView();
        m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(m_text, 1);
        m_option = option;
        showPicked(false);
        m_text->setMarkdown(option);
        // Fixed vertically with height for width: the tile takes the height that heightForWidth()
        // gives for the column's width and is not stretched to fill spare room.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // As tall as the option's text at the tile's width (a formula or several lines), at
    // least 52.
    bool hasHeightForWidth() const override { return true; }
    // The layout's total includes its margins of 14 above and below. One line beside the 22 high
    // ring gives 50, which is raised to 52; text 60 high gives 88.
    int heightForWidth(int width) const override { return std::max(kMinHeight, layout()->totalHeightForWidth(width)); }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }
    QSize minimumSizeHint() const override { return {120, kMinHeight}; }

    const QString& option() const { return m_option; }

    // Sets the checked state and the look together. drawQuestion() passes 0 for a tile just made,
    // which has no earlier look to glide from, and kOptionGlideMs for one already on screen.
    void setPicked(bool picked, int glideMs)
    {
        // The checked button of an auto-exclusive set refuses setChecked(false). When the pick
        // moves from tile 0 to tile 2, tile 0 stays checked until tile 2 is checked, which
        // unchecks it. The look does not wait for that, as it follows "picked".
        setChecked(picked);
        // A redraw calls this on all tiles of the question. Those whose pick has not changed leave
        // here, so their look is not set again.
        if (property("picked").toBool() == picked && m_shown)
            return;
        m_glide.setLook(picked ? pickedLook() : plainLook(), glideMs);
        showPicked(picked);
    }

protected:
    // A press does not check the tile by itself: the page does, once it has taken the pick.
    void nextCheckState() override {}

    // The base class does not paint here, so the box comes wholly from the glide's current look.
    // The usual focus mark is lost with it, hence the dotted frame drawn 4 inside the edge.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintBox(painter, QRectF(rect()), m_glide.current());
        if (hasFocus()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(kIndigo, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 7, 7);
        }
    }

private:
    static constexpr int kMinHeight = 52;
    static BoxLook plainLook() { return {Qt::white, theme::argb(0xFFD1D5DB), 1, 10}; }
    static BoxLook pickedLook() { return {theme::argb(0xFFE8EAF6), kIndigo, 2, 10}; }

    // Switches the ring and the text in one step; the glide concerns the box alone.
    void showPicked(bool picked)
    {
        m_shown = true;
        setProperty("picked", picked);
        m_ring->setPixmap(iconPixmap(picked ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"),
                                     picked ? kIndigo : theme::cool::grey400, 22));
        MathMarkdownStyle style{.pixelSize = 15, .weight = picked ? 700 : 400};
        if (picked)
            style.color = kDarkIndigo;
        m_text->setStyle(style);
    }

    QString m_option;
    QLabel* m_ring = nullptr;
    MathMarkdownView* m_text = nullptr;
    BoxLookGlide m_glide{plainLook(), this};
    bool m_shown = false;
};

QLabel* plainLabel(const QString& text = QString())
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget* divider(Qt::Orientation orientation)
{
    auto* line = new QWidget();
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    theme::setFill(line, theme::cool::grey200);
    return line;
}

// Text under key: fallback when missing or null; a value of another kind cannot be read.
QString strictText(const Json& object, const char* key, const QString& fallback)
{
    // A missing key and a null both take the fallback. A number or a list throws BadReply, which
    // orchestrateLoadingSequence() catches and shows as a failed load.
    const Json* value = json::find(object, key);
    if (!value || value->is_null())
        return fallback;
    if (!value->is_string())
        throw BadReply(QStringLiteral("TypeError: \"%1\" is not text").arg(QString::fromLatin1(key)));
    return json::toQString(value->get_ref<const std::string&>());
}

// A value as the arena shows it: its text form, the empty text when missing.
QString shownText(const Json* value)
{
    return !value || value->is_null() ? QString() : json::textForm(*value);
}

QString questionId(const Json& question)
{
    // An empty result stands for a question without an id, which the loader does not test for
    // repeats.
    return shownText(json::find(question, "id"));
}

QStringList optionTexts(const Json& question)
{
    QStringList out;
    const Json* options = json::find(question, "options");
    if (!options)
        return out;
    const Json list = questions::readList(*options);
    // A null option becomes an empty text and is not dropped: answers are stored as positions in
    // this list, and leaving one out would shift those after it.
    for (const Json& item : list)
        out << shownText(&item);
    return out;
}

} // namespace

// Builds all the views, then draws and starts loading. The seconds are worked out in 64 bits and
// clamped to an int: 90 minutes gives 5400, while 40000000 minutes would give 2400000000 and is
// held at INT_MAX.
StudentAssessmentArenaPage::StudentAssessmentArenaPage(AssessmentKind::Id kind, const QString& assessmentId, int minutes,
                                                       QWidget* parent)
    : QWidget(parent), m_kind(AssessmentKind::of(kind)), m_id(assessmentId),
      m_title(kind == AssessmentKind::Quiz ? QStringLiteral("Loading Quizzes...") : QStringLiteral("Loading Examination...")),
      m_secondsRemaining(int(std::clamp<qint64>(qint64(minutes) * 60, INT_MIN, INT_MAX)))
{
    setObjectName(QStringLiteral("ArenaGround"));
    setAttribute(Qt::WA_StyledBackground);
    m_ticks = new TimerTickSource(this);
    connect(m_ticks, &TickSource::tick, this, &StudentAssessmentArenaPage::onTick);

    // The views must be added in the numeric order of the View values, as draw() and view() turn
    // value and stack index into each other directly: Loading, Failed, Gate, NoQuestions,
    // Workspace.
    m_views = new QStackedWidget();
    // Loading.
    auto* loading = new QWidget();
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new Spinner(40, kIndigo), 0, Qt::AlignCenter);
    m_views->addWidget(loading);
    // Failed.
    auto* failed = new QWidget();
    auto* failedColumn = new QVBoxLayout(failed);
    failedColumn->addStretch(1);
    m_errorLabel = plainLabel();
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    theme::setTextLook(m_errorLabel, theme::text::body.withColor(theme::danger).withSize(15, 500));
    failedColumn->addWidget(m_errorLabel);
    failedColumn->addSpacing(16);
    m_retry = new QPushButton(QStringLiteral("Retry Connection"));
    m_retry->setAccessibleName(m_retry->text());
    connect(m_retry, &QPushButton::clicked, this, [this] { startLoad(); });
    failedColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    failedColumn->addStretch(1);
    m_views->addWidget(failed);
    m_views->addWidget(buildGate());
    // Started without questions.
    auto* none = new QWidget();
    auto* noneColumn = new QVBoxLayout(none);
    auto* noneText = plainLabel(
        QStringLiteral("No operational questions have been assigned to this terminal block configuration framework."));
    noneText->setWordWrap(true);
    noneText->setAlignment(Qt::AlignCenter);
    theme::setTextLook(noneText, theme::text::body.withSize(15, 500));
    noneColumn->addWidget(noneText, 0, Qt::AlignCenter);
    m_views->addWidget(none);
    m_views->addWidget(buildWorkspace());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_views);

    // The callback tests a QPointer and so answers false once the page is gone. True means that
    // the exit dialog is up and the student's choice decides.
    QPointer self(this);
    m_closeHold = PendingWrites::holdClose([self]() { return self && self->handleManualExitAttempt(true); });

    draw();
    startLoad();
}

StudentAssessmentArenaPage::~StudentAssessmentArenaPage()
{
    // Takes back the hold made in the constructor, whose callback has no page to ask from here on.
    PendingWrites::releaseClose(m_closeHold);
}

// Hours appear only when there are any: 3725 gives 01:02:05 and 299 gives 04:59. A negative number
// shows as 00:00.
QString StudentAssessmentArenaPage::formatTimerDisplay(int seconds)
{
    const int s = std::max(0, seconds);
    const int hours = s / 3600;
    const int minutes = (s % 3600) / 60;
    const int rest = s % 60;
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (hours > 0)
        return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(rest);
    return two(minutes) + QLatin1Char(':') + two(rest);
}

// Exchanges the clock. The page takes ownership of the new source and deletes the old one at once,
// so this must not be called from the old source's own tick. A running countdown goes on with the
// new source, and the seconds left are untouched.
void StudentAssessmentArenaPage::setTickSource(TickSource* source)
{
    // Passing the present source has to be ignored, or it would be deleted below and then used.
    if (!source || source == m_ticks)
        return;
    const bool running = m_ticks->isActive();
    delete m_ticks;
    m_ticks = source;
    m_ticks->setParent(this);
    connect(m_ticks, &TickSource::tick, this, &StudentAssessmentArenaPage::onTick);
    if (running)
        m_ticks->start(kTickMs);
}

StudentAssessmentArenaPage::View StudentAssessmentArenaPage::view() const
{
    return View(m_views->currentIndex());
}

bool StudentAssessmentArenaPage::isClockRunning() const
{
    return m_ticks->isActive();
}

QPushButton* StudentAssessmentArenaPage::gridButton(int i) const
{
    return i >= 0 && i < m_gridButtons.size() ? m_gridButtons[i] : nullptr;
}

QString StudentAssessmentArenaPage::gridLook(const QPushButton* button)
{
    return button ? button->property("look").toString() : QString();
}

QWidget* StudentAssessmentArenaPage::buildGate()
{
    auto* backdrop = new QWidget();
    backdrop->setObjectName(QStringLiteral("ArenaBackdrop"));
    backdrop->setAttribute(Qt::WA_StyledBackground);
    auto* center = new QVBoxLayout(backdrop);
    auto* card = new QWidget();
    theme::setLook(card, "card-large");
    card->setFixedWidth(520);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(32, 32, 32, 28);
    column->setSpacing(14);
    auto* badge = new QLabel();
    badge->setPixmap(iconPixmap(QStringLiteral("gavel"), kIndigo, 40));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(72, 72);
    theme::setTint(badge, theme::argb(0xFFE8EAF6), 36);
    column->addWidget(badge, 0, Qt::AlignHCenter);
    m_gateTitle = plainLabel();
    m_gateTitle->setWordWrap(true);
    m_gateTitle->setAlignment(Qt::AlignCenter);
    theme::setTextLook(m_gateTitle, theme::text::cardHeading.withSize(20, 700));
    column->addWidget(m_gateTitle);
    m_gateClass = plainLabel();
    m_gateClass->setAlignment(Qt::AlignCenter);
    theme::setTextLook(m_gateClass, theme::text::body);
    column->addWidget(m_gateClass);
    auto* notice = new QWidget();
    theme::setTint(notice, theme::argb(0xFFFFF8E1), 8, kAmber);
    auto* noticeRow = new QHBoxLayout(notice);
    noticeRow->setContentsMargins(12, 10, 12, 10);
    auto* warn = new QLabel();
    warn->setPixmap(iconPixmap(QStringLiteral("warning"), kAmber, 20));
    noticeRow->addWidget(warn, 0, Qt::AlignTop);
    auto* noticeText = plainLabel(QStringLiteral("Once initialized, navigation layout controls freeze. Sidebar access points "
                                                 "remain disabled until direct completion or allocation limits elapse."));
    noticeText->setWordWrap(true);
    theme::setTextLook(noticeText, theme::text::label.withColor(theme::argb(0xFF8D6E00)));
    noticeRow->addWidget(noticeText, 1);
    column->addWidget(notice);
    auto* buttons = new QHBoxLayout();
    m_decline = new QPushButton(QStringLiteral("Decline & Return"));
    m_decline->setProperty("variant", "outlined");
    m_start = new QPushButton(QStringLiteral("Authorize & Start"));
    for (QPushButton* b : {m_decline, m_start}) {
        b->setAccessibleName(b->text());
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b, 1);
    }
    connect(m_decline, &QPushButton::clicked, this, [this] { leave(false); });
    connect(m_start, &QPushButton::clicked, this, [this] {
        // A second click must not start the clock afresh.
        if (m_started)
            return;
        // Set before draw(), which chooses between gate and workspace by this flag. From here on
        // handleManualExitAttempt() asks before the student leaves.
        m_started = true;
        draw();
        startExamClockEngine();
    });
    column->addLayout(buttons);
    center->addWidget(card, 0, Qt::AlignCenter);
    return backdrop;
}

// Builds the workspace once, still empty. draw() fills it later; of its widgets, the grid buttons
// are made per load and the option tiles per question shown.
QWidget* StudentAssessmentArenaPage::buildWorkspace()
{
    auto* workspace = new QWidget();
    auto* row = new QHBoxLayout(workspace);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Side panel.
    auto* side = new QWidget();
    side->setObjectName(QStringLiteral("ArenaSidePanel"));
    side->setAttribute(Qt::WA_StyledBackground);
    side->setFixedWidth(kSidePanelWidth);
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(20, 20, 20, 20);
    sideColumn->setSpacing(14);
    auto* caption = plainLabel(QStringLiteral("EVALUATION FRAMEWORK PROGRESS"));
    theme::setTextLook(caption, theme::text::hint.withSize(11, 700));
    sideColumn->addWidget(caption);
    auto* progressRow = new QHBoxLayout();
    m_progressText = plainLabel();
    theme::setTextLook(m_progressText, theme::text::label.withSize(13, 600));
    m_percentText = plainLabel();
    theme::setTextLook(m_percentText, theme::text::label.withColor(kIndigo).withSize(13, 700));
    progressRow->addWidget(m_progressText, 1);
    progressRow->addWidget(m_percentText);
    sideColumn->addLayout(progressRow);
    m_progressBar = new QProgressBar();
    // In thousandths, so the bar moves in finer steps than the percentage beside it: 1 answer of 3
    // sets 333 here and reads 33% there.
    m_progressBar->setRange(0, 1000);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(8);
    m_progressBar->setAccessibleName(QStringLiteral("Progress"));
    sideColumn->addWidget(m_progressBar);
    sideColumn->addWidget(divider(Qt::Horizontal));
    auto* timeRow = new QHBoxLayout();
    auto* timeCaption = plainLabel(QStringLiteral("Time Remaining:"));
    theme::setTextLook(timeCaption, theme::text::label.withSize(13, 600));
    m_badge = plainLabel();
    m_badge->setObjectName(QStringLiteral("ArenaBadge"));
    m_badge->setAccessibleName(QStringLiteral("Time Remaining"));
    timeRow->addWidget(timeCaption, 1);
    timeRow->addWidget(m_badge);
    sideColumn->addLayout(timeRow);
    m_targetRow = new QWidget();
    auto* targetRow = new QHBoxLayout(m_targetRow);
    targetRow->setContentsMargins(0, 0, 0, 0);
    auto* targetCaption = plainLabel(QStringLiteral("Target Instance:"));
    theme::setTextLook(targetCaption, theme::text::label);
    m_targetText = plainLabel();
    theme::setTextLook(m_targetText, theme::text::label.withSize(12, 700));
    targetRow->addWidget(targetCaption, 1);
    targetRow->addWidget(m_targetText);
    sideColumn->addWidget(m_targetRow);
    sideColumn->addWidget(divider(Qt::Horizontal));
    auto* gridScroll = new QScrollArea();
    gridScroll->setWidgetResizable(true);
    gridScroll->setFrameShape(QFrame::NoFrame);
    theme::setLook(gridScroll, "transparent");
    auto* gridHost = new QWidget();
    theme::setLook(gridHost, "transparent");
    auto* gridColumn = new QVBoxLayout(gridHost);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    m_grid = new QGridLayout();
    m_grid->setSpacing(8);
    gridColumn->addLayout(m_grid);
    gridColumn->addStretch(1);
    gridScroll->setWidget(gridHost);
    sideColumn->addWidget(gridScroll, 1);
    m_finish = new QPushButton(QStringLiteral("Finish Examination"));
    m_finish->setObjectName(QStringLiteral("ArenaFinish"));
    m_finish->setAccessibleName(m_finish->text());
    m_finish->setCursor(Qt::PointingHandCursor);
    connect(m_finish, &QPushButton::clicked, this, [this] { openFinishDialog(); });
    sideColumn->addWidget(m_finish);
    row->addWidget(side);
    row->addWidget(divider(Qt::Vertical));

    // Question canvas.
    m_canvas = new QWidget();
    m_canvas->installEventFilter(this);
    auto* canvasColumn = new QVBoxLayout(m_canvas);
    canvasColumn->setContentsMargins(0, 0, 0, 0);
    canvasColumn->setSpacing(0);
    m_banner = plainLabel(QStringLiteral("Automatic submission failed. Your answers are kept: press \"Finish Examination\" to "
                                         "send them again."));
    m_banner->setObjectName(QStringLiteral("ArenaBanner"));
    m_banner->setWordWrap(true);
    m_banner->hide();
    canvasColumn->addWidget(m_banner);
    auto* inner = new QVBoxLayout();
    inner->setContentsMargins(32, 24, 32, 24);
    inner->setSpacing(18);
    auto* header = new QWidget();
    theme::setLook(header, "card");
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 16, 20, 16);
    headerRow->setSpacing(14);
    auto* headerIcon = new QLabel();
    headerIcon->setPixmap(iconPixmap(QStringLiteral("assignment"), kIndigo, 28));
    headerRow->addWidget(headerIcon, 0, Qt::AlignTop);
    auto* headerText = new QVBoxLayout();
    headerText->setSpacing(4);
    m_questionLine = plainLabel();
    theme::setTextLook(m_questionLine, theme::text::hint.withColor(kIndigo).withSize(12, 700));
    // One line, cut with an ellipsis at the card's edge.
    m_titleLine = new ElidedLabel();
    theme::setTextLook(m_titleLine, theme::text::cardHeading.withSize(18, 700));
    m_schoolLine = plainLabel();
    theme::setTextLook(m_schoolLine, theme::text::muted);
    headerText->addWidget(m_questionLine);
    headerText->addWidget(m_titleLine);
    headerText->addWidget(m_schoolLine);
    headerRow->addLayout(headerText, 1);
    inner->addWidget(header);
    m_questionText = new MathMarkdownView();
    m_questionText->setStyle({.pixelSize = 17, .weight = 500});
    inner->addWidget(m_questionText);
    auto* tilesScroll = new QScrollArea();
    tilesScroll->setWidgetResizable(true);
    tilesScroll->setFrameShape(QFrame::NoFrame);
    theme::setLook(tilesScroll, "transparent");
    auto* tilesHost = new QWidget();
    theme::setLook(tilesHost, "transparent");
    m_tilesColumn = new QVBoxLayout(tilesHost);
    m_tilesColumn->setContentsMargins(0, 0, 0, 0);
    m_tilesColumn->setSpacing(12);
    // Keeps the tiles at the top of the area. It has to stay the last item, as drawQuestion()
    // inserts new tiles just before it.
    m_tilesColumn->addStretch(1);
    tilesScroll->setWidget(tilesHost);
    inner->addWidget(tilesScroll, 1);
    auto* navRow = new QHBoxLayout();
    m_previous = new QPushButton(icon(QStringLiteral("chevron_left"), kIndigo, 20), QStringLiteral("Previous Task"));
    m_next = new QPushButton(icon(QStringLiteral("chevron_right"), kIndigo, 20), QStringLiteral("Next Matrix Node"));
    // Right-to-left direction puts the chevron after the text, on the side it points to.
    m_next->setLayoutDirection(Qt::RightToLeft);
    for (QPushButton* b : {m_previous, m_next}) {
        b->setProperty("variant", "outlined");
        b->setAccessibleName(b->text());
        b->setCursor(Qt::PointingHandCursor);
    }
    // Both steps may run past an end of the list; showQuestion() ignores an index outside it.
    connect(m_previous, &QPushButton::clicked, this, [this] { showQuestion(m_current - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showQuestion(m_current + 1); });
    navRow->addWidget(m_previous);
    navRow->addStretch(1);
    navRow->addWidget(m_next);
    inner->addLayout(navRow);
    canvasColumn->addLayout(inner, 1);
    row->addWidget(m_canvas, 1);

    // A child of the canvas but outside its layout, so that it can lie over the question. The side
    // panel stays uncovered, and a press on Finish during a send is stopped by the guard in
    // commitFinalResponsesToCloud().
    m_veil = new QWidget(m_canvas);
    m_veil->setObjectName(QStringLiteral("ArenaVeil"));
    m_veil->setAttribute(Qt::WA_StyledBackground);
    auto* veilColumn = new QVBoxLayout(m_veil);
    veilColumn->addStretch(1);
    veilColumn->addWidget(new Spinner(36, kIndigo), 0, Qt::AlignHCenter);
    auto* veilText = plainLabel(QStringLiteral("Encoding payload vectors for validation tracking upload..."));
    veilText->setAlignment(Qt::AlignCenter);
    theme::setTextLook(veilText, theme::text::itemHeading);
    veilColumn->addWidget(veilText);
    veilColumn->addStretch(1);
    m_veil->hide();
    return workspace;
}

bool StudentAssessmentArenaPage::eventFilter(QObject* watched, QEvent* event)
{
    // No layout sizes the veil, so it takes over the canvas's size here. The event is passed on
    // and the canvas still lays itself out.
    if (watched == m_canvas && event->type() == QEvent::Resize)
        m_veil->setGeometry(m_canvas->rect());
    return QWidget::eventFilter(watched, event);
}

// The coroutine runs at once up to its first wait and carries on after the returned task is
// dropped, so the loading view is already drawn when this returns. "Retry Connection" comes
// through here as well.
void StudentAssessmentArenaPage::startLoad()
{
    orchestrateLoadingSequence();
}

// Collects the pages in locals and hands them to the members once the loop has ended without a
// failure, so an error on page 3 does not leave a part of the paper behind. A retry begins again
// at page 1.
QCoro::Task<void> StudentAssessmentArenaPage::orchestrateLoadingSequence()
{
    QPointer self(this);
    m_loading = true;
    m_failed = false;
    m_error.clear();
    draw();
    QList<Json> received;
    QSet<QString> held;
    QString title, className, schoolName, term, session;
    std::optional<qint64> total;
    QString error;
    bool failed = false;
    try {
        for (int page = 1; page <= kMaxPages; ++page) {
            QCoro::Task<ApiReply> request = StudentAssessmentService::fetchQuestions(m_kind, m_id, page, kPerPage);
            const ApiReply reply = co_await std::move(request);
            // The page can be destroyed while the request is out. Ending here keeps the code after
            // the wait from touching members that no longer exist.
            if (!Navigator::isMounted(self))
                co_return;
            if (!reply.succeeded()) {
                failed = true;
                // The server's message is shown when it is text; otherwise the fixed sentence
                // stands in for it.
                const Json* message = json::find(reply.body, "message");
                error = message && message->is_string()
                            ? json::textForm(*message)
                            : QStringLiteral("Error processing question asset tables down to database layout.");
                break;
            }
            const Json* list = json::find(reply.body, "questions");
            // A missing list counts as an empty page and ends the loop further down. A value that
            // is not a list fails the whole load.
            if (list && !list->is_array())
                throw BadReply(QStringLiteral("TypeError: \"questions\" is not a list"));
            const Json* pagination = json::find(reply.body, "pagination");
            // The titles and the total are taken from the first page; later pages only add
            // questions.
            if (page == 1) {
                title = strictText(reply.body, "examination_title", QStringLiteral("Examination Arena"));
                className = strictText(reply.body, "class_name", QStringLiteral("Unknown Class"));
                schoolName = strictText(reply.body, "school_name", QString());
                term = strictText(reply.body, "term", QString());
                session = strictText(reply.body, "session", QString());
                if (pagination)
                    if (const Json* reported = json::find(*pagination, "total"))
                        total = json::wholeNumber(*reported);
            }
            // Every page alike: a question whose id came on an earlier page is a repeat of
            // that page (a backend that ignores the page asked for) and is skipped; the
            // questions of one page are all kept, in their order.
            int added = 0;
            QSet<QString> pageIds;
            if (list) {
                for (const Json& question : *list) {
                    const QString id = questionId(question);
                    // A question without an id cannot be recognised as a repeat and is kept.
                    // Should a server send the same such page again and again, the reported total
                    // or kMaxPages ends the loop.
                    if (!id.isEmpty() && held.contains(id))
                        continue;
                    if (!id.isEmpty())
                        pageIds.insert(id);
                    received.append(question);
                    ++added;
                }
            }
            // Joined after the whole page has been read. Done inside the loop, it would make the
            // second of two equal ids on one page look like a repeat.
            held.unite(pageIds);
            // Without pagination there is a single page, and a page that adds nothing shows that
            // the server has run out or repeats itself. With a total of 45 and 20 questions per
            // reply, the count goes 20, 40, 45 and a fourth page is not asked for.
            if (!pagination || added == 0 || (total && received.size() >= *total))
                break;
        }
    } catch (const std::exception& e) {
        // An exception out of the wait skips the check after it, so the page is tested again
        // before its members are used.
        if (!Navigator::isMounted(self))
            co_return;
        failed = true;
        error = QString::fromUtf8(e.what());
    }
    m_loading = false;
    m_failed = failed;
    if (failed) {
        m_error = error;
    } else {
        m_title = title;
        m_className = className;
        m_schoolName = schoolName;
        m_term = term;
        m_session = session;
        m_questions = received;
        m_tilesQuestion.reset(); // a new load draws new tiles
        // Used in the "QUESTION 3 OF 50" line. It can exceed the number of questions received, for
        // instance when kMaxPages ends the loop early; navigation and progress go by the questions
        // actually held.
        m_reportedTotal = int(total.value_or(received.size()));
        m_current = 0;
        // Has to come before draw(), which looks up a question for each grid button by its index:
        // the two lists must be equally long.
        rebuildGrid();
    }
    draw();
}

void StudentAssessmentArenaPage::rebuildGrid()
{
    // The old buttons live on until the event loop deletes them; clearing the list right away
    // keeps draw() from reaching them.
    for (QPushButton* b : std::as_const(m_gridButtons))
        b->deleteLater();
    m_gridButtons.clear();
    for (int i = 0; i < m_questions.size(); ++i) {
        auto* b = new QPushButton(QString::number(i + 1));
        b->setObjectName(QStringLiteral("ArenaGridButton"));
        b->setFixedSize(48, 48);
        b->setAccessibleName(QStringLiteral("Question %1").arg(i + 1));
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, i] { showQuestion(i); });
        // Filled row by row in fours: index 5, which is question 6, lands in row 1, column 1. Four
        // buttons of 48 and three gaps of 8 take 216 of the 240 between the side panel's margins.
        m_grid->addWidget(b, i / 4, i % 4);
        m_gridButtons.append(b);
    }
}

void StudentAssessmentArenaPage::showQuestion(int index)
{
    if (index < 0 || index >= m_questions.size())
        return;
    m_current = index;
    draw();
}

// Brings the widgets in line with the members without changing the state of the exam, so it can
// follow any change. The view goes by precedence: a load under way hides an earlier failure, and
// the gate comes before the check for an empty paper.
void StudentAssessmentArenaPage::draw()
{
    View v = View::Workspace;
    if (m_loading)
        v = View::Loading;
    else if (m_failed)
        v = View::Failed;
    else if (!m_started)
        v = View::Gate;
    else if (m_questions.isEmpty())
        v = View::NoQuestions;
    m_views->setCurrentIndex(int(v));
    m_errorLabel->setText(m_error);
    m_gateTitle->setText(m_title);
    m_gateClass->setText(QStringLiteral("Class Instance: ") + m_className);

    // draw() also runs before any question has arrived, so a count of 0 is normal and share() must
    // not divide by it.
    const int count = int(m_questions.size());
    const int answered = int(m_answers.size());
    // In whole numbers: 29 of 50 is 58, where 29.0 / 50 * 100 cuts to 57.
    const auto share = [&](qint64 whole) { return count == 0 ? 0 : int(qint64(answered) * whole / count); };
    m_progressText->setText(QStringLiteral("%1 of %2 Complete").arg(answered).arg(count));
    m_percentText->setText(QString::number(share(100)) + QLatin1Char('%'));
    m_progressBar->setValue(share(1000));
    // Both parts are needed, since the text joins term and session into one phrase.
    m_targetRow->setVisible(!m_term.isEmpty() && !m_session.isEmpty());
    m_targetText->setText((m_term + QStringLiteral(" Term (") + m_session + QLatin1Char(')')).toUpper());
    drawClock();

    for (int i = 0; i < m_gridButtons.size(); ++i) {
        const bool answered = m_answers.contains(questionId(m_questions[i]));
        // A button has one look, and "current" wins over "answered". The description below keeps
        // both facts.
        QString look = QStringLiteral("plain");
        if (i == m_current)
            look = QStringLiteral("current");
        else if (answered)
            look = QStringLiteral("answered");
        // Set only on a change: going from question 3 to 4 restyles those two buttons and leaves
        // the rest alone.
        if (m_gridButtons[i]->property("look").toString() != look)
            theme::setStyleProperty(m_gridButtons[i], "look", look);
        // What the colours tell, told to readers: "current question", "answered" or both.
        QStringList states;
        if (i == m_current)
            states << QStringLiteral("current question");
        if (answered)
            states << QStringLiteral("answered");
        const QString description = states.join(QStringLiteral(", "));
        if (m_gridButtons[i]->accessibleDescription() != description)
            m_gridButtons[i]->setAccessibleDescription(description);
    }
    // Once shown, the banner stays through failed sends by hand too, until the paper is accepted.
    m_banner->setVisible(m_autoRetryStopped && !m_accepted);
    m_veil->setVisible(m_submitting);
    if (m_submitting) {
        m_veil->setGeometry(m_canvas->rect());
        m_veil->raise();
    }
    drawQuestion();
}

// Kept apart from draw() so that a tick updates the badge without going through the grid and the
// tiles.
void StudentAssessmentArenaPage::drawClock()
{
    m_badge->setText(formatTimerDisplay(m_secondsRemaining));
    // Strictly below the limit: the warning dialog opens at exactly kWarningSeconds, and the badge
    // turns red one tick later.
    const bool urgent = m_secondsRemaining < kWarningSeconds;
    if (m_badge->property("urgent").toBool() != urgent)
        theme::setStyleProperty(m_badge, "urgent", urgent);
}

// Fills the canvas for m_current. A redraw of the same question reuses its tiles so that their
// looks can glide; a change of question, or of the number of options, replaces them.
void StudentAssessmentArenaPage::drawQuestion()
{
    const int count = int(m_questions.size());
    m_previous->setEnabled(m_current >= 1);
    m_next->setEnabled(m_current < count - 1);
    // This runs with each draw(), also while no question is held, so the lookups by m_current have
    // to be skipped for an empty list.
    const QString id = count == 0 ? QString() : questionId(m_questions[m_current]);
    const QStringList options = count == 0 ? QStringList() : optionTexts(m_questions[m_current]);
    // The same question drawn again (an option picked): its tiles stay and glide to their
    // new looks; another question gets tiles of its own.
    const bool sameTiles = count > 0 && m_tilesQuestion == std::optional<int>(m_current) && m_tiles.size() == options.size();
    if (!sameTiles) {
        // Old tiles leave the column when the event loop deletes them. Until then the new ones are
        // inserted behind them, still ahead of the stretch.
        for (QPushButton* tile : std::as_const(m_tiles))
            tile->deleteLater();
        m_tiles.clear();
        m_tilesQuestion.reset();
    }
    if (count == 0) {
        m_questionLine->clear();
        m_questionText->setMarkdown(QString());
        return;
    }
    const Json& question = m_questions[m_current];
    const QString subject = json::string(question, "subject_name", QStringLiteral("General"));
    m_questionLine->setText(QStringLiteral("QUESTION %1 OF %2      •  %3").arg(m_current + 1).arg(m_reportedTotal).arg(subject.toUpper()));
    m_titleLine->setText(m_title);
    m_schoolLine->setText(m_schoolName.isEmpty() ? QStringLiteral("Class Instance: ") + m_className
                                                 : m_schoolName + QStringLiteral("  |  ") + m_className);
    // A pick does not alter the question, so its text is set only along with new tiles.
    if (!sameTiles)
        m_questionText->setMarkdown(json::string(question, "text"));

    // The stored answer is the option's position, which is how a pick is found again on coming
    // back: with 2 stored, the third tile is drawn picked.
    const auto picked = m_answers.constFind(id);
    for (int i = 0; i < options.size(); ++i) {
        const bool isPicked = picked != m_answers.cend() && picked.value() == i;
        if (sameTiles) {
            // The cast relies on m_tiles being filled only by the lines below, with OptionTile
            // objects.
            static_cast<OptionTile*>(m_tiles[i])->setPicked(isPicked, kOptionGlideMs);
            continue;
        }
        auto* tile = new OptionTile(options[i]);
        tile->setPicked(isPicked, 0);
        // Id and position are copied into the handler, so a click names the tile's own question
        // and does not depend on m_current.
        connect(tile, &QPushButton::clicked, this, [this, id, i] { onOptionPicked(id, i); });
        // The last item is the stretch, so count() - 1 is the place just before it and the tiles
        // keep the order of the options.
        m_tilesColumn->insertWidget(m_tilesColumn->count() - 1, tile);
        m_tiles.append(tile);
    }
    if (!sameTiles)
        m_tilesQuestion = m_current;
}

// Takes the pick from a tile's click. A refused pick needs no undoing, since a click by itself
// leaves the tile unchecked.
void StudentAssessmentArenaPage::onOptionPicked(const QString& questionId, int option)
{
    // Once the time is out the paper is closed: a failed submission keeps the answers to
    // send again, but they can no longer be changed.
    if (m_submitting || (m_started && m_secondsRemaining <= 0))
        return;
    // -1 is no option position, so a first pick of option 0 passes. A click on the present pick
    // does nothing: an answer can be changed but not taken back.
    if (m_answers.value(questionId, -1) == option)
        return;
    m_answers.insert(questionId, option);
    draw();
}

// Remembers dialogs so that displaySuccessOverlayAndExit() can close them. The entries are
// QPointers that turn null when a dialog is deleted, and such entries are dropped first to keep
// the list from growing.
void StudentAssessmentArenaPage::track(ModalDialog* dialog)
{
    m_dialogs.removeAll(nullptr);
    m_dialogs.append(dialog);
}

void StudentAssessmentArenaPage::openFinishDialog()
{
    if (m_accepted)
        return;
    // Counted as the dialog opens: 50 questions with 47 answers leave 3 blanks, and with 0 the
    // plain question is asked.
    const int blanks = int(m_questions.size()) - int(m_answers.size());
    auto* dialog = new ModalDialog(this, {.title = QStringLiteral("Lock Assessment Paper?")});
    dialog->setMessage(blanks < 1 ? QStringLiteral("Are you ready to commit your answers matrix to validation infrastructure layouts?")
                                  : QStringLiteral("Attention: You have left %1 questions blank without matching tracking "
                                                   "selections. Submission triggers immediate evaluation scoring loops.")
                                        .arg(blanks));
    dialog->addButton(QStringLiteral("Review Workspace"), ModalDialog::Rejected);
    dialog->addButton(QStringLiteral("Confirm and Finish"), ModalDialog::Accepted, ModalDialog::ButtonStyle::Filled);
    // The clock runs on behind this dialog. If the time ends first, the forced submission goes out
    // without waiting for it, and a confirmation given during that send is stopped by the guard in
    // commitFinalResponsesToCloud().
    connect(dialog, &ModalDialog::finished, this, [this](int result) {
        if (result == ModalDialog::Accepted)
            commitFinalResponsesToCloud(false);
    });
    track(dialog);
    dialog->open();
}

// Leaves the seconds as they are, so it serves both the first start and going on after a failed
// submission.
void StudentAssessmentArenaPage::startExamClockEngine()
{
    m_ticks->stop();
    m_ticks->start(kTickMs);
}

void StudentAssessmentArenaPage::stopClock()
{
    m_ticks->stop();
}

// Counts down to zero and submits on the tick after that: with 1 second left, this tick shows
// 00:00 and the next one submits. A clock started again at zero thus repeats the forced submission
// one tick later.
void StudentAssessmentArenaPage::onTick()
{
    if (m_secondsRemaining > 0) {
        --m_secondsRemaining;
        drawClock();
        if (m_secondsRemaining == kWarningSeconds && !m_warningShown) {
            // Set before the dialog opens, so that the warning is given once per paper.
            m_warningShown = true;
            displayEmergencyTimeWarningModal();
        }
        return;
    }
    // Stopped before sending, or further ticks at zero would come back here while the reply is
    // awaited.
    stopClock();
    triggerForcedAutoSubmitSequence();
}

// The dialog does not pause the exam: ticks go on while it is open, and it is tracked so that a
// successful submission can close it.
void StudentAssessmentArenaPage::displayEmergencyTimeWarningModal()
{
    auto* dialog = new ModalDialog(this, {.title = QStringLiteral("Time Warning")});
    dialog->setTitleIcon(QStringLiteral("alarm"), theme::danger);
    dialog->setMessage(QStringLiteral("Attention Student! You have exactly 5 minutes remaining before the system auto-locks "
                                      "and submits your workspace."));
    dialog->addButton(QStringLiteral("Acknowledge & Continue"), ModalDialog::Accepted, ModalDialog::ButtonStyle::Danger);
    track(dialog);
    dialog->open();
}

void StudentAssessmentArenaPage::triggerForcedAutoSubmitSequence()
{
    displayTopToast(QStringLiteral("Session allocation limit expired. Synchronizing final packages..."), false);
    commitFinalResponsesToCloud(true);
}

// Sends the paper and settles what follows: acceptance leads to the success dialog, anything else
// to a toast and, unless automatic sending has stopped, a restarted clock. "forced" marks a send
// made by the clock; failures of sends made by hand do not count towards kForcedAttempts.
QCoro::Task<void> StudentAssessmentArenaPage::commitFinalResponsesToCloud(bool forced)
{
    // The Finish dialog and the clock can both lead here, so a send under way or a paper already
    // taken ends the call.
    if (m_submitting || m_accepted)
        co_return;
    QPointer self(this);
    // Set before the first wait: from here onOptionPicked() refuses changes, so the answers on
    // screen stay those in the body being sent.
    m_submitting = true;
    // A window closed meanwhile waits until the outcome has been taken in (within the pending
    // writes' bound), and then asks again if the paper was not taken.
    const PendingWrites::Sending sending;
    draw();
    // The wait for the server is not charged to the student: a send by hand that fails with 120
    // seconds left resumes the countdown at 120.
    stopClock();
    const Json body = StudentAssessmentService::answerSubmission(m_kind, Session::schoolId(), Session::studentId(), m_id,
                                                                 m_answers, QDateTime::currentDateTime());
    enum class Outcome { Accepted, Refused, Failed } outcome = Outcome::Failed;
    QString refusal;
    // Whether the paper may have reached the backend although no answer came back (a time-out,
    // a connection closed after sending, a reply that cannot be read).
    bool outcomeUnknown = false;
    bool refused = false; // the backend answered that it did not take the paper
    try {
        QCoro::Task<ApiReply> request = StudentAssessmentService::submit(m_kind, body);
        const ApiReply reply = co_await std::move(request);
        // The page may have gone during the wait. Ending here also destroys "sending", which lives
        // as long as this coroutine does.
        if (!Navigator::isMounted(self))
            co_return;
        const Json* success = json::find(reply.body, "success");
        // Acceptance takes both a status of 200 and a boolean true. A 201, or "success" given as
        // text, falls to the branch below and counts as a refusal.
        if (reply.status == 200 && success && success->is_boolean() && success->get<bool>()) {
            outcome = Outcome::Accepted;
        } else {
            const Json* message = json::find(reply.body, "message");
            if (message && !message->is_null() && !message->is_string()) {
                // The server did answer, so this is noted before the throw. The catch block then
                // treats the paper as not taken, and a forced send may be repeated.
                refused = true;
                throw BadReply(QStringLiteral("TypeError: \"message\" is not text"));
            }
            refusal = message && message->is_string() ? json::textForm(*message)
                                                      : QStringLiteral("Error processing destination nodes.");
            outcome = Outcome::Refused;
        }
    } catch (const std::exception& e) {
        if (!Navigator::isMounted(self))
            co_return;
        log::line(QStringLiteral("Submission failed: ") + QString::fromUtf8(e.what()));
        outcome = Outcome::Failed;
        // The cast gives null for an exception that is not an HttpError, and such a failure counts
        // as unknown. With the three kinds named here no connection came about, so the paper
        // cannot have arrived.
        const auto* transport = dynamic_cast<const HttpError*>(&e);
        outcomeUnknown = !refused && (!transport || (transport->kind() != HttpError::HostLookup
                                           && transport->kind() != HttpError::ConnectionRefused
                                           && transport->kind() != HttpError::Unreachable));
    }
    if (outcome == Outcome::Accepted) {
        // Set before the success dialog appears, so that the exit and submit guards already see
        // the paper as taken while other dialogs are being closed.
        m_accepted = true;
        displaySuccessOverlayAndExit();
    } else {
        displayTopToast(outcome == Outcome::Refused ? refusal
                                                    : QStringLiteral("Network transmission channel fault processing structural upload."),
                        true);
        // The forced submission is tried again by itself only when the backend refused it or
        // never received it: a paper that may have been recorded is sent again only by the
        // student's own "Finish Examination".
        if (forced && (++m_forcedFailures >= kForcedAttempts || outcomeUnknown))
            m_autoRetryStopped = true;
        // At zero the restarted clock makes the next forced attempt one tick later; with time left
        // it goes on counting. Nothing here clears m_autoRetryStopped, so once it is set the clock
        // stays still and sending is up to the student.
        if (!m_autoRetryStopped)
            startExamClockEngine();
    }
    // Cleared once the outcome is stored. The draw() after it lifts the veil and shows the banner
    // if automatic sending has just stopped.
    m_submitting = false;
    draw();
}

void StudentAssessmentArenaPage::displayTopToast(const QString& message, bool error)
{
    showToast(this, message, ToastOptions::withColor(error ? kDarkRed : kDarkIndigo).queued());
}

void StudentAssessmentArenaPage::displaySuccessOverlayAndExit()
{
    // Rejected is the result that the finish and exit handlers ignore, so closing a dialog left
    // open neither submits again nor leaves the page.
    for (const QPointer<ModalDialog>& open : std::as_const(m_dialogs))
        if (open && open->isOpen())
            open->done(ModalDialog::Rejected);
    m_dialogs.clear();
    // Neither a click beside it nor Escape dismisses it, so the student moves on with its button,
    // which leads to the list of this kind of assessment.
    auto* dialog = new ModalDialog(this, {.title = QStringLiteral("Assessment Logged"), .dismissOnBarrier = false,
                                          .dismissOnEscape = false});
    dialog->setTitleIcon(QStringLiteral("verified_user"), kGreen);
    dialog->setMessage(QStringLiteral("Your choices have been verified and submitted into the system registry modules safely."));
    dialog->addButton(QStringLiteral("Return to Terminal Dashboard"), ModalDialog::Accepted, ModalDialog::ButtonStyle::Filled);
    QPointer self(this);
    // Copied into the handler, which then needs the page only for finding its navigator and checks
    // first that it is still mounted.
    const QString route = m_kind.studentListRoute;
    connect(dialog, &ModalDialog::finished, this, [self, route](int) {
        if (!Navigator::isMounted(self))
            return;
        if (Navigator* nav = Navigator::of(self))
            nav->pushReplacementNamed(route);
    });
    dialog->open();
}

// Asks before a started exam is left. True means that the question is on screen and its answer
// decides; false means that nothing is left to ask: not started, already accepted or just being
// sent. closeWindowAfter tells leave() whether the window goes as well.
bool StudentAssessmentArenaPage::handleManualExitAttempt(bool closeWindowAfter)
{
    // While the answers are on their way the window's close waits for their reply (the
    // submission is held as a write under way) and asks afterwards if they were not taken.
    if (!Navigator::isMounted(this) || !m_started || m_accepted || m_submitting)
        return false;
    // A further attempt while the question is up reports it as pending and does not open a second
    // dialog.
    if (m_exitDialog && m_exitDialog->isOpen())
        return true;
    auto* dialog = new ModalDialog(this, {.title = QStringLiteral("Disconnect From Arena?")});
    dialog->setTitleIcon(QStringLiteral("shield"), kAmber);
    dialog->setMessage(QStringLiteral("Warning: Severing this live arena connection before finishing will discard current "
                                      "selections matrix configurations."));
    dialog->addButton(QStringLiteral("Resume Testing Node"), ModalDialog::Rejected);
    dialog->addButton(QStringLiteral("Abandon Matrix Progress"), ModalDialog::Accepted, ModalDialog::ButtonStyle::Danger);
    connect(dialog, &ModalDialog::finished, this, [this, closeWindowAfter](int result) {
        // Not while a submission is under way: its reply decides whether there is anything to abandon.
        if (result == ModalDialog::Accepted && !m_accepted && !m_submitting)
            leave(closeWindowAfter);
    });
    // Kept besides the tracked list so that the check above can find this one dialog.
    m_exitDialog = dialog;
    track(dialog);
    dialog->open();
    return true;
}

void StudentAssessmentArenaPage::leave(bool closeWindow)
{
    // Stopped first, so that no later tick submits a paper the student has abandoned.
    stopClock();
    // Looked up before pop(), while the page still sits in its window. The QPointer turns null if
    // the window is destroyed in the meantime.
    QPointer<QWidget> window = this->window();
    // Pops only while this page is the current one; otherwise the call would hit a page that is
    // not this one.
    if (Navigator* nav = Navigator::of(this); nav && nav->currentPage() == this)
        nav->pop();
    if (closeWindow && window)
        window->close();
}

} // namespace brackenloft
