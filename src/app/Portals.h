#pragma once
// The portals attached to the application object: the merged route map with its gates and
// unknown-route handler, the pages modules open of one another through the page factory,
// the close guard for writes pages hold back, and the looks the portals' pages add to the
// application style sheet.
namespace brackenloft {

class MyApp;

void attachPortals(MyApp& app);

} // namespace brackenloft
