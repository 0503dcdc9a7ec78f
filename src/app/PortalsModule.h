#pragma once
// The portals live in a module beside the executable: the portal selection screen starts
// without loading them, or the network, PDF, SVG, secure-store and spreadsheet libraries they
// use. The module is loaded the first time a route is looked up.
namespace brackenloft {

class MyApp;

// Loads the portals module and attaches the portals to app; when the module cannot be
// loaded, logs why and leaves app as it is (no route opens).
void attachPortalsFromModule(MyApp& app);

} // namespace brackenloft
