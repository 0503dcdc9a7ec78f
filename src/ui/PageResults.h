#pragma once
// Results of pushed pages, an addition to the Navigator (ui/Navigator.h) kept in a header of
// its own. The opener hands a handler for the page it pushed; the page closes itself with a
// result (popWithResult). The handler runs once, after the page has left the stack, with
// that result, or with none when the page left any other way (back, "Close", replaced). A
// page that got no handler drops its result.
//
//   nav->pushNamed("/teacher/add-lesson-plan", args);
//   pageresults::setHandler(*nav, nav->currentPage(), [self](std::optional<Json> r) { ... });
//   ...                                                  // in the pushed page, after a save:
//   pageresults::popWithResult(this, Json(true));
#include "core/Json.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace brackenloft {

class Navigator;

namespace pageresults {

using Handler = std::function<void(std::optional<Json> result)>;

// Runs handler once page has left navigator's stack.
void setHandler(Navigator& navigator, QWidget* page, Handler handler);
// Pops page with result when it is the top page of its navigator; false otherwise.
bool popWithResult(QWidget* page, Json result);

} // namespace pageresults
} // namespace brackenloft
