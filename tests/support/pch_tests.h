// Headers every test includes, compiled once for the whole suite.
#pragma once
#include "pch_widgets.h"
#include <QSignalSpy>
#include <QTest>

// The suite runs beside other work (a second build, other test programs on every core, the
// sanitizers' slowdown): a wait for something that comes gives it 20 s instead of Qt's 5 s.
// A condition that holds returns at once, so a passing test takes no longer.
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), 20000)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), 20000)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), expected, 20000)
