#include "file_picker.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace quarn {

namespace {

constexpr auto kDialog = R"(import QtQuick
import QtQuick.Dialogs
FileDialog {
    property bool done: false
    property bool ok: false
    signal finished()
    property bool many: false
    fileMode: many ? FileDialog.OpenFiles : FileDialog.OpenFile
    onAccepted: { ok = true; done = true; finished() }
    onRejected: { done = true; finished() }
}
)";

// Turns the dialog's QML signal into one QCoro can wait for.
class DialogWaiter : public QObject {
  Q_OBJECT
 Q_SIGNALS:
  void done();
 public Q_SLOTS:
  void finish() { Q_EMIT done(); }
};

}  // namespace

QStringList caseBlindPatterns(const QStringList& extensions) {
  QStringList patterns;
  for (const QString& e : extensions) {
#ifdef Q_OS_WIN
    patterns << QStringLiteral("*.") + e;
#else
    QString p = QStringLiteral("*.");
    for (const QChar c : e) {
      if (c.isLetter() && c.toLower() != c.toUpper())
        p += u'[' + QString(c.toLower()) + QString(c.toUpper()) + u']';
      else
        p += c;
    }
    patterns << p;
#endif
  }
  return patterns;
}

QCoro::Task<std::optional<QStringList>> QuickFilePicker::open(QObject* context, QString title,
                                                              QStringList extensions, bool several) {
  QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
  if (!engine) co_return std::nullopt;
  QQmlComponent component(engine);
  component.setData(QByteArray(kDialog), QUrl(QStringLiteral("qrc:/quarn/file_picker.qml")));
  const QStringList patterns = caseBlindPatterns(extensions);
  std::unique_ptr<QObject> dialog(component.beginCreate(qmlContext(context)));
  if (!dialog) co_return std::nullopt;
  dialog->setProperty("title", title);
  dialog->setProperty("many", several);
  dialog->setProperty("nameFilters", QStringList{title + QStringLiteral(" (") + patterns.join(u' ') + u')'});
  component.completeCreate();
  QPointer<QObject> guard(dialog.get());
  DialogWaiter waiter;
  QObject::connect(dialog.get(), SIGNAL(finished()), &waiter, SLOT(finish()));
  QMetaObject::invokeMethod(dialog.get(), "open");
  if (!dialog->property("done").toBool()) co_await qCoro(&waiter, &DialogWaiter::done);
  if (!guard || !dialog->property("ok").toBool()) co_return std::nullopt;
  QStringList paths;
  const QList<QUrl> urls = dialog->property("selectedFiles").value<QList<QUrl>>();
  for (const QUrl& u : urls) paths << (u.isLocalFile() ? u.toLocalFile() : QString());
  co_return paths;
}

}  // namespace quarn

#include "file_picker.moc"
