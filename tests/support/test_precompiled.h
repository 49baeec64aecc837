// Precompiled once for the tests, the stand-in and the benches that link quarn_testsupport, and
// compiled into each of their files (see quarn_test_precompiled_headers() in cmake/Quarn.cmake).
// <QtTest> brings all of QtCore, which nearly every test parses. Only headers from outside the
// project belong here, so that a change to one of the client's own headers does not rebuild every
// test.
#include <QtQml/qqmlregistration.h>
#include <QtTest>

#include <qcoro/qcorotask.h>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
