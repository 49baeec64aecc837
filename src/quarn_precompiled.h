// Precompiled once for the client's library and compiled into each of its files (see
// cmake/Quarn.cmake): the external headers most of its files include.
// Only headers from outside the project belong here, so that a change to one of the client's own
// headers does not rebuild every file.
#include <QtQml/qqmlprivate.h>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJSValue>
#include <QList>
#include <QLoggingCategory>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
