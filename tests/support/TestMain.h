// Test programs hold several test classes: a folder's tests are compiled and linked together,
// and each still runs in a process of its own, named by the program's first argument:
//   tests_admin tst_staff [QtTest arguments]
// A test file ends as a QtTest file would, with BRACKENLOFT_TEST_MAIN(name, TestClass) (a
// QApplication) or BRACKENLOFT_TEST_GUILESS_MAIN (a QCoreApplication) in place of QTEST_MAIN,
// where name is its file's name. Its own code sits in a namespace of that name, so files
// compiled in one unit never clash.
#pragma once

#include <QTest>

namespace testmain {

enum class Application { Widgets, Core };

using Run = int (*)(int argc, char** argv);

// Adds a test class to the program; done once per test file, before main.
bool add(const char* name, Application application, Run run);

} // namespace testmain

#define BRACKENLOFT_TEST_PROGRAM_ENTRY(name, TestObject, application)                                            \
    namespace {                                                                                                  \
    const bool name##_added = testmain::add(#name, application, [](int argc, char** argv) -> int {                \
        name::TestObject tc;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                               \
        return QTest::qExec(&tc, argc, argv);                                                                    \
    });                                                                                                          \
    }

#define BRACKENLOFT_TEST_MAIN(name, TestObject)                                                                  \
    BRACKENLOFT_TEST_PROGRAM_ENTRY(name, TestObject, testmain::Application::Widgets)
#define BRACKENLOFT_TEST_GUILESS_MAIN(name, TestObject)                                                          \
    BRACKENLOFT_TEST_PROGRAM_ENTRY(name, TestObject, testmain::Application::Core)
