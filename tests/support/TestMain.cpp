#include "support/TestMain.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testmain {

namespace {

struct Entry {
    Application application;
    Run run;
};

std::map<std::string, Entry>& tests()
{
    static std::map<std::string, Entry> all;
    return all;
}

} // namespace

bool add(const char* name, Application application, Run run)
{
    tests()[name] = Entry{application, run};
    return true;
}

} // namespace testmain

int main(int argc, char* argv[])
{
    const auto& tests = testmain::tests();
    const auto found = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (found == tests.end()) {
        std::fprintf(stderr, "Usage: %s TEST [QtTest arguments]\nTests in this program:\n", argv[0]);
        for (const auto& [name, entry] : tests)
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }

    // The test sees the arguments after its name, as if it were a program of its own.
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    int count = argc - 1;

    std::unique_ptr<QCoreApplication> app;
    if (found->second.application == testmain::Application::Widgets)
        app = std::make_unique<QApplication>(count, arguments.data());
    else
        app = std::make_unique<QCoreApplication>(count, arguments.data());
    app->setAttribute(Qt::AA_Use96Dpi, true);
    // Named after the test, as its own program was: the secure store's service name and a
    // screen reader's view of the application both carry it.
    QCoreApplication::setApplicationName(QString::fromLatin1(argv[1]));
    return found->second.run(count, arguments.data());
}
