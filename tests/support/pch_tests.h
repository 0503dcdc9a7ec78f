// Headers every test includes, compiled once for the whole suite.
#pragma once
#include "pch_widgets.h"
#include <QSignalSpy>
#include <QTest>
