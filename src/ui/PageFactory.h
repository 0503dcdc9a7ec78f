#pragma once
// Pages that one module opens of another module without building it itself: the
// application installs a maker under each name at start-up, a screen asks for a page by
// name and pushes it above itself. Tests install their own maker under a name to see what
// a screen opens.
//
//   PageFactory::install(PageFactory::allTransactions, [] { return new FullTransactionsPage(); });
//   PageFactory::push(this, PageFactory::allTransactions); // from a dashboard widget
#include <QString>
#include <QWidget>
#include <functional>

namespace brackenloft {

class PageFactory {
public:
    using PageMaker = std::function<QWidget*()>;

    // The all-transactions page, which the administrator dashboard's transaction feed opens.
    static inline const QString allTransactions = QStringLiteral("all-transactions");

    // Installs maker under name, replacing the one there; an empty maker removes the name.
    static void install(const QString& name, PageMaker maker);
    static bool has(const QString& name);
    // Removes every maker.
    static void clear();

    // A new page of that name; nullptr when no maker is installed under it.
    static QWidget* make(const QString& name);
    // Makes the page and pushes it above the page that from stands in; false when no maker
    // is installed or from stands in no navigator (nothing is built then).
    static bool push(const QWidget* from, const QString& name);
};

} // namespace brackenloft
