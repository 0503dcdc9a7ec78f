#include "ui/widgets/LiteralText.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>

#include <optional>

namespace brackenloft::literaltext {

namespace {

const QChar kAmp = QLatin1Char('&');

// The texts this filter has handed out: a widget holding one of them holds it already
// doubled. Only texts with an "&" land here, so the set stays small.
QSet<QString>& handedOut()
{
    static QSet<QString> texts;
    return texts;
}

// The doubled form of text when it still needs one.
std::optional<QString> literalFor(const QString& text)
{
    if (!text.contains(kAmp) || handedOut().contains(text))
        return std::nullopt;
    QString out = text;
    out.replace(kAmp, QStringLiteral("&&"));
    handedOut().insert(out);
    return out;
}

bool isTextWidget(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLabel*>(w) || qobject_cast<const QScrollBar*>(w);
}

// Whether w belongs to a part of the window that Qt builds with its own texts, whose "&"
// are meant as shortcut markers: its dialogs (file, print, message box) and the context menus
// of text fields, labels and scroll bars.
bool isQtsOwn(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (qobject_cast<const QDialog*>(p) && p->metaObject()->className()[0] == 'Q')
            return true;
        if (qobject_cast<const QMenu*>(p)) {
            if (p->objectName().startsWith(QLatin1String("qt_")))
                return true;
            for (const QWidget* owner = p->parentWidget(); owner; owner = owner->parentWidget())
                if (isTextWidget(owner))
                    return true;
        }
    }
    return false;
}

// Buttons Qt draws (through the style, reading markers); a direct QAbstractButton subclass
// draws its own text as it is.
bool drawsMarkers(const QAbstractButton* b)
{
    return qobject_cast<const QPushButton*>(b) || qobject_cast<const QToolButton*>(b) || qobject_cast<const QCheckBox*>(b)
           || qobject_cast<const QRadioButton*>(b);
}

bool isStandardButton(QAbstractButton* b)
{
    auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget());
    return box && box->standardButton(b) != QDialogButtonBox::NoButton;
}

// A button that draws its own text shows its "&"; only the name a screen reader hears would
// lose it (Qt strips markers from a button's text to name it), so it is named after its text.
void nameAfterText(QAbstractButton* button)
{
    constexpr char kNamed[] = "literalTextName";
    const QString name = button->accessibleName();
    const bool ours = !name.isEmpty() && name == button->property(kNamed).toString();
    if ((name.isEmpty() && button->text().contains(kAmp)) || (ours && name != button->text())) {
        button->setAccessibleName(button->text());
        button->setProperty(kNamed, button->text());
    }
}

void keepLiteral(QWidget* w)
{
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (!drawsMarkers(button)) {
            nameAfterText(button);
            return;
        }
        if (!button->text().contains(kAmp) || isStandardButton(button) || isQtsOwn(w))
            return;
        if (const auto text = literalFor(button->text()))
            button->setText(*text);
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
        bool any = false;
        for (int i = 0; i < bar->count() && !any; ++i)
            any = bar->tabText(i).contains(kAmp);
        if (!any || isQtsOwn(w))
            return;
        for (int i = 0; i < bar->count(); ++i)
            if (const auto text = literalFor(bar->tabText(i)))
                bar->setTabText(i, *text);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        if (!group->title().contains(kAmp) || isQtsOwn(w))
            return;
        if (const auto text = literalFor(group->title()))
            group->setTitle(*text);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        // Only a label with a buddy reads markers.
        if (!label->buddy() || !label->text().contains(kAmp) || isQtsOwn(w))
            return;
        if (const auto text = literalFor(label->text()))
            label->setText(*text);
    }
}

// A label of ours shows its text as written: left to guess, Qt would take a text that looks
// like markup ("x<a and a>0" from a teacher, a name from the backend) for rich text and drop
// what it takes for tags. A label that means markup says so (Qt::RichText) before it is
// polished; Qt's own labels (tool tips, its dialogs) keep their format.
void keepPlain(QWidget* w)
{
    auto* label = qobject_cast<QLabel*>(w);
    if (!label || label->textFormat() != Qt::AutoText || isQtsOwn(w))
        return;
    const char* className = w->metaObject()->className();
    if (className[0] == 'Q' && qstrcmp(className, "QLabel") != 0)
        return;
    label->setTextFormat(Qt::PlainText);
}

void keepLiteral(QAction* action, QWidget* shownIn)
{
    if (!action || !action->text().contains(kAmp) || isQtsOwn(shownIn))
        return;
    if (const auto text = literalFor(action->text()))
        action->setText(*text);
}

// Shows the tip a widget of ours asks for as written when Qt would take it for rich text: the
// widget's own tip, or the tip of the item under the pointer in an item view. Returns whether
// it showed it (the event is then done with).
bool showTipAsWritten(QWidget* w, const QHelpEvent* event)
{
    QString tip = w->toolTip();
    if (tip.isEmpty()) {
        auto* view = qobject_cast<QAbstractItemView*>(w->parentWidget());
        if (!view || view->viewport() != w)
            return false;
        const QModelIndex index = view->indexAt(event->pos());
        if (!index.isValid())
            return false;
        tip = index.data(Qt::ToolTipRole).toString();
    }
    if (tip.isEmpty() || !Qt::mightBeRichText(tip) || isQtsOwn(w))
        return false;
    showToolTip(event->globalPos(), tip, w);
    return true;
}

class LiteralTextFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            if (watched->isWidgetType())
                keepPlain(static_cast<QWidget*>(watched));
            [[fallthrough]];
        case QEvent::Paint:
            if (watched->isWidgetType())
                keepLiteral(static_cast<QWidget*>(watched));
            break;
        case QEvent::ToolTip:
            if (watched->isWidgetType())
                return showTipAsWritten(static_cast<QWidget*>(watched), static_cast<QHelpEvent*>(event));
            break;
        case QEvent::ActionAdded:
        case QEvent::ActionChanged:
            if (watched->isWidgetType())
                keepLiteral(static_cast<QActionEvent*>(event)->action(), static_cast<QWidget*>(watched));
            break;
        default: break;
        }
        return false;
    }
};

} // namespace

void install(QApplication& app)
{
    static QPointer<LiteralTextFilter> filter;
    if (filter && filter->parent() == &app)
        return;
    filter = new LiteralTextFilter(&app);
    app.installEventFilter(filter);
}

QString shown(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != kAmp) {
            out += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == kAmp) {
            out += kAmp;
            ++i;
        }
    }
    return out;
}

QString toolTipText(const QString& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

void showToolTip(const QPoint& globalPos, const QString& text, QWidget* widget)
{
    QToolTip::showText(globalPos, toolTipText(text), widget);
}

QString written(const QString& widgetText)
{
    return handedOut().contains(widgetText) ? shown(widgetText) : widgetText;
}

} // namespace brackenloft::literaltext
