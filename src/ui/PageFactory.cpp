/*
 * Keeps one table from page names to maker functions; a push finds the navigator around the asking
 * widget, checks the table, then builds the page and hands it over.
 */
#include "ui/PageFactory.h"

#include "ui/Navigator.h"

#include <QHash>

namespace brackenloft {

namespace {

QHash<QString, PageFactory::PageMaker>& makers()
{
    // Built on first use, so installing works even during static initialisation.
    static QHash<QString, PageFactory::PageMaker> table;
    return table;
}

} // namespace

void PageFactory::install(const QString& name, PageMaker maker)
{
    if (maker)
        makers().insert(name, std::move(maker));
    else
        makers().remove(name);
}

bool PageFactory::has(const QString& name)
{
    return makers().contains(name);
}

void PageFactory::clear()
{
    makers().clear();
}

QWidget* PageFactory::make(const QString& name)
{
    const auto it = makers().constFind(name);
    return it == makers().constEnd() ? nullptr : (*it)();
}

bool PageFactory::push(const QWidget* from, const QString& name)
{
    Navigator* navigator = Navigator::of(from);
    if (!navigator || !has(name))
        return false;
    QWidget* page = make(name);
    // A maker may itself return nullptr.
    if (!page)
        return false;
    navigator->push(page);
    return true;
}

} // namespace brackenloft
